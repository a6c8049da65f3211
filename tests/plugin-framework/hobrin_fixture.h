#pragma once
// Test helpers for the plug-in framework: value shorthands, objects made by the library's factory,
// and a host that records every call it gets and answers as it is told.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <vxplatform/automation.h>

#include "hobrin/interfaces.h"

namespace hobrin::test {

namespace a = vxp::automation;

a::object *create(const char *progid_or_clsid);
inline Object make(const char *id) { return Object(create(id)); }

inline Value doubles(std::vector<double> v, std::int32_t lower = 0) {
    a::array arr = a::make_array(a::vt::Double, lower, lower + static_cast<std::int32_t>(v.size()) - 1);
    for (std::size_t i = 0; i < v.size(); ++i) arr.items[i] = v[i];
    return a::array_box(std::move(arr));
}
inline Value longs(std::vector<std::int32_t> v, std::int32_t lower = 0) {
    a::array arr = a::make_array(a::vt::Long, lower, lower + static_cast<std::int32_t>(v.size()) - 1);
    for (std::size_t i = 0; i < v.size(); ++i) arr.items[i] = v[i];
    return a::array_box(std::move(arr));
}
// The elements of a one-dimensional array of numbers, as doubles.
std::vector<double> numbers_of(const Value &v);
inline Value byref(Value &v) { return a::byref{&v}; }

// Calls a member by name; the status.
status call(const Object &o, const std::string &name, std::vector<Value> &arguments, Value &result);
status call(const Object &o, const std::string &name, std::vector<Value> arguments = {});

// One call a host received: the member's name, the arguments as passed (references followed) and
// whether each came by reference.
struct HostCall {
    std::string name;
    std::vector<Value> values;
    std::vector<bool> by_reference;
};

// A host that offers the host interface, records each call and answers by script: per member name,
// values written into the by-reference arguments (by position), a result, or a failure. Asked to,
// it also offers its engine calls: a direct call is recorded as "direct <member name>" and
// answered alike, or declined.
class RecordingHost : public a::object, public EngineCalls {
public:
    struct Answer {
        std::map<std::size_t, Value> writes;
        Value result;
        a::error_info failure;  // number 0: success
        std::function<void()> during;  // run inside the call
    };

    std::int32_t id_of_name(const std::string &name) const override;
    status invoke(std::int32_t id, std::vector<Value> &arguments, Value &result) override;
    void *query_interface(const std::string &iid) override;
    bool call_engine_member_directly(int position, std::vector<Value> &arguments, Value &result,
                                     status &outcome) override;

    std::vector<HostCall> calls;
    std::map<std::string, Answer> answers;  // by lower-case name
    bool offer_engine_calls = false;
    bool decline_engine_calls = false;

private:
    status answer(const std::string &name, std::vector<Value> &arguments, Value &result);

    mutable std::vector<std::string> extra_names_;  // names outside the host's table (engine members)
};

// A toolbar as the framework's GetToolbarWidth reads it late-bound.
Object toolbar(std::vector<double> widths, bool with_width = true);

}  // namespace hobrin::test
