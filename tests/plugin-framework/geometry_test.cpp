// The facade's geometry members: exact results, the three ways of failing, and the same numbers
// as the editor's routines where the two compute alike.
#include <cmath>
#include <vxplatform/messages.h>

#include "geometry/maths.h"
#include "hobrin_fixture.h"

namespace hobrin::test {
namespace {

// Gives each test a facade without a host, which the geometry members don't need, and collects in
// boxes the message boxes they raise.
struct Geometry : ::testing::Test {
    Object f = make(kPluginFrameworkClass.progid);
    std::vector<vxp::box_request> boxes;
    vxp::box_handler previous;
    void SetUp() override {
        // The handler captures this, so TearDown has to put the previous one back before the
        // fixture is destroyed. It returns 1 as the answer to each box, so nothing waits for a
        // user.
        previous = vxp::set_box_handler([this](const vxp::box_request &b) {
            boxes.push_back(b);
            return 1;
        });
    }
    void TearDown() override { vxp::set_box_handler(previous); }

    // Calls a member with these arguments (arrays and by-reference ones are the caller's own).
    status run(const char *name, std::vector<Value *> vars, Value &result) {
        std::vector<Value> args;
        for (Value *v : vars) args.push_back(byref(*v));
        return f->call(name, args, result);
    }
    double number(const char *name, std::vector<Value *> vars) {
        Value r;
        EXPECT_EQ(run(name, vars, r), a::ok) << name;
        // NaN compares unequal to everything, itself included, so a result that never reaches d
        // fails the caller's comparison.
        double d = std::nan("");
        a::as_double(r, d);
        return d;
    }
};

TEST_F(Geometry, AnglesExactly) {
    // Compared exactly, with no tolerance: 180.00000000001205 is what the member must give for
    // opposite vectors, not a rounded 180. A zero vector gives 0 without an error. The plane
    // member measures against the plane and not its normal, so a vector along the normal gives 90,
    // and so does a plane whose normal is zero.
    struct Case {
        const char *member;
        std::vector<double> a, b;
        double want;
    } cases[] = {
        {"angleBetVectors", {1, 0, 0}, {0, 1, 0}, 90},
        {"angleBetVectors", {1, 0, 0}, {-1, 0, 0}, 180.00000000001205},
        {"angleBetVectors", {1, 0, 0}, {0, 0, 0}, 0},
        {"angleBetVectors2D", {3, 0}, {1, 0}, 0},
        {"angleBetVectors2D", {0, 2}, {0, -1}, 180},
        {"angleBetVectors2D", {1, 0}, {0, 3}, 90},
        {"angleBetVectors2D", {0, 0}, {5, 1}, 0},
        {"GetAngleBetwPlaneAndVector", {0, 0, 0, 4}, {1, 2, 3}, 90},
        {"GetAngleBetwPlaneAndVector", {0, 0, 1, 0}, {0, 0, 1}, 90},
    };
    for (const Case &c : cases) {
        Value x = doubles(c.a), y = doubles(c.b);
        EXPECT_EQ(number(c.member, {&x, &y}), c.want) << c.member;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Geometry, Atn2AndCosInvExactly) {
    // x comes before y, the reverse of std::atan2. The range is not a plain 0 to 2 pi: straight
    // down, (0, -1), gives 3/2 pi, but (1, -1) gives -pi/4. (0, 0) gives pi/2 and no error. For
    // CosInvA_by_B_acute, 1 and 2 mean the angle whose cosine is 1/2, written here as
    // atan(sqrt(3)).
    struct Case {
        const char *member;
        double x, y, want;
    } cases[] = {
        {"Atn2", 0, 1, 1.570796326795},        {"Atn2", 0, -1, 4.7123889803850005},
        {"Atn2", 0, 0, 1.570796326795},        {"Atn2", -1, 0, 3.14159265359},
        {"Atn2", 1, -1, -0.78539816339744828}, {"CosInvA_by_B_acute", 0, 5, 1.570796326794895},
        {"CosInvA_by_B_acute", 1, 2, std::atan(std::sqrt(3.0))},
    };
    for (const Case &c : cases) {
        Value x(c.x), y(c.y);
        EXPECT_EQ(number(c.member, {&x, &y}), c.want) << c.member << " " << c.x << " " << c.y;
    }
    // 2/1 is no cosine. This member has no box of its own, so the error goes to the caller.
    Value x(2.0), y(1.0), r;
    EXPECT_EQ(run("CosInvA_by_B_acute", {&x, &y}, r), a::failed);
    EXPECT_EQ(a::get_error_info().number, 5);
}

TEST_F(Geometry, SegmentsIn2D) {
    // The kind names the end points that take part: L2P1WithL1 means the second segment starts on
    // the first, L1P2WithL2P1 that the first ends where the second starts. LSIT_CrossOver is
    // expected only where the meeting point is inside both segments. Parallel and collinear
    // segments give LSIT_None, overlapping ones included: (0, 0)-(2, 0) and (1, 0)-(3, 0) share a
    // stretch and still give none.
    struct Case {
        std::vector<double> l1p1, l1p2, l2p1, l2p2;
        std::int32_t kind;
        std::vector<double> at;  // untouched: (-9, -9)
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, LSIT_CrossOver, {1, 1}},
        {{0, 0}, {2, 0}, {1, 0}, {1, 1}, LSIT_L2P1WithL1, {1, 0}},
        {{0, 0}, {1, 0}, {0, 0}, {0, 1}, LSIT_L1P1WithL2P1, {0, 0}},
        {{0, 0}, {2, 0}, {2, 0}, {3, 1}, LSIT_L1P2WithL2P1, {2, 0}},
        {{0, 0}, {2, 0}, {1, 1}, {1, 0}, LSIT_L2P2WithL1, {1, 0}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, LSIT_None, {-9, -9}},   // parallel
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, LSIT_None, {-9, -9}},   // collinear
        {{0, 0}, {1, 0}, {5, -1}, {5, 1}, LSIT_None, {-9, -9}},  // crossing outside
    };
    for (const Case &c : cases) {
        Value p1 = doubles(c.l1p1), p2 = doubles(c.l1p2), p3 = doubles(c.l2p1), p4 = doubles(c.l2p2), out = doubles({-9, -9});
        EXPECT_EQ(number("FindIntersectionOf2LineSegs2D", {&p1, &p2, &p3, &p4, &out}), c.kind);
        EXPECT_EQ(numbers_of(out), c.at);
    }
}

TEST_F(Geometry, LinesWithSpheresAndPlanes) {
    // The sphere has radius 1 and its centre at the origin. Kind 1 is a line through it, 0 a
    // tangent, -1 a miss or two equal points that define no line. A line through it has two
    // crossings, yet one point is written, here (1, 0, 0) whichever way the line runs.
    struct Sphere {
        std::vector<double> from, to;
        std::int32_t kind;
        std::vector<double> at;
    } spheres[] = {
        {{-2, 0, 0}, {2, 0, 0}, 1, {1, 0, 0}}, {{2, 0, 0}, {-2, 0, 0}, 1, {1, 0, 0}},
        {{-2, 1, 0}, {2, 1, 0}, 0, {0, 1, 0}}, {{-2, 2, 0}, {2, 2, 0}, -1, {7, 7}},
        {{1, 1, 1}, {1, 1, 1}, -1, {7, 7}},
    };
    for (const Sphere &s : spheres) {
        // out starts with two elements and the hits end with three, so the member must size the
        // array itself; on a miss both sevens must still be there.
        Value l1 = doubles(s.from), l2 = doubles(s.to), c = doubles({0, 0, 0}), r(1.0), out = doubles({7, 7});
        EXPECT_EQ(number("IntersectionOfLineAndSphere", {&l1, &l2, &c, &r, &out}), s.kind);
        EXPECT_EQ(numbers_of(out), s.at);
    }
    // A plane is {a, b, c, d} with ax + by + cz + d = 0, so {0, 0, 1, -2} is z = 2. From z = -1 to
    // z = 1 the line reaches it only when extended: the line member returns 0 and writes the
    // point, the segment member returns -1 and writes nothing. {0, 0, 2, -4} is the same plane,
    // which shows that the normal need not have length 1.
    struct PlaneCase {
        const char *member;
        std::vector<double> from, to, plane;
        std::int32_t result;
        std::vector<double> at;
    } planes[] = {
        {"IntersectionOfLineAndPlane", {0, 0, -1}, {0, 0, 1}, {0, 0, 1, -2}, 0, {0, 0, 2}},
        {"IntersectionOfLineSegmentAndPlane", {0, 0, -1}, {0, 0, 1}, {0, 0, 1, -2}, -1, {5, 5, 5}},
        {"IntersectionOfLineSegmentAndPlane", {0, 0, -1}, {0, 0, 3}, {0, 0, 2, -4}, 0, {0, 0, 2}},
        {"IntersectionOfLineAndPlane", {0, 0, 1}, {1, 0, 1}, {0, 0, 1, -2}, -1, {5, 5, 5}},
        {"IntersectionOfLineSegmentAndPlane", {0, 0, 1}, {1, 0, 1}, {0, 0, 1, -2}, -1, {5, 5, 5}},
    };
    for (const PlaneCase &p : planes) {
        Value l1 = doubles(p.from), l2 = doubles(p.to), pl = doubles(p.plane), out = doubles({5, 5, 5});
        EXPECT_EQ(number(p.member, {&l1, &l2, &pl, &out}), p.result) << p.member;
        EXPECT_EQ(numbers_of(out), p.at) << p.member;
    }
    EXPECT_TRUE(boxes.empty());
}

// The nine boxed members: a box per error, in the member's words, and a zero result.
TEST_F(Geometry, BoxedMembersShowTheErrorAndReturnZero) {
    // A short array fails with 9 at its missing index. A zero normal leads to a division by zero,
    // and the number depends on what is divided: 0/0 gives 6, as with d = 0, and anything else
    // over 0 gives 11, as with d = 3. Atn2 gets 1e300 over 1e-300, which overflows a Double (6).
    struct Case {
        const char *member;
        std::vector<Value> args;
        int error;
    } cases[] = {
        {"GetDistBetwPts", {doubles({1, 2, 3}), doubles({1, 2})}, 9},
        {"ImageOfPtOnLine", {doubles({0, 0}), doubles({0, 0, 0}), doubles({1, 1}), doubles({9, 9, 9})}, 9},
        {"ImageOfPointOnPlane", {doubles({1, 1, 1}), doubles({0, 0, 0, 0}), doubles({9, 9, 9})}, 6},
        {"ImageOfPointOnPlane", {doubles({1, 1, 1}), doubles({0, 0, 0, 3}), doubles({9, 9, 9})}, 11},
        {"GetPlaneDefinedByPtsPQR", {doubles({0, 0, 0}), doubles({1, 0}), doubles({0, 1, 0}), doubles({9, 9, 9, 9})}, 9},
        {"GetDistanceOfPtFromPlane", {doubles({1, 1, 1}), doubles({0, 0, 0, 2})}, 11},
        {"Normalize_vector", {doubles({0, 0, 0}), doubles({9, 9, 9})}, 6},
        {"angleBetVectors", {doubles({1, 0}), doubles({1, 0, 0})}, 9},
        {"angleBetVectors2D", {doubles({1}), doubles({1, 0})}, 9},
        {"Atn2", {1e-300, 1e300}, 6},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.member);
        boxes.clear();
        std::vector<Value> before = c.args;
        std::vector<Value *> vars;
        for (Value &v : c.args) vars.push_back(&v);
        Value r = std::string("untouched");
        // The call itself succeeds, because the member deals with its error by showing the box;
        // the caller can't learn of it from the status.
        ASSERT_EQ(run(c.member, vars, r), a::ok);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Error " + std::to_string(c.error) + " (" + a::error_description(c.error) +
                                     ") in procedure " + c.member + " of Class Module PluginFramework");
        EXPECT_EQ(boxes[0].caption, "PlugFramework_Braxel");
        EXPECT_EQ(boxes[0].icon, vxp::box_icon::none);
        EXPECT_EQ(boxes[0].buttons, vxp::box_buttons::ok);
        // Members without a result leave no Double here, so the zero is checked just for those
        // that return one.
        if (std::holds_alternative<double>(r)) {
            EXPECT_EQ(r, Value(0.0));
        }
        // For members that only return a number the last argument is an input, and this checks
        // that it was not changed.
        EXPECT_EQ(c.args.back(), before.back());  // the result array untouched: each failed before writing
    }
    // The vector of a zero normal: the box of the image member twice, and (0, 0, 0).
    boxes.clear();
    Value v = doubles({1, 2, 3}), plane = doubles({0, 0, 0, 0}), out = doubles({9, 9, 9}), r;
    ASSERT_EQ(run("ImageOfVecOnPlane", {&v, &plane, &out}, r), a::ok);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(numbers_of(out), (std::vector<double>{0, 0, 0}));
}

