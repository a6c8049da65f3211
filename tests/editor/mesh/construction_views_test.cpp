// The constructions drawn in the four default views of the cube world, compared pixel for pixel
// with committed pictures: the green cube's top face extruded and bevelled, and the cut tool's
// rubber line inverted over the Top view.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <algorithm>

#include "editor/mesh/mesh_fixture.h"
#include "editor/support/qt_app.h"
#include "editor/support/window_picture.h"
#include "mesh/cut_tool.h"
#include "mesh/extrude.h"
#include "ui/mesh/mesh_widgets.h"
#include "viewports/nav_camera.h"

namespace braxel::test {
namespace {

class ConstructionViews : public MeshTest {
protected:
    ConstructionViews() {
        EXPECT_TRUE(worlds->LoadWorld(fixture("views.wld")));
        green = engine::group_by_name("green");
        // The face highest up.
        double best = -1e300;
        for (std::uint32_t p : polygons_of(green)) {
            double c[3];
            engine::polygon_center(p, c);
            if (c[2] > best) best = c[2], top = p;
        }
        widgets.ViewportWindow = [this](int i) { return vv.viewport_window(i); };
        widgets.ShowPicture = [this](int i) { vv.show_picture(i); };
        commands->Cut->View = &widgets;
    }

    QApplication &app = qt_app();
    QWidget none;
    MeshWidgets widgets{&none, []() -> PolygonPanel * { return nullptr; }, []() -> MeshCommands * { return nullptr; }};
    std::uint32_t green = 0, top = 0;
};

TEST_F(ConstructionViews, ExtrudedAndBevelledTopFace) {
    select_polygons(green, {top});
    ExtrudeBevelSpinners &spins = *commands->ExtBvl;
    spins.MouseDown(0);
    for (double v : {10.0, 20.0, 30.0}) spins.Changed(0, v);
    spins.MouseUp(0);
    spins.MouseDown(1);
    for (double v : {0.9, 0.8, 0.6}) spins.Changed(1, v);
    spins.MouseUp(1);
    EXPECT_EQ(history().count(), 2);
    views.UpdateCameras();
    expect_committed_pictures(vv.windows, "extrude_bevel", "extrude_bevel_");
}

TEST_F(ConstructionViews, CutLineIsInvertedOverTheTopView) {
    select_polygons(green, polygons_of(green));
    CutTool &cut = *commands->Cut;
    cut.ButtonPressed = true;
    views.picWindow_MouseDown(0, kLeftButton, 0, 40, 200);
    views.picWindow_MouseMove(0, kLeftButton, 0, 150, 120);
    views.picWindow_MouseMove(0, kLeftButton, 0, 290, 30);
    expect_committed_pictures(vv.windows, "cut_line", "cut_line_", {0});
    views.picWindow_MouseUp(0, kLeftButton, 0, 290, 30);
}

}  // namespace
}  // namespace braxel::test
