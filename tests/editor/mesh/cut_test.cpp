// The cut tool against the real engine, driven through the viewports' mouse handlers: the rows and
// halves of a cut in each default view, what the halves carry over, the lines that cut nothing,
// the vertex and off-view cases, the record, and when the tool takes the button.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "editor/mesh/mesh_fixture.h"
#include "locale/locale_resources.h"
#include "mesh/cut_tool.h"
#include "tools/key_shortcuts.h"
#include "tools/toolbar_clicks.h"
#include "tools/tools_install.h"
#include "tools/zoom_extents.h"
#include "mesh/polygon_records.h"
#include "viewports/nav_camera.h"

namespace braxel::test {
namespace {

using Vec = std::array<double, 3>;
using Pixel = std::array<double, 2>;

Vec xyz_of(std::uint32_t point) {
    Vec p{};
    engine::point_xyz(point, p.data());
    return p;
}

struct LineRecorder : CutToolView {
    void invert_line(int viewport, int x0, int y0, int x1, int y1) override {
        lines.push_back({viewport, x0, y0, x1, y1});
    }
    void set_cut_button(bool pressed) override { button.push_back(pressed); }
    std::vector<std::array<int, 5>> lines;
    std::vector<bool> button;
};

class CutTest : public MeshTest {
protected:
    CutTest() {
        cut = commands->Cut;
        cut->View = &shown_line;
        cut->ButtonPressed = true;
        G = group("G");
    }

    void focus(int viewport) {
        views.PicBoxFocused = viewport;
        engine::camera_set_current(views.ViewportCams[static_cast<std::size_t>(viewport)].lngSceneCamera,
                                   vv.viewport_window(viewport));
    }
    Pixel pixel_of(const Vec &p) {
        int px[2] = {0, 0};
        engine::point_3d_to_2d(p.data(), px);
        return {static_cast<double>(px[0]), static_cast<double>(px[1])};
    }
    // A square about the origin facing the viewport best (the axis plane whose picture is
    // largest), points in its own order, sized to show about 120 pixels across.
    std::uint32_t facing_square(int viewport) {
        focus(viewport);
        auto planes = [](double h) {
            return std::array<std::vector<Pt>, 3>{
                std::vector<Pt>{{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}},
                std::vector<Pt>{{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}},
                std::vector<Pt>{{0, -h, -h}, {0, -h, h}, {0, h, h}, {0, h, -h}},
            };
        };
        auto area = [&](const std::vector<Pt> &q) {
            Pixel a = pixel_of(q[0]), b = pixel_of(q[1]), c = pixel_of(q[2]);
            return std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
        };
        double h = 1;
        std::size_t chosen = 0;
        for (int i = 0; i < 60; ++i, h *= 1.25) {
            std::array<std::vector<Pt>, 3> p = planes(h);
            double best = -1;
            for (std::size_t k = 0; k < 3; ++k)
                if (double a = area(p[k]); a > best) best = a, chosen = k;
            if (best > 120.0 * 120.0) break;
        }
        return polygon(G, planes(h)[chosen]);
    }
    // The pixel a fraction along the picture of the polygon's edge from its point k to k + 1.
    Pixel along(std::uint32_t polygon, std::size_t k, double f) {
        std::vector<std::uint32_t> pts = points_of(polygon);
        Pixel a = pixel_of(xyz_of(pts[k])), b = pixel_of(xyz_of(pts[(k + 1) % pts.size()]));
        return {a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1])};
    }
    // A line beyond two pixels: from a bit before the first to a bit after the second.
    void drag_line(int viewport, Pixel from, Pixel to, double beyond = 0.25) {
        Pixel s{from[0] - beyond * (to[0] - from[0]), from[1] - beyond * (to[1] - from[1])};
        Pixel e{to[0] + beyond * (to[0] - from[0]), to[1] + beyond * (to[1] - from[1])};
        drag_exact(viewport, s, e);
    }
    void drag_exact(int viewport, Pixel s, Pixel e) {
        views.picWindow_MouseDown(viewport, kLeftButton, 0, static_cast<float>(s[0]), static_cast<float>(s[1]));
        views.picWindow_MouseMove(viewport, kLeftButton, 0, static_cast<float>((s[0] + e[0]) / 2), static_cast<float>((s[1] + e[1]) / 2));
        views.picWindow_MouseMove(viewport, kLeftButton, 0, static_cast<float>(e[0]), static_cast<float>(e[1]));
        views.picWindow_MouseUp(viewport, kLeftButton, 0, static_cast<float>(e[0]), static_cast<float>(e[1]));
    }
    std::vector<Vec> positions(std::uint32_t polygon) {
        std::vector<Vec> out;
        for (std::uint32_t pt : points_of(polygon)) out.push_back(xyz_of(pt));
        return out;
    }
    int records() { return doc.undo_stack()->count(); }