TEST_F(Geometry, ErrorsWithoutHandlerReachTheCallerWithWhatWasWritten) {
    // add_vector writes element 0 before it finds no element 1 in its source.
    Value dst = doubles({1, 1, 1}), src = doubles({2}), r;
    EXPECT_EQ(run("add_vector", {&dst, &src}, r), a::failed);
    EXPECT_EQ(a::get_error_info().number, 9);
    // Element 0 became 1 + 2 and stays so: a failing member does not undo what it has written.
    EXPECT_EQ(numbers_of(dst), (std::vector<double>{3, 1, 1}));
    // Absolute indexes whatever the lower bound: element 0 of an array from 1 is missing.
    Value from1 = doubles({1, 2, 3}, 1);
    EXPECT_EQ(run("GetVecLength", {&from1}, r), a::failed);
    EXPECT_EQ(a::get_error_info().number, 9);
    // Two bytes written before the third index fails.
    Value colour(std::int32_t(0x7F336699)), bytes = a::array_box(a::make_array(a::vt::Byte, 0, 1));
    // make_array takes the lower and the upper bound, so this array has indexes 0 and 1 and no
    // room for the third byte.
    EXPECT_EQ(run("Color_ConvertLongToBytes", {&colour, &bytes}, r), a::failed);
    EXPECT_EQ(numbers_of(bytes), (std::vector<double>{0x99, 0x66}));
    Value zero = doubles({0, 0, 0}), length(0.0), length5(5.0);
    // The scale is the wanted length over the present one: 5/0 gives 11, while 0/0 in the second
    // call gives 6. Both fail before the vector is written.
    EXPECT_EQ(run("SetVectorLength", {&zero, &length5}, r), a::failed);
    EXPECT_EQ(a::get_error_info().number, 11);
    EXPECT_EQ(run("SetVectorLength", {&zero, &length}, r), a::failed);
    EXPECT_EQ(a::get_error_info().number, 6);
    EXPECT_EQ(numbers_of(zero), (std::vector<double>{0, 0, 0}));
    // A two-dimensional array is refused at its first access.
    a::array grid = a::make_array(a::vt::Double, 0, 2);
    // Only dims is changed. The elements are still those of the one-dimensional array, so this
    // value suits just a call that is refused before it reads one.
    grid.dims.push_back({0, 1});
    Value g = a::array_box(grid);
    EXPECT_EQ(run("Reverse_Vector", {&g}, r), a::failed);
    EXPECT_EQ(a::get_error_info().number, 9);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Geometry, SmallMembersExactly) {
    Value v = doubles({0, 0, 0}), x(1.5), y(-2.0), z(4.0), r;
    ASSERT_EQ(run("set_vector", {&v, &x, &y, &z}, r), a::ok);
    EXPECT_EQ(numbers_of(v), (std::vector<double>{1.5, -2, 4}));
    Value a1 = doubles({1, 2, 3}), b1 = doubles({3, 4, 5}), avg = doubles({0, 0, 0});
    ASSERT_EQ(run("Vector_Avg", {&a1, &b1, &avg}, r), a::ok);
    EXPECT_EQ(numbers_of(avg), (std::vector<double>{2, 3, 4}));
    Value dest = doubles({0, 0, 0}), src = doubles({1, 1, 1}), dir = doubles({1, 0, 0}), rev(true), dist(2.0), off(0.5);
    // The reversed direction (-1, 0, 0) times 2 takes (1, 1, 1) to (-1, 1, 1), and the offset of
    // 0.5 is then added to z. The reversal is done in the caller's own array, which is why dir
    // differs afterwards.
    ASSERT_EQ(run("MovePoint", {&dest, &src, &dir, &rev, &dist, &off}, r), a::ok);
    EXPECT_EQ(numbers_of(dest), (std::vector<double>{-1, 1, 1.5}));
    EXPECT_EQ(numbers_of(dir), (std::vector<double>{-1, 0, 0}));  // left negated
    Value vec = doubles({3, 0, 4}), len(10.0);
    // The vector has length 5, so a length of 10 doubles each element.
    ASSERT_EQ(run("SetVectorLength", {&vec, &len}, r), a::ok);
    EXPECT_EQ(numbers_of(vec), (std::vector<double>{6, 0, 8}));
    Value colour(std::int32_t(0x7F336699)), bytes = a::array_box(a::make_array(a::vt::Byte, 0, 2));
    // The lowest byte comes first: 0x99, 0x66, 0x33 are 153, 102, 51. The top byte, 0x7F, is not
    // written.
    ASSERT_EQ(run("Color_ConvertLongToBytes", {&colour, &bytes}, r), a::ok);
    EXPECT_EQ(numbers_of(bytes), (std::vector<double>{153, 102, 51}));
    Value text(std::string("")), t2(std::string(" 12.5e3 ")), t3(std::string("abc"));
    EXPECT_EQ(run("IsStringNumeric", {&text}, r), a::ok);
    EXPECT_EQ(r, Value(false));
    // Blanks around the number and an exponent are accepted. The status is not looked at here, as
    // r is compared straight after.
    run("IsStringNumeric", {&t2}, r);
    EXPECT_EQ(r, Value(true));
    run("IsStringNumeric", {&t3}, r);
    EXPECT_EQ(r, Value(false));
    // The foot exactly at the second point copies it.
    Value s = doubles({2, 0, 0}), p1 = doubles({0, 0, 0}), p2 = doubles({2, 0, 0}), img = doubles({9, 9, 9});
    ASSERT_EQ(run("ImageOfPtOnLine", {&s, &p1, &p2, &img}, r), a::ok);
    EXPECT_EQ(numbers_of(img), (std::vector<double>{2, 0, 0}));
}

