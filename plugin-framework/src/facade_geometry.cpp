// The facade's vector, plane, angle, intersection and segment members, on the caller's arrays by
// absolute index. Three ways of failing, fixed per member: a box and a zero result, -1, or the
// error to the caller.
#include <vxplatform/messages.h>

#include "facade_class.h"
#include "geometry/vector_core.h"

namespace hobrin {

namespace a = vxp::automation;
namespace g = braxel::geometry;

namespace {

// An element of a caller's array of doubles, read and written with its index checked.
struct DoubleAt {
    // The element holds its array by reference, so it must not outlive the Doubles that made it.
    // Use it within the expression, or convert it to double to keep the value.
    const Array &arr;
    std::ptrdiff_t i;
    operator double() const { return arr.get_double(i); }
    DoubleAt &operator=(double v) {
        arr.set_double(i, v);
        return *this;
    }
    // The reference member deletes the implicit copy assignment. This one makes out[0] = in[0]
    // copy the number between arrays instead of failing to compile.
    DoubleAt &operator=(const DoubleAt &o) { return *this = static_cast<double>(o); }
};
struct Doubles {
    Array arr;
    DoubleAt operator[](std::ptrdiff_t i) const { return {arr, i}; }
};
struct LongAt {
    const Array &arr;
    std::ptrdiff_t i;
    operator std::int32_t() const { return arr.get_long(i); }
    LongAt &operator=(std::int32_t v) {
        arr.set_long(i, v);
        return *this;
    }
};
struct Longs {
    Array arr;
    LongAt operator[](std::ptrdiff_t i) const { return {arr, i}; }
};

// A copy of the caller's array, worked on in its place.
struct Copy {
    // An argument without a slot leaves held as a default Value. The Array from arr() points into
    // held, so the Copy has to live as long as that Array is in use.
    explicit Copy(const Array &of) {
        if (of.slot()) held = a::deref(*of.slot());
    }
    Value held;
    Array arr() { return Array(&held); }
};

// The arithmetic's faults as run-time errors.
template <class F>
auto run(F f) {
    // Only geometry faults are translated here. A run-time error raised by an array access passes
    // through unchanged, so callers of run see one error type for both.
    try {
        return f();
    } catch (const g::Fault &fault) {
        throw a::run_time_error(fault.number);
    }
}

// The error box of the nine members that show one: any run-time error stops the member, which
// then returns normally with its zero result.
template <class F>
status boxed(const char *procedure, F f) {
    // The box does not write a result. Members assign *result as their last step, so after an
    // error it still holds what it held on entry. Output elements stored before the error stay
    // stored.
    try {
        run(f);
    } catch (const a::run_time_error &e) {
        vxp::box_request box;
        box.text = "Error " + std::to_string(e.number) + " (" +
                   (e.description.empty() ? a::error_description(e.number) : e.description) + ") in procedure " +
                   procedure + " of Class Module PluginFramework";
        box.caption = kAppTitle;
        vxp::show_box(box);
    }
    return a::ok;
}

// The members that answer -1 for any run-time error.
template <class F>
status minus_one(Long *result, F f) {
    // A -1 returned by f itself, such as a line that misses the sphere, looks the same to the
    // caller as a run-time error. Other exception types are not caught.
    try {
        *result = run(f);
    } catch (const a::run_time_error &) {
        *result = -1;
    }
    return a::ok;
}

}  // namespace

status Facade::set_vector(Array Vec, double x, double y, double Z) {
    g::set_vector(Doubles{Vec}, x, y, Z);
    return a::ok;
}

status Facade::ImageOfPtOnLine(Array SourcePoint, Array Point1OnLine, Array Point2OnLine, Array ImageOfPt) {
    return boxed("ImageOfPtOnLine", [&] {
        // The three inputs are copied before any output is written, so ImageOfPt may be the same
        // array as one of them. The upper bound passed on is that of Point1OnLine.
        Copy s(SourcePoint), p1(Point1OnLine), p2(Point2OnLine);
        g::ImageOfPtOnLine(Doubles{s.arr()}, Doubles{p1.arr()}, Doubles{p2.arr()}, Doubles{ImageOfPt},
                           p1.arr().upper());
        return 0;
    });
}

status Facade::GetDistBetwPts(Array Pt1, Array Pt2, double *result) {
    return boxed("GetDistBetwPts", [&] {
        *result = g::GetDistBetwPts(Doubles{Pt1}, Doubles{Pt2}, Pt1.upper());
        return 0;
    });
}

status Facade::copy_vector(Array dst, Array src, Value *) {
    g::copy_vector(Doubles{dst}, Doubles{src});
    return a::ok;
}

status Facade::ImageOfPointOnPlane(Array SourcePoint, Array Plane, Array ImageOfPt) {
    return boxed("ImageOfPointOnPlane", [&] {
        Doubles s{SourcePoint}, pl{Plane}, out{ImageOfPt};
        // Plane holds a normal in 0 to 2 and an offset in 3, with normal · p + offset = 0 on the
        // plane. The normal is read into locals first, and each output element needs only the
        // source element of the same index, so ImageOfPt may be SourcePoint.
        double n0 = pl[0], n1 = pl[1], n2 = pl[2];
        double dot = g::checked(g::checked(g::checked(n0 * s[0]) + g::checked(n1 * s[1])) + g::checked(n2 * s[2]));
        double len2 = g::checked(g::checked(g::square(n0) + g::square(n1)) + g::square(n2));
        // k is how many normals to move from the point to the plane. Dividing by the squared
        // length means the normal need not be of unit length. For plane (0, 0, 2, -4) and point
        // (3, 4, 5), dot is 10, len2 is 4 and k is -1.5, so the image is (3, 4, 2).
        double k = -g::divide(g::checked(dot + pl[3]), len2);
        out[0] = g::checked(g::checked(k * n0) + s[0]);
        out[1] = g::checked(g::checked(k * n1) + s[1]);
        out[2] = g::checked(g::checked(k * n2) + s[2]);
        return 0;
    });
}

status Facade::GetPlaneDefinedByPtsPQR(Array P, Array Q, Array R, Array ResultPlane) {
    return boxed("GetPlaneDefinedByPtsPQR", [&] {
        g::GetPlaneDefinedByPtsPQR(Doubles{P}, Doubles{Q}, Doubles{R}, Doubles{ResultPlane});
        return 0;
    });
}

status Facade::MovePoint(Array DestPt, Array sourcePt, Array direction, bool UseReverseOfSpecifiedDir, double Distance,
                         double Zoffset) {
    run([&] {
        g::MovePoint(Doubles{DestPt}, Doubles{sourcePt}, Doubles{direction}, UseReverseOfSpecifiedDir, Distance, Zoffset);
        return 0;
    });
    return a::ok;
}

status Facade::Reverse_Vector(Array src) {
    g::Reverse_Vector(Doubles{src});
    return a::ok;
}

status Facade::Vector_Avg(Array VecA, Array VecB, Array Result) {
    run([&] {
        Doubles x{VecA}, y{VecB}, out{Result};
        // The sum is formed before halving, so x[i] + y[i] has to fit in a double even where the
        // average would. Each index is read before it is written, so Result may be VecA or VecB.
        for (int i = 0; i < 3; ++i) out[i] = g::divide(g::checked(x[i] + y[i]), 2);
        return 0;
    });
    return a::ok;
}

status Facade::GetDistanceOfPtFromPlane(Array Pt, Array Plane, double *result) {
    return boxed("GetDistanceOfPtFromPlane", [&] {
        *result = g::GetDistanceOfPtFromPlane(Doubles{Pt}, Doubles{Plane});
        return 0;
    });
}

status Facade::Normalize_vector(Array src, Array dst, Value *) {
    return boxed("Normalize_vector", [&] {
        g::Normalize_vector(Doubles{src}, Doubles{dst});
        return 0;
    });
}

status Facade::GetScalerProduct3D(Array Vec1, Array Vec2, double *result) {
    *result = run([&] { return g::GetScalerProduct3D(Doubles{Vec1}, Doubles{Vec2}); });
    return a::ok;
}

status Facade::GetVectorProduct3D(Array Vec1, Array Vec2, Array Result) {
    run([&] {
        g::GetVectorProduct3D(Doubles{Vec1}, Doubles{Vec2}, Doubles{Result});
        return 0;
    });
    return a::ok;
}

namespace {

// Atn2 as the facade's member: its own box, 0 after it.
double facade_atn2(double d, double n) {
    // An error here is shown and ended under the name Atn2. The angle member that called it does
    // not see the error and carries on with 0, so no second box appears for it.
    double r = 0;
    boxed("Atn2", [&] {
        r = g::Atn2(d, n);
        return 0;
    });
    return r;
}

}  // namespace

status Facade::angleBetVectors(Array A, Array B, double *result) {
    return boxed("angleBetVectors", [&] {
        bool zero = false;
        *result = g::angleBetVectors(Doubles{A}, Doubles{B}, zero, facade_atn2);
        return 0;
    });
}

status Facade::angleBetVectors2D(Array A, Array B, double *result) {
    return boxed("angleBetVectors2D", [&] {
        Doubles x{A}, y{B};
        // The angle comes from the dot product and the product of the lengths, in degrees from 0
        // to 180 with no sign for the direction of turn. For (1, 0) and (1, 1), dot is 1, prod is
        // about 1.414, q is 1, and Atn2(1, 1) gives 45.
        double la = std::pow(g::checked(g::square(x[1]) + g::square(x[0])), 0.5);
        double lb = std::pow(g::checked(g::square(y[1]) + g::square(y[0])), 0.5);
        double prod = g::checked(lb * la);
        double dot = g::checked(g::checked(y[1] * x[1]) + g::checked(x[0] * y[0]));
        double angle;
        // Parallel vectors are settled here, by the sign of dot. A zero vector makes both dot and
        // prod 0 and also takes this branch, answering 0 before anything is divided by prod.
        if (std::fabs(dot) == std::fabs(prod)) {
            angle = dot < 0 ? 180 : 0;
        } else if (g::divide(dot, prod) == 0) {
            // Perpendicular vectors are answered directly, so Atn2 is not called with a zero
            // denominator.
            angle = 90;
        } else {
            double q = g::checked(g::square(prod) - g::square(dot));
            // For nearly parallel vectors rounding can bring prod squared just below dot squared.
            // The clamp keeps the root's argument from going negative.
            if (q < 0) q = 0;
            angle = g::divide(g::checked(facade_atn2(dot, g::root(q)) * 180), g::kPi);
        }
        *result = angle;
        return 0;
    });
}

// The denominator comes first, the reverse of the usual atan2(y, x) order.
status Facade::Atn2(double Denominator, double Numerator, double *result) {
    return boxed("Atn2", [&] {
        *result = g::Atn2(Denominator, Numerator);
        return 0;
    });
}

status Facade::add_vector(Array dst, Array src, Value *) {
    run([&] {
        g::add_vector(Doubles{dst}, Doubles{src});
        return 0;
    });
    return a::ok;
}

status Facade::sub_vector(Array subtract_vector, Array from_vector, Array ResultVec, Value *) {
    run([&] {
        g::sub_vector(Doubles{subtract_vector}, Doubles{from_vector}, Doubles{ResultVec});
        return 0;
    });
    return a::ok;
}

status Facade::mul_vector(Array src, double mfactor, Value *) {
    run([&] {
        g::mul_vector(Doubles{src}, mfactor);
        return 0;
    });
    return a::ok;
}

status Facade::CosInvA_by_B_acute(double A, double B, double *result) {
    *result = run([&] {
        // The result is the arc cosine of A / B in radians, not degrees, found as the arc tangent
        // of the root of (B / A) squared minus 1. With A = 1 and B = 2 that is atan(1.732), about
        // 1.047 or 60 degrees. Squaring drops the signs, so the angle stays within 0 to pi / 2,
        // and |A| must not exceed |B|. A = 0 is answered first because it is the divisor.
        if (A == 0) return g::kPi / 2;
        return std::atan(g::root(g::checked(g::square(g::divide(B, A)) - 1)));
    });
    return a::ok;
}

status Facade::ImageOfVecOnPlane(Array SourceVec, Array Plane, Array destVec) {
    // Four separate work arrays of three elements. Z is never filled in, because its initial zeros
    // serve as the origin.
    Value z(a::array_box(a::make_array(vt::Double, 0, 2))), o = z, t = z, d = z;
    Array Z(&z), O(&o), T(&t), D(&d);
    // The projected vector is the image of its tip minus the image of the origin, which cancels
    // the plane's offset. For plane (0, 0, 1, -2) and vector (3, 4, 5) the images are (0, 0, 2)
    // and (3, 4, 2), and the result is (3, 4, 0).
    ImageOfPointOnPlane(Z, Plane, T);
    // T is reused for the second projection, so the origin's image must be saved in O before that
    // call.
    copy_vector(O, T, nullptr);
    ImageOfPointOnPlane(SourceVec, Plane, T);
    sub_vector(O, T, D, nullptr);
    copy_vector(destVec, D, nullptr);
    return a::ok;
}

status Facade::ImageOfPtOnLine_long(Array SourcePoint, Array Point1OnLine, Array Point2OnLine, Array ImageOfPt) {
    run([&] {
        Copy s(SourcePoint), p1(Point1OnLine), p2(Point2OnLine);
        // The bound comes from SourcePoint here, while ImageOfPtOnLine takes it from Point1OnLine.
        g::ImageOfPtOnLine_long(Longs{s.arr()}, Longs{p1.arr()}, Longs{p2.arr()}, Longs{ImageOfPt}, s.arr().upper());
        return 0;
    });
    return a::ok;
}

status Facade::SetVectorLength(Array Vec, double &Length) {
    run([&] {
        Doubles v{Vec};
        // The factor is fixed before any element is stored, so all three are scaled alike. (3, 4,
        // 0) with Length 10 gives k = 2 and (6, 8, 0). A negative Length also turns the vector
        // round, and a zero vector leaves a zero divisor.
        double k = g::divide(Length, g::root(g::checked(g::square(v[2]) + g::checked(g::square(v[0]) + g::square(v[1])))));
        for (int i = 0; i < 3; ++i) v[i] = g::checked(k * v[i]);
        return 0;
    });
    return a::ok;
}

status Facade::IntersectionOfLineAndSphere(Array LinePt1, Array LinePt2, Array SphereCtr, double &SphereRadius,
                                           Array IntPt, Long *result) {
    return minus_one(result, [&]() -> Long {
        Doubles l1{LinePt1}, l2{LinePt2}, c{SphereCtr};
        using g::checked;
        using g::square;
        // Points on the line are l1 + t * (l2 - l1). Putting that into the sphere's equation gives
        // qa * t² + qb * t + qc = 0, whose roots are the crossings.
        double dx = checked(l2[0] - l1[0]), dy = checked(l2[1] - l1[1]), dz = checked(l2[2] - l1[2]);
        double qa = checked(square(dz) + checked(square(dx) + square(dy)));
        double qb = checked(2 * checked(checked(checked(checked(l1[1] - c[1]) * dy) + checked(checked(l1[0] - c[0]) * dx)) +
                                        checked(checked(l1[2] - c[2]) * dz)));
        double c2 = checked(checked(square(c[0]) + square(c[1])) + square(c[2]));
        double l2sq = checked(checked(square(l1[0]) + square(l1[1])) + square(l1[2]));
        double cross = checked(checked(checked(c[1] * l1[1]) + checked(c[0] * l1[0])) + checked(c[2] * l1[2]));
        double qc = checked(checked(checked(c2 + l2sq) - checked(2 * cross)) - square(SphereRadius));
        // For a line from (-5, 0, 0) to (5, 0, 0) and a sphere of radius 3 at the origin, qa is
        // 100, qb is -100 and qc is 16, so disc is 3600. The roots t = 0.8 and t = 0.2 stand for x
        // = 3 and x = -3.
        double disc = checked(square(qb) - checked(checked(4 * qa) * qc));
        if (disc < 0) return -1;
        // 1 means the line crosses the sphere twice, although only one point is handed back. 0
        // means it touches, which needs disc to be exactly 0.
        Long kind = disc != 0 ? 1 : 0;
        double s = g::root(disc);
        auto point = [&](double t, double p[3]) {
            for (int i = 0; i < 3; ++i) p[i] = checked(checked(checked(l2[i] - l1[i]) * t) + l1[i]);
        };
        double p[3];
        double t = g::divide(checked(-qb + s), checked(2 * qa));
        point(t, p);
        double x1 = l1[0], x2 = l2[0];
        if (checked(std::fabs(x2 - p[0]) + std::fabs(x1 - p[0])) != checked(x2 - x1)) {
            t = g::divide(checked(-qb - s), checked(2 * qa));
            point(t, p);
        }
        // The caller's array is replaced whole by one with bounds 0 to 2, so its earlier size does
        // not matter. This comes after the arithmetic, so a miss or a fault there leaves IntPt as
        // it was.
        a::array fresh = a::make_array(vt::Double, 0, 2);
        for (int i = 0; i < 3; ++i) fresh.items[static_cast<std::size_t>(i)] = p[i];
        IntPt.replace(std::move(fresh));
        return kind;
    });
}

namespace {

// Steps 1 to 3 of the line-and-plane members: t along the line from the first point.
double plane_parameter(const Array &LinePt1, const Array &LinePt2, const Array &Plane, Value &L1, Value &D) {
    using g::checked;
    // The line's points are copied so that Intersection may be one of the caller's arrays. L1 and
    // D belong to the caller of this function because plane_point needs them after the local
    // copies are gone.
    Copy p1(LinePt1), p2(LinePt2);
    L1 = p1.held;
    Doubles l1{Array(&L1)}, pl{Plane}, d{Array(&D)};
    // The subtrahend comes first, so d is the first point minus the second. That reversed
    // direction gives t its sign in the division below.
    g::sub_vector(Doubles{p2.arr()}, l1, d);
    // For a line from (0, 0, 0) to (0, 0, 10) and plane (0, 0, 1, -2), num is -2, den is -10 and t
    // is 0.2, which plane_point turns into (0, 0, 2). den is 0 when the line runs parallel to the
    // plane.
    double num = checked(checked(checked(checked(l1[1] * pl[1]) + checked(l1[0] * pl[0])) + checked(l1[2] * pl[2])) + pl[3]);
    double den = checked(checked(checked(pl[1] * d[1]) + checked(pl[0] * d[0])) + checked(pl[2] * d[2]));
    return g::divide(num, den);
}

// Call this once, after plane_parameter. It reverses D in place to point from the first point to
// the second, and a second call with the same D would step the wrong way.
void plane_point(double t, Value &L1, Value &D, const Array &Intersection) {
    Doubles l1{Array(&L1)}, d{Array(&D)}, out{Intersection};
    g::Reverse_Vector(d);
    for (int i = 0; i < 3; ++i) out[i] = g::checked(g::checked(t * d[i]) + l1[i]);
}

}  // namespace

status Facade::IntersectionOfLineAndPlane(Array LinePt1, Array LinePt2, Array Plane, Array Intersection, Long *result) {
    return minus_one(result, [&]() -> Long {
        Value l1, d(a::array_box(a::make_array(vt::Double, 0, 2)));
        double t = plane_parameter(LinePt1, LinePt2, Plane, l1, d);
        plane_point(t, l1, d, Intersection);
        return 0;
    });
}

status Facade::IntersectionOfLineSegmentAndPlane(Array LinePt1, Array LinePt2, Array Plane, Array Intersection,
                                                 Long *result) {
    return minus_one(result, [&]() -> Long {
        Value l1, d(a::array_box(a::make_array(vt::Double, 0, 2)));
        double t = plane_parameter(LinePt1, LinePt2, Plane, l1, d);
        // t is 0 at LinePt1 and 1 at LinePt2, and both ends count as hits. Outside that range
        // Intersection is left unwritten.
        if (t < 0 || t > 1) return -1;
        plane_point(t, l1, d, Intersection);
        return 0;
    });
}

status Facade::GetVecLength(Array Vec, double *result) {
    *result = run([&] { return g::GetVecLength(Doubles{Vec}); });
    return a::ok;
}

status Facade::GetSquaredDistBetwPts(Array Pt1, Array Pt2, double *result) {
    *result = run([&] { return g::GetSquaredDistBetwPts(Doubles{Pt1}, Doubles{Pt2}); });
    return a::ok;
}

status Facade::GetDistBetwPts_Long(Array Pt1, Array Pt2, double *result) {
    *result = run([&] { return g::GetDistBetwPts_Long(Longs{Pt1}, Longs{Pt2}, Pt1.upper()); });
    return a::ok;
}

status Facade::GetAngleBetwPlaneAndVector(Array Plane, Array Vec, double *result) {
    *result = run([&] {
        Doubles pl{Plane};
        Value normal(a::array_box(a::make_array(vt::Double, 0, 2)));
        Doubles n{Array(&normal)};
        for (int i = 0; i < 3; ++i) n[i] = static_cast<double>(pl[i]);
        // If angleBetVectors shows its box, this 0 stays and the member answers 90.
        double angle = 0;
        angleBetVectors(Array(&normal), Vec, &angle);
        // The angle to the normal becomes a signed angle to the plane: 0 for a vector lying in it,
        // 90 along the normal and -90 against it.
        return g::checked(90 - angle);
    });
    return a::ok;
}

status Facade::FindIntersectionOf2LineSegs2D(Array L1P1, Array L1P2, Array L2P1, Array L2P2, Array IntPt,
                                             Long *result) {
    *result = run([&]() -> Long {
        using g::checked;
        Doubles p1{L1P1}, p2{L1P2}, p3{L2P1}, p4{L2P2}, out{IntPt};
        double x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1], x3 = p3[0], y3 = p3[1], x4 = p4[0], y4 = p4[1];
        double den = checked(checked(checked(x2 - x1) * checked(y4 - y3)) - checked(checked(y2 - y1) * checked(x4 - x3)));
        // Parallel segments have a zero den and answer LSIT_None, even when they lie on top of
        // each other.
        if (den == 0) return LSIT_None;
        // ua and ub are the positions of the crossing along the first and second segment, 0 at the
        // start and 1 at the end. For (0, 0)-(4, 0) and (2, -2)-(2, 2), den is 16 and both are
        // 0.5, so the point is (2, 0) and the answer is LSIT_CrossOver.
        double ua = g::divide(checked(checked(checked(x4 - x3) * checked(y1 - y3)) - checked(checked(y4 - y3) * checked(x1 - x3))), den);
        double ub = g::divide(checked(checked(checked(x2 - x1) * checked(y1 - y3)) - checked(checked(y2 - y1) * checked(x1 - x3))), den);
        if (ua < 0 || ua > 1 || ub < 0 || ub > 1) return LSIT_None;
        // The row is the place on the first segment and the column the place on the second: start,
        // end, or between. The ends are matched by exact comparison, so a crossing that rounds to
        // just beside an end counts as between.
        static const Long kinds[3][3] = {
            {LSIT_L1P1WithL2P1, LSIT_L1P1WithL2P2, LSIT_L1P1WithL2},
            {LSIT_L1P2WithL2P1, LSIT_L1P2WithL2P2, LSIT_L1P2WithL2},
            {LSIT_L2P1WithL1, LSIT_L2P2WithL1, LSIT_CrossOver},
        };
        auto place = [](double u) { return u == 0 ? 0 : u == 1 ? 1 : 2; };
        out[0] = checked(checked(ua * checked(x2 - x1)) + x1);
        out[1] = checked(checked(ua * checked(y2 - y1)) + y1);
        return kinds[place(ua)][place(ub)];
    });
    return a::ok;
}

}  // namespace hobrin