    CutTool *cut = nullptr;
    LineRecorder shown_line;
    std::uint32_t G = 0;
};

// A quad cut across its edges 1-2 and 3-4 in each default view: rows P1, X12, P2, P3, X34, P4.
TEST_F(CutTest, QuadCutAcrossTwoEdgesInEachView) {
    for (int viewport = 0; viewport < 4; ++viewport) {
        SCOPED_TRACE(viewport);
        history().Reset();
        std::uint32_t quad = facing_square(viewport);
        engine::polygon_set_color_fill(quad, 9, 8, 7);
        select_polygons(G, {quad});
        std::vector<Vec> p = positions(quad);
        drag_line(viewport, along(quad, 0, 0.5), along(quad, 2, 0.5));

        ASSERT_EQ(cut->CutPtsBuffer.size(), 6u);
        EXPECT_EQ(cut->FirstCutIdx, 2);
        EXPECT_EQ(cut->SecondCutIdx, 5);
        ASSERT_EQ(cut->CutNewPolsArray.size(), 2u);
        std::uint32_t one = cut->CutNewPolsArray[0], two = cut->CutNewPolsArray[1];
        std::vector<Vec> h1 = positions(one), h2 = positions(two);
        ASSERT_EQ(h1.size(), 4u);
        ASSERT_EQ(h2.size(), 4u);
        Vec x12 = h1[1], x34 = h1[2];
        EXPECT_EQ(h1[0], p[0]);
        EXPECT_EQ(h1[3], p[3]);
        EXPECT_EQ(h2, (std::vector<Vec>{x12, p[1], p[2], x34}));
        // The crossings lie on their edges, about halfway (whole pixels of about 120 a side).
        double side = std::fabs(p[1][0] - p[0][0]) + std::fabs(p[1][1] - p[0][1]) + std::fabs(p[1][2] - p[0][2]);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(x12[a], (p[0][a] + p[1][a]) / 2, side * 0.03);
            EXPECT_NEAR(x34[a], (p[2][a] + p[3][a]) / 2, side * 0.03);
        }
        for (std::uint32_t half : {one, two}) {
            EXPECT_EQ(engine::polygon_name(half), "Cut_Poly");
            EXPECT_EQ(engine::polygon_group(half), G);
            int r = 0, g = 0, b = 0;
            engine::polygon_color(half, r, g, b);
            EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{9, 8, 7}));
        }
        EXPECT_EQ(doc.selection().SelPolsArray.items(), (std::vector<std::uint32_t>{one, two}));
        EXPECT_EQ(engine::polygon_group(quad), 0u);
        EXPECT_EQ(engine::polygon_is_disabled(quad), 1);
        ASSERT_EQ(records(), 1);
        EXPECT_EQ(history().at(1)->ActionType, kActionCutPols);

        undo_last();
        EXPECT_EQ(engine::polygon_group(quad), G);
        EXPECT_EQ(engine::polygon_group(one), 0u);
        EXPECT_EQ(doc.selection().SelPolsArray.items(), std::vector<std::uint32_t>{quad});
        redo_last();
        EXPECT_EQ(engine::polygon_group(quad), 0u);
        EXPECT_EQ(engine::polygon_group(two), G);
        EXPECT_EQ(doc.selection().SelPolsArray.items(), (std::vector<std::uint32_t>{one, two}));
        // Undone, then another edit: the halves are destroyed, the quad never.
        undo_last();
        push_other();
        EXPECT_EQ(engine::is_polygon(one), 0);
        EXPECT_EQ(engine::is_polygon(quad), 1);
        engine::polygon_set_group(quad, 0);
        engine::polygon_disable(quad);
    }
    EXPECT_EQ(log_text().find("Unexpected error"), std::string::npos) << log_text();
}