// The algorithms on small exact inputs: the result, and the array each writes.
TEST_F(Geometry, AlgorithmsExactly) {
    // The second array does not set the size: GetDistBetwPts with {1, 1} and {4, 5, 100} goes over
    // the first one's two indexes and gives 5, and copy_vector copies as many elements as the
    // target has. sub_vector takes the first from the second, 4 - 1 = 3. ImageOfVecOnPlane gives
    // (1, 2, 0), the image (1, 2, 2) of the vector's end less the image (0, 0, 2) of the origin.
    struct Case {
        const char *member;
        std::vector<Value> args;
        std::size_t written;  // the argument written, or none
        std::vector<double> want;
        double result;
    } cases[] = {
        {"ImageOfPtOnLine", {doubles({1, 3, 0}), doubles({0, 0, 0}), doubles({4, 0, 0}), doubles({9, 9, 9})}, 3, {1, 0, 0}, 0},
        {"ImageOfPtOnLine_long", {longs({5, 5}), longs({0, 0}), longs({10, 0}), longs({9, 9})}, 3, {5, 0}, 0},
        {"ImageOfPtOnLine_long", {longs({3, 7}), longs({0, 0}), longs({4, 0}), longs({9, 9})}, 3, {3, 0}, 0},
        {"GetPlaneDefinedByPtsPQR", {doubles({0, 0, 1}), doubles({1, 0, 1}), doubles({0, 1, 1}), doubles({9, 9, 9, 9})}, 3,
         {0, 0, 1, -1}, 0},
        {"ImageOfPointOnPlane", {doubles({1, 2, 5}), doubles({0, 0, 2, -4}), doubles({9, 9, 9})}, 2, {1, 2, 2}, 0},
        {"ImageOfVecOnPlane", {doubles({1, 2, 5}), doubles({0, 0, 2, -4}), doubles({9, 9, 9})}, 2, {1, 2, 0}, 0},
        {"sub_vector", {doubles({1, 2, 3}), doubles({4, 6, 8}), doubles({0, 0, 0})}, 2, {3, 4, 5}, 0},
        {"mul_vector", {doubles({1, -2, 3}), -2.0}, 0, {-2, 4, -6}, 0},
        {"copy_vector", {doubles({0, 0, 0}), doubles({7, 8, 9, 10})}, 0, {7, 8, 9}, 0},
        {"Reverse_Vector", {doubles({1, -2, 0})}, 0, {-1, 2, -0.0}, 0},
        {"Normalize_vector", {doubles({3, 0, 4}), doubles({9, 9, 9})}, 1, {0.6, 0, 0.8}, 0},
        {"GetVectorProduct3D", {doubles({1, 0, 0}), doubles({0, 1, 0}), doubles({9, 9, 9})}, 2, {0, 0, 1}, 0},
        {"GetDistBetwPts_Long", {longs({0, 0, 0}), longs({3, 4, 12})}, 99, {}, 13},
        {"GetDistBetwPts", {doubles({1, 1}), doubles({4, 5, 100})}, 99, {}, 5},
        {"GetDistanceOfPtFromPlane", {doubles({1, 2, 5}), doubles({0, 0, 2, -4})}, 99, {}, 3},
        {"GetSquaredDistBetwPts", {doubles({1, 2, 3}), doubles({2, 4, 6})}, 99, {}, 14},
        {"GetScalerProduct3D", {doubles({1, 2, 3}), doubles({4, 5, 6})}, 99, {}, 32},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.member);
        std::vector<Value *> vars;
        for (Value &v : c.args) vars.push_back(&v);
        Value r;
        ASSERT_EQ(run(c.member, vars, r), a::ok);
        // 99 is past the end of every argument list and selects the comparison of the result. A
        // row that names a written argument has its array compared and its result column ignored.
        if (c.written < c.args.size()) {
            EXPECT_EQ(numbers_of(c.args[c.written]), c.want);
        } else {
            // A start of 0 can't pass by accident, since the rows that get here expect a number
            // other than 0.
            double d = 0;
            a::as_double(r, d);
            EXPECT_EQ(d, c.result);
        }
    }
    EXPECT_TRUE(boxes.empty());
}

