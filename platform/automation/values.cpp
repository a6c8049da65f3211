/*
 * Converts, compares and stores the values passed between automation objects, and turns C++
 * exceptions into error records and status codes. Conversions follow references first and return
 * false with the error record set when they fail; the numeric ones share one reading of the value.
 * coerce picks the conversion for a wanted kind, and store uses it to fit a value to what its
 * target already holds. array_arg builds on these for one array parameter but throws
 * run_time_error, which fail_from_current and fail_from_body translate back inside a catch block.
 */
#include <cmath>
#include <limits>
#include <new>

#include "vxplatform/automation.h"
#include "vxplatform/automation_thunks.h"
#include "vxplatform/numbers.h"

namespace vxp::automation {

array_box::array_box() : p_(new array) {}
array_box::array_box(array a) : p_(new array(std::move(a))) {}
array_box::array_box(const array_box &o) : p_(new array(*o.p_)) {}
array_box::array_box(array_box &&o) noexcept : p_(o.p_) { o.p_ = new (std::nothrow) array; }
array_box &array_box::operator=(const array_box &o) {
    if (this != &o) {
        // The copy is made before the old array is deleted, so a failed allocation leaves this box
        // as it was.
        array *copy = new array(*o.p_);
        delete p_;
        p_ = copy;
    }
    return *this;
}
array_box &array_box::operator=(array_box &&o) noexcept {
    // Swapping needs no allocation, and the old array is freed when the other box is.
    std::swap(p_, o.p_);
    return *this;
}
array_box::~array_box() { delete p_; }

bool operator==(const array_box &a, const array_box &b) {
    const array &x = a.get(), &y = b.get();
    if (x.element != y.element || x.dims.size() != y.dims.size()) return false;
    for (std::size_t i = 0; i < x.dims.size(); ++i)
        if (x.dims[i].lower != y.dims[i].lower || x.dims[i].count != y.dims[i].count) return false;
    return x.items == y.items;
}

array make_array(vt element, std::int32_t lower, std::int32_t upper) {
    array a;
    a.element = element;
    // The subtraction is done in 64 bits because it can overflow 32. Bounds 1 to 3 give 3 items,
    // and an upper bound below the lower one gives an empty array.
    std::uint32_t count = upper < lower ? 0 : static_cast<std::uint32_t>(std::int64_t(upper) - lower + 1);
    a.dims.push_back({lower, count});
    a.items.assign(count, zero_of(element));
    return a;
}

value *element_at(array &a, std::int64_t index) {
    if (a.dims.size() != 1) return nullptr;
    // With a lower bound of 3 and 4 items, index 5 is item 2 and index 7 is refused. The test
    // against the item count also covers an array whose bounds claim more than it holds.
    std::int64_t at = index - a.dims[0].lower;
    if (at < 0 || at >= static_cast<std::int64_t>(a.dims[0].count) || static_cast<std::uint64_t>(at) >= a.items.size())
        return nullptr;
    return &a.items[static_cast<std::size_t>(at)];
}

bool upper_bound(const array &a, std::int32_t &upper) {
    if (a.dims.size() != 1) return false;
    // An empty array starting at 0 has upper bound -1, which is a valid answer and not a failure.
    std::int64_t u = std::int64_t(a.dims[0].lower) + a.dims[0].count - 1;
    if (u > std::numeric_limits<std::int32_t>::max()) return false;
    upper = static_cast<std::int32_t>(u);
    return true;
}

// The limit of eight steps also ends a chain that loops back on itself.
value &deref(value &v) {
    value *at = &v;
    // A chain of references is followed a few steps; a reference to nothing is itself.
    for (int i = 0; i < 8; ++i) {
        auto *r = std::get_if<byref>(at);
        if (!r || !r->target) break;
        at = r->target;
    }
    return *at;
}
const value &deref(const value &v) { return deref(const_cast<value &>(v)); }

// The case numbers are positions in the value variant, here and in number and as_text. If its
// alternatives are reordered, all three must change with it.
vt kind_of(const value &v) {
    const value &d = deref(v);
    switch (d.index()) {
    case 1: return vt::Boolean;
    case 2: return vt::Long;
    case 3: return vt::Double;
    case 4: return vt::String;
    case 5: return vt::Byte;
    case 6: return vt::Integer;
    case 7: return vt::Single;
    case 8: return vt::String;
    case 10: return vt::Object;
    case 11: return vt::Array;
    default: return vt::Variant;
    }
}

value zero_of(vt kind) {
    switch (kind) {
    case vt::Boolean: return false;
    case vt::Byte: return std::uint8_t{0};
    case vt::Integer: return std::int16_t{0};
    case vt::Long: return std::int32_t{0};
    case vt::Single: return 0.0f;
    case vt::Double: return 0.0;
    case vt::String: return std::string();
    case vt::Object: return ref<object>();
    case vt::Array: return array_box();
    default: return std::monostate{};
    }
}

namespace {

bool mismatch() {
    set_error_info({13, error_description(13), ""});
    return false;
}
bool overflow() {
    set_error_info({6, error_description(6), ""});
    return false;
}

// The number a value stands for, or false (error record set).
bool number(const value &v, double &out) {
    const value &d = deref(v);
    switch (d.index()) {
    case 0: out = 0; return true;
    // True counts as -1, so it becomes -1 as a Long and overflows as a Byte.
    case 1: out = std::get<bool>(d) ? -1 : 0; return true;
    case 2: out = std::get<std::int32_t>(d); return true;
    case 3: out = std::get<double>(d); return true;
    case 4:
        if (numbers::parse_number(std::get<std::string>(d), out) == numbers::parse_result::ok) return true;
        // Text that looks like a number but could not be read as one is an overflow; empty and
        // other text is a type mismatch.
        return std::get<std::string>(d).empty() ? mismatch() : (numbers::is_numeric(std::get<std::string>(d)) ? overflow() : mismatch());
    case 5: out = std::get<std::uint8_t>(d); return true;
    case 6: out = std::get<std::int16_t>(d); return true;
    case 7: out = std::get<float>(d); return true;
    default: return mismatch();
    }
}

// Rounds halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and checks the range after
// rounding: for a byte 255.4 fits as 255, while 255.5 becomes 256 and overflows. out is written
// only on success.
template <class T>
bool whole(const value &v, T &out) {
    double n = 0;
    if (!number(v, n)) return false;
    if (std::isnan(n)) return overflow();
    double r = numbers::round_half_even(n);
    if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max()))) return overflow();
    out = static_cast<T>(r);
    return true;
}

}  // namespace

