#pragma once
// Component objects: reference-counted objects called late-bound by member name (or by a member
// id), with a per-thread error record, created by a programmatic name (ProgID) through a
// file-backed class registry that maps it to a shared library and that library's factory.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vxplatform/api.h"

namespace vxp::automation {

class object;
template <class T>
class ref;

// The kinds of value members take and give (the automation type vocabulary).
enum class vt : std::uint8_t {
    None,     // no result
    Variant,  // any kind
    Boolean,  // True is -1 where it is held in a number
    Byte,     // 8-bit unsigned
    Integer,  // 16-bit signed
    Long,     // 32-bit signed
    Single,
    Double,
    String,   // UTF-8; a null text is distinct from the empty one
    Object,   // a counted reference or Nothing
    Array,    // an array of an element kind, with lower bounds and dimensions
};

// An optional argument the caller left out.
struct missing_t {
    bool operator==(const missing_t &) const = default;
};
// A null text (an empty text is an empty std::string).
struct null_text_t {
    bool operator==(const null_text_t &) const = default;
};

struct array;
// An array held in a value: copies are deep, so a value never shares its elements with another.
class VXP_API array_box {
public:
    array_box();
    explicit array_box(array a);
    array_box(const array_box &o);
    array_box(array_box &&o) noexcept;
    array_box &operator=(const array_box &o);
    array_box &operator=(array_box &&o) noexcept;
    ~array_box();
    array &get() const { return *p_; }
    // Same element kind, dimensions and elements.
    friend VXP_API bool operator==(const array_box &a, const array_box &b);

private:
    array *p_;
};

struct byref;

// A value passed to or returned by a member: Empty (std::monostate), a Boolean, a Long, a Double,
// a text, a Byte, an Integer, a Single, a null text, a missing optional argument, an Object
// (ref<object>, empty for Nothing), an array, or a reference to the caller's own value.
using value = std::variant<std::monostate, bool, std::int32_t, double, std::string, std::uint8_t, std::int16_t,
                           float, null_text_t, missing_t, ref<object>, array_box, byref>;

// Results of calls; 0 is success.
using status = std::int32_t;
constexpr status ok = 0;
constexpr status failed = -1;          // the call failed; the error record says why
constexpr status unknown_name = -2;    // no member of that name
constexpr status bad_arguments = -3;   // wrong number or kind of arguments
constexpr status thrown = -4;          // the member's body threw a C++ exception (error 440, no source yet)

// What a failed call leaves behind for its caller (per thread).
struct error_info {
    std::int32_t number = 0;
    std::string description;
    std::string source;
};
VXP_API void set_error_info(const error_info &info);
VXP_API error_info get_error_info();
VXP_API void clear_error_info();

// The base of every component object: an intrusive count, starting at 1 for its creator.
class VXP_API object {
public:
    object() = default;
    object(const object &) = delete;
    object &operator=(const object &) = delete;

    std::uint32_t add_ref() { return ++refs_; }
    std::uint32_t release();
    std::uint32_t ref_count() const { return refs_; }

    // Late binding: the id of a member by name (names compare without case), -1 when none.
    virtual std::int32_t id_of_name(const std::string &name) const;
    // Calls a member by id. Arguments are in order and may be changed (passed by reference). A
    // property is read by a call without arguments and set by a call with one.
    virtual status invoke(std::int32_t id, std::vector<value> &arguments, value &result);
    // Another interface of the object by its interface id, or nullptr (no reference is added).
    virtual void *query_interface(const std::string &iid);

