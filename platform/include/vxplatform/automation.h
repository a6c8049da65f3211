#pragma once
// Component objects: reference-counted objects called late-bound by member name (or by a member
// id), with a per-thread error record, created by a programmatic name (ProgID) through a
// file-backed class registry that maps it to a shared library and that library's factory.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vxplatform/api.h"

namespace vxp::automation {

// A value passed to or returned by a member: nothing, a Boolean (True is -1 where it is held in a
// number), a 32-bit integer, a double or a text.
using value = std::variant<std::monostate, bool, std::int32_t, double, std::string>;

// Results of calls; 0 is success.
using status = std::int32_t;
constexpr status ok = 0;
constexpr status failed = -1;          // the call failed; the error record says why
constexpr status unknown_name = -2;    // no member of that name
constexpr status bad_arguments = -3;   // wrong number or kind of arguments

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

private:
    T *p_ = nullptr;
};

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
// (<config folder>/classes.ini unless overridden); every change is written at once.
VXP_API void set_class_registry_file(const std::string &path);  // empty: the default file
VXP_API std::string class_registry_file();
VXP_API bool register_class(const std::string &progid, const std::string &library);
VXP_API bool unregister_class(const std::string &progid);
VXP_API std::optional<std::string> registered_library(const std::string &progid);

// The factory a component library exports under this name: makes a new object (count 1) of the
// class named by the ProgID, or nullptr (after setting the error record) when it cannot.
extern "C" using factory_function = object *(const char *progid);
constexpr const char *factory_symbol = "vxp_create_object";

// A component library names its classes under this symbol: a null-terminated array of ProgIDs.
constexpr const char *class_ids_symbol = "vxp_class_ids";

// Self-registration: registers (or unregisters) every class a library names, under the library's
// absolute path. The number of classes, or -1 (error record set) when the library cannot be
// loaded or names none.
VXP_API int register_library(const std::string &library);
VXP_API int unregister_library(const std::string &library);

// Creates an object by ProgID: the registered library is loaded (once) and its factory called.
// On failure `out` stays empty and the error record holds the reason (429 "can't create object").
VXP_API status create_object(const std::string &progid, ref<object> &out);

}  // namespace vxp::automation
