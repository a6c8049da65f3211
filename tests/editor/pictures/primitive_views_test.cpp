// Each primitive with the New Object panel's defaults in a new world, drawn by the engine into the
// four 320 x 240 viewports in their default views, compared pixel for pixel with the committed
// pictures and at places worked out by hand from the primitives' shapes and the views.
#include <gtest/gtest.h>

#include <QImage>

#include <functional>

#include "editor/support/viewports_fixture.h"
#include "editor/support/window_picture.h"
#include "groups/new_object_panel.h"

namespace braxel {
namespace {

using test::picture_of;

struct Sink : GroupCreatedSink {
    void GroupCreated(std::uint32_t, const std::string &) override {}
};

class PrimitiveViews : public test::ViewportsTest {
protected:
    // Builds the type with the panel's defaults in a new world and draws the four views.
    void draw(NewObjType type) {
        worlds->NewWorld(true);
        colours.seed(1);
        panel.cmbNewObjType_InitialSetup();
        panel.cmbNewObjType_Click(static_cast<int>(type));
        ASSERT_NE(panel.cmdCreate_Click(), 0u);
        views.UpdateCameras();
        for (std::size_t i = 0; i < 4; ++i) pictures[i] = picture_of(vv.windows[i]);
    }
    // Whether the pixel shows the primitive (not the empty view's background at the corner).
    bool covered(int viewport, int x, int y) const {
        const QImage &p = pictures[static_cast<std::size_t>(viewport)];
        return p.pixel(x, y) != p.pixel(0, 0);
    }

    Sink sink;
    PrimitiveColours colours{1};
    PrimitiveBuilders builders{world, colours, sink};
    NewObjectPanel panel{builders, undo, status};
    std::array<QImage, 4> pictures;
};

// A place in one view, as an offset in pixels from the picture's centre (160, 120), and whether
// the primitive covers it.
struct Anchor {
    int viewport, dx, dy;
    bool covered;
};
enum { kTop = 0, kFront = 1, kPerspective = 2, kRight = 3 };

struct ViewRow {
    NewObjType type;
    const char *name;
    std::vector<Anchor> anchors;
    // Views the primitive leaves empty (seen edge-on).
    std::vector<int> empty;
};

// A new world is 1000 units in size: the axis views look from 100 000 units through one degree,
// 2 x 100 000 x tan(0.5 deg) = 1745 units across 320 pixels, 0.1833 pixels a unit. Top looks down
// with +y to the right and +x down; Front looks along -x with +y to the right and z up; Right looks
// along -y with +x to the left and z up.
std::vector<ViewRow> view_rows() {
    return {
        // 100 x 100 in the plane x = 0, facing +x: a square of 18 pixels in Front, a line seen
        // edge-on (nothing drawn) in Top and Right.
        {NewObjType::Plane, "plane",
         {{kFront, 0, 0, true}, {kFront, 7, 7, true}, {kFront, -7, -7, true}, {kFront, 12, 0, false},
          {kFront, 0, -12, false}},
         {kTop, kRight}},
        // A 100 cube: 18 pixels square in every axis view.
        {NewObjType::Box, "box",
         {{kTop, 0, 0, true}, {kTop, 7, -7, true}, {kTop, 12, 0, false}, {kFront, -7, 7, true},
          {kFront, 0, 12, false}, {kRight, 7, 7, true}, {kRight, -12, 0, false}},
         {}},
        // Radius 100: round, 18 pixels across the middle, in every axis view.
        {NewObjType::Sphere, "sphere",
         {{kTop, 0, 0, true}, {kTop, 16, 0, true}, {kTop, 0, -16, true}, {kTop, 21, 0, false},
          {kFront, -16, 0, true}, {kFront, 0, 16, true}, {kFront, 0, -21, false}, {kRight, 0, -16, true},
          {kRight, 16, 0, true}, {kRight, -21, 0, false}, {kRight, 14, 14, false}},
         {}},
        // Radius 100 on z = 0, apex at z = 200 (36.7 pixels above the centre row): a triangle
        // standing on the centre row in Front and Right; a decagon (vertices at 18.3 pixels, sides
        // at 17.4) round the apex in Top.
        {NewObjType::Cone, "cone",
         {{kFront, 0, -30, true}, {kFront, 15, -2, true}, {kFront, -15, -2, true}, {kFront, 0, -40, false},
          {kFront, 0, 4, false}, {kFront, 15, -25, false}, {kRight, 0, -30, true}, {kRight, -15, -2, true},
          {kRight, 0, -40, false}, {kRight, 0, 4, false}, {kTop, 0, 0, true}, {kTop, 0, 16, true},
          {kTop, 16, 0, true}, {kTop, -16, 0, true}, {kTop, 21, 0, false}, {kTop, 0, -21, false}},
         {}},
        // Radius 100, height 300 about the origin: a rectangle of 36.7 x 55 pixels in Front and
        // Right, a decagon in Top.
        {NewObjType::Cylinder, "cylinder",
         {{kFront, 16, 25, true}, {kFront, -16, -25, true}, {kFront, 21, 0, false}, {kFront, 0, -30, false},
          {kRight, -16, 25, true}, {kRight, 16, -25, true}, {kRight, -21, 0, false}, {kRight, 0, 30, false},
          {kTop, 0, 0, true}, {kTop, 16, 0, true}, {kTop, 0, -16, true}, {kTop, 21, 0, false}},
         {}},
        // Ring radius 200 in the x-z plane, tube radius 60: in Right an annulus from the hole's
        // radius 140 (sides at 133, 24.4 pixels) to 260 (sides at 247, 45.3 pixels); in Top and
        // Front a band 120 units wide (22 pixels) and 520 long (95 pixels) along x or z.
        {NewObjType::Torus, "torus",
         {{kRight, 0, 0, false}, {kRight, 20, 0, false}, {kRight, 0, -20, false}, {kRight, 35, 0, true},
          {kRight, -35, 0, true}, {kRight, 0, 35, true}, {kRight, 0, -35, true}, {kRight, 50, 0, false},
          {kRight, 0, 50, false}, {kTop, 0, 0, true}, {kTop, 8, 40, true}, {kTop, -8, -40, true},
          {kTop, 15, 0, false}, {kTop, 0, 50, false}, {kFront, 0, 0, true}, {kFront, 8, -40, true},
          {kFront, -8, 40, true}, {kFront, -15, 0, false}, {kFront, 0, -50, false}},
         {}},
    };
}

TEST_F(PrimitiveViews, EachPrimitiveShowsItsShapeWhereTheDefaultViewsPutIt) {
    const char *const names[4] = {"Top", "Front", "Perspective", "Right"};
    for (const ViewRow &row : view_rows()) {
        SCOPED_TRACE(row.name);
        draw(row.type);
        for (const Anchor &a : row.anchors)
            EXPECT_EQ(covered(a.viewport, 160 + a.dx, 120 + a.dy), a.covered)
                << names[a.viewport] << " at (" << a.dx << ", " << a.dy << ")";
        for (int v : row.empty) {
            const QImage &p = pictures[static_cast<std::size_t>(v)];
            int drawn = 0;
            for (int y = 0; y < p.height(); ++y)
                for (int x = 0; x < p.width(); ++x) drawn += p.pixel(x, y) != p.pixel(0, 0);
            EXPECT_EQ(drawn, 0) << names[v] << " sees the primitive edge-on";
        }
        test::expect_committed_pictures(vv.windows, std::string("primitives/") + row.name,
                                        std::string("primitive_") + row.name + "_");
    }
}

}  // namespace
}  // namespace braxel
