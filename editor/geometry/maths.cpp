/*
 * Does vector, plane, line, rotation and matrix arithmetic on plain arrays. Many routines run the
 * geometry core inside shared(), which turns its Fault into an editor error, and assign the output
 * only from a finished local result. Intersections, turns and matrices are worked out here.
 * Expected misses come back as -1, numeric failures are raised, and softer problems are logged
 * through warn() or shown in a box.
 */
#include "geometry/maths.h"

#include <cmath>

#include <vxplatform/messages.h>

#include "errors/err_log.h"
#include "errors/run_error.h"
#include "errors/runtime.h"
#include "geometry/vector_core.h"

namespace braxel::maths {
namespace {

double finite(double v) {
    if (!std::isfinite(v)) raise_error(err::overflow);
    return v;
}

// Logging is best effort: an exception from the log is swallowed, so the calculation being
// reported on still finishes.
void warn(const std::string &text) {
    try {
        if (ErrLog *log = app_err_log()) log->LogEvent(text, 2);
    } catch (...) {
    }
}

}  // namespace

// The arithmetic shared with the plug-in framework, its faults raised as the editor's errors; a
// routine that writes a vector writes it whole, after the arithmetic has succeeded.
template <class F>
auto shared(F f) {
    try {
        return f();
    } catch (const geometry::Fault &fault) {
        raise_error(fault.number);
    }
}

void set_vector(Vec3 &v, double x, double y, double z) { geometry::set_vector(v, x, y, z); }
void sub_vector(const Vec3 &subtract, const Vec3 &from, Vec3 &result) {
    result = shared([&] { Vec3 out; geometry::sub_vector(subtract, from, out); return out; });
}
void mul_vector(Vec3 &v, double factor) {
    v = shared([&] { Vec3 out = v; geometry::mul_vector(out, factor); return out; });
}
void Normalize_vector(const Vec3 &src, Vec3 &dst) {
    dst = shared([&] { Vec3 out; geometry::Normalize_vector(src, out); return out; });
}
void Reverse_Vector(Vec3 &v) { geometry::Reverse_Vector(v); }
double GetVecLength(const Vec3 &v) { return shared([&] { return geometry::GetVecLength(v); }); }
double GetSquaredDistBetwPts(const Vec3 &a, const Vec3 &b) {
    return shared([&] { return geometry::GetSquaredDistBetwPts(a, b); });
}
double GetDistBetwPts(const Vec3 &a, const Vec3 &b) { return shared([&] { return geometry::GetDistBetwPts(a, b, 2); }); }
void MovePoint(Vec3 &dst, const Vec3 &source, Vec3 &direction, bool reverse, double distance, double z_offset) {
    if (reverse) Reverse_Vector(direction);
    dst = shared([&] {
        Vec3 out;
        geometry::MovePoint(out, source, direction, false, distance, z_offset);
        return out;
    });
}

double Atn2(double d, double n) { return shared([&] { return geometry::Atn2(d, n); }); }

double angleBetVectors(const Vec3 &a, const Vec3 &b) {
    bool zero = false;
    double angle = shared([&] { return geometry::angleBetVectors(a, b, zero); });
    if (zero) warn("angleBetVectors: invalid vector");
    return angle;
}

double GetAngleBetwPlaneAndVector(const Plane &plane, const Vec3 &v) {
    // The angle to the normal is taken from 90: a vector along the normal gives 90, one lying in
    // the plane 0, one against the normal -90. A zero vector gives 90, since its angle counts as
    // 0.
    return 90 - angleBetVectors({plane[0], plane[1], plane[2]}, v);
}

void GetPlaneDefinedByPtsPQR(const Vec3 &P, const Vec3 &Q, const Vec3 &R, Plane &out) {
    out = shared([&] {
        Plane plane;
        geometry::GetPlaneDefinedByPtsPQR(P, Q, R, plane);
        if (plane[3] == 0) plane[3] = 0;  // no negative zero
        return plane;
    });
}

double GetDistanceOfPtFromPlane(const Vec3 &pt, const Plane &pl) {
    return shared([&] { return geometry::GetDistanceOfPtFromPlane(pt, pl); });
}

void ImageOfPointOnPlane(const Vec3 &s, const Plane &pl, Vec3 &image) {
    Vec3 n{pl[0], pl[1], pl[2]};
    // Dividing by n·n lets the normal have a length other than 1: n = (0,0,2) and s = (1,1,3) give
    // k = 6/4 = 1.5 and the image (1,1,0). pl[3] is not read.
    double k = checked_divide(GetScalerProduct3D(n, s), GetScalerProduct3D(n, n));
    Vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = s[i] - k * n[i];
    image = out;
}

int IntersectionOfLineAndPlane(const Vec3 &p1, const Vec3 &p2, const Plane &pl, Vec3 &intersection) {
    Vec3 v{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    Vec3 n{pl[0], pl[1], pl[2]};
    double nv = GetScalerProduct3D(n, v);
    if (nv == 0) return -1;
    // t runs along the unbounded line, so it may fall outside 0 to 1. From (0,0,1) to (0,0,3) with
    // the plane z - 2 = 0, t = -(1 - 2) / 2 = 0.5 and the crossing is at z = 2.
    double t = -(GetScalerProduct3D(n, p1) + pl[3]) / nv;
    if (!std::isfinite(t)) return -1;
    for (int i = 0; i < 3; ++i) intersection[i] = p1[i] + t * v[i];
    return 0;
}

int IntersectSegments2D(const Pixel &a, const Pixel &l1p2, const Vec2 &c, const Vec2 &l2p2, Vec2 &out) {
    // Widened to double before subtracting, so pixels far apart cannot overflow 32 bits.
    double ex = double(l1p2[0]) - a[0], ey = double(l1p2[1]) - a[1];
    double fx = l2p2[0] - c[0], fy = l2p2[1] - c[1];
    double m = ex * fy - ey * fx;
    // Parallel segments end here, overlapping ones included, and so does a segment of no length.
    if (m == 0) return -1;
    // t is the place on the first segment, s on the second, and both must lie in 0 to 1. For
    // (0,0)-(10,0) and (5,-5)-(5,5), m = 100, t = 50/100 and s = 50/100, which gives (5,0).
    double t = (fx * (a[1] - c[1]) - fy * (a[0] - c[0])) / m;
    if (t > 1 || t < 0) return -1;
    double s = (ex * (a[1] - c[1]) - ey * (a[0] - c[0])) / m;
    if (s > 1 || s < 0) return -1;
    out = {a[0] + ex * t, a[1] + ey * t};
    return 0;
}

double Radians(double degrees) { return finite(degrees * kPi / 180); }

void RotateXY(double x, double y, double angle, double &new_x, double &new_y) {
    // The turn goes through polar form. x and y are copies, so new_x and new_y may be the very
    // variables they came from, as RotatePointAboutAxis passes them.
    double r = finite(std::sqrt(x * x + y * y));
    double th = Atn2(x, y) + Radians(angle);
    new_x = r * std::cos(th);
    new_y = r * std::sin(th);
}

void RotatePoint2D(const Vec2 &point, const Vec2 &centre, double angle, Vec2 &result) {
    double nx, ny;
    RotateXY(point[0] - centre[0], point[1] - centre[1], angle, nx, ny);
    result = {centre[0] + nx, centre[1] + ny};
}

void RotatePointAboutAxis(Vec3 &p, double angle, int axis, const Vec3 &c) {
    // Turned on a copy: a turn that fails leaves the point as it was.
    Vec3 q = p;
    for (int i = 0; i < 3; ++i) q[i] -= c[i];
    // Y takes the negated angle because a right-handed turn about Y carries z towards x, the
    // reverse of the (x, z) order passed: (0,0,1) turned by 90 becomes (1,0,0).
    if (axis == 0) RotateXY(q[1], q[2], angle, q[1], q[2]);
    else if (axis == 1) RotateXY(q[0], q[2], -angle, q[0], q[2]);
    else if (axis == 2) RotateXY(q[0], q[1], angle, q[0], q[1]);
    for (int i = 0; i < 3; ++i) q[i] += c[i];
    p = q;
}

bool VectorsEqual(const Vec3 &a, const Vec3 &b) {
    for (int i = 0; i < 3; ++i) {
        // Equality is by rounded value, not by distance: 0.0000006 and 0.0000014 both round to
        // 0.000001 and match, while 0.0000004 and 0.0000006 do not.
        if (round_half_even(a[i], 6) != round_half_even(b[i], 6)) return false;
    }
    return true;
}

double GetDistBetwPts(const std::vector<double> &a, const std::vector<double> &b) {
    return shared([&] {
        return geometry::GetDistBetwPts(a, geometry::Checked(b), static_cast<std::ptrdiff_t>(a.size()) - 1);
    });
}

double GetDistBetwPts_Long(const Pixel &a, const Pixel &b) {
    return shared([&] { return geometry::GetDistBetwPts_Long(a, b, 1); });
}

void ImageOfPtOnLine(const std::vector<double> &s, const std::vector<double> &p1, const std::vector<double> &p2,
                     std::vector<double> &image) {
    std::vector<double> out = image;
    shared([&] {
        geometry::ImageOfPtOnLine(s, geometry::Checked(p1), geometry::Checked(p2), geometry::Checked(out),
                                  static_cast<std::ptrdiff_t>(s.size()) - 1);
        return 0;
    });
    image = out;
}

void ImageOfPtOnLine_long(const Pixel &s, const Pixel &p1, const Pixel &p2, Pixel &image) {
    image = shared([&] {
        Pixel out = image;
        geometry::ImageOfPtOnLine_long(s, p1, p2, out, 1);
        return out;
    });
}

void CopyLinearArray(std::vector<double> &destination, const std::vector<double> &source) {
    for (std::size_t i = 0; i < destination.size(); ++i) {
        // With three places and two source values, the first two are written and the third keeps
        // its old value; extra source values are ignored.
        if (i >= source.size()) {
            warn("CopyLinearArray: Array bounds dont match\nDetails: Subscript out of range");
            return;
        }
        destination[i] = source[i];
    }
}

namespace {

void matrix_box(const char *text, const char *title) {
    vxp::box_request box;
    box.text = text;
    box.caption = title;
    vxp::show_box(box);
}

}  // namespace

int MatrixADD(const Matrix &a, const Matrix &b, Matrix &result) {
    if (a.upper1 != b.upper1 || a.upper2 != b.upper2) {
        matrix_box("Matrix bounds inconsistent!", "MatrixADD");
        return -1;
    }
    // The result is not resized: it must already reach the bounds of a, and may be larger.
    if (result.upper1 < a.upper1 || result.upper2 < a.upper2) raise_subscript();
    for (int i = 1; i <= a.upper1; ++i)
        for (int j = 1; j <= a.upper2; ++j) result.at(i, j) = a.at(i, j) + b.at(i, j);
    return 0;
}

int MatrixMultiply(const Matrix &a, const Matrix &b, Matrix &result) {
    if (a.upper2 != b.upper1) {
        matrix_box("num of row in MatA != to num of columns in MatB. Matrix multiplication not possible",
                   "MatrixMultiply");
        return -1;
    }
    // A separate matrix lets result be a or b itself, and gives it the product's bounds whatever
    // it had before.
    Matrix out(a.upper1, b.upper2);
    for (int i = 1; i <= a.upper1; ++i)
        for (int j = 1; j <= b.upper2; ++j) {
            double sum = 0;
            for (int k = 1; k <= a.upper2; ++k) sum += a.at(i, k) * b.at(k, j);
            out.at(i, j) = sum;
        }
    result = out;
    return 0;
}

void MatrixTranspose(const Matrix &a, Matrix &result) {
    Matrix out(a.upper2, a.upper1);
    // Unlike in the sum and product, row and column 0 are carried over too.
    for (int i = 0; i <= a.upper2; ++i)
        for (int j = 0; j <= a.upper1; ++j) out.at(i, j) = a.at(j, i);
    result = out;
}

double GetScalerProduct3D(const Vec3 &a, const Vec3 &b) {
    return shared([&] { return geometry::GetScalerProduct3D(a, b); });
}
void GetVectorProduct3D(const Vec3 &a, const Vec3 &b, Vec3 &r) {
    r = shared([&] {
        Vec3 out;
        geometry::GetVectorProduct3D(a, b, out);
        return out;
    });
}

}  // namespace braxel::maths
