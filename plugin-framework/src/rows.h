/*
 * Turns short helper calls into member_info rows, so that an interface table reads as a list of
 * its members. The parameter helpers fill a param_info through P or, for arrays, directly; method,
 * get and put add the call kind and hand over to row, which copies the parameters. Names are kept
 * as plain pointers, so they must outlive the table, as string literals do.
 */
#pragma once
// Building blocks of the interface tables: a row per member, parameters by kind and mode.
#include <initializer_list>

#include <vxplatform/automation.h>

namespace hobrin::rows {

using namespace vxp::automation;

inline param_info P(const char *name, vt type, std::uint8_t flags = by_value) { return {name, type, vt::None, flags}; }
inline param_info Lng(const char *n) { return P(n, vt::Long); }
inline param_info LongRef(const char *n) { return P(n, vt::Long, by_ref); }
inline param_info LongOpt(const char *n) { return P(n, vt::Long, optional); }
inline param_info IntRef(const char *n) { return P(n, vt::Integer, by_ref); }
inline param_info Int(const char *n) { return P(n, vt::Integer); }
inline param_info SingleRef(const char *n) { return P(n, vt::Single, by_ref); }
inline param_info Dbl(const char *n) { return P(n, vt::Double); }
inline param_info DblRef(const char *n) { return P(n, vt::Double, by_ref); }
inline param_info Bool(const char *n) { return P(n, vt::Boolean); }
inline param_info Str(const char *n) { return P(n, vt::String); }
inline param_info StrRef(const char *n) { return P(n, vt::String, by_ref); }
inline param_info ObjRef(const char *n) { return P(n, vt::Object, by_ref); }
// An array's kind is Array and its element kind goes in the third field, which P leaves at None
// for the single values.
inline param_info Doubles(const char *n) { return {n, vt::Array, vt::Double, by_ref}; }
inline param_info Longs(const char *n) { return {n, vt::Array, vt::Long, by_ref}; }
inline param_info Bytes(const char *n) { return {n, vt::Array, vt::Byte, by_ref}; }

inline member_info row(const char *name, std::int32_t dispid, call_kind kind, vt result,
                       std::initializer_list<param_info> params, thunk_fn call) {
    member_info m;
    m.name = name;
    m.dispid = dispid;
    m.kind = kind;
    m.result = result;
    // Relies on count starting at 0 and on the list fitting m.params: two parameters fill
    // params[0] and params[1] and leave count at 2.
    for (const param_info &p : params) m.params[m.count++] = p;
    m.call = call;
    return m;
}
inline member_info method(const char *name, std::int32_t dispid, vt result, std::initializer_list<param_info> params,
                          thunk_fn call) {
    return row(name, dispid, call_kind::method, result, params, call);
}
inline member_info get(const char *name, std::int32_t dispid, vt result, thunk_fn call) {
    return row(name, dispid, call_kind::get, result, {}, call);
}
inline member_info put(const char *name, std::int32_t dispid, vt type, thunk_fn call) {
    // A property write has no result; the new value travels as its one parameter, passed by value.
    return row(name, dispid, call_kind::put, vt::None, {P("NewValue", type)}, call);
}

}  // namespace hobrin::rows
