#pragma once
// The arithmetic of the geometry routines that the editor and the plug-in framework share, written
// once over any indexable vector (`v[i]` reads and writes element i), so each deliverable keeps its
// own arrays and its own error handling. Elements are read and written in the order given here,
// one access at a time, so a vector that lacks an index fails at that access with what was written
// before it kept. Arithmetic is checked: a division by zero throws Fault 11, an overflow or an
// invalid operation (0/0) Fault 6, the square root of a negative number Fault 5; a missing index
// in a Checked vector Fault 9.
//
// Nothing here depends on anything but the standard library.
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace braxel::geometry {

// A run-time error number raised by the arithmetic.
struct Fault {
    int number;
};

// The two values of pi: one inside Atn2, one in degree conversions.
constexpr double kAtnPi = 3.14159265359;
constexpr double kPi = 3.14159265358979;

double checked(double v);                 // 6 when not finite
double divide(double a, double b);        // 11 for x / 0, 6 for 0 / 0 or a result that is not finite
double root(double v);                    // 5 below 0
double square(double v);
std::int32_t to_long(double v);          // rounds halves to even; 6 outside 32 bits
double round_even(double v);

// A vector of some size read and written through checked indexes.
template <class V>
class Checked {
public:
    explicit Checked(V &v) : v_(v) {}
    auto &operator[](std::ptrdiff_t i) const {
        if (i < 0 || static_cast<std::size_t>(i) >= v_.size()) throw Fault{9};
        return v_[static_cast<std::size_t>(i)];
    }

private:
    V &v_;
};

template <class V>
void set_vector(V &&v, double x, double y, double z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
}
template <class D, class S>
void copy_vector(D &&dst, const S &src) {
    for (int i = 0; i < 3; ++i) dst[i] = static_cast<double>(src[i]);
}
template <class D, class S>
void add_vector(D &&dst, const S &src) {
    for (int i = 0; i < 3; ++i) dst[i] = checked(src[i] + dst[i]);
}
// result = from - subtract
template <class A, class B, class R>
void sub_vector(const A &subtract, const B &from, R &&result) {
    for (int i = 0; i < 3; ++i) result[i] = checked(from[i] - subtract[i]);
}
template <class V>
void mul_vector(V &&v, double factor) {
    for (int i = 0; i < 3; ++i) v[i] = checked(factor * v[i]);
}
template <class V>
void Reverse_Vector(V &&v) {
    for (int i = 0; i < 3; ++i) v[i] = -static_cast<double>(v[i]);
}
template <class V>
double GetVecLength(const V &v) {
    return root(checked(square(v[2]) + checked(square(v[0]) + square(v[1]))));
}
template <class S, class D>
void Normalize_vector(const S &src, D &&dst) {
    double len = GetVecLength(src);
    for (int i = 0; i < 3; ++i) dst[i] = divide(src[i], len);
}
template <class A, class B>
double GetSquaredDistBetwPts(const A &p, const B &q) {
    double d0 = checked(p[0] - q[0]), d1 = checked(p[1] - q[1]), d2 = checked(p[2] - q[2]);
    return checked(square(d2) + checked(square(d0) + square(d1)));
}
// Over indexes 0 to `upper`.
template <class A, class B>
double GetDistBetwPts(const A &p, const B &q, std::ptrdiff_t upper) {
    double sum = 0;
    for (std::ptrdiff_t i = 0; i <= upper; ++i) sum = checked(sum + square(checked(p[i] - q[i])));
    return root(sum);
}
// Screen points: each difference a 32-bit subtraction (6 on overflow), squared as a double.
template <class A, class B>
double GetDistBetwPts_Long(const A &p, const B &q, std::ptrdiff_t upper) {
    double sum = 0;
    for (std::ptrdiff_t i = 0; i <= upper; ++i) {
        double d = to_long(static_cast<double>(p[i]) - static_cast<double>(q[i]));
        sum = checked(sum + d * d);
    }
    return std::sqrt(sum);
}
template <class D, class S, class V>
void MovePoint(D &&dst, const S &source, V &&direction, bool reverse, double distance, double z_offset) {
    if (reverse) Reverse_Vector(direction);
    for (int i = 0; i < 3; ++i) dst[i] = checked(checked(distance * direction[i]) + source[i]);
    dst[2] = checked(dst[2] + z_offset);
}
template <class A, class B>
double GetScalerProduct3D(const A &a, const B &b) {
    return checked(checked(checked(b[1] * a[1]) + checked(b[0] * a[0])) + checked(b[2] * a[2]));
}
template <class A, class B, class R>
void GetVectorProduct3D(const A &a, const B &b, R &&r) {
    r[0] = checked(checked(b[2] * a[1]) - checked(b[1] * a[2]));
    r[1] = checked(checked(a[2] * b[0]) - checked(a[0] * b[2]));
    r[2] = checked(checked(b[1] * a[0]) - checked(b[0] * a[1]));
}

// Radians of (denominator, numerator) over (-pi/2, 3pi/2]; not brought into [0, 2pi).
double Atn2(double denominator, double numerator);

// Degrees between two vectors; 0 with `zero` set when either has no length. `atn2` is the Atn2 to
// call (a deliverable may handle its errors its own way).
template <class A, class B, class F>
double angleBetVectors(const A &a, const B &b, bool &zero, F &&atn2) {
    double la = std::pow(checked(checked(square(a[0]) + square(a[1])) + square(a[2])), 0.5);
    double lb = std::pow(checked(checked(square(b[0]) + square(b[1])) + square(b[2])), 0.5);
    double prod = checked(lb * la);
    double dot = GetScalerProduct3D(a, b);
    zero = la == 0 || lb == 0;
    if (zero) return 0;
    if (divide(dot, prod) == 0) return 90;
    double q = checked(square(prod) - square(dot));
    if (q < 0) q = 0;
    return divide(checked(atn2(dot, root(q)) * 180), kPi);
}
template <class A, class B>
double angleBetVectors(const A &a, const B &b, bool &zero) {
    return angleBetVectors(a, b, zero, [](double d, double n) { return Atn2(d, n); });
}

// The plane through three points: (Q - P) x (R - P) in expanded form, then -(P . (Q x R)),
// written element by element (3 written, then negated in place).
template <class P, class Q, class R, class O>
void GetPlaneDefinedByPtsPQR(const P &p, const Q &q, const R &r, O &&out) {
    out[0] = checked(checked(checked(checked(r[2] - p[2]) * q[1]) + checked(checked(q[2] - r[2]) * p[1])) +
                     checked(checked(p[2] - q[2]) * r[1]));
    out[1] = checked(checked(checked(checked(q[0] - r[0]) * p[2]) + checked(checked(r[0] - p[0]) * q[2])) +
                     checked(checked(p[0] - q[0]) * r[2]));
    out[2] = checked(checked(checked(checked(r[1] - p[1]) * q[0]) + checked(checked(q[1] - r[1]) * p[0])) +
                     checked(checked(p[1] - q[1]) * r[0]));
    out[3] = checked(checked(checked(checked(checked(r[2] * q[1]) - checked(q[2] * r[1])) * p[0]) +
                             checked(checked(checked(p[2] * r[1]) - checked(p[1] * r[2])) * q[0])) +
                     checked(checked(checked(p[1] * q[2]) - checked(p[2] * q[1])) * r[0]));
    out[3] = -static_cast<double>(out[3]);
}

template <class P, class L>
double GetDistanceOfPtFromPlane(const P &pt, const L &plane) {
    double num = checked(checked(checked(checked(pt[0] * plane[0]) + checked(plane[1] * pt[1])) + checked(pt[2] * plane[2])) +
                         plane[3]);
    return divide(num, root(checked(square(plane[2]) + checked(square(plane[0]) + square(plane[1])))));
}

template <class L, class V>
double GetAngleBetwPlaneAndVector(const L &plane, const V &v, bool &zero) {
    double n[3] = {plane[0], plane[1], plane[2]};
    return checked(90 - angleBetVectors(n, v, zero));
}

// The foot of the perpendicular from a point to the line through p1 and p2, over indexes 0 to
// `upper` of copies of the three points.
template <class S, class A, class B, class O>
void ImageOfPtOnLine(const S &s, const A &p1, const B &p2, O &&image, std::ptrdiff_t upper) {
    double a = 0, b = 0;
    for (std::ptrdiff_t i = 0; i <= upper; ++i) {
        double d = checked(p2[i] - p1[i]);
        a = checked(a + checked(checked(p2[i] - s[i]) * d));
        b = checked(b + checked(checked(p1[i] - s[i]) * d));
    }
    if (a != 0) {
        double t = -divide(b, a), u = checked(t + 1);
        for (std::ptrdiff_t i = 0; i <= upper; ++i)
            if (u != 0) image[i] = divide(checked(checked(t * p2[i]) + p1[i]), u);
    } else {
        for (std::ptrdiff_t i = 0; i <= upper; ++i) image[i] = static_cast<double>(p2[i]);
    }
}

// The same on screen points: 32-bit sums rounded after every addition, rounded results.
template <class S, class A, class B, class O>
void ImageOfPtOnLine_long(const S &s, const A &p1, const B &p2, O &&image, std::ptrdiff_t upper) {
    std::int32_t a = 0, b = 0;
    for (std::ptrdiff_t i = 0; i <= upper; ++i) {
        double d = to_long(static_cast<double>(p2[i]) - p1[i]);
        a = to_long(a + to_long(static_cast<double>(p2[i]) - s[i]) * d);
        b = to_long(b + to_long(static_cast<double>(p1[i]) - s[i]) * d);
    }
    if (a != 0) {
        double t = -divide(b, a), u = t + 1;
        for (std::ptrdiff_t i = 0; i <= upper; ++i) image[i] = to_long(divide(checked(t * p2[i] + p1[i]), u));
    } else {
        for (std::ptrdiff_t i = 0; i <= upper; ++i) image[i] = static_cast<std::int32_t>(p2[i]);
    }
}

}  // namespace braxel::geometry
