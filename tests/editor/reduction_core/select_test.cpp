// The points selected by rectangle in the preview: the three modes, the click's 5 x 5 pixels, the
// backface and visibility tests over the unreduced mesh, the list and its index kept in step, and
// the drawing of what survived a simplification.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "reduction/reducer_view.h"
#include "simp_fixtures.h"

namespace braxel::reduction::testing {
namespace {

// A camera looking down the z axis from `eye`: a position's pixel is (x, y) itself; a point at or
// above the eye is behind it (2), one outside 0..199 outside the window (1). Circles are recorded.
struct TopCanvas : SimpCanvas {
    Pos3 eye{0, 0, 100};
    std::vector<std::array<std::int32_t, 4>> circles;
    std::int32_t Project(const Pos3 &p, std::int32_t &x, std::int32_t &y) override {
        x = static_cast<std::int32_t>(p[0]);
        y = static_cast<std::int32_t>(p[1]);
        if (p[2] >= eye[2]) return 2;
        return x < 0 || y < 0 || x > 199 || y > 199 ? 1 : 0;
    }
    std::uint32_t SelectPen(SimpPen) override { return 1; }
    void SelectBack(std::uint32_t) override {}
    void SetForeColor(std::int32_t) override {}
    void SetDrawWidth(std::int32_t) override {}
    void Ellipse(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) override { circles.push_back({l, t, r, b}); }
    void MoveTo(std::int32_t, std::int32_t) override {}
    void LineTo(std::int32_t, std::int32_t) override {}
    void Polygon(const std::array<std::int32_t, 6> &) override {}
    bool WorldLoaded() override { return true; }
    Pos3 EyePosition() override { return eye; }
};

// One triangle per listed point, with the point as its first corner and its other corners far
// outside the window; `up` says whether it faces +z (the eye) or away.
struct Scatter {
    Pos3 at;
    bool up = true;
};

class SelectTest : public ::testing::Test {
protected:
    // Points 1, 4, 7, ... are the listed ones (each triangle adds its corner and two far corners).
    void build(const std::vector<Scatter> &pts) {
        std::vector<Tri> tris;
        for (const Scatter &s : pts) {
            Pos3 b{s.at[0] + 1000, s.at[1], s.at[2]}, c{s.at[0], s.at[1] + 1000, s.at[2]};
            // plane_of's normal is that of (c - a) x (b - a): a, c, b faces +z.
            tris.push_back(s.up ? Tri{s.at, c, b} : Tri{s.at, b, c});
        }
        source.set(tris);
        simp.SetMeshSource(&source);
        simp.SetPaintableAreaDC(&canvas);
        simp.Reduce(static_cast<std::int32_t>(tris.size()), 1, false, nullptr, nullptr, false, false, false);
    }
    static std::int32_t pt(int i) { return 3 * i + 1; }  // the listed point i (from 0)
    void drag(int x1, int y1, int x2, int y2, SelMode mode = SelMode::Replace, bool ignore_back = true) {
        simp.SelectMultiplePoints(x1, y1, x2, y2, ignore_back, mode);
    }
    std::vector<std::int32_t> selected() const { return simp.SelectedPoints(); }

    ListSource source;
    TopCanvas canvas;
    ReducerView simp;
};

TEST_F(SelectTest, AClickCoversTheFiveByFivePixelsAroundIt) {
    // Points on the border of the square 98..102 x 48..52 and just outside it.
    build({{{98, 48, 0}}, {{102, 52, 0}}, {{97, 50, 0}}, {{100, 53, 0}}, {{100, 50, 0}}});
    drag(100, 50, 100, 50);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{pt(0), pt(1), pt(4)}));
}

TEST_F(SelectTest, CornersInAnyOrderGiveTheSameRectangle) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {{10, 10, 60, 40}, {60, 40, 10, 10}, {10, 40, 60, 10}, {60, 10, 10, 40}};
    for (const Case &c : cases) {
        EXPECT_EQ(ReducerView::GetRectBounds(c.x1, c.y1, c.x2, c.y2), (RectBounds{10, 10, 60, 40}));
    }
}

TEST_F(SelectTest, CtrlAddsOnlyNewPointsShiftRemovesAndAPlainDragReplaces) {
    build({{{10, 10, 0}}, {{20, 10, 0}}, {{30, 10, 0}}, {{40, 10, 0}}, {{50, 10, 0}}, {{60, 10, 0}}, {{70, 10, 0}},
           {{80, 10, 0}}});
    simp.SetSelectedPoints({pt(6)});
    drag(25, 5, 35, 15, SelMode::Add);  // point 2 (pt 7 in the table)
    drag(65, 5, 75, 15, SelMode::Add);  // point 6 again
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{pt(6), pt(2)}));
    drag(5, 5, 75, 15, SelMode::Remove);
    EXPECT_TRUE(selected().empty());
    drag(5, 5, 45, 15);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{pt(0), pt(1), pt(2), pt(3)}));
    drag(150, 150, 190, 190);  // nothing there
    EXPECT_TRUE(selected().empty());
}

