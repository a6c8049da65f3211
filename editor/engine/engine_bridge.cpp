#include "engine/engine_bridge.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/binding.h"
#include "errors/run_error.h"

namespace braxel::engine {
namespace {

namespace a = vxp::automation;

// One argument as the export takes it.
// (Left uninitialised where it is declared: each argument is cleared when its parameter is read.)
struct bridge_arg {
    std::int32_t l;
    double d;
    const char *s;
    char *buf;
    void *p;
};
struct bridge_result {
    std::int32_t l = 0;
    double d = 0;
    const char *s = nullptr;
    const void *p = nullptr;
};

enum result_kind { rk_none, rk_long, rk_byte, rk_integer, rk_double, rk_text, rk_id, rk_did, rk_low16, rk_low8 };

// How one parameter crosses. Kinds: l Long, d Double, b Byte and i Integer (in a 32-bit argument),
// s text, f text as a flag (1 when not null), B text buffer (its size in parameter `size`), L D Y a
// Long, Double or Byte by reference, H a Double by reference heading `count` doubles, a n y arrays
// of doubles, Longs and bytes. The count is fixed + per * the value of parameter `count_param`.
struct param_desc {
    char kind;
    int fixed;
    int per;
    int count_param;
    int size_param;
    int writes;
};

struct member_desc {
    int position;
    const char *export_name;
    result_kind result;
    param_desc params[a::max_params];
    void (*release)(const void *);
    void (*call)(bridge_arg *, bridge_result &);
};

#define BRIDGE_UNPAREN(...) __VA_ARGS__
#define BRIDGE_MEMBER(position, name, result, params, release, call) \
    {position, name, rk_##result, BRIDGE_UNPAREN params, release, call},
const member_desc kMembers[] = {
#include "braxel_bridge.inc"
};
#undef BRIDGE_MEMBER

const member_desc *member_at(int position) {
    static const std::vector<const member_desc *> index = [] {
        std::vector<const member_desc *> v(EngineBridge::last_position + 1, nullptr);
        for (const member_desc &m : kMembers) v[static_cast<std::size_t>(m.position)] = &m;
        return v;
    }();
    if (position < EngineBridge::first_position || position > EngineBridge::last_position) return nullptr;
    return index[static_cast<std::size_t>(position)];
}

std::size_t count_of(const member_desc &m) {
    std::size_t n = 0;
    while (n < a::max_params && m.params[n].kind) ++n;
    return n;
}

// vxp::automation::deref without a call for the usual arguments: a value, or a reference to one.
a::value &target_of(a::value &v) {
    const auto *r = std::get_if<a::byref>(&v);
    if (!r || !r->target) return v;
    if (!std::holds_alternative<a::byref>(*r->target)) return *r->target;
    return a::deref(v);  // a chain of references
}
const a::value &target_of(const a::value &v) { return target_of(const_cast<a::value &>(v)); }

// A failure of the call: the error record, and RunError's way out of the marshalling.
[[noreturn]] void refuse(int number) { raise_error(number); }

// A value of another kind converted, out of line: the usual argument already has its kind.
template <class T>
[[gnu::noinline]] T converted(const a::value &d) {
    T out{};
    if (!a::as(d, out)) {
        a::error_info e = a::get_error_info();
        raise_error(e.number ? e.number : err::type_mismatch, e.description);
    }
    return out;
}

template <class T>
inline T take(const a::value &v) {
    const a::value &d = target_of(v);
    if (const T *same = std::get_if<T>(&d)) return *same;  // no conversion needed
    return converted<T>(d);
}

bool is_null_text(const a::value &v) { return std::holds_alternative<a::null_text_t>(target_of(v)); }

// The number of elements from index 0 that a parameter uses.
std::int64_t needed(const param_desc &p, std::vector<a::value> &args) {
    std::int64_t n = p.fixed;
    if (p.count_param >= 0) n += static_cast<std::int64_t>(p.per) * std::max<std::int32_t>(0, take<std::int32_t>(args[p.count_param]));
    return n;
}

// The caller's array behind an array argument, checked: one dimension holding index 0 and the
// `need` elements from it. Subscript out of range otherwise.
a::array &checked_array(a::value &arg, std::int64_t need) {
    auto *box = std::get_if<a::array_box>(&target_of(arg));
    if (!box) refuse(err::subscript);
    a::array &arr = box->get();
    if (arr.dims.size() != 1) refuse(err::subscript);
    const std::int64_t lower = arr.dims[0].lower, count = arr.dims[0].count;
    if (lower > 0 || count + lower < std::max<std::int64_t>(need, 1)) refuse(err::subscript);
    return arr;
}

// Storage for one argument's copy: a few elements in place, more on the heap.
template <class T, std::size_t N>
struct elements {
    elements() {}  // the elements are set by reserve, not zeroed here
    T small[N];
    std::vector<T> big;
    T *data = small;
    T *reserve(std::size_t n) {
        if (n > N) {
            big.assign(n, T{});
            data = big.data();
        } else {
            std::fill_n(small, std::max<std::size_t>(n, 1), T{});
            data = small;
        }
        return data;
    }
};

struct held {
    held() {}
    elements<double, 16> doubles;
    elements<std::int32_t, 54> longs;
    elements<std::uint8_t, 16> bytes;
    std::string text;
    std::vector<char> buffer;
    a::array *arr = nullptr;
    std::size_t first = 0;  // the element of index 0
};

// The copies of one call, made only for the parameters that need one.
class held_slots {
public:
    held_slots() {}
    held_slots(const held_slots &) = delete;
    held_slots &operator=(const held_slots &) = delete;
    ~held_slots() {
        for (std::size_t i = 0; i < end_; ++i)
            if (made_[i]) at(i).~held();
    }
    bool made(std::size_t i) const { return made_[i]; }
    held &at(std::size_t i) { return *std::launder(reinterpret_cast<held *>(raw_[i])); }
    held &make(std::size_t i) {
        if (!made_[i]) {
            new (raw_[i]) held;
            made_[i] = true;
            end_ = std::max(end_, i + 1);
        }
        return at(i);
    }

private:
    alignas(held) unsigned char raw_[a::max_params][sizeof(held)];
    bool made_[a::max_params] = {};
    std::size_t end_ = 0;  // past the last slot made
};

template <class T, std::size_t N>
T *copy_in(const a::array &arr, std::size_t first, std::int64_t need, elements<T, N> &out) {
    T *data = out.reserve(static_cast<std::size_t>(need));
    for (std::size_t k = 0; k < static_cast<std::size_t>(need); ++k) data[k] = take<T>(arr.items[first + k]);
    return data;
}

// Writes into the caller's value, keeping the kind it holds.
template <class T>
void give(a::value &target, T v) {
    if (T *same = std::get_if<T>(&target)) *same = v;  // no conversion needed
    else a::store(target, a::value(v));
}

template <class T, std::size_t N>
void copy_out(a::array &arr, std::size_t first, const elements<T, N> &in, std::int64_t need) {
    for (std::size_t k = 0; k < static_cast<std::size_t>(need); ++k) give(arr.items[first + k], in.data[k]);
}

bool is_array_kind(char kind) { return kind == 'a' || kind == 'n' || kind == 'y' || kind == 'H'; }
bool is_number_kind(char kind) { return kind == 'l' || kind == 'b' || kind == 'i' || kind == 'd' || kind == 'f'; }

a::value result_of(const member_desc &m, const bridge_result &r) {
    const auto address = reinterpret_cast<std::uintptr_t>(r.p);
    switch (m.result) {
    case rk_none: return {};
    case rk_long: return r.l;
    case rk_byte: return static_cast<std::uint8_t>(r.l & 0xFF);
    case rk_integer: return static_cast<std::int16_t>(r.l & 0xFFFF);
    case rk_double: return r.d;
    case rk_text: return std::string(r.s ? r.s : "");
    case rk_id: return a::address_id(r.p);
    case rk_did: return static_cast<double>(a::address_id(r.p));
    case rk_low16: return static_cast<std::int16_t>(address & 0xFFFF);
    case rk_low8: return static_cast<std::uint8_t>(address & 0xFF);
    }
    return {};
}

// The result written into the caller's value: in place when it holds the kind already.
template <class T>
void hand_back_as(a::value &result, T v) {
    if (T *same = std::get_if<T>(&result)) *same = v;
    else result = v;
}
void hand_back(const member_desc &m, const bridge_result &r, a::value &result) {
    switch (m.result) {
    case rk_none:
        if (result.index() != 0) result = a::value{};
        return;
    case rk_long: return hand_back_as(result, r.l);
    case rk_double: return hand_back_as(result, r.d);
    default: result = result_of(m, r);
    }
}

a::status walk(int position, std::vector<a::value> &args, a::value &result) {
    const std::int32_t top = take<std::int32_t>(args[0]);
    result = position == 58 ? first_included_group_including_hidden(top)
                            : next_included_group_including_hidden(top, take<std::int32_t>(args[1]));
    return a::ok;
}

// The usual call made without the general path's copies: numbers by value (l, d) and arrays of
// doubles (a, H) of at most 16 elements, every one used holding a Double, counted by a fixed
// number or a Long. False when the call is of another kind or would fail: nothing has been read
// into the export or written then, and the general path makes the call, its checks and errors
// included. The same export call and the same writes back as the general path otherwise.
bool call_plain(const member_desc &m, std::size_t n, std::vector<a::value> &args, a::value &result) {
    constexpr std::int64_t kRow = 16;
    bridge_arg in[a::max_params];
    double rows[a::max_params][kRow];
    a::array *arrays[a::max_params];
    std::int64_t need[a::max_params];
    for (std::size_t i = 0; i < n; ++i) {
        const param_desc &p = m.params[i];  // each kind's call reads only the field set for it
        const a::value &v = target_of(args[i]);
        if (p.kind == 'l') {
            const auto *l = std::get_if<std::int32_t>(&v);
            if (!l) return false;
            in[i].l = *l;
        } else if (p.kind == 'd') {
            const auto *d = std::get_if<double>(&v);
            if (!d) return false;
            in[i].d = *d;
        } else if (p.kind == 'a' || p.kind == 'H') {
            need[i] = p.fixed;
            if (p.count_param >= 0) {
                const auto *count = std::get_if<std::int32_t>(&target_of(args[p.count_param]));
                if (!count) return false;
                need[i] += static_cast<std::int64_t>(p.per) * std::max<std::int32_t>(0, *count);
            }
            const auto *box = std::get_if<a::array_box>(&v);
            if (!box || need[i] > kRow) return false;
            a::array &arr = box->get();
            if (arr.dims.size() != 1 || (p.kind == 'H' && arr.element != a::vt::Double)) return false;
            const std::int64_t lower = arr.dims[0].lower, count = arr.dims[0].count;
            if (lower > 0 || count + lower < std::max<std::int64_t>(need[i], 1)) return false;
            const auto first = static_cast<std::size_t>(-lower);
            rows[i][0] = 0;  // as the general path's copy, never without one element
            for (std::int64_t k = 0; k < need[i]; ++k) {
                const auto *d = std::get_if<double>(&arr.items[first + static_cast<std::size_t>(k)]);
                if (!d) return false;
                rows[i][k] = *d;
            }
            arrays[i] = &arr;
            in[i].p = rows[i];
        } else {
            return false;
        }
    }
    bridge_result r;
    m.call(in, r);
    for (std::size_t i = 0; i < n; ++i) {
        const param_desc &p = m.params[i];
        if (!p.writes || (p.kind != 'a' && p.kind != 'H')) continue;
        a::array &arr = *arrays[i];
        const auto first = static_cast<std::size_t>(-static_cast<std::int64_t>(arr.dims[0].lower));
        for (std::int64_t k = 0; k < need[i]; ++k) give(arr.items[first + static_cast<std::size_t>(k)], rows[i][k]);
    }
    hand_back(m, r, result);
    if (m.release && r.p) m.release(r.p);
    return true;
}

// The export's place in the binding's list, found once per member.
int place_of(const member_desc &m) {
    static std::vector<int> places(EngineBridge::last_position + 1, -2);
    int &place = places[static_cast<std::size_t>(m.position)];
    if (place == -2) place = vornix::export_index(m.export_name);
    return place;
}

a::status call_export(const member_desc &m, std::vector<a::value> &args, a::value &result) {
    const std::size_t n = count_of(m);
    if (args.size() != n) return a::fail(450);
    vornix::bind_export(place_of(m), m.export_name);
    if (call_plain(m, n, args, result)) return a::ok;
    bridge_arg in[a::max_params];
    held_slots keep;
    std::int64_t need[a::max_params] = {};
    // The arrays, from the last to the first, before anything is converted or called.
    for (std::size_t i = n; i-- > 0;) {
        const param_desc &p = m.params[i];
        if (!is_array_kind(p.kind)) continue;
        need[i] = needed(p, args);
        held &h = keep.make(i);
        h.arr = &checked_array(args[i], need[i]);
        // A Double by reference heading a row is taken only as an element of an array of doubles
        // long enough: a lone variable would take the whole row into its eight bytes.
        if (p.kind == 'H' && h.arr->element != a::vt::Double) refuse(err::subscript);
        h.first = static_cast<std::size_t>(-static_cast<std::int64_t>(h.arr->dims[0].lower));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const param_desc &p = m.params[i];
        in[i] = bridge_arg{};
        if (is_number_kind(p.kind)) {  // a number or a flag by value: no copy
            switch (p.kind) {
            case 'l': in[i].l = take<std::int32_t>(args[i]); break;
            case 'd': in[i].d = take<double>(args[i]); break;
            case 'b': in[i].l = take<std::uint8_t>(args[i]); break;
            case 'i': in[i].l = take<std::int16_t>(args[i]); break;
            case 'f':
                if (!is_null_text(args[i])) take<std::string>(args[i]);
                in[i].l = is_null_text(args[i]) ? 0 : 1;
                break;
            }
            continue;
        }
        held &h = keep.make(i);
        switch (p.kind) {
        case 's':
            if (is_null_text(args[i])) break;
            h.text = take<std::string>(args[i]);
            in[i].s = h.text.c_str();
            break;
        case 'B': {
            h.text = take<std::string>(args[i]);
            const std::int32_t size = take<std::int32_t>(args[p.size_param]);
            h.buffer.assign(std::max<std::size_t>(h.text.size(), static_cast<std::size_t>(std::max(size, 0))) + 1, '\0');
            std::memcpy(h.buffer.data(), h.text.data(), h.text.size());
            in[i].buf = h.buffer.data();
            break;
        }
        case 'L': *(h.longs.reserve(1)) = take<std::int32_t>(args[i]); in[i].p = h.longs.data; break;
        case 'D': *(h.doubles.reserve(1)) = take<double>(args[i]); in[i].p = h.doubles.data; break;
        case 'Y': *(h.bytes.reserve(1)) = take<std::uint8_t>(args[i]); in[i].p = h.bytes.data; break;
        case 'a':
        case 'H': in[i].p = copy_in(*h.arr, h.first, need[i], h.doubles); break;
        case 'n': in[i].p = copy_in(*h.arr, h.first, need[i], h.longs); break;
        case 'y': in[i].p = copy_in(*h.arr, h.first, need[i], h.bytes); break;
        }
    }
    bridge_result r;
    m.call(in, r);
    for (std::size_t i = 0; i < n; ++i) {
        const param_desc &p = m.params[i];
        if (!keep.made(i)) continue;  // a number or a flag by value
        held &h = keep.at(i);
        if (p.kind == 'B') {
            // The whole copy back, the caller's text keeping its length.
            a::store(target_of(args[i]), a::value(std::string(h.buffer.data(), h.text.size())));
            continue;
        }
        if (!p.writes) continue;
        switch (p.kind) {
        case 'L': give(target_of(args[i]), h.longs.data[0]); break;
        case 'D': give(target_of(args[i]), h.doubles.data[0]); break;
        case 'Y': give(target_of(args[i]), h.bytes.data[0]); break;
        case 'a':
        case 'H': copy_out(*h.arr, h.first, h.doubles, need[i]); break;
        case 'n': copy_out(*h.arr, h.first, h.longs, need[i]); break;
        case 'y': copy_out(*h.arr, h.first, h.bytes, need[i]); break;
        }
    }
    result = result_of(m, r);
    if (m.release && r.p) m.release(r.p);
    return a::ok;
}

// The first group from `g` on in the engine's group order that lies inside `top` (by the plain
// inclusion test) and is not `top` itself; 0 when the list ends (or stops advancing).
std::int32_t included_after(vornix_handle top, vornix_handle g) {
    for (; g; ) {
        if (g != top && vornix::VORNIX_group_is_groupA_included_in_groupB(g, top) == 1) return static_cast<std::int32_t>(g);
        const vornix_handle next = vornix::VORNIX_group_get_next(g);
        if (next == g) break;
        g = next;
    }
    return 0;
}

}  // namespace

std::int32_t first_included_group_including_hidden(std::int32_t top) {
    return included_after(static_cast<vornix_handle>(top), vornix::VORNIX_group_get_first_group());
}

std::int32_t next_included_group_including_hidden(std::int32_t top, std::int32_t last_found) {
    // The walk resumes after the last group found, once that lies inside the top group: the
    // groups before it were passed already.
    const auto t = static_cast<vornix_handle>(top), last = static_cast<vornix_handle>(last_found);
    if (!last || vornix::VORNIX_group_is_groupA_included_in_groupB(last, t) != 1) return 0;
    return included_after(t, vornix::VORNIX_group_get_next(last));
}

const char *EngineBridge::export_name(int position) {
    const member_desc *m = member_at(position);
    return m ? m->export_name : nullptr;
}

EngineBridge::parameter EngineBridge::parameter_of(int position, std::size_t index) {
    const member_desc *m = member_at(position);
    if (!m || index >= count_of(*m)) return {};
    return {m->params[index].kind, m->params[index].writes != 0};
}

bool EngineBridge::call_directly(int position, std::vector<a::value> &arguments, a::value &result,
                                 a::status &outcome) const {
    // What the call needs of each member, found once: nothing for a group walk.
    struct direct_member {
        const member_desc *m = nullptr;
        std::size_t count = 0;
        int place = -1;
    };
    static const std::vector<direct_member> members = [] {
        std::vector<direct_member> v(last_position + 1);
        for (const member_desc &m : kMembers)
            if (m.call) v[static_cast<std::size_t>(m.position)] = {&m, count_of(m), place_of(m)};
        return v;
    }();
    if (position < first_position || position > last_position) return false;
    const direct_member &d = members[static_cast<std::size_t>(position)];
    if (!d.m || arguments.size() != d.count || !vornix::export_bound(d.place)) return false;
    try {
        if (!call_plain(*d.m, d.count, arguments, result)) return false;
    } catch (...) {  // only once the export has been called: handing back its result
        RunError e = current_as_run_error();
        outcome = a::fail(e.number, e.source, e.description);
        return true;
    }
    outcome = a::ok;
    return true;
}

a::status EngineBridge::call(int position, std::vector<a::value> &arguments, a::value &result) const {
    const member_desc *m = member_at(position);
    if (!m) {
        a::fail(438);
        return a::unknown_name;
    }
    try {
        if (!m->call) return walk(position, arguments, result);
        return call_export(*m, arguments, result);
    } catch (...) {
        RunError e = current_as_run_error();
        return a::fail(e.number, e.source, e.description);
    }
}

}  // namespace braxel::engine