bool as_double(const value &v, double &out) { return number(v, out); }
bool as_single(const value &v, float &out) {
    double n = 0;
    if (!number(v, n)) return false;
    // Only finite numbers can overflow here; an infinity stays an infinity and NaN stays NaN.
    if (std::isfinite(n) && std::fabs(n) > std::numeric_limits<float>::max()) return overflow();
    out = static_cast<float>(n);
    return true;
}
bool as_long(const value &v, std::int32_t &out) { return whole(v, out); }
bool as_integer(const value &v, std::int16_t &out) { return whole(v, out); }
bool as_byte(const value &v, std::uint8_t &out) { return whole(v, out); }
// The words true and false are tried in any case before the text is read as a number. Any number
// other than 0 is true, and an empty value reads as 0 and so is false.
bool as_boolean(const value &v, bool &out) {
    const value &d = deref(v);
    if (auto *s = std::get_if<std::string>(&d)) {
        std::string t;
        for (char c : *s) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (t == "true") return out = true, true;
        if (t == "false") return out = false, true;
    }
    double n = 0;
    if (!number(d, n)) return false;
    out = n != 0;
    return true;
}
bool as_text(const value &v, std::string &out) {
    const value &d = deref(v);
    switch (d.index()) {
    case 0: case 8: out.clear(); return true;
    case 1: out = std::get<bool>(d) ? "True" : "False"; return true;
    case 4: out = std::get<std::string>(d); return true;
    case 2: case 5: case 6: {
        std::int32_t n = 0;
        // The result needs no check, since Long, Byte and Integer values all fit in 32 bits.
        whole(d, n);
        out = std::to_string(n);
        return true;
    }
    case 3: case 7: {
        double n = 0;
        number(d, n);
        out = numbers::general_number(n);
        return true;
    }
    default: return mismatch();
    }
}
bool as_object(const value &v, ref<object> &out) {
    const value &d = deref(v);
    if (auto *o = std::get_if<ref<object>>(&d)) {
        out = *o;
        return true;
    }
    return mismatch();
}

// Writes out only when the conversion succeeds. The result never keeps the outer reference, since
// the source is followed first.
bool coerce(const value &v, vt kind, value &out) {
    const value &d = deref(v);
    switch (kind) {
    case vt::Boolean: { bool x; if (!as_boolean(d, x)) return false; out = x; return true; }
    case vt::Byte: { std::uint8_t x; if (!as_byte(d, x)) return false; out = x; return true; }
    case vt::Integer: { std::int16_t x; if (!as_integer(d, x)) return false; out = x; return true; }
    case vt::Long: { std::int32_t x; if (!as_long(d, x)) return false; out = x; return true; }
    case vt::Single: { float x; if (!as_single(d, x)) return false; out = x; return true; }
    case vt::Double: { double x; if (!as_double(d, x)) return false; out = x; return true; }
    case vt::String:
        // A null text stays a null text; as_text would turn it into an ordinary empty string.
        if (std::holds_alternative<null_text_t>(d)) return out = d, true;
        { std::string x; if (!as_text(d, x)) return false; out = std::move(x); return true; }
    case vt::Object: { ref<object> x; if (!as_object(d, x)) return false; out = std::move(x); return true; }
    case vt::Array:
        if (!std::holds_alternative<array_box>(d)) return mismatch();
        out = d;
        return true;
    default:
        // An argument that was left out is stored as an empty value, so the missing mark does not
        // spread into variables.
        if (std::holds_alternative<missing_t>(d)) out = std::monostate{};
        else out = d;
        return true;
    }
}