TEST_F(SelectTest, RemovingKeepsTheOrderAndTheIndexInStepWithTheList) {
    std::vector<Scatter> pts;
    for (int i = 0; i < 20; ++i) pts.push_back({{5.0 + 9 * i, 100, 0}});
    build(pts);
    drag(0, 90, 199, 110);
    ASSERT_EQ(selected().size(), 20u);
    drag(40, 90, 60, 110, SelMode::Remove);  // x 41 and 50 and 59: points 4, 5, 6
    simp.RemovePtFromSelection(pt(0));
    simp.RemovePtFromSelection(pt(0));  // no longer listed: nothing changes
    simp.RemovePtFromSelection(9999);
    std::vector<std::int32_t> want;
    for (int i = 1; i < 20; ++i)
        if (i < 4 || i > 6) want.push_back(pt(i));
    EXPECT_EQ(selected(), want);
    // Every listed point answers selected, every other one not; an add after removals appends.
    for (std::int32_t p = 1; p <= simp.Backup().NumOfPoints(); ++p)
        EXPECT_EQ(simp.IsPtSelected(p), std::count(want.begin(), want.end(), p) == 1) << p;
    drag(40, 90, 60, 110, SelMode::Add);
    want.insert(want.end(), {pt(4), pt(5), pt(6)});
    EXPECT_EQ(selected(), want);
    simp.RemovePtFromSelection(pt(2));
    want.erase(std::find(want.begin(), want.end(), pt(2)));
    EXPECT_EQ(selected(), want);
    EXPECT_TRUE(simp.IsPtSelected(pt(5)));
    EXPECT_FALSE(simp.IsPtSelected(pt(2)));
}

TEST_F(SelectTest, BackfacedAndInvisiblePointsAreNeverSelected) {
    // 0 faces the eye, 1 faces away, 2 lies behind the eye, 3 projects outside the window.
    build({{{50, 50, 0}, true}, {{60, 50, 0}, false}, {{70, 50, 200}, true}, {{50, 250, 0}, true}});
    drag(0, 0, 199, 199, SelMode::Replace, true);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{pt(0)}));
    drag(0, 0, 199, 199, SelMode::Replace, false);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{pt(0), pt(1)}));
}

TEST_F(SelectTest, TheBackfaceTestReadsTheUnreducedTrianglesPlanes) {
    build({{{50, 50, 0}, true}, {{60, 50, 0}, false}});
    // The working table's planes turned round (as a reduced mesh may leave them): the test keeps
    // the unreduced mesh's view.
    auto &working = const_cast<SimpTables &>(simp.Tables());
    for (std::size_t t = 1; t < working.Triangles.size(); ++t)
        for (double &v : working.Triangles[t].Plane) v = -v;
    drag(0, 0, 199, 199);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{pt(0)}));
}

TEST_F(SelectTest, NoDrawingSurfaceSelectsNothing) {
    build({{{50, 50, 0}}});
    simp.SetPaintableAreaDC(nullptr);
    simp.SetSelectedPoints({pt(0)});
    drag(0, 0, 199, 199);
    EXPECT_TRUE(selected().empty());
}

TEST_F(SelectTest, DrawingSkipsPointsASimplificationRemovedAndKeepsThemListed) {
    build({{{50, 50, 0}}, {{60, 60, 0}}});
    drag(0, 0, 199, 199);
    ASSERT_EQ(selected().size(), 2u);
    canvas.circles.clear();
    simp.DrawSelectedPts();
    EXPECT_EQ(canvas.circles, (std::vector<std::array<std::int32_t, 4>>{{47, 47, 53, 53}, {57, 57, 63, 63}}));
    auto &working = const_cast<SimpTables &>(simp.Tables());
    working.Points[static_cast<std::size_t>(pt(0))].Valid = false;
    working.Points[static_cast<std::size_t>(pt(1))].Pos = {70, 65, 0};  // moved: drawn where it is now
    canvas.circles.clear();
    simp.DrawSelectedPts();
    EXPECT_EQ(canvas.circles, (std::vector<std::array<std::int32_t, 4>>{{67, 62, 73, 68}}));
    EXPECT_EQ(selected().size(), 2u);
}

TEST(SelModeKeys, CtrlWinsOverShift) {
    EXPECT_EQ(SelModeFromKeys(false, false), SelMode::Replace);
    EXPECT_EQ(SelModeFromKeys(true, false), SelMode::Add);
    EXPECT_EQ(SelModeFromKeys(false, true), SelMode::Remove);
    EXPECT_EQ(SelModeFromKeys(true, true), SelMode::Add);
}

}  // namespace
}  // namespace braxel::reduction::testing
