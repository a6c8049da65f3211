#pragma once
// Sizes and counts computed from numbers a caller or a file gave. Every step is checked before the
// result is used, so a count that does not fit is refused instead of wrapping round to a small
// block that later writes run past.
#include <climits>

// a x b + c: true and *out when no step overflows and the result lies within 0 .. limit.
inline bool checked_size(long long a, long long b, long long c, long long limit, long long *out) {
    long long product, sum;
    if (__builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(product, c, &sum)) return false;
    if (sum < 0 || sum > limit) return false;
    *out = sum;
    return true;
}

// A total kept as an int (durations, counts): beyond the int range it stays at the nearest end.
inline int saturated_int(long long value) {
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}