namespace m = braxel::maths;

// The members that compute as the editor's routines give the same numbers; two differ on purpose.
TEST_F(Geometry, SameNumbersAsTheEditor) {
    const std::vector<std::array<double, 3>> points = {
        {1, 2, 3}, {-4.5, 0.25, 7}, {0.1, 0.2, 0.3}, {1e5, -3e-3, 2}, {0, 0, 1}, {-1, -1, -1}, {3, 3, 3}};
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = 0; j < points.size(); ++j) {
            // The third point comes from the other two indexes and can repeat one of them: w is p
            // when j is 0 and q when i is 0.
            const m::Vec3 &p = points[i], &q = points[j], &w = points[(i + j) % points.size()];
            Value P = doubles({p[0], p[1], p[2]}), Q = doubles({q[0], q[1], q[2]}), W = doubles({w[0], w[1], w[2]});
            EXPECT_EQ(number("GetScalerProduct3D", {&P, &Q}), m::GetScalerProduct3D(p, q));
            EXPECT_EQ(number("GetVecLength", {&P}), m::GetVecLength(p));
            EXPECT_EQ(number("GetSquaredDistBetwPts", {&P, &Q}), m::GetSquaredDistBetwPts(p, q));
            EXPECT_EQ(number("GetDistBetwPts", {&P, &Q}), m::GetDistBetwPts(p, q));
            EXPECT_EQ(number("angleBetVectors", {&P, &Q}), m::angleBetVectors(p, q));
            Value out = doubles({0, 0, 0}), r;
            run("GetVectorProduct3D", {&P, &Q, &out}, r);
            m::Vec3 cross;
            m::GetVectorProduct3D(p, q, cross);
            EXPECT_EQ(numbers_of(out), (std::vector<double>{cross[0], cross[1], cross[2]}));
            Value plane = doubles({0, 0, 0, 0});
            run("GetPlaneDefinedByPtsPQR", {&P, &Q, &W, &plane}, r);
            m::Plane pl;
            // Leaves out the pairs where q equals p or w. Pairs with w equal to p, at j = 0, still
            // pass and give a zero normal, as three points on one line do.
            if (i != j && j != (i + j) % points.size()) {
                m::GetPlaneDefinedByPtsPQR(p, q, w, pl);
                std::vector<double> got = numbers_of(plane);
                EXPECT_EQ(got[0], pl[0]);
                EXPECT_EQ(got[1], pl[1]);
                EXPECT_EQ(got[2], pl[2]);
                EXPECT_EQ(got[3] == 0 ? 0 : got[3], pl[3]);
                // A plane with a zero normal has no distance: the facade would show a box and
                // return 0. Such a box would also spoil the count taken after the loop.
                if (pl[0] != 0 || pl[1] != 0 || pl[2] != 0) {
                    EXPECT_EQ(number("GetDistanceOfPtFromPlane", {&W, &plane}), m::GetDistanceOfPtFromPlane(w, pl));
                }
            }
        }
    // 571: over the indexes of Point1OnLine (the editor's: of SourcePoint).
    Value s = doubles({1, 1}), p1 = doubles({0, 0, 0}), p2 = doubles({2, 0, 5}), img = doubles({9, 9, 9}), r;
    run("ImageOfPtOnLine", {&s, &p1, &p2, &img}, r);
    // boxes has not been cleared since the test began, so a count of 1 also says that the whole
    // loop above raised none.
    EXPECT_EQ(boxes.size(), 1u);  // SourcePoint has no index 2
    std::vector<double> img_e = {9, 9};
    // The editor's routine stops after the source's two indexes and succeeds: (1, 1) falls halfway
    // along the line from (0, 0) to (2, 0), at (1, 0), and the 5 in the third place plays no part.
    m::ImageOfPtOnLine({1, 1}, {0, 0, 0}, {2, 0, 5}, img_e);
    EXPECT_EQ(img_e, (std::vector<double>{1, 0}));
    // 588: a zero vector gives 0 with nothing logged (the editor warns in its log).
    boxes.clear();
    Value zero = doubles({0, 0, 0}), one = doubles({1, 0, 0});
    EXPECT_EQ(number("angleBetVectors", {&zero, &one}), 0);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace hobrin::test
