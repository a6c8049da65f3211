// Flip turns each selected polygon round: every corner takes the position, bitmap coordinates and
// brightness of the mirrored corner, and the reverse of its normal. The command writes the values of
// the whole selection at once; the world it leaves, and the file it saves to, are those of one
// polygon turned round after another, value by value.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/world/round_trip_fixture.h"
#include "mesh/smooth_light.h"
#include "viewports/entity_helpers.h"

namespace braxel::test {
namespace {

class FlipRoundTrip : public WorldRoundTripTest {
protected:
    // A torus with smoothed normals, a brightness and bitmap coordinates of its own at every point,
    // its polygons selected. One colour for every polygon: a new group takes a colour of its own,
    // which would tell the files apart.
    std::uint32_t shaded_torus() {
        const std::uint32_t g = create(5);
        for (std::uint32_t p : polygons_of(g)) engine::polygon_set_color_fill(p, 90, 120, 150);
        select_polygons(g, polygons_of(g));
        mesh->Smooth->cmdSmoothLight_Click();
        int i = 0;
        for (std::uint32_t p : polygons_of(g))
            for (std::uint32_t pt : points_of(p)) {
                const double uv[2] = {0.125 * (i % 11) + 0.05, 1.0 / (1 + i % 7)};
                engine::point_set_bitmap_xy(pt, p, uv);
                engine::point_set_brightness(pt, 15 + 7.25 * (i % 23));
                ++i;
            }
        return g;
    }
    // Every point of the world's polygons, in the engine's order: position, bitmap coordinates,
    // brightness and normal.
    static std::vector<double> surfaces() {
        std::vector<double> out;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p))
                for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
                    double v[9];
                    engine::point_xyz(pt, v);
                    engine::point_bitmap_xy(pt, v + 3);
                    v[5] = engine::point_brightness(pt);
                    engine::point_normal(pt, v + 6);
                    out.insert(out.end(), v, v + 9);
                }
        return out;
    }
    static bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    }
    struct Flipped {
        std::vector<double> made, reopened;
        std::string file;
    };
    // A new world with the torus flipped (by the command, or one polygon after another), saved in
    // the form and opened again.
    Flipped flipped(const SaveForm &form, bool by_command, const std::string &title) {
        Flipped out;
        new_world();
        const std::uint32_t g = shaded_torus();
        if (by_command) {
            mesh->cmdFlipPol_Click();
        } else {
            for (std::uint32_t p : polygons_of(g)) FlipPolygon(p);
        }
        out.made = surfaces();
        std::filesystem::remove(dir.file(title + form.extension));  // saved over without a question
        EXPECT_EQ(save_close_open(form, title), "");
        out.file = vxtest::read_file(dir.file(title + form.extension));
        out.reopened = surfaces();
        return out;
    }
};

TEST_F(FlipRoundTrip, TheCommandSavesAndReopensAsPolygonByPolygonFlips) {
    int n = 0;
    for (const SaveForm &form : kSaveForms) {
        SCOPED_TRACE(form.name);
        ++n;
        // The same title for both: a save names its bitmap folder after it.
        const std::string title = "flipped" + std::to_string(n);
        const Flipped one_by_one = flipped(form, false, title);
        const Flipped command = flipped(form, true, title);
        ASSERT_GT(command.made.size(), 9 * 80u);
        EXPECT_TRUE(same_bits(command.made, one_by_one.made));
        EXPECT_TRUE(same_bits(command.reopened, one_by_one.reopened));
        EXPECT_FALSE(command.file.empty());
        EXPECT_TRUE(command.file == one_by_one.file) << "the saved bytes differ";
    }
}

}  // namespace
}  // namespace braxel::test