// The target keeps its kind: storing 2.5 where a Long is held leaves the Long 2. A target that is
// empty or missing takes a value of any kind. The conversion goes into a separate value, so a
// failure leaves the target unchanged.
bool store(value &target, const value &v) {
    value &t = deref(target);
    vt kind = std::holds_alternative<std::monostate>(t) || std::holds_alternative<missing_t>(t) ? vt::Variant : kind_of(t);
    value converted;
    if (!coerce(v, kind, converted)) return false;
    t = std::move(converted);
    return true;
}

std::string error_description(std::int32_t number) {
    switch (number) {
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 53: return "File not found";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 326: return "Resource with identifier not found";
    case 429: return "ActiveX component can't create object";
    case 438: return "Object doesn't support this property or method";
    case 449: return "Argument not optional";
    case 450: return "Wrong number of arguments or invalid property assignment";
    case 453: return "Specified DLL function not found";
    default: return "Application-defined or object-defined error";
    }
}

status fail(std::int32_t number, const std::string &source, const std::string &description) {
    set_error_info({number, description.empty() ? error_description(number) : description, source});
    return failed;
}

// Must be called from inside a catch block, because the bare throw raises the current exception
// again and ends the program when there is none.
status fail_from_current(const std::string &source) {
    try {
        throw;
    } catch (const run_time_error &e) {
        return fail(e.number, e.source.empty() ? source : e.source, e.description);
    } catch (const std::bad_alloc &) {
        // bad_alloc derives from std::exception, so it has to be caught first to be reported as
        // out of memory.
        return fail(7, source);
    } catch (const std::exception &e) {
        return fail(5, source, e.what());
    } catch (...) {
        return fail(5, source);
    }
}

// Also only for use inside a catch block. A run_time_error comes back as a plain failure, while
// other exceptions set error 440 and return thrown, so the caller can tell the two apart.
status fail_from_body() {
    try {
        throw;
    } catch (const run_time_error &e) {
        return fail(e.number, e.source, e.description);
    } catch (const std::exception &e) {
        fail(440, {}, e.what());
    } catch (...) {
        fail(440, {}, "Unexpected failure");
    }
    return thrown;
}

// ---- array parameters ----

value &array_arg::at(std::int64_t index) const {
    value *found = nullptr;
    if (slot_)
        if (auto *box = std::get_if<array_box>(&deref(*slot_))) found = element_at(box->get(), index);
    // One error covers no slot, a slot without an array, an array that is not one-dimensional and
    // an index out of bounds.
    if (!found) throw run_time_error(9);
    return *found;
}
double array_arg::get_double(std::int64_t index) const {
    double out = 0;
    // The failed conversion has just set the error record, so its number, such as 6 or 13, is
    // carried on in the exception.
    if (!as_double(at(index), out)) throw run_time_error(get_error_info().number);
    return out;
}
void array_arg::set_double(std::int64_t index, double v) const {
    if (!store(at(index), v)) throw run_time_error(get_error_info().number);
}
std::int32_t array_arg::get_long(std::int64_t index) const {
    std::int32_t out = 0;
    if (!as_long(at(index), out)) throw run_time_error(get_error_info().number);
    return out;
}
void array_arg::set_long(std::int64_t index, std::int32_t v) const {
    if (!store(at(index), v)) throw run_time_error(get_error_info().number);
}
void array_arg::set_byte(std::int64_t index, std::uint8_t v) const {
    if (!store(at(index), v)) throw run_time_error(get_error_info().number);
}
std::int32_t array_arg::upper() const {
    std::int32_t u = 0;
    if (slot_)
        if (auto *box = std::get_if<array_box>(&deref(*slot_)))
            if (upper_bound(box->get(), u)) return u;
    throw run_time_error(9);
}
void array_arg::replace(array a) const {
    if (!slot_) throw run_time_error(9);
    // Whatever the slot refers to is replaced, even if it held no array before, and references to
    // it see the new one.
    deref(*slot_) = array_box(std::move(a));
}

}  // namespace vxp::automation
