// The bend deformer: points against the arc, the dialog's working copy with its record 22, the
// Interactive table with the recomputations counted, the spin boxes' wrapping, and a step or a
// close arriving while a recomputation runs.
#include <algorithm>
#include <cmath>

#include "deform/bend_dialog.h"
#include "deform_shapes.h"
#include "installed_fixture.h"

namespace braxel::test {
namespace {

using maths::Vec3;
constexpr double kPi = 3.14159265358979;

void near3(const Vec3 &a, const Vec3 &b, double tol = 1e-6) {
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tol) << "component " << k;
}

// The bend keeps arc length: a point at axial offset x turns by x / rho around R, where rho = e /
// angle. For 90 degrees over e = 100, rho is 63.66, so the end at 50 turns by 45 degrees and lands
// at (45.02, 18.65, 0). A negative angle makes rho negative, which mirrors the rise but leaves the
// axial part as it was.
TEST(BendPoint, TheEndsOfAQuarterBendTurnByHalfOfItEachTowardsTheDirection) {
    const Vec3 r{0, 0, 0};
    const double e = 100, rho = e / (kPi / 2);
    const double s = rho * std::sin(kPi / 4), c = rho * (1 - std::cos(kPi / 4));
    struct Case {
        double degrees, dir;
        Vec3 p, expected;
    } cases[] = {
        {90, 0, {50, 0, 0}, {s, c, 0}},      {90, 0, {-50, 0, 0}, {-s, c, 0}},
        {90, 90, {50, 0, 0}, {s, 0, c}},     {-90, 0, {50, 0, 0}, {s, -c, 0}},
        {90, 0, {0, 7, -3}, {0, 7, -3}},     // no axial offset: fixed
        {360, 0, {50, 0, 0}, {0, 2 * (e / (2 * kPi)), 0}},
        {360, 0, {-50, 0, 0}, {0, 2 * (e / (2 * kPi)), 0}},  // the ends meet
        {720, 0, {50, 0, 0}, {0, 0, 0}},                      // twice round: back on R
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.degrees);
        double a = k.degrees * kPi / 180, d = k.dir * kPi / 180;
        // The radius keeps the sign of the angle. An angle of 0 would divide by zero here, so the
        // table has none; the dialog test below covers that angle.
        near3(BendPoint(k.p, r, 0, e / a, std::cos(d), std::sin(d)), k.expected);
    }
}

// The arc's centre lies rho from R in the bend direction, so a point m nearer to it keeps the
// distance rho - m: with rho = 63.66, m = 10 gives 53.66 and m = -10 gives 73.66.
TEST(BendPoint, PointsTowardsTheDirectionLieOnSmallerArcsAndNeighboursStayNeighbours) {
    const double rho = 100 / (kPi / 2);
    const Vec3 centre{0, rho, 0};
    for (double m : {-10.0, 0.0, 10.0}) {
        Vec3 n = BendPoint({50, m, 0}, {0, 0, 0}, 0, rho, 1, 0);
        double dist = std::hypot(n[0] - centre[0], n[1] - centre[1]);
        EXPECT_NEAR(dist, rho - m, 1e-9) << m;
    }
    // A bend along Y: a point with no X offset moves as its neighbours do.
    const double cd = std::cos(0.3), sd = std::sin(0.3);
    // The offset from the axis is purely in Z here, the case where a formula dividing by the X
    // offset would break down. A nudge of 1e-9 in X may then move the result by no more than the
    // tolerance.
    Vec3 on = BendPoint({0, 20, 5}, {0, 0, 0}, 1, rho, cd, sd), beside = BendPoint({1e-9, 20, 5}, {0, 0, 0}, 1, rho, cd, sd);
    near3(on, beside, 1e-6);
}

// The initialisers are minimum, maximum, value and step. A value beyond one end becomes the
// opposite end itself, not the remainder carried round: 15000 gives -10000, where a modulo over
// the span of 20000 would give -5000. NaN and infinity are refused through the return value.
TEST(SpinValue, AStepPastAnEndGivesTheOther) {
    SpinValue dir{0, 360, 360, 1}, ang{-10000, 10000, -10000, 1};
    dir.step(1);
    EXPECT_EQ(dir.Value, 0);
    dir.step(-1);
    EXPECT_EQ(dir.Value, 360);
    ang.step(-1);
    EXPECT_EQ(ang.Value, 10000);
    EXPECT_FALSE(ang.set(std::nan("")));
    EXPECT_FALSE(ang.set(INFINITY));
    EXPECT_TRUE(ang.set(15000));
    EXPECT_EQ(ang.Value, -10000);
}

