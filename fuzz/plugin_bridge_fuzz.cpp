// The host object's engine mirror over the probe engine: late-bound calls with any member id, any
// kinds of argument (numbers, null and empty texts, arrays of any element kind, bounds, dimensions
// and lengths, references to other arguments), straight to the host or through a facade. Every
// call answers a status, and the bridge never lets the engine read or write outside what the
// caller gave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <vxplatform/messages.h>

#include "engine/binding_control.h"
#include "plugin-host/bridge_host.h"

extern "C" vxp::automation::object *vxp_create_object(const char *id);

namespace {

namespace a = vxp::automation;

// Reads past the end give 0, so a value begun near the end of the input can still be completed;
// more() is what ends the loop of calls.
struct Bytes {
    const std::uint8_t *data;
    std::size_t size, at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::int32_t word() {
        // Built unsigned, first byte highest, so the shifts cannot overflow a signed number. Bytes
        // 0, 0, 1, 2 give 258; a lone last byte 1 gives 16777216.
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return static_cast<std::int32_t>(v);
    }
};

// One byte picks the kind and the following ones fill it in. References lead only to values
// already in `earlier`; with none there, an empty value is returned instead.
a::value any(Bytes &in, std::vector<a::value> &earlier) {
    switch (in.byte() % 12) {
    case 0: return std::monostate{};
    case 1: return static_cast<std::int32_t>(in.byte() % 40 - 4);  // counts and sizes, some negative
    case 2: return in.word();
    case 3: return static_cast<double>(in.word()) / 8;
    case 4: return in.byte();
    case 5: return static_cast<std::int16_t>(in.word());
    case 6: {
        std::string s;
        for (int n = in.byte() % 12; n > 0; --n) s += static_cast<char>(in.byte());
        return s;
    }
    case 7: return std::string();
    case 8: return a::null_text_t{};
    case 9: case 10: {
        static const a::vt kinds[] = {a::vt::Double, a::vt::Long, a::vt::Byte, a::vt::Variant, a::vt::String};
        const a::vt element = kinds[in.byte() % 5];
        const std::int32_t lower = static_cast<std::int8_t>(in.byte()) % 6;
        // The lower bound is from -5 to 5 and the length from 0 to 69. With lower = -2 and a byte
        // of 73 the length is 3 and the upper bound 0; a length of 0 puts the upper bound one
        // below the lower.
        a::array arr = a::make_array(element, lower, lower + in.byte() % 70 - 1);
        if (in.byte() % 5 == 0) arr.dims.push_back({0, 1});
        return a::array_box(std::move(arr));
    }
    default:
        if (earlier.empty()) return std::monostate{};
        return a::byref{&earlier[in.byte() % earlier.size()]};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const bool ready = [] {
        vxp::set_box_handler([](const vxp::box_request &) { return 1; });
        braxel::vornix::set_library_file(PROBE_ENGINE);
        return true;
    }();
    (void)ready;
    Bytes in{data, size};
    // The host stays held here for the whole input, even when target is replaced by a facade that
    // was handed it.
    hobrin::Object host(new bridge_test::BridgeHost);
    hobrin::Object target = host;
    const bool through_facade = in.byte() % 2;
    if (through_facade) {
        target = hobrin::Object(vxp_create_object(hobrin::kPluginFrameworkClass.progid));
        a::value h(host);
        std::vector<a::value> args{a::byref{&h}};
        a::value r;
        target->call("SetHost", args, r);
    }
    // Taken only after target is settled, since the ids must come from the object that is called.
    const a::interface_info &table = static_cast<hobrin::Dispatched *>(target.get())->table();
    while (in.more()) {
        std::int32_t id;
        const std::uint8_t how = in.byte();
        std::size_t p = 0;
        if (how % 8 == 0) {
            id = in.word();
        } else {
            p = (static_cast<std::size_t>(in.byte()) << 8 | in.byte()) % table.count;
            id = table.members[p].dispid;
        }
        std::vector<a::value> variables;
        // References point straight into this vector, so it must not reallocate while it fills:
        // the reserve has to cover the largest count chosen below.
        variables.reserve(16);
        // The id and the count are chosen apart. how = 9 takes a listed id with 0 to 9 arguments;
        // how = 8 takes a raw id with the first member's count, as p stays 0; how = 24 leaves both
        // to the input.
        const std::size_t count = how % 3 == 0 ? in.byte() % 10 : table.members[p].count;
        for (std::size_t i = 0; i < count; ++i) variables.push_back(any(in, variables));
        std::vector<a::value> args;
        // About two in three arguments are passed by reference, so a call can write back into the
        // variables; the others are copies.
        for (std::size_t i = 0; i < count; ++i)
            args.push_back(in.byte() % 3 ? a::value(a::byref{&variables[i]}) : variables[i]);
        a::value result;
        const a::status st = target->invoke(id, args, result);
        if (st != a::ok && st != a::failed && st != a::unknown_name && st != a::bad_arguments) std::abort();
    }
    return 0;
}