// The designer's path: a new world, the template dialog's Ok (which frames the still empty world),
// a square, a line across it in Top: the square is cut.
TEST_F(CutTest, ALineAcrossASquareInTopCutsItInANewWorld) {
    worlds->NewWorld(true);
    ZoomExtents(views, world).ZoomExtentAll();
    G = group("G");
    std::uint32_t quad = polygon(G, {{-50, -50, 0}, {-50, 50, 0}, {50, 50, 0}, {50, -50, 0}});
    select_polygons(G, {quad});
    focus(0);
    drag_line(0, along(quad, 0, 0.5), along(quad, 2, 0.5));
    EXPECT_EQ(cut->CutNewPolsArray.size(), 2u);
    EXPECT_EQ(records(), 1);
}

// Lines that cut nothing: no record, no change, the selection kept.
TEST_F(CutTest, LinesThatCutNothing) {
    std::uint32_t quad = facing_square(0);
    select_polygons(G, {quad});
    Pixel mid0 = along(quad, 0, 0.5), mid2 = along(quad, 2, 0.5);
    Pixel centre{(mid0[0] + mid2[0]) / 2, (mid0[1] + mid2[1]) / 2};
    struct Case {
        const char *name;
        Pixel s, e;
    } cases[] = {
        {"one pixel", centre, centre},
        {"ends inside", mid0, centre},
        {"wholly inside", {centre[0] - 1, centre[1]}, {centre[0] + 1, centre[1]}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pixel s = c.s, e = c.e;
        if (std::string(c.name) == "ends inside") {
            s = {mid0[0] - (centre[0] - mid0[0]), mid0[1] - (centre[1] - mid0[1])};
        }
        drag_exact(0, s, e);
        EXPECT_EQ(records(), 0);
        EXPECT_TRUE(cut->CutNewPolsArray.empty());
        EXPECT_EQ(engine::polygon_group(quad), G);
        EXPECT_EQ(doc.selection().SelPolsArray.items(), std::vector<std::uint32_t>{quad});
    }
}

TEST_F(CutTest, TriangleGivesHalvesOfThreeAndFourPoints) {
    focus(0);
    std::uint32_t quad = facing_square(0);
    // A triangle of three of the square's corners, in its order.
    std::vector<Vec> q = positions(quad);
    engine::polygon_set_group(quad, 0);
    std::uint32_t tri = polygon(G, {q[0], q[1], q[2]});
    select_polygons(G, {tri});
    drag_line(0, along(tri, 0, 0.5), along(tri, 1, 0.5));
    ASSERT_EQ(cut->CutNewPolsArray.size(), 2u);
    EXPECT_EQ(points_of(cut->CutNewPolsArray[0]).size() + points_of(cut->CutNewPolsArray[1]).size(), 7u);
}

TEST_F(CutTest, OnlyTheCrossedPolygonOfThreeIsReplaced) {
    std::uint32_t quad = facing_square(0);
    std::vector<Vec> q = positions(quad);
    // Two more squares beside it across the line's path (along its edge 1-2).
    auto shifted = [&](double by) {
        std::vector<Pt> pts;
        for (const Vec &v : q) pts.push_back(v);
        for (Pt &p : pts)
            for (std::size_t a = 0; a < 3; ++a)
                if (q[0][a] != q[1][a]) p[a] += by * std::fabs(q[1][a] - q[0][a]);
        return polygon(G, pts);
    };
    std::uint32_t left = shifted(-2), right = shifted(2);
    select_polygons(G, {left, quad, right});
    drag_line(0, along(quad, 0, 0.5), along(quad, 2, 0.5), 0.1);
    ASSERT_EQ(cut->CutPolsArray, std::vector<std::uint32_t>{quad});
    EXPECT_EQ(doc.selection().SelPolsArray.items(), cut->CutNewPolsArray);
    EXPECT_EQ(engine::polygon_group(left), G);
    EXPECT_EQ(engine::polygon_group(right), G);
}

// The halves keep the surface settings; each new point takes the bitmap coordinates, brightness
// and normal interpolated along its edge.
TEST_F(CutTest, HalvesCarryTheSurfaceAndInterpolatedPoints) {
    std::uint32_t quad = facing_square(0);
    engine::polygon_set_rotated(quad, 1);
    engine::polygon_set_light_diminution(quad, 30);
    engine::polygon_set_translucent(quad, 66);
    std::vector<std::uint32_t> pts = points_of(quad);
    const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const double brightness[4] = {20, 60, 80, 40};
    const Vec normals[4] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (std::size_t k = 0; k < 4; ++k) {
        engine::point_set_bitmap_xy(pts[k], quad, uv[k]);
        engine::point_set_brightness(pts[k], brightness[k]);
        engine::point_set_normal(pts[k], normals[k].data());
    }
    select_polygons(G, {quad});
    drag_line(0, along(quad, 0, 0.5), along(quad, 2, 0.5));
    ASSERT_EQ(cut->CutNewPolsArray.size(), 2u);
    for (std::uint32_t half : cut->CutNewPolsArray) {
        EXPECT_EQ(engine::polygon_is_rotated(half), 1);
        EXPECT_EQ(engine::polygon_light_diminution(half), 30);
        EXPECT_EQ(engine::polygon_translucent(half) & 0xFF, 66);
    }
    std::vector<std::uint32_t> h = points_of(cut->CutNewPolsArray[0]);
    // h: P1, X12, X34, P4.
    double got[2];
    engine::point_bitmap_xy(h[1], got);
    EXPECT_NEAR(got[0], 0.5, 0.05);
    EXPECT_NEAR(got[1], 0, 1e-12);
    EXPECT_NEAR(engine::point_brightness(h[1]), 40, 2);
    EXPECT_NEAR(engine::point_brightness(h[0]), 20, 1e-9);
    Vec n{};
    engine::point_normal(h[1], n.data());
    EXPECT_NEAR(n[0], 0, 1e-12);
    // Half of each of the two normals, which the engine keeps at unit length.
    EXPECT_NEAR(n[1], std::sqrt(0.5), 0.05);
    EXPECT_NEAR(n[2], std::sqrt(0.5), 0.05);
}

// A line across two neighbouring quads cuts both: four halves, in selection order.
TEST_F(CutTest, LineAcrossTwoQuadsCutsBoth) {
    std::uint32_t square = facing_square(0);
    std::vector<Vec> q = positions(square);
    engine::polygon_set_group(square, 0);
    auto mid = [](const Vec &a, const Vec &b) { return Pt{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; };
    // The square's two halves across its edges 1-2 and 3-0, in its own order.
    std::uint32_t one = polygon(G, {q[0], q[1], mid(q[1], q[2]), mid(q[3], q[0])});
    std::uint32_t two = polygon(G, {mid(q[3], q[0]), mid(q[1], q[2]), q[2], q[3]});
    select_polygons(G, {one, two});
    drag_line(0, along(one, 0, 0.5), along(two, 2, 0.5), 0.1);
    EXPECT_EQ(cut->CutPolsArray, (std::vector<std::uint32_t>{one, two}));
    EXPECT_EQ(cut->CutNewPolsArray.size(), 4u);
    EXPECT_EQ(doc.selection().SelPolsArray.items(), cut->CutNewPolsArray);
}

// A line through two opposite corners: each corner counts once, so the halves are two triangles.
TEST_F(CutTest, CornerCrossingCountsOnce) {
    std::uint32_t quad = facing_square(0);
    select_polygons(G, {quad});
    drag_line(0, along(quad, 0, 0), along(quad, 2, 0));
    ASSERT_EQ(cut->CutNewPolsArray.size(), 2u);
    EXPECT_EQ(points_of(cut->CutNewPolsArray[0]).size(), 3u);
    EXPECT_EQ(points_of(cut->CutNewPolsArray[1]).size(), 3u);
}

// A polygon wholly outside the view has no crossings, whatever the line.
TEST_F(CutTest, PolygonOutsideTheViewIsNotCut) {
    focus(0);
    std::uint32_t quad = facing_square(0);
    std::vector<Vec> q = positions(quad);
    engine::polygon_set_group(quad, 0);
    std::vector<Pt> far;
    for (const Vec &v : q) far.push_back({v[0] + 1e6, v[1] + 1e6, v[2]});
    std::uint32_t off = polygon(G, far);
    select_polygons(G, {off});
    drag_exact(0, {0, 100}, {100, 0});
    EXPECT_TRUE(cut->CutNewPolsArray.empty());
    EXPECT_EQ(records(), 0);
}

// The tool takes the left button only with its button pressed in the polygon sub-mode; the rubber
// line is drawn over the focused viewport.
TEST_F(CutTest, ToolTakesTheLeftButtonOnlyInThePolygonSubMode) {
    std::uint32_t quad = facing_square(0);
    select_polygons(G, {quad});
    Pixel a = along(quad, 0, 0.5), b = along(quad, 2, 0.5);
    struct Case {
        const char *name;
        bool pressed;
        int sub_mode;  // message number
        int button;
        bool cuts;
    } cases[] = {
        {"button up", false, 10, kLeftButton, false},
        {"point sub-mode", true, 6, kLeftButton, false},
        {"right button", true, 10, kRightButton, false},
        {"pressed, polygons, left", true, 10, kLeftButton, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shown_line.lines.clear();
        history().Reset();
        select_polygons(G, {quad});
        cut->ButtonPressed = c.pressed;
        edit_mode(message(c.sub_mode));
        float ax = static_cast<float>(a[0] - (b[0] - a[0]) / 4), ay = static_cast<float>(a[1] - (b[1] - a[1]) / 4);
        float bx = static_cast<float>(b[0] + (b[0] - a[0]) / 4), by = static_cast<float>(b[1] + (b[1] - a[1]) / 4);
        views.picWindow_MouseDown(0, c.button, 0, ax, ay);
        views.picWindow_MouseMove(0, c.button, 0, bx, by);
        views.picWindow_MouseUp(0, c.button, 0, bx, by);
        bool cut_recorded = false;
        for (std::int32_t i = 1; i <= history().count(); ++i) cut_recorded |= history().at(i)->ActionType == kActionCutPols;
        EXPECT_EQ(cut_recorded, c.cuts);
        EXPECT_EQ(!shown_line.lines.empty(), c.cuts);
        EXPECT_EQ(engine::polygon_group(quad), c.cuts ? 0u : G);
    }
}

}  // namespace
}  // namespace braxel::test

namespace braxel::test {
namespace {

// With the tools installed before the mesh, as the main window installs them: any key in a
// viewport and any click on the main toolbar release the Cut button (the button shows it).
class CutButtonTest : public GroupEditsTest {
protected:
    CutButtonTest() {
        ctx.provide(grids);
        install_tools(ctx);
        install_mesh(ctx);
        cut = ctx.part<MeshCommands>()->Cut;
        cut->View = &shown;
    }
    CutTool *cut = nullptr;
    LineRecorder shown;
};

TEST_F(CutButtonTest, AnyKeyOrToolbarClickReleasesTheButton) {
    KeyShortcuts *keys = ctx.part<KeyShortcuts>();
    ToolbarClicks *clicks = ctx.part<ToolbarClicks>();
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(clicks, nullptr);
    struct Case {
        const char *name;
        std::function<void()> act;
    } cases[] = {
        {"a letter", [&] { keys->Form_KeyDown('Q', 0); }},
        {"Escape with Shift", [&] { keys->Form_KeyDown(27, 1); }},
        {"the Move button", [&] { clicks->Toolbar1_ButtonClick("Move"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cut->tlbrCut_ButtonClick(true);
        shown.button.clear();
        c.act();
        EXPECT_FALSE(cut->ButtonPressed);
        EXPECT_EQ(shown.button, std::vector<bool>{false});
        // Released, a key does not touch the button again.
        keys->Form_KeyDown('Q', 0);
        EXPECT_EQ(shown.button.size(), 1u);
    }
}

}  // namespace
}  // namespace braxel::test