// Gives each test a selected, subdivided box of 100 x 40 x 20 centred on the origin, with enough
// quads along X for a bend to show. The bend member is bound after the base class has installed
// the deform part and before this constructor's body uses it.
class BendDialogTest : public InstalledDeformTest {
protected:
    BendDialogTest() {
        box = group("box");
        auto add = [this](const std::vector<std::array<double, 3>> &q) { polygon(box, {q[0], q[1], q[2], q[3]}); };
        face(add, 2, -10, -50, -20, 10, 4, 10);
        face(add, 2, 10, -50, -20, 10, 4, 10);
        face(add, 1, -20, -50, -10, 10, 2, 10);
        face(add, 1, 20, -50, -10, 10, 2, 10);
        face(add, 0, -50, -20, -10, 4, 2, 10);
        face(add, 0, 50, -20, -10, 4, 2, 10);
        const double origin[3] = {0, 0, 0};
        // The expected positions below are computed about {0, 0, 0}, so the reference point has to
        // be the origin.
        engine::group_set_rotate_reference_point(box, origin);
        tree->AddGroupNode(box);
        select_group(box);
        // There is no window to unload the form, so the close request does it directly.
        bend.close = [this] { bend.Form_Unload(); };
    }
    std::vector<Vec3> positions(std::uint32_t g) {
        std::vector<Vec3> out;
        for (std::uint32_t p : polygons_of(g))
            for (std::uint32_t pt : points_of(p)) {
                Vec3 v{};
                engine::point_xyz(pt, v.data());
                out.push_back(v);
            }
        return out;
    }
    // The same points in any order (a copy lists its polygons in its own order).
    static std::vector<Vec3> sorted(std::vector<Vec3> v) {
        // Rounding comes before sorting: otherwise noise in the last digits of an X could reorder
        // points that differ only in Y or Z, and the pairwise comparison would match the wrong
        // ones.
        for (Vec3 &p : v)
            for (double &c : p) c = std::round(c * 1e6) / 1e6;
        std::sort(v.begin(), v.end());
        return v;
    }
    void expect_same_points(const std::vector<Vec3> &a, const std::vector<Vec3> &b) { expect_same(sorted(a), sorted(b)); }
    void expect_same(const std::vector<Vec3> &a, const std::vector<Vec3> &b) {
        // Guards the indexing of b below. A failed ASSERT returns from this helper only, so the
        // calling test goes on.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) near3(a[i], b[i], 1e-9);
    }
    BendDialog &bend = *deform->BendDlg;
    std::uint32_t box = 0;
};

// Loading already swaps the selection to a working copy, so Ok without a change still leaves one
// record. After the undo the points are compared in their stored order, since the original group
// itself must return; redo must bring back the same copy handle, not a fresh duplicate.
TEST_F(BendDialogTest, OkAtOnceReplacesTheGroupByAnIdenticalCopyAndTheUndoBringsItBack) {
    const std::vector<Vec3> start = positions(box);
    const std::vector<std::string> names = group_names();
    bend.Form_Load();
    EXPECT_NE(sel().CurrSelEntityHandle, box);
    expect_same_points(positions(sel().CurrSelEntityHandle), start);
    bend.cmdOk_Click();
    ASSERT_EQ(history().count(), 1);
    std::uint32_t copy = sel().CurrSelEntityHandle;
    EXPECT_NE(copy, box);
    expect_same_points(positions(copy), start);
    expect_tree_mirrors_engine();
    undo_last();
    EXPECT_EQ(sel().CurrSelEntityHandle, box);
    EXPECT_EQ(group_names(), names);
    expect_same(positions(box), start);
    expect_tree_mirrors_engine();
    redo_last();
    EXPECT_EQ(sel().CurrSelEntityHandle, copy);
    expect_tree_mirrors_engine();
}

// Several angles are applied first so that a change leaking into the source, or a leftover working
// copy, would show in the points or the names.
TEST_F(BendDialogTest, CancelAfterSeveralBendsLeavesTheWorldAsItWas) {
    const std::vector<Vec3> start = positions(box);
    const std::vector<std::string> names = group_names();
    bend.Form_Load();
    for (double a : {30.0, 90.0, -45.0}) {
        bend.spnAng.set(a);
        bend.spn_ChangedStatic(0);
    }
    bend.cmdCancel_Click();
    EXPECT_EQ(sel().CurrSelEntityHandle, box);
    EXPECT_EQ(group_names(), names);
    expect_same(positions(box), start);
    EXPECT_EQ(history().count(), 0);
    expect_tree_mirrors_engine();
}

