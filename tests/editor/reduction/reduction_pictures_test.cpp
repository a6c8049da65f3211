// The reducer's inspection drawings over the top view of a sheet of triangles, through the
// editor's canvas, compared pixel for pixel with committed pictures: the constrained edges, the
// edge picked next with its target, and the neighbourhoods of a point, an edge and a triangle.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/support/viewports_fixture.h"
#include "editor/support/window_picture.h"
#include "engine/world_calls.h"
#include "host/drawing_pens.h"
#include "reduction/reduction_canvas.h"

namespace braxel {
namespace {

using reduction::Corner;
using reduction::Pos3;

// An 8 x 8 sheet of triangles in the top view, facing up, in two colours split down x = 0, with a
// bump the quadrics see (the top view does not).
struct SheetTri {
    Pos3 p[3];
    // Either 255 or 0; the blue part is drawn as 255 - red, so this one number sets both halves'
    // colours apart.
    int red;
};

// Builds 64 cells of two triangles, 128 in all, spanning -160 to 160 in x and y. Neighbouring
// cells compute a shared corner from the same i and j, so its coordinates agree bit for bit.
std::vector<SheetTri> sheet() {
    std::vector<SheetTri> out;
    const double s = 40;
    auto at = [&](int i, int j) { return Pos3{-160 + i * s, -160 + j * s, 300 + 12 * std::sin(i * 0.9) * std::cos(j * 0.7)}; };
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            // Column 4 begins at x = -160 + 4 * 40 = 0, so the colour changes exactly along a line
            // of cell edges and no triangle straddles it.
            const int red = i < 4 ? 255 : 0;
            // Both triangles share the diagonal from (i, j + 1) to (i + 1, j) and run the same way
            // round, so the whole sheet faces one side.
            out.push_back({{at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}, red});
            out.push_back({{at(i, j + 1), at(i + 1, j), at(i, j)}, red});
        }
    return out;
}

// Holds the same sheet twice: as engine polygons, which the viewport renders, and as the reducer's
// input in `source`. The reducer's drawings are laid over the rendered sheet from the paint
// callback, so a picture shows both.
class ReductionPictures : public test::ViewportsTest {
protected:
    ReductionPictures() {
        EXPECT_TRUE(worlds->LoadWorld(fixture("views.wld")));
        // The sheet lies above the cubes, between them and the top view's eye.
        std::uint32_t group = engine::group_create("sheet");
        for (const SheetTri &t : sheet()) {
            std::uint32_t poly = engine::polygon_create();
            for (const Pos3 &p : t.p) engine::polygon_add_point(poly, std::array<double, 6>{p[0], p[1], p[2], 0, 0, 100}.data());
            engine::polygon_set_color_fill(poly, t.red, 160, 255 - t.red);
            engine::polygon_set_group(poly, group);
            engine::add_polygon(poly);
            // The plane is read back from the engine once the points are in, so the reducer works
            // with the engine's own plane for the triangle.
            double plane[4] = {0, 0, 0, 0};
            engine::polygon_plane(poly, plane);
            reduction::SimpPolygonIn in;
            Corner *c[3] = {&in.Pt1, &in.Pt2, &in.Pt3};
            for (int k = 0; k < 3; ++k) *c[k] = {t.p[k][0], t.p[k][1], t.p[k][2], 0, 0, 1, 0, 0, 1};
            in.Plane = {plane[0], plane[1], plane[2], plane[3]};
            in.Intensity = 1;
            in.Clr = {t.red, 160, 255 - t.red};
            source.polys.push_back(in);
        }
        // The order matters, since the canvas finds a pen by its position: Yellow2 is the fifth.
        pens = {vxp::create_pen(vxp::make_colour(255, 0, 0), 2), vxp::create_pen(vxp::make_colour(0, 255, 0), 2),
                vxp::create_pen(vxp::make_colour(0, 0, 255), 1), vxp::create_pen(vxp::make_colour(0, 0, 255), 2),
                vxp::create_pen(vxp::make_colour(255, 255, 0), 2)};
        canvas = std::make_unique<ReductionCanvas>(pens, [this] { return world.WorldLoaded; });
        simp.SetPaintableAreaDC(canvas.get());
        // Runs on each overlay paint but acts only for viewport 0 and once a test has set `draw`.
        // The device context is taken afresh every time, and the camera is made current before
        // anything is drawn.
        painted = views.PaintOverlays.subscribe([this](int index) {
            if (index != 0 || !draw) return;
            canvas->RenderDC = views.RenderDC;
            engine::camera_set_current(views.ViewportCams[0].lngSceneCamera, vv.windows[0]);
            draw();
        });
    }
    ~ReductionPictures() override {
        // The subscription goes first because its callback uses the canvas; the pens go last
        // because the canvas draws with them.
        painted.reset();
        canvas.reset();
        for (std::uint32_t p : pens) vxp::delete_object(p);
    }

