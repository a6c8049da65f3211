// The facade object: its host, the toolbar measure, and the one forward that every editor service
// (and every engine member) of the facade is.
#include <cctype>
#include <cmath>

#include "facade_class.h"

namespace hobrin {

namespace a = vxp::automation;

namespace {

// a::deref without a call for the usual argument: a value, or a reference to one.
Value &target_of(Value &v) {
    const auto *r = std::get_if<a::byref>(&v);
    if (!r || !r->target) return v;
    if (!std::holds_alternative<a::byref>(*r->target)) return *r->target;
    return a::deref(v);  // a chain of references
}

// The value behind an argument when it already holds a Long or a Double of that kind; nullptr
// otherwise (coerce then converts it).
const Value *exact(Value &given, vt kind) {
    const Value *v = &target_of(given);
    if (kind == vt::Long && std::holds_alternative<std::int32_t>(*v)) return v;
    if (kind == vt::Double && std::holds_alternative<double>(*v)) return v;
    return nullptr;
}

}  // namespace

status forward_thunk(a::object &self, std::vector<Value> &arguments, Value &result, const member_info &info) {
    auto &facade = static_cast<Facade &>(self);
    status st = a::ok;
    if (facade.forward_directly(info, arguments, result, st)) return st;
    return facade.forward_late_bound(info, arguments, result);
}

status Facade::forward(const member_info &info, std::vector<Value> &arguments, Value &result) {
    status st = a::ok;
    if (forward_directly(info, arguments, result, st)) return st;
    return forward_late_bound(info, arguments, result);
}

status Facade::forward_late_bound(const member_info &info, std::vector<Value> &arguments, Value &result) {
    // The caller may drop its last reference to the facade inside the host's call.
    Object self(this);
    add_ref();
    if (!host_) return a::fail(91);
    status st = a::check_arguments(info, arguments);
    if (st != a::ok) return st;
    // The row of the last call's arguments, emptied and used again: a plug-in calls the engine once
    // a point, and a row made each time cost as much as the rest of the forward. A forward made
    // inside the host's call finds it taken and makes its own.
    std::vector<Value> passed = std::move(spare_);
    struct give_back {
        std::vector<Value> &row, &spare;
        ~give_back() {
            row.clear();
            spare = std::move(row);
        }
    } keep{passed, spare_};
    passed.reserve(info.count);
    for (std::size_t i = 0; i < info.count; ++i) {
        const a::param_info &p = info.params[i];
        Value *given = a::detail::argument(arguments, i);
        if (!given) {
            passed.push_back(a::zero_of(p.type));  // an omitted optional argument: 0
        } else if ((p.flags & a::by_ref) || p.type == vt::Array) {
            passed.push_back(a::byref{&target_of(*given)});  // the caller's own variable or array
        } else if (const Value *same = exact(*given, p.type)) {
            passed.push_back(*same);  // already of the parameter's kind: what coerce would make
        } else {
            Value copy;  // numbers and Booleans as received, a copy of a text
            if (!a::coerce(*given, p.type, copy)) return a::failed;
            passed.push_back(std::move(copy));
        }
    }
    // The host stays alive for the call even when the plug-in replaces it meanwhile.
    Object host = host_;
    std::int32_t id = host_member(info, *host.get());
    if (id < 0) {
        a::fail(438);
        return a::unknown_name;
    }
    Value answer;
    st = host->invoke(id, passed, answer);
    if (st != a::ok) return st;  // the host's error record stays as the host left it
    result = std::move(answer);
    return a::ok;
}

bool Facade::forward_directly(const member_info &info, std::vector<Value> &arguments, Value &result,
                              status &outcome) {
    if (!host_engine_calls_) return false;
    // The host member the late-bound forward found for this member by its name (the first call of
    // a member, and a member by name only, are late-bound).
    const member_info *first = table().members;
    if (&info < first || &info >= first + host_ids_.size()) return false;
    const std::int32_t position = host_ids_[static_cast<std::size_t>(&info - first)] - host_dispid(0);
    if (position < kFirstEngineMirror || position >= kHostClass.members) return false;
    // The host stays alive for the call even when the plug-in replaces it meanwhile. Nothing of the
    // facade is touched once the call is made: the facade may go inside it.
    Object host = host_;
    return host_engine_calls_->call_engine_member_directly(position, arguments, result, outcome);
}

std::int32_t Facade::look_up_host_member(const member_info &info, a::object &host, bool in_table,
                                         std::size_t position) {
    std::string name;
    for (const char *c = info.name; *c; ++c)
        if (*c != '_') name += *c;
    const std::int32_t id = host.id_of_name(name);
    if (in_table) {
        if (host_ids_.size() != table().count) host_ids_.assign(table().count, kUnknown);
        host_ids_[position] = id;
    }
    return id;
}

status Facade::engine(const char *name, std::vector<Value> &arguments, Value &result) {
    std::int32_t id = id_of_name(name);
    if (id >= 0) return invoke(id, arguments, result);
    // An engine member not in the table yet: forwarded by its name, every argument the caller's own.
    member_info info;
    info.name = name;
    info.count = static_cast<std::uint8_t>(std::min(arguments.size(), a::max_params));
    for (std::size_t i = 0; i < info.count; ++i) info.params[i] = {"", vt::Variant, vt::None, a::by_ref};
    return forward(info, arguments, result);
}

status Facade::SetHost(Object &host) {
    host_ids_.clear();
    if (!host) {
        host_.reset();
        host_engine_calls_ = nullptr;
        return a::ok;
    }
    auto *offered = static_cast<a::object *>(host->query_interface(kHostClass.iid));
    if (!offered) return a::fail(13, kPluginFrameworkClass.progid);
    offered->add_ref();
    host_ = Object(offered);
    host_engine_calls_ = static_cast<EngineCalls *>(offered->query_interface(kEngineCallsIid));
    return a::ok;
}

namespace {

// A late-bound call whose result must be an object.
Object object_of(const Object &target, const char *member, std::vector<Value> arguments) {
    if (!target) throw a::run_time_error(91);
    Value result;
    if (target->call(member, arguments, result) != a::ok) throw a::run_time_error(-1);
    Object out;
    if (!a::as_object(result, out)) throw a::run_time_error(-1);
    return out;
}

Value property_of(const Object &target, const char *member) {
    if (!target) throw a::run_time_error(91);
    std::vector<Value> none;
    Value result;
    if (target->call(member, none, result) != a::ok) throw a::run_time_error(-1);
    return result;
}

}  // namespace

status Facade::GetToolbarWidth(Object &Tlbr, Long *result) {
    // Every error of the late-bound calls reaches the caller as the called object left it.
    try {
        Long n = 0;
        if (!a::as_long(property_of(object_of(Tlbr, "Buttons", {}), "Count"), n)) return a::failed;
        Long sum = 0;
        for (std::int64_t i = 1; i <= n; ++i) {
            Value index(static_cast<Long>(i));
            Value width = property_of(object_of(Tlbr, "Buttons", {a::byref{&index}}), "Width");
            double w = 0;
            if (!a::as_double(width, w)) return a::failed;
            Value total(w + sum);
            if (!a::as_long(total, sum)) return a::failed;
        }
        *result = sum;
        return a::ok;
    } catch (const a::run_time_error &e) {
        if (e.number == -1) return a::failed;
        return a::fail(e.number, kPluginFrameworkClass.progid);
    }
}

}  // namespace hobrin
