// The deform part's pictures, offscreen: the box of 10 x 4 x 2 quads bent a quarter turn along X
// and the same box displaced by a gradient, in the four default views (compared pixel for pixel
// with committed pictures), and the five dialogs at their designed twips (kept in the test output).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>

#include <cmath>
#include <filesystem>

#include "../deform/deform_shapes.h"
#include "deform/bend_dialog.h"
#include "deform/displace_dialog.h"
#include "editor/support/qt_app.h"
#include "editor/support/viewports_fixture.h"
#include "editor/support/window_picture.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "gizmo/edit_state.h"
#include "host/selection_state.h"
#include "ui/deform/deform_dialogs.h"

namespace braxel {
namespace {

using maths::Vec3;

// Each test gets a fresh box centred on the origin, 100 x 40 x 20 units, already selected. The
// picture tests move its points in place with each_point and redraw the views; the dialog test
// only opens windows over it and checks that it is unchanged.
class DeformViews : public test::ViewportsTest {
protected:
    DeformViews() {
        test::qt_app();
        // The views of the four-cube world look at the origin; its cubes make way for the box.
        EXPECT_TRUE(worlds->LoadWorld(fixture("views.wld")));
        // A lookup result of 0 means no group has that name, and such a name is skipped without
        // failing.
        for (const char *name : {"red", "green", "blue"})
            if (std::uint32_t g = engine::group_by_name(name)) engine::group_delete_members(g);
        box = engine::group_create("box");
        engine::group_set_father(box, world.RootGroup);
        // Each polygon gets its own copies of its corner points, so neighbouring quads meet by
        // equal coordinates.
        auto add = [this](const std::vector<std::array<double, 3>> &q) {
            std::uint32_t p = engine::polygon_create();
            engine::polygon_set_group(p, box);
            engine::polygon_set_color_fill(p, 200, 120, 40);
            for (const auto &v : q) engine::polygon_add_point(p, std::array<double, 6>{v[0], v[1], v[2], 0, 0, 100}.data());
            engine::add_polygon(p);
        };
        // Arguments are the fixed axis, its coordinate, the start on the two other axes, the quad
        // counts along them and the quad size. Here Z is fixed at -10, X runs from -50 in 10 steps
        // of 10 to 50, and Y from -20 in 4 steps to 20.
        test::face(add, 2, -10, -50, -20, 10, 4, 10);
        test::face(add, 2, 10, -50, -20, 10, 4, 10);
        test::face(add, 1, -20, -50, -10, 10, 2, 10);
        test::face(add, 1, 20, -50, -10, 10, 2, 10);
        test::face(add, 0, -50, -20, -10, 4, 2, 10);
        test::face(add, 0, 50, -20, -10, 4, 2, 10);
        const double origin[3] = {0, 0, 0};
        engine::group_set_rotate_reference_point(box, origin);
        // Set after the selection member was built from world, and still seen through it: the last
        // test reads the box's handle back from selection.
        world.CurrSelEntityType = kEntityGroup;
        world.CurrSelEntityHandle = box;
    }
    // Applies f to every point of the box and writes the result back. A corner is visited once for
    // each polygon that has it, so f must depend on the position alone or the faces would come
    // apart.
    template <class F>
    void each_point(F f) {
        for (std::uint32_t p = engine::group_first_polygon(box); p; p = engine::group_next_polygon(box, p))
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
                Vec3 v{};
                engine::point_xyz(pt, v.data());
                f(v);
                engine::point_set_xyz(pt, v.data());
            }
        // A second pass, so that each polygon is checked only after all points have moved; the
        // result is not used.
        for (std::uint32_t p = engine::group_first_polygon(box); p; p = engine::group_next_polygon(box, p))
            engine::polygon_is_valid(p);
    }
    void save(QWidget &w, const std::string &name) {
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
        EXPECT_TRUE(w.grab().save(QString::fromStdString(std::string(TEST_OUTPUT_DIR) + "/" + name + ".png")));
    }