    // The sheet taken in and started afresh: marks, costs and the first pick, no collapse.
    void start(bool colours) {
        simp.SetMeshSource(&source);
        // Asking for as many triangles as the source holds, 128, leaves nothing to remove.
        simp.Reduce(static_cast<std::int32_t>(source.polys.size()), 1, false, nullptr, nullptr, false, false, colours);
    }

    void expect_picture(const std::string &folder) {
        views.UpdateCameras();
        test::expect_committed_pictures(vv.windows, folder, folder + "_", {0});
    }

    // Serves the sheet to the reducer, whatever group it asks for. Triangles are numbered from 1,
    // so number 20 is polys[19]; a number outside 1 to 128 makes at() throw.
    struct Source : reduction::SimpMeshSource {
        std::vector<reduction::SimpPolygonIn> polys;
        Pos3 CentreOfMass(std::int32_t) override { return {0, 0, 300}; }
        std::int32_t PolygonCount(std::int32_t) override { return static_cast<std::int32_t>(polys.size()); }
        reduction::SimpPolygonIn Polygon(std::int32_t, std::int32_t i) override { return polys.at(static_cast<std::size_t>(i - 1)); }
    } source;
    reduction::ReducerView simp;
    std::array<std::uint32_t, 5> pens{};
    std::unique_ptr<ReductionCanvas> canvas;
    std::function<void()> draw;
    Subscription painted;
};

TEST_F(ReductionPictures, ConstrainedEdgesAreBlue) {
    start(true);
    draw = [this] { simp.DrawAllBorderEdges(); };
    expect_picture("reduction_constrained");
}

TEST_F(ReductionPictures, ThePickedEdgeIsRedWithItsTargetInYellow) {
    start(false);
    // Without a picked edge the picture would have nothing to show, so the test stops here.
    ASSERT_GT(simp.MinCostEdge(), 0);
    draw = [this] { simp.DisplayMinCostEdge(); };
    expect_picture("reduction_picked");
}

TEST_F(ReductionPictures, NeighbourhoodsOfAPointAnEdgeAndATriangle) {
    start(false);
    draw = [this] {
        // The joined sheet has 81 points, 208 edges and 128 triangles, so 31, 150 and 20 each lie
        // within their range.
        simp.DisplayPtAssEdgsAndAssTris(31);
        simp.DisplayEdgeAndAssTris(150);
        simp.DisplayTriAndAssEdges(20);
    };
    expect_picture("reduction_neighbourhoods");
}

}  // namespace
}  // namespace braxel

namespace braxel {
namespace {

TEST(ReductionCanvasPens, EveryShapePutsThePenItReplacedBack) {
    vxp::gdi_id dc = vxp::create_compatible_dc(0);
    vxp::gdi_id bitmap = vxp::create_bitmap(40, 40, 16);
    vxp::gdi_id old_bitmap = vxp::select_object(dc, bitmap);
    vxp::gdi_id mine = vxp::create_pen(vxp::make_colour(1, 2, 3), 1);
    vxp::gdi_id original = vxp::select_object(dc, mine);
    std::array<std::uint32_t, 5> pens{};
    // Each pen has its own red value, 10 * i, so a pixel's colour tells which pen drew it.
    for (int i = 0; i < 5; ++i) pens[static_cast<std::size_t>(i)] = vxp::create_pen(vxp::make_colour(10 * i, 0, 0), 2);
    bool loaded = false;
    ReductionCanvas canvas(pens, [&loaded] { return loaded; });
    canvas.RenderDC = dc;
    EXPECT_EQ(canvas.SelectPen(reduction::SimpPen::Yellow2), mine);
    canvas.Ellipse(5, 5, 15, 15);
    canvas.SelectBack(mine);
    // Selecting a pen returns the one it replaces, so getting `mine` back shows it was already in
    // place.
    EXPECT_EQ(vxp::select_object(dc, mine), mine);  // the original pen is in again
    // The ellipse's box runs from 5 to 15, so (10, 5) is the top of its outline; red 40 is pen 4.
    EXPECT_EQ(vxp::get_pixel(dc, 10, 5), vxp::make_colour(40, 0, 0));
    EXPECT_FALSE(canvas.WorldLoaded());
    // The canvas must ask the function at each call: a value kept from construction would still be
    // false.
    loaded = true;
    EXPECT_TRUE(canvas.WorldLoaded());
    // The first pen and bitmap go back in before the deletions, as GDI objects should not be
    // deleted while selected into a context.
    vxp::select_object(dc, original);
    vxp::select_object(dc, old_bitmap);
    for (std::uint32_t p : pens) vxp::delete_object(p);
    vxp::delete_object(mine);
    vxp::delete_dc(dc);
    vxp::delete_object(bitmap);
}

}  // namespace
}  // namespace braxel
