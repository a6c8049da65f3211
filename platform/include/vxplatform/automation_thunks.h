#pragma once
// The bridge from a member's table row to its C++ body: `thunk_of<&Class::Member>::call` converts
// the late-bound arguments to the body's parameters, calls it, writes changed by-reference
// arguments back into the caller's values and hands out the result.
//
// How a C++ parameter takes its argument:
//   T (a number, bool, std::string)   by value, converted (13, 6 when it cannot be)
//   T &                               by reference: read, and written back when the body changed it
//   array_arg                         an array by reference, each element access checked
//   T * (last)                        the member's result
#include <cmath>
#include <tuple>
#include <utility>

#include "vxplatform/automation.h"

namespace vxp::automation {

// An array parameter (always by reference): elements by absolute index, each access checked; a
// missing index, an argument that is no array or an array of other than one dimension raises
// run-time error 9 at that access.
class VXP_API array_arg {
public:
    array_arg() = default;
    explicit array_arg(value *slot) : slot_(slot) {}
    double get_double(std::int64_t index) const;
    void set_double(std::int64_t index, double v) const;
    std::int32_t get_long(std::int64_t index) const;
    void set_long(std::int64_t index, std::int32_t v) const;
    void set_byte(std::int64_t index, std::uint8_t v) const;
    std::int32_t upper() const;
    // The caller's array variable takes a new array as a whole.
    void replace(array a) const;
    value *slot() const { return slot_; }

private:
    value &at(std::int64_t index) const;
    value *slot_ = nullptr;
};

namespace detail {

template <class T>
struct by_value_param {
    T v{};
    status take(value *a) {
        if (!a) return ok;
        return as(deref(*a), v) ? ok : failed;
    }
    T get() { return v; }
    void give_back() {}
    void put_result(value &) {}
};

template <class T>
struct by_ref_param {
    value local;
    value *target = nullptr;
    T v{};
    value before;
    status take(value *a) {
        target = a ? &deref(*a) : &local;
        if (!as(*target, v)) return failed;
        before = value(v);
        return ok;
    }
    T &get() { return v; }
    void give_back() {
        value now(v);
        if (!same(now, before)) store(*target, now);
    }
    void put_result(value &) {}
    static bool same(const value &a, const value &b) {
        if (auto *x = std::get_if<ref<object>>(&a)) return x->get() == std::get<ref<object>>(b).get();
        if (auto *x = std::get_if<std::string>(&a)) return *x == std::get<std::string>(b);
        if (auto *x = std::get_if<double>(&a)) return std::get<double>(b) == *x && std::signbit(*x) == std::signbit(std::get<double>(b));
        return a.index() == b.index() && std::visit(
            [&](const auto &l) {
                using L = std::decay_t<decltype(l)>;
                if constexpr (std::is_arithmetic_v<L>) return l == std::get<L>(b);
                else return true;
            }, a);
    }
};

template <class T>
struct result_param {
    T v{};
    status take(value *) { return ok; }
    T *get() { return &v; }
    void give_back() {}
    void put_result(value &result) { result = value(std::move(v)); }
};

template <class P>
struct param;
template <> struct param<bool> : by_value_param<bool> {};
template <> struct param<std::uint8_t> : by_value_param<std::uint8_t> {};
template <> struct param<std::int16_t> : by_value_param<std::int16_t> {};
template <> struct param<std::int32_t> : by_value_param<std::int32_t> {};
template <> struct param<float> : by_value_param<float> {};
template <> struct param<double> : by_value_param<double> {};
template <> struct param<const std::string &> : by_value_param<std::string> {};
template <> struct param<bool &> : by_ref_param<bool> {};
template <> struct param<std::uint8_t &> : by_ref_param<std::uint8_t> {};
template <> struct param<std::int16_t &> : by_ref_param<std::int16_t> {};
template <> struct param<std::int32_t &> : by_ref_param<std::int32_t> {};
template <> struct param<float &> : by_ref_param<float> {};
template <> struct param<double &> : by_ref_param<double> {};
template <> struct param<std::string &> : by_ref_param<std::string> {};
template <> struct param<ref<object> &> : by_ref_param<ref<object>> {};
template <> struct param<array_arg> {
    array_arg a;
    status take(value *arg) {
        a = array_arg(arg ? &deref(*arg) : nullptr);
        return ok;
    }
    array_arg get() { return a; }
    void give_back() {}
    void put_result(value &) {}
};
template <class T> struct param<T *> : result_param<T> {};
template <> struct param<value *> {
    value v;
    status take(value *) { return ok; }
    value *get() { return &v; }
    void give_back() {}
    void put_result(value &result) { result = std::move(v); }
};

inline value *argument(std::vector<value> &args, std::size_t i) {
    if (i >= args.size() || std::holds_alternative<missing_t>(args[i])) return nullptr;
    return &args[i];
}

}  // namespace detail

template <auto M>
struct thunk_of;

template <class C, class... P, status (C::*M)(P...)>
struct thunk_of<M> {
    static status call(object &self, std::vector<value> &args, value &result, const member_info &info) {
        return run(self, args, result, info, std::index_sequence_for<P...>{});
    }

private:
    template <std::size_t... I>
    static status run(object &self, std::vector<value> &args, value &result, const member_info &info,
                      std::index_sequence<I...>) {
        status st = check_arguments(info, args);
        if (st != ok) return st;
        try {
            std::tuple<detail::param<P>...> ps;
            ((st = st == ok ? std::get<I>(ps).take(detail::argument(args, I)) : st), ...);
            if (st != ok) return st;
            // The body may drop the caller's last reference to the object: hold one for the call.
            ref<object> hold(&self);
            self.add_ref();
            st = (static_cast<C &>(self).*M)(std::get<I>(ps).get()...);
            (std::get<I>(ps).give_back(), ...);
            if (st == ok) (std::get<I>(ps).put_result(result), ...);
            return st;
        } catch (...) {
            return fail_from_body();
        }
    }
};

}  // namespace vxp::automation
