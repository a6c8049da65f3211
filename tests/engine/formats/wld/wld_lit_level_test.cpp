// A lit level that nobody changed saves the same file twice: made through the exports (rooms at
// coordinates that are no round numbers, some walls textured, a lamp, a light map on every
// polygon), saved with the editor's flags, opened as the editor opens it and saved again, with the
// engine's coordinate correction on as it starts. And the correction itself: it replaces the
// coordinates that stray from their fit, and keeps those that lie on it but for their rounding.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"
#include "engine/formats/wld/wld_test_world.h"
#include "formats/jpeg/jpeg_convert.h"
#include "support/bmp8_file.h"
#include "support/differing_lines.h"

namespace {

using namespace wldtest;

constexpr int kEditorSaveFlags = 4611;  // the editor's save: the pictures into bitmaps/, light maps as JPEG

using vec = std::array<double, 3>;

class LitLevel : public wld_world {
protected:
    // An empty world as the editor starts one, with its root group.
    vornix_handle new_world() {
        EXPECT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0) << errors();
        return VORNIX_group_create("the_world");
    }
    // A quad of the group from o along e1 and e2, facing e1 x e2.
    static vornix_handle quad(vornix_handle g, const vec &o, const vec &e1, const vec &e2) {
        const vornix_handle p = VORNIX_polygon_create();
        VORNIX_polygon_set_group(p, g);
        const vec corners[4] = {o,
                                {o[0] + e2[0], o[1] + e2[1], o[2] + e2[2]},
                                {o[0] + e1[0] + e2[0], o[1] + e1[1] + e2[1], o[2] + e1[2] + e2[2]},
                                {o[0] + e1[0], o[1] + e1[1], o[2] + e1[2]}};
        for (const vec &c : corners) {
            const double values[6] = {c[0], c[1], c[2], 0, 0, 100};
            VORNIX_polygon_add_point(p, values);
        }
        EXPECT_EQ(VORNIX_engine_add_polygon(p), 0);
        return p;
    }
    // Two by two rooms of side 31.7 placed off the origin: their floors, the walls of two sides
    // two tiles high (those along y textured with the picture), a lamp; then a light map on every
    // polygon as the light map dialog makes them.
    void build_level(vornix_handle root, const std::string &picture) {
        const vornix_handle rooms = VORNIX_group_create("rooms");
        VORNIX_group_set_father_group(rooms, root);
        const double t = 31.7, side = 2 * t;
        const vec at = {0.13, 0.37, 0.71};
        auto off = [&](double x, double y, double z) { return vec{at[0] + x, at[1] + y, at[2] + z}; };
        const vornix_handle stone = VORNIX_bitmap_load(picture.c_str(), -1);
        ASSERT_NE(stone, 0u) << errors();
        std::vector<vornix_handle> all;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) all.push_back(quad(rooms, off(i * t, j * t, 0), {t, 0, 0}, {0, t, 0}));
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k) {
                for (vornix_handle wall : {quad(rooms, off(0, i * t, k * t), {0, t, 0}, {0, 0, t}),
                                           quad(rooms, off(side, i * t, k * t), {0, 0, t}, {0, t, 0})}) {
                    VORNIX_polygon_set_bitmap_fill(wall, stone);
                    all.push_back(wall);
                }
                all.push_back(quad(rooms, off(i * t, 0, k * t), {0, 0, t}, {t, 0, 0}));
            }
        const double lamp_at[3] = {side * 0.3, side * 0.45, t};
        const unsigned char colour[3] = {255, 220, 160};
        const vornix_handle lamp = VORNIX_light_create("Lamp", lamp_at);
        VORNIX_light_set_color(lamp, colour);
        VORNIX_light_set_distance_reach(lamp, side);
        for (vornix_handle p : all) ASSERT_NE(VORNIX_polygon_create_lightmap(p, 256, 1, 4, 0, 2), 0u) << errors();
    }
    std::string save(const std::string &path) {
        const vornix_handle root = VORNIX_group_get_using_name("the_world");
        EXPECT_EQ(VORNIX_engine_save(path.c_str(), root, kEditorSaveFlags), 0) << errors();
        return vxtest::read_file(path);
    }
    void open(const std::string &path, const std::string &bitmaps) {
        ASSERT_EQ(VORNIX_engine_load_world(path.c_str(), "", bitmaps.c_str(), 4), 0) << errors();
    }
    // A level built in `folder`, saved, opened and saved twice: every save gives the first file.
    void saved_opened_and_saved_again(const std::string &folder) {
        // The walls' picture is a JPEG of the level's bitmaps folder, as a designer's pictures lie: a
        // save keeps it as it is.
        const std::string path = home.file(folder + "/lit.wld"), bitmaps = home.file(folder + "/bitmaps");
        std::filesystem::create_directories(bitmaps);
        const std::string picture = bitmaps + "/STONE";
        ASSERT_TRUE(vxtest::write_bmp8(picture + ".bmp", 8, 8, {0x202010, 0x0C28C8, 0xD03C30, 0x08FCF8},
                                       [](int x, int y) { return (x + 2 * y) % 4; }));
        ASSERT_EQ(bmp2jpg(0, nullptr, (picture + ".bmp").c_str()), 0);
        std::filesystem::remove(picture + ".bmp");
        build_level(new_world(), picture);
        const std::string first = save(path);
        ASSERT_NE(first.find("UV2:"), std::string::npos);
        ASSERT_NE(first.find("BITMAP: STONE SECOND LIGHTMAP_"), std::string::npos);
        for (int cycle = 1; cycle <= 2; ++cycle) {
            SCOPED_TRACE("save " + std::to_string(cycle + 1));
            open(path, bitmaps);
            const std::string again = save(path);
            EXPECT_TRUE(again == first) << vxtest::differing_lines(first, again);
        }
    }
};

