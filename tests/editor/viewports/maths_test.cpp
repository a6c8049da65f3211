/*
 * Pins down the numeric results and the failure behaviour of the geometry and matrix functions.
 * Most write their result into an argument, and they report trouble in different ways: some throw
 * RunError, some return -1, and others log a line or show a message box and carry on. Many checks
 * therefore fill the output with a marker first, to prove that a failed call left it alone.
 */
#include <gtest/gtest.h>

#include "editor/support/editor_fixture.h"
#include "errors/run_error.h"
#include "geometry/maths.h"

namespace braxel {
namespace {

using namespace maths;

TEST(Maths, Atn2KeepsItsOwnPiAndRange) {
    struct Case {
        // The first argument is the divisor. Results run from below 0 up to 3/2 pi, so (0, -1)
        // gives about 4.712 where std::atan2 gives -1.571. The expected values come from a pi
        // rounded to 3.14159265359, and a more exact pi would fail here.
        double d, n, want;
    } cases[] = {{0, 0, 1.570796326795}, {0, -1, 4.7123889803850005}, {1, -1, -0.7853981633974483},
                 {-1, 0, 3.14159265359}};
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(Atn2(c.d, c.n), c.want) << c.d << ", " << c.n;
}

class MathsLog : public test::EditorTest {};

TEST_F(MathsLog, AngleBetweenVectors) {
    EXPECT_EQ(angleBetVectors({1, 0, 0}, {0, 5, 0}), 90.0);
    // Opposite vectors come out slightly above 180, so callers should compare with a tolerance.
    EXPECT_DOUBLE_EQ(angleBetVectors({1, 0, 0}, {-2, 0, 0}), 180.00000000001205);
    EXPECT_EQ(log_text().find("angleBetVectors"), std::string::npos);
    // A zero vector has no direction; the result is 0 plus a log line, not an exception.
    EXPECT_EQ(angleBetVectors({1, 0, 0}, {0, 0, 0}), 0.0);
    EXPECT_NE(log_text().find("angleBetVectors: invalid vector"), std::string::npos);
    // Positive for a vector on the normal's side of the plane, negative against it.
    EXPECT_NEAR(GetAngleBetwPlaneAndVector({0, 0, 1, 0}, {0, 0, 1}), 90, 1e-9);
    EXPECT_NEAR(GetAngleBetwPlaneAndVector({0, 0, 1, 0}, {1, 0, -1}), -45, 1e-9);
}

TEST(Maths, PlaneThroughThreePointsRunsCounterClockwise) {
    Plane p;
    GetPlaneDefinedByPtsPQR({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, p);
    EXPECT_EQ(p, (Plane{0, 0, 1, 0}));
    GetPlaneDefinedByPtsPQR({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, p);
    EXPECT_DOUBLE_EQ(GetDistanceOfPtFromPlane({5, 5, 7}, p), 5);
    GetPlaneDefinedByPtsPQR({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, p);  // collinear: no plane, no error
    EXPECT_EQ(p, (Plane{0, 0, 0, 0}));
    // Collinear points pass unnoticed above, and the error appears only when the all-zero plane is
    // used for a distance.
    EXPECT_THROW(GetDistanceOfPtFromPlane({1, 1, 1}, p), RunError);
}

TEST(Maths, ProjectionsAndIntersections) {
    Vec3 image;
    ImageOfPointOnPlane({3, 4, 5}, {0, 0, 2, 0}, image);  // the normal need not be a unit vector
    EXPECT_EQ(image, (Vec3{3, 4, 0}));
    Vec3 hit{9, 9, 9};
    // The two points define an endless line: the hit at z = 2 lies outside the stretch from 5 to
    // 6.
    EXPECT_EQ(IntersectionOfLineAndPlane({0, 0, 5}, {0, 0, 6}, {0, 0, 1, -2}, hit), 0);
    EXPECT_EQ(hit, (Vec3{0, 0, 2}));
    Vec3 kept{9, 9, 9};
    EXPECT_EQ(IntersectionOfLineAndPlane({0, 0, 5}, {1, 0, 5}, {0, 0, 1, -2}, kept), -1);
    EXPECT_EQ(kept, (Vec3{9, 9, 9}));

    Vec2 at{7, 7};
    EXPECT_EQ(IntersectSegments2D({0, 0}, {10, 0}, {5, -5}, {5, 5}, at), 0);
    EXPECT_EQ(at, (Vec2{5, 0}));
    at = {7, 7};
    // Segments do end: the lines would meet at (11, 0), past the first segment's end at 10.
    EXPECT_EQ(IntersectSegments2D({0, 0}, {10, 0}, {11, -5}, {11, 5}, at), -1);
    EXPECT_EQ(at, (Vec2{7, 7}));
    EXPECT_EQ(IntersectSegments2D({0, 0}, {10, 0}, {0, 1}, {10, 1}, at), -1);  // parallel
}

TEST(Maths, TurnsAreRightHanded) {
    double x = 0, y = 0;
    RotateXY(1, 0, 90, x, y);
    EXPECT_NEAR(x, 0, 1e-14);
    EXPECT_DOUBLE_EQ(y, 1);
    struct Case {
        int axis;
        Vec3 want;
    } cases[] = {{2, {0, 1, 0}}, {1, {0, 0, -1}}, {0, {1, 0, 0}}, {7, {1, 0, 0}}};
    for (const Case &c : cases) {
        Vec3 p{1, 0, 0};
        RotatePointAboutAxis(p, 90, c.axis, {0, 0, 0});
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.want[i], 1e-12) << "axis " << c.axis;
    }
    Vec3 p{2, 0, 0};
    RotatePointAboutAxis(p, 180, 2, {1, 0, 0});  // about a centre
    EXPECT_NEAR(p[0], 0, 1e-12);
}

TEST(Maths, ATurnWhoseNumbersOverflowIsAnErrorThatMovesNothing) {
    const struct {
        const char *what;
        Vec3 point;
        double degrees;
    } cases[] = {
        {"a turn too large for its radians", {2, 0, 0}, 1e308},
        {"a point too far out for its distance", {1e200, 1e200, 0}, 90},
    };
    // 1e308 times pi exceeds the largest double, about 1.8e308, and so does the square of 1e200.
    // The point must keep its old value in both cases.
    for (const auto &c : cases) {
        Vec3 p = c.point;
        try {
            RotatePointAboutAxis(p, c.degrees, 2, {1, 0, 0});
            ADD_FAILURE() << c.what << ": no error";
        } catch (const RunError &e) {
            EXPECT_EQ(e.number, err::overflow) << c.what;
        }
        EXPECT_EQ(p, c.point) << c.what;
    }
    // Large turns whose radians are finite are turns.
    Vec3 p{2, 0, 0};
    RotatePointAboutAxis(p, 360 * 1e10, 2, {1, 0, 0});
    EXPECT_NEAR(p[0], 2, 1e-3);
}

TEST(Maths, VectorsEqualAtSixDecimals) {
    EXPECT_TRUE(VectorsEqual({1.0000001, 0, 0}, {1.0000004, 0, 0}));
    EXPECT_FALSE(VectorsEqual({1.000001, 0, 0}, {1.000002, 0, 0}));
}

TEST(Maths, MovePointWithReverseLeavesTheDirectionNegated) {
    Vec3 dir{1, 0, 0}, out;
    MovePoint(out, {0, 0, 0}, dir, true, 2, 0.5);
    EXPECT_EQ(out, (Vec3{-2, 0, 0.5}));
    EXPECT_EQ(dir, (Vec3{-1, 0, 0}));
    // The direction is both input and output. The first call left it at (-1, 0, 0), so reversing
    // again moves the point towards +x.
    MovePoint(out, {0, 0, 0}, dir, true, 2, 0);
    EXPECT_EQ(out, (Vec3{2, 0, 0}));
}

TEST(Maths, NormalizingAZeroVectorIsAnErrorThatWritesNothing) {
    Vec3 out{5, 5, 5};
    EXPECT_THROW(Normalize_vector({0, 0, 0}, out), RunError);
    EXPECT_EQ(out, (Vec3{5, 5, 5}));
    Vec3 a{1, 0, 0}, b{0, 1, 0}, c;
    GetVectorProduct3D(a, b, c);
    EXPECT_EQ(c, (Vec3{0, 0, 1}));
}

}  // namespace
}  // namespace braxel

namespace braxel {
namespace {

using namespace maths;

TEST(Maths, FeetOfPerpendicularsOnLines) {
    std::vector<double> image(2);
    ImageOfPtOnLine({5, 5}, {0, 0}, {10, 0}, image);
    EXPECT_EQ(image, (std::vector<double>{5, 0}));
    ImageOfPtOnLine({20, 3}, {0, 0}, {10, 0}, image);  // beyond the second point: not clamped
    EXPECT_EQ(image, (std::vector<double>{20, 0}));
    // The output is given the same number of components as the points before the call.
    ImageOfPtOnLine({5, 5, 5}, {1, 1, 1}, {1, 1, 1}, image = std::vector<double>(3));  // one point: it
    EXPECT_EQ(image, (std::vector<double>{1, 1, 1}));
    Pixel px;
    ImageOfPtOnLine_long({5, 7}, {0, 0}, {10, 0}, px);
    EXPECT_EQ(px, (Pixel{5, 0}));
    EXPECT_DOUBLE_EQ(GetDistBetwPts_Long({0, 0}, {3, 4}), 5);
    // The difference of 4,000,000,000 does not fit a signed 32-bit number and must raise an error,
    // not wrap round.
    EXPECT_THROW(GetDistBetwPts_Long({-2000000000, 0}, {2000000000, 0}), RunError);
}

class MatrixBoxes : public test::EditorTest {};

TEST_F(MatrixBoxes, MatrixProductsSumsAndTransposes) {
    Matrix a(3, 3), b(3, 1), r;
    for (int i = 1; i <= 3; ++i) {
        a.at(i, i) = 2;
        b.at(i, 1) = i;
    }
    EXPECT_EQ(MatrixMultiply(a, b, r), 0);
    EXPECT_EQ(r.upper1, 3);
    EXPECT_EQ(r.upper2, 1);
    EXPECT_EQ(r.at(3, 1), 6);
    // Bounds are upper indexes: row and column 0 exist beside 1 to 3, and the product leaves them
    // at 0.
    EXPECT_EQ(r.at(0, 1), 0);
    EXPECT_EQ(r.at(1, 0), 0);
    Matrix c(3, 2), kept(1, 1);
    // Two columns against three rows cannot be multiplied; the call shows a box and does not
    // resize kept.
    EXPECT_EQ(MatrixMultiply(c, a, kept), -1);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].caption, "MatrixMultiply");
    EXPECT_EQ(kept.upper1, 1);
    EXPECT_EQ(MatrixADD(a, b, kept), -1);
    EXPECT_EQ(boxes->boxes()[1].text, "Matrix bounds inconsistent!");
    Matrix sum(3, 3);
    EXPECT_EQ(MatrixADD(a, a, sum), 0);
    EXPECT_EQ(sum.at(2, 2), 4);
    Matrix t;
    MatrixTranspose(c, t);
    EXPECT_EQ(t.upper1, 2);
    EXPECT_EQ(t.upper2, 3);
}

TEST_F(MatrixBoxes, CopyLinearArrayKeepsWhatItCopiedAndWarns) {
    std::vector<double> dst(6, 9.0);
    // Too short a source is not an error: three values are copied, the rest keep 9, and a warning
    // is logged.
    CopyLinearArray(dst, {1, 2, 3});
    EXPECT_EQ(dst, (std::vector<double>{1, 2, 3, 9, 9, 9}));
    EXPECT_NE(log_text().find("CopyLinearArray: Array bounds dont match"), std::string::npos);
}

}  // namespace
}  // namespace braxel
