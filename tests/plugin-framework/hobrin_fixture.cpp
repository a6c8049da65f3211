/*
 * Supplies the tests with objects from the library's factory, a scripted host and a small
 * late-bound toolbar. A call by name goes through id_of_name to invoke, which turns the id back
 * into a lower-case name, while a direct engine call arrives by table position. Both routes end in
 * RecordingHost::answer, which records the call and then looks up its script by that name. Scripts
 * must therefore be in place before the call, under lower-case keys.
 */
#include "hobrin_fixture.h"

#include <cctype>

extern "C" vxp::automation::object *vxp_create_object(const char *id);

namespace hobrin::test {

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char is required because std::tolower is undefined for negative values
    // other than EOF.
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

a::object *create(const char *id) { return vxp_create_object(id); }

// By-reference values are followed first. A value that isn't an array gives an empty vector, so a
// comparison with expected numbers fails instead of crashing.
std::vector<double> numbers_of(const Value &v) {
    std::vector<double> out;
    const auto *box = std::get_if<a::array_box>(&a::deref(v));
    if (!box) return out;
    for (const Value &e : box->get().items) {
        double d = 0;
        a::as_double(e, d);
        out.push_back(d);
    }
    return out;
}

status call(const Object &o, const std::string &name, std::vector<Value> &arguments, Value &result) {
    return o->call(name, arguments, result);
}
// The arguments are a copy and the result is dropped, but a byref value still points at the
// caller's variable, so what a member writes through it is seen by the caller.
status call(const Object &o, const std::string &name, std::vector<Value> arguments) {
    Value ignored;
    return o->call(name, arguments, ignored);
}

// Names outside the host table get ids from 0x10000 upwards in order of first use, so the third
// new name gets 0x10002. The lower-case key gives the same id for any spelling of case.
std::int32_t RecordingHost::id_of_name(const std::string &name) const {
    std::int32_t id = a::dispid_of(host_interface(), name);
    if (id >= 0) return id;
    std::string key = lower(name);
    for (std::size_t i = 0; i < extra_names_.size(); ++i)
        if (extra_names_[i] == key) return static_cast<std::int32_t>(0x10000 + i);
    extra_names_.push_back(key);
    return static_cast<std::int32_t>(0x10000 + extra_names_.size() - 1);
}

status RecordingHost::invoke(std::int32_t id, std::vector<Value> &arguments, Value &result) {
    std::string name;
    // Table ids such as 0x600304CE are also above 0x10000, so the size check is what separates
    // them from the extra names.
    if (id >= 0x10000 && static_cast<std::size_t>(id - 0x10000) < extra_names_.size()) {
        name = extra_names_[static_cast<std::size_t>(id - 0x10000)];
    } else {
        const a::member_info *m = a::member_of(host_interface(), id, arguments.size());
        if (!m) return a::fail(438);
        name = lower(m->name);
    }
    return answer(name, arguments, result);
}

bool RecordingHost::call_engine_member_directly(int position, std::vector<Value> &arguments, Value &result,
                                                status &outcome) {
    if (decline_engine_calls) return false;
    // The "direct " prefix is part of the script key too, so an answer scripted for the plain name
    // doesn't serve a direct call. A failure travels in outcome, and true says only that the call
    // was taken.
    outcome = answer("direct " + lower(host_interface().members[position].name), arguments, result);
    return true;
}

status RecordingHost::answer(const std::string &name, std::vector<Value> &arguments, Value &result) {
    HostCall c{name, {}, {}};
    for (Value &v : arguments) {
        c.by_reference.push_back(std::holds_alternative<a::byref>(v));
        c.values.push_back(a::deref(v));
    }
    // Recording comes before the script, so the record keeps the arguments as passed and includes
    // calls that go on to fail.
    calls.push_back(c);
    auto found = answers.find(name);
    if (found == answers.end()) return a::ok;
    Answer &scripted = found->second;
    if (scripted.during) scripted.during();
    // Writes are applied even when a failure follows, and positions beyond the arguments passed
    // are skipped.
    for (auto &[at, v] : scripted.writes)
        if (at < arguments.size()) a::store(arguments[at], v);
    if (scripted.failure.number) {
        a::set_error_info(scripted.failure);
        return a::failed;
    }
    result = scripted.result;
    return a::ok;
}

void *RecordingHost::query_interface(const std::string &iid) {
    // The class has two bases, so each branch casts to the exact base asked for; a void pointer
    // loses the type, and a plain this could point at the wrong part.
    if (iid == kEngineCallsIid && offer_engine_calls) return static_cast<EngineCalls *>(this);
    return iid == kHostClass.iid ? static_cast<a::object *>(this) : nullptr;
}

namespace {

// One class plays three roles by kind_: 0 is the toolbar, 1 its button collection, 2 a single
// button. Each role knows just its own member name.
class Part : public a::object {
public:
    Part(int kind, std::vector<double> widths, double width, bool with_width)
        : kind_(kind), widths_(std::move(widths)), width_(width), with_width_(with_width) {}
    std::int32_t id_of_name(const std::string &name) const override {
        std::string n = lower(name);
        if (kind_ == 0 && n == "buttons") return 1;
        if (kind_ == 1 && n == "count") return 2;
        // Without with_width_ the button doesn't know the name at all, which imitates a button
        // that has no width.
        if (kind_ == 2 && n == "width" && with_width_) return 3;
        return -1;
    }
    status invoke(std::int32_t id, std::vector<Value> &args, Value &result) override {
        if (id == 1 && args.empty()) return result = Object(new Part(1, widths_, 0, with_width_)), a::ok;
        if (id == 1) {
            std::int32_t i = 0;
            a::as_long(args[0], i);
            // Buttons count from 1, so index 1 reads widths_[0]; at() throws for an index outside
            // the list.
            return result = Object(new Part(2, widths_, widths_.at(static_cast<std::size_t>(i - 1)), with_width_)), a::ok;
        }
        if (id == 2) return result = static_cast<std::int32_t>(widths_.size()), a::ok;
        if (id == 3) return result = width_, a::ok;
        return a::fail(438);
    }

private:
    int kind_;
    std::vector<double> widths_;
    double width_;
    bool with_width_;
};

}  // namespace

Object toolbar(std::vector<double> widths, bool with_width) { return Object(new Part(0, std::move(widths), 0, with_width)); }

}  // namespace hobrin::test
