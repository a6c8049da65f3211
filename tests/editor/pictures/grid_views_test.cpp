// The four default views with their construction grids (density 40), compared pixel for pixel
// with committed pictures; with the grids hidden they equal the pictures without grids.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "editor/support/viewports_fixture.h"
#include "editor/support/window_picture.h"
#include "grid/grid.h"

namespace braxel {
namespace {

class GridViews : public test::ViewportsTest {
protected:
    GridViews() {
        pens = {vxp::create_pen(vxp::make_colour(122, 122, 122), 1), vxp::create_pen(0, 1),
                vxp::create_pen(vxp::make_colour(0, 255, 0), 2), vxp::create_pen(vxp::make_colour(255, 255, 255), 1)};
        for (int i = 0; i < 4; ++i)
            grids[static_cast<std::size_t>(i)] = std::make_unique<Grid>(views, view, pens, 40, i);
        EXPECT_TRUE(worlds->LoadWorld(fixture("views.wld")));
    }
    ~GridViews() override {
        for (auto &g : grids) g.reset();
        for (auto pen : {pens.lines, pens.axes, pens.marker, pens.cross}) vxp::delete_object(pen);
    }
    void expect_pictures(const std::string &folder, const std::string &prefix) {
        test::expect_committed_pictures(vv.windows, folder, prefix);
    }
    GridPens pens;
};

TEST_F(GridViews, DefaultViewsWithGridsMatchTheCommittedPictures) {
    views.UpdateCameras();
    expect_pictures("grids", "grid_");
}

TEST_F(GridViews, HiddenGridsLeaveThePicturesAsWithoutGrids) {
    for (auto &g : grids) g->GridOff = true;
    views.UpdateCameras();
    expect_pictures("viewports", "gridoff_");
}

}  // namespace
}  // namespace braxel