    std::uint32_t box = 0;
    // Declaration order matters from here on: each object is built from ones declared above it.
    SelectionState selection{world};
    EditState sel{selection};
    int tool = 1;
    TransformWorld tw{sel, markers.CameraGrps, markers.LightGrps, tool};
    DeformWorld dw{tw, selection, world.WorldLoaded};
};

TEST_F(DeformViews, TheBoxBentAQuarterTurnAlongX) {
    // An arc's length is radius times angle, so bending the 100 units of X through pi / 2 needs a
    // radius of 100 / (pi / 2), about 63.7.
    const double pi = 3.14159265358979, rho = 100 / (pi / 2);
    each_point([&](Vec3 &v) { v = BendPoint(v, {0, 0, 0}, 0, rho, 1, 0); });
    views.UpdateCameras();
    test::expect_committed_pictures(vv.windows, "deform_bend", "deform_bend_");
}

TEST_F(DeformViews, TheBoxDisplacedByAGradient) {
    const std::string file = std::string(TEST_OUTPUT_DIR) + "/deform_gradient.bmp";
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    // The values run from 0 to (255 + 4 * 63) / 2 = 253, so they fit in a byte.
    test::write_bitmap(file, 256, 64, [](int x, int y) { return (x + 4 * y) / 2; });
    std::uint32_t bitmap = engine::bitmap_load(file, -1);
    ASSERT_NE(bitmap, 0u);
    DisplaceSampler s;
    s.W = engine::bitmap_width(bitmap);
    s.H = engine::bitmap_height(bitmap);
    s.M = engine::bitmap_memory(bitmap);
    for (int i = 0; i < 256; ++i) {
        unsigned char r = 0, g = 0, b = 0;
        engine::bitmap_index_to_rgb(bitmap, i, &r, &g, &b);
        // 765 is 3 * 255, which puts brightness between 0 and 1; entry i belongs to palette index
        // i.
        s.brightness.push_back((r + g + b) / 765.0);
    }
    // Along Z over the box's X and Y, strength 30.
    each_point([&](Vec3 &v) {
        // The number pairs are the box's lower bound and extent on X and Y. The offset ignores Z,
        // so top and bottom rise together and the box stays 20 thick.
        v[2] += 30 * s.sample(displace_fraction(v[0], -50, 100), displace_fraction(v[1], -20, 40));
    });
    views.UpdateCameras();
    test::expect_committed_pictures(vv.windows, "deform_displace", "deform_displace_");
}

TEST_F(DeformViews, TheFiveDialogsAtTheirTwips) {
    dw.RootGroup = [this] { return world.RootGroup; };
    // Detaches and disables the group without destroying it, so the handle stays usable for the
    // counterpart below.
    dw.FakeDeleteGroup = [](std::uint32_t g) {
        engine::group_set_father(g, 0);
        engine::group_disable(g, 1);
    };
    dw.UnDeleteGroup = [](std::uint32_t g, std::uint32_t f) {
        engine::group_set_father(g, f);
        engine::group_disable(g, 0);
    };
    AlignDialog align{dw};
    align.SetTargetEntity(kEntityGroup, box);
    MirrorDialog mirror{dw};
    DuplicateDialog duplicate{dw};
    BendDialog bend{dw};
    DisplaceDialog displace{dw};
    struct Shot {
        const char *name;
        double w, h;
        std::function<std::unique_ptr<QDialog>()> make;
    } shots[] = {
        {"deform_align_dialog", 3840, 3795, [&] { return std::make_unique<AlignWindow>(align); }},
        {"deform_mirror_dialog", 2430, 3165, [&] { return std::make_unique<MirrorWindow>(mirror); }},
        {"deform_duplicate_dialog", 3330, 2640, [&] { return std::make_unique<DuplicateWindow>(duplicate); }},
        {"deform_bend_dialog", 2895, 3000, [&] { return std::make_unique<BendWindow>(bend); }},
        {"deform_displace_dialog", 3645, 2580, [&] { return std::make_unique<DisplaceWindow>(displace); }},
    };
    // Each window is built only when its turn comes and destroyed at the end of its pass. At 15
    // twips to a pixel (96 dpi), 3840 x 3795 twips is 256 x 253 pixels.
    for (const Shot &s : shots) {
        std::unique_ptr<QDialog> d = s.make();
        d->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(d->width(), twips_to_pixels(s.w)) << s.name;
        EXPECT_EQ(d->height(), twips_to_pixels(s.h)) << s.name;
        save(*d, s.name);
        d->close();
    }
    // Every dialog left the box as it was: nothing was recorded, nothing left selected elsewhere.
    EXPECT_EQ(selection.CurrSelEntityHandle, box);
    // Father and disabled flag are the two things FakeDeleteGroup changes, so a box left
    // fake-deleted would show here.
    EXPECT_EQ(engine::group_father(box), world.RootGroup);
    EXPECT_EQ(engine::group_is_disabled(box), 0);
}

}  // namespace
}  // namespace braxel