// The engine starts correcting coordinates; the editor turns the correction off at its start.
TEST_F(LitLevel, SavedOpenedAndSavedAgainGivesTheSameFile) {
    ASSERT_EQ(engine_settings.coordinates_auto_correct_mode, 1) << "the engine starts correcting coordinates";
    for (int correction : {1, 0}) {
        SCOPED_TRACE(correction ? "the engine's correction on" : "the correction off, as the editor runs");
        engine_settings.coordinates_auto_correct_mode = correction;
        saved_opened_and_saved_again("level" + std::to_string(correction));
    }
    engine_settings.coordinates_auto_correct_mode = 1;
}

// A quad whose coordinates lie on the affine function of position but for their last bits keeps
// them; one whose corner strays beyond the tolerance has it replaced by the function's value.
TEST_F(LitLevel, TheCorrectionReplacesOnlyWhatStraysFromTheFit) {
    struct Case {
        const char *what;
        double last_u;  // the last corner's u, which the fit through the first three makes 1 or nearly
        bool replaced;
    };
    const Case cases[] = {
        {"on the fit", 1.0, false},
        {"a unit in the last place off", std::nextafter(1.0, 0.0), false},
        {"within the tolerance", 1.0 + 5e-9, false},
        {"beyond the tolerance", 1.0 + 1e-6, true},
        {"far off", 3.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A quad at coordinates of no round numbers, u running from 0 to 1 along x, v along y.
        const double x0 = 0.13, x1 = 31.83, y0 = 0.37, y1 = 32.07;
        std::ostringstream points;
        points.precision(17);
        points << "\t\t\t" << x0 << " " << y0 << " 0.71 0 0 100\n"
               << "\t\t\t" << x0 << " " << y1 << " 0.71 0 1 100\n"
               << "\t\t\t" << x1 << " " << y1 << " 0.71 1 1 100\n"
               << "\t\t\t" << x1 << " " << y0 << " 0.71 " << c.last_u << " 0 100\n";
        ASSERT_EQ(load(design(main_module("\tPOLYGON: q\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                                          "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n" +
                                          points.str()))),
                  0)
            << errors();
        const std::vector<polygon *> all = polygons();
        ASSERT_EQ(all.size(), 1u);
        const point *last = all[0]->points->next->next->next;
        if (c.replaced)
            EXPECT_NEAR(last->u, 1.0, 1e-12);
        else
            EXPECT_EQ(last->u, c.last_u);
    }
}

}  // namespace