TEST_F(BendDialogTest, TheBentCopyFollowsTheArcAndAngleZeroShowsItUnbent) {
    const std::vector<Vec3> start = positions(box);
    bend.Form_Load();
    bend.spnAng.set(90);
    bend.spn_ChangedStatic(0);
    std::vector<Vec3> bent = positions(sel().CurrSelEntityHandle);
    ASSERT_EQ(bent.size(), start.size());
    const double rho = 100 / (kPi / 2);
    std::vector<Vec3> expected;
    // Expected points come from the unbent start, with axis 0 and direction (1, 0), so this also
    // pins the settings the dialog loads with.
    for (const Vec3 &p : start) expected.push_back(BendPoint(p, {0, 0, 0}, 0, rho, 1, 0));
    expect_same_points(bent, expected);
    // Going from 90 to 0 shows that each recomputation starts from the source shape; bends applied
    // on top of each other would leave the copy curved.
    bend.spnAng.set(0);
    bend.spn_ChangedStatic(0);
    expect_same_points(positions(sel().CurrSelEntityHandle), start);
    bend.cmdOk_Click();
}

TEST_F(BendDialogTest, TheInteractiveBoxDecidesWhichEventsRecompute) {
    struct Case {
        bool interactive;
        int changed, mouse_up, static_;
    } cases[] = {{false, 0, 1, 1}, {true, 1, 0, 1}};
    bend.Form_Load();
    for (const Case &c : cases) {
        bend.chkInteractive = c.interactive;
        // The counter runs on across the rows, so each row measures from its own start. The
        // expected running totals are 0, 1, 2 without Interactive and 1, 1, 2 with it.
        int before = bend.Recomputations;
        bend.spn_Changed(0);
        EXPECT_EQ(bend.Recomputations - before, c.changed);
        bend.spn_MouseUp(0);
        EXPECT_EQ(bend.Recomputations - before, c.changed + c.mouse_up);
        bend.spn_ChangedStatic(1);
        EXPECT_EQ(bend.Recomputations - before, c.changed + c.mouse_up + c.static_);
    }
    // The axis alone recomputes nothing.
    int before = bend.Recomputations;
    bend.opnAlongAxis = 2;
    EXPECT_EQ(bend.Recomputations, before);
    bend.cmdCancel_Click();
}

TEST_F(BendDialogTest, AStepOrACloseDuringARecomputationWaitsForItsEnd) {
    bend.Form_Load();
    int nested = 0;
    Subscription s = doc.events().repaint_requested.subscribe([&](int) {
        // Only the first repaint injects events; the second recomputation repaints too and would
        // otherwise ask for more.
        if (nested++ == 0) {
            bend.spnAng.set(60);
            bend.spn_ChangedStatic(0);  // arrives while the first runs
            bend.cmdOk_Click();         // so does the close
        }
    });
    bend.spnAng.set(30);
    bend.spn_ChangedStatic(0);
    // An absolute count, so it also requires that loading the form counts no recomputation.
    EXPECT_EQ(bend.Recomputations, 2);  // the first, then the latest values once
    ASSERT_EQ(history().count(), 1);    // the close ran after both
    const double rho = 100 / (60 * kPi / 180);
    std::uint32_t kept = sel().CurrSelEntityHandle;
    EXPECT_NE(kept, box);
    Vec3 end{};
    for (std::uint32_t p : polygons_of(kept))
        for (std::uint32_t pt : points_of(p)) {
            Vec3 v{};
            engine::point_xyz(pt, v.data());
            if (v[0] > end[0]) end = v;
        }
    // The lower edge, at Y = -20, lies on the largest arc and reaches furthest in X. At 60 degrees
    // rho is 95.49 and the end turns by 30, giving 115.49 x 0.5 = 57.75; the superseded 30 degrees
    // would give about 54.6.
    EXPECT_NEAR(end[0], BendPoint({50, -20, -10}, {0, 0, 0}, 0, rho, 1, 0)[0], 1e-6);
}

}  // namespace
}  // namespace braxel::test
