// Late-bound calls of every class of the plug-in framework library with any member id, any kinds
// of argument (numbers, texts, objects, arrays of any element kind, bounds and dimensions, missing
// ones, references to other arguments): every call answers a status and the library never reads or
// writes outside what it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <vxplatform/messages.h>

#include "hobrin/interfaces.h"

extern "C" vxp::automation::object *vxp_create_object(const char *id);

namespace {

namespace a = vxp::automation;

struct Bytes {
    const std::uint8_t *data;
    std::size_t size, at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::int32_t word() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return static_cast<std::int32_t>(v);
    }
    double real() {
        static const double picks[] = {0, 1, -1, 0.5, 2, 1e300, -1e300, 1e-300, 3.5, 2147483647.5};
        std::uint8_t b = byte();
        return b < 200 ? picks[b % 10] : static_cast<double>(word()) / 7;
    }
};

a::vt kind_of_byte(std::uint8_t b) { return static_cast<a::vt>(1 + b % 10); }

// A value of any kind; `earlier` are the values a reference may lead to.
a::value any(Bytes &in, std::vector<a::value> &earlier, int depth) {
    switch (in.byte() % 14) {
    case 0: return std::monostate{};
    case 1: return a::missing_t{};
    case 2: return (in.byte() & 1) != 0;
    case 3: return in.byte();
    case 4: return static_cast<std::int16_t>(in.word());
    case 5: return in.word();
    case 6: return static_cast<float>(in.real());
    case 7: return in.real();
    case 8: {
        std::string s;
        for (int n = in.byte() % 12; n > 0; --n) s += static_cast<char>(in.byte());
        return s;
    }
    case 9: return a::null_text_t{};
    case 10: {
        static const char *ids[] = {"Hobrin_Braxel.MultipleSelection", "Hobrin_Braxel.UndoRedoStack",
                                    "Hobrin_Braxel.IBraxeltoHobrin", "Hobrin_Braxel.ActionUndoRedo", nullptr};
        const char *id = ids[in.byte() % 5];
        return id ? hobrin::Object(vxp_create_object(id)) : hobrin::Object();
    }
    case 11: case 12: {
        a::vt element = kind_of_byte(in.byte());
        if (element == a::vt::Array) element = a::vt::Double;
        std::int32_t lower = static_cast<std::int8_t>(in.byte());
        a::array arr = a::make_array(element, lower, lower + in.byte() % 8 - 1);
        if (in.byte() % 4 == 0) arr.dims.push_back({0, 1});  // more dimensions than a member takes
        for (a::value &e : arr.items)
            if (depth < 1 && in.byte() % 3 == 0) e = any(in, earlier, depth + 1);
        return a::array_box(std::move(arr));
    }
    default:
        if (earlier.empty()) return std::monostate{};
        return a::byref{&earlier[in.byte() % earlier.size()]};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const bool quiet = [] {
        vxp::set_box_handler([](const vxp::box_request &) { return 1; });
        return true;
    }();
    (void)quiet;
    Bytes in{data, size};
    static const hobrin::ClassIdentity *const classes[] = {
        &hobrin::kPluginFrameworkClass, &hobrin::kMultipleSelectionClass, &hobrin::kHostClass,
        &hobrin::kPlugClass, &hobrin::kUndoRedoStackClass, &hobrin::kActionUndoRedoClass};
    const hobrin::ClassIdentity &c = *classes[in.byte() % 6];
    hobrin::Object o(vxp_create_object(c.progid));
    if (!o) std::abort();
    auto *table = &static_cast<hobrin::Dispatched *>(o.get())->table();
    // A facade gets the library's own empty host now and then.
    if (&c == &hobrin::kPluginFrameworkClass && in.byte() % 2) {
        a::value host(hobrin::Object(vxp_create_object(hobrin::kHostClass.progid)));
        std::vector<a::value> args{a::byref{&host}};
        a::value r;
        o->call("SetHost", args, r);
    }
    while (in.more()) {
        std::int32_t id;
        std::uint8_t how = in.byte();
        if (how % 8 == 0) id = in.word();
        else {
            std::size_t p = (static_cast<std::size_t>(in.byte()) << 8 | in.byte()) % table->count;
            id = table->members[p].dispid;
        }
        // The variables come first, so every reference leads to one that lives through the call.
        std::vector<a::value> variables;
        variables.reserve(16);
        std::size_t count = in.byte() % 8;
        for (std::size_t i = 0; i < count; ++i) variables.push_back(any(in, variables, 0));
        std::vector<a::value> args;
        for (std::size_t i = 0; i < count; ++i)
            args.push_back(in.byte() % 2 ? a::value(a::byref{&variables[i]}) : variables[i]);
        a::value result;
        a::status st = o->invoke(id, args, result);
        if (st != a::ok && st != a::failed && st != a::unknown_name && st != a::bad_arguments) std::abort();
    }
    return 0;
}