    // By name: id_of_name then invoke; unknown_name when there is no such member.
    status call(const std::string &name, std::vector<value> &arguments, value &result);

protected:
    virtual ~object() = default;

private:
    std::uint32_t refs_ = 1;
};

// An owning reference that releases on destruction.
template <class T>
class ref {
public:
    ref() = default;
    explicit ref(T *adopted) : p_(adopted) {}
    ref(const ref &o) : p_(o.p_) { if (p_) p_->add_ref(); }
    ref(ref &&o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ref &operator=(ref o) noexcept { std::swap(p_, o.p_); return *this; }
    ~ref() { if (p_) p_->release(); }
    T *get() const { return p_; }
    T *operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { ref().swap(*this); }
    void swap(ref &o) noexcept { std::swap(p_, o.p_); }
    friend bool operator==(const ref &a, const ref &b) { return a.p_ == b.p_; }

private:
    T *p_ = nullptr;
};

// An argument passed by reference: the caller's variable or array element, which the callee reads
// and overwrites in place. A value is never a reference to itself.
struct byref {
    value *target = nullptr;
    bool operator==(const byref &) const = default;
};

// One dimension of an array: its lower bound and number of elements.
struct dimension {
    std::int32_t lower = 0;
    std::uint32_t count = 0;
};

// An array: its element kind, its dimensions (the first varies slowest) and its elements, each
// held as a value of the element kind.
struct array {
    vt element = vt::Variant;
    std::vector<dimension> dims;
    std::vector<value> items;
};

// A one-dimensional array of `element` from `lower` to `upper` (empty when upper < lower), each
// element the zero of its kind.
VXP_API array make_array(vt element, std::int32_t lower, std::int32_t upper);
// The element at an index of a one-dimensional array; nullptr when the array has another number
// of dimensions or lacks the index.
VXP_API value *element_at(array &a, std::int64_t index);
VXP_API bool upper_bound(const array &a, std::int32_t &upper);  // false unless one dimension

// The value a reference leads to (the value itself when it is not one).
VXP_API value &deref(value &v);
VXP_API const value &deref(const value &v);
// The kind a value holds (a reference: the kind of its target; missing and null text: Variant, String).
VXP_API vt kind_of(const value &v);
// The zero of a kind: 0, False, "", Nothing, Empty.
VXP_API value zero_of(vt kind);

// Conversions as the run time makes them: Empty is 0 or "", a Boolean -1 or 0, a number to a
// whole number rounds halves to the even neighbour, a text converts when it is numeric (C locale).
// False after setting the error record (13 type mismatch, 6 overflow) when it cannot.
VXP_API bool as_double(const value &v, double &out);
VXP_API bool as_single(const value &v, float &out);
VXP_API bool as_long(const value &v, std::int32_t &out);
VXP_API bool as_integer(const value &v, std::int16_t &out);
VXP_API bool as_byte(const value &v, std::uint8_t &out);
VXP_API bool as_boolean(const value &v, bool &out);
VXP_API bool as_text(const value &v, std::string &out);
VXP_API bool as_object(const value &v, ref<object> &out);
inline bool as(const value &v, double &out) { return as_double(v, out); }
inline bool as(const value &v, float &out) { return as_single(v, out); }
inline bool as(const value &v, std::int32_t &out) { return as_long(v, out); }
inline bool as(const value &v, std::int16_t &out) { return as_integer(v, out); }
inline bool as(const value &v, std::uint8_t &out) { return as_byte(v, out); }
inline bool as(const value &v, bool &out) { return as_boolean(v, out); }
inline bool as(const value &v, std::string &out) { return as_text(v, out); }
inline bool as(const value &v, ref<object> &out) { return as_object(v, out); }
// `v` converted to a kind (Variant: as it is; Array: only an array); false as above.
VXP_API bool coerce(const value &v, vt kind, value &out);
// Writes into the value a reference leads to, keeping the kind it holds (a Variant takes `v` as
// it is); false (error record set) when `v` does not convert.
VXP_API bool store(value &target, const value &v);

// The usual description of a run-time error number ("Overflow" for 6 ...).
VXP_API std::string error_description(std::int32_t number);

// A run-time error in flight inside a component: number, description, source. An empty
// description stands for the usual one of its number.
struct run_time_error : std::exception {
    explicit run_time_error(std::int32_t n, std::string d = {}, std::string s = {})
        : number(n), description(std::move(d)), source(std::move(s)) {}
    std::int32_t number;
    std::string description;
    std::string source;
    const char *what() const noexcept override { return description.c_str(); }
};

// Sets the error record (the usual description when none is given) and answers `failed`.
VXP_API status fail(std::int32_t number, const std::string &source = {}, const std::string &description = {});
// The exception in flight as the error record (a run_time_error as it is, out of memory as 7,
// anything else as 5); answers `failed`.
VXP_API status fail_from_current(const std::string &source = {});
// The exception in flight out of a member's body: a run_time_error is the member's own error and
// answers `failed` as it is; any other exception is a fault of the component, recorded as error
// 440 with its text and an empty source, answering `thrown`: the caller, which knows whose member
// it called, gives the error its source.
VXP_API status fail_from_body();

// ---- Addresses as numbers ------------------------------------------------------------------------

// An address handed to a component as a number it can hold (a 64-bit address does not fit a Long):
// one non-zero id per address, the same id every time, 0 for nullptr. A component in the same
// process turns the id back into the address. Ids are never reused for the life of the process.
VXP_API std::int32_t address_id(const void *address);
// The address an id stands for; nullptr for 0 or an id never given.
VXP_API const void *address_of(std::int32_t id);

// ---- Interfaces described by tables -------------------------------------------------------------

enum class call_kind : std::uint8_t { method, get, put };
enum param_flag : std::uint8_t { by_value = 0, by_ref = 1, optional = 2 };

struct param_info {
    const char *name = nullptr;
    vt type = vt::Variant;
    vt element = vt::None;  // the element kind of an array
    std::uint8_t flags = by_value;
};

struct member_info;
// Calls a member's C++ body with the arguments converted to its parameters.
using thunk_fn = status (*)(object &self, std::vector<value> &arguments, value &result, const member_info &info);

constexpr std::size_t max_params = 12;
// One member of an interface, at its position: name (nullptr for a place kept for a member still
// to come), dispatch id, kind, parameters, result kind, and the thunk to its C++ body.
struct member_info {
    const char *name = nullptr;
    std::int32_t dispid = 0;
    call_kind kind = call_kind::method;
    vt result = vt::None;
    std::uint8_t count = 0;
    param_info params[max_params] = {};
    thunk_fn call = nullptr;
};

struct interface_info {
    const char *name;
    const char *iid;
    const member_info *members;
    std::size_t count;
};

// The dispatch id of a member by name, compared without case; -1 when none.
VXP_API std::int32_t dispid_of(const interface_info &table, const std::string &name);
// The member a call by dispatch id reaches with that many arguments (a property's read takes one
// argument fewer than its write), nullptr when none.
VXP_API const member_info *member_of(const interface_info &table, std::int32_t dispid, std::size_t arguments);
// Calls a member through its thunk; 438 (unknown_name) for an id without one.
VXP_API status dispatch(object &self, const interface_info &table, std::int32_t dispid,
                        std::vector<value> &arguments, value &result);
// Checks arguments against a member's parameters (count, missing optional ones) without calling
// anything: 449 for a non-optional argument left out, 450 for a wrong number of arguments.
VXP_API status check_arguments(const member_info &info, const std::vector<value> &arguments);

// An object that raises events. It calls its one connected sink's `invoke` with the event's id
// and the event's arguments; what the sink returns is ignored. Asked for by `connectable_iid`.
constexpr const char *connectable_iid = "vxp.connectable";
class connectable {
public:
    // Connects `sink` in place of any earlier one, holding a reference to it; false when refused.
    virtual bool connect_events(object *sink) = 0;
    virtual void disconnect_events() = 0;

protected:
    ~connectable() = default;
};

// The class registry: ProgIDs (compared without case) to shared-library paths, kept in one file
// (<config folder>/classes.ini unless overridden); every change is written at once, a whole new
// file in place of the old one. A change that cannot be written leaves the file as it was and
// gives false (-1), with error 75 in the error record naming the file and the reason.
VXP_API void set_class_registry_file(const std::string &path);  // empty: the default file
VXP_API std::string class_registry_file();
// False also for a ProgID that is empty or holds "=", or a path that holds a line feed.
VXP_API bool register_class(const std::string &progid, const std::string &library);
// False also when the class is not registered.
VXP_API bool unregister_class(const std::string &progid);
VXP_API std::optional<std::string> registered_library(const std::string &progid);

// The factory a component library exports under this name: makes a new object (count 1) of the
// class named by the ProgID, or nullptr (after setting the error record) when it cannot.
extern "C" using factory_function = object *(const char *progid);
constexpr const char *factory_symbol = "vxp_create_object";

// A component library names its classes under this symbol: a null-terminated array of ProgIDs.
constexpr const char *class_ids_symbol = "vxp_class_ids";
// How a library defines that array: exported, but bound inside the library that defines it, so
// that a program linked with two component libraries keeps two tables and neither stands for the
// other's. `extern "C" VXP_CLASS_IDS const char *const vxp_class_ids[] = {..., nullptr};`
#define VXP_CLASS_IDS __attribute__((visibility("protected")))

// Self-registration: registers (or unregisters) every class a library names, under the library's
// absolute path, all of them in one change of the registry. The number of classes, or -1 (error
// record set) when the library cannot be loaded or names none, or the registry cannot be written.
VXP_API int register_library(const std::string &library);
VXP_API int unregister_library(const std::string &library);

// Creates an object by ProgID: the registered library is loaded (once) and its factory called.
// On failure `out` stays empty and the error record holds the reason (429 "can't create object").
VXP_API status create_object(const std::string &progid, ref<object> &out);

}  // namespace vxp::automation
