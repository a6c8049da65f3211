// A corner welded onto its neighbour leaves quads with a repeated corner. Whatever such a quad still
// draws comes back when the world is saved, as text or binary, and opened again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "editor/world/round_trip_fixture.h"
#include "groups/new_object_panel.h"
#include "mesh/weld_points.h"

namespace braxel::test {
namespace {

class WeldRoundTrip : public WorldRoundTripTest {
protected:
    // A plane of 5 x 4 quads whose corner at (0, -10, 0) was dragged beside (0, -30, 0).
    std::uint32_t plane_with_a_corner_beside_its_neighbour() {
        NewObjectPanel *maker = ctx.part<NewObjectPanel>();
        maker->cmbNewObjType_Click(std_group_entry(0));
        maker->set_seg_value(1, 5);
        maker->set_seg_value(2, 4);
        const std::uint32_t g = maker->cmdCreate_Click();
        for (std::uint32_t p : polygons_of(g))
            for (std::uint32_t pt : points_of(p)) {
                double x[3];
                engine::point_xyz(pt, x);
                if (std::fabs(x[1] + 10) < 1e-6 && std::fabs(x[2]) < 1e-6) {
                    x[1] = -29.98;
                    engine::point_set_xyz(pt, x);
                }
            }
        return g;
    }
};

TEST_F(WeldRoundTrip, EveryQuadThatStillDrawsComesBackFromATextWorld) {
    int n = 0;
    for (const SaveForm &form : kSaveForms) {
        if (std::string(form.extension) != ".wld") continue;
        SCOPED_TRACE(form.name);
        new_world();
        const std::uint32_t g = plane_with_a_corner_beside_its_neighbour();
        select_every_point(g);
        mesh->Weld->cmdWeld_Click("0.1");
        ASSERT_EQ(polygons_of(g).size(), 20u);
        // The weld keeps every corner: two quads now repeat one, one of them among its first three.
        save_close_open(form, "welded" + std::to_string(++n));
        ASSERT_TRUE(world.WorldLoaded);
        EXPECT_EQ(engine::refused_polygons(), "");
        EXPECT_EQ(polygons_of(engine::group_by_name("Plane01")).size(), 20u);
    }
}

TEST_F(WeldRoundTrip, EveryQuadThatStillDrawsComesBackFromABinaryWorld) {
    const struct {
        const char *threshold;
        std::size_t drawn;
        const char *differences;
    } welds[] = {
        // Two quads repeat a corner, one of them among its first three: all of them still draw.
        {"0.1", 20, ""},
        // Two quads flattened to two distinct corners, which draw nothing (as the text forms
        // refuse them).
        {"25", 18, "group Plane01: 20 polygons came back as 18\n"},
    };
    int n = 0;
    for (const auto &w : welds)
        for (const SaveForm &form : kSaveForms) {
            if (std::string(form.extension) == ".wld") continue;
            SCOPED_TRACE(std::string(form.name) + " after a weld by " + w.threshold);
            new_world();
            const std::uint32_t g = plane_with_a_corner_beside_its_neighbour();
            select_every_point(g);
            mesh->Weld->cmdWeld_Click(w.threshold);
            ASSERT_EQ(polygons_of(g).size(), 20u);
            // What still draws comes back as it was saved: every corner in its order, the repeated
            // ones too.
            EXPECT_EQ(save_close_open(form, "welded" + std::to_string(++n)), w.differences);
            ASSERT_TRUE(world.WorldLoaded);
            EXPECT_EQ(polygons_of(engine::group_by_name("Plane01")).size(), w.drawn);
        }
}

// The welded plane exported as a .x mesh and brought in again through Open or Add World, as a
// designer takes a mesh from another tool: every face that still draws comes in, and survives Save
// As in every form, Close and Open.
TEST_F(WeldRoundTrip, AnImportedMeshWithARepeatedCornerKeepsEveryFaceThroughEveryForm) {
    const std::string exported = dir.file("welded.x");
    new_world();
    const std::uint32_t g = plane_with_a_corner_beside_its_neighbour();
    select_every_point(g);
    mesh->Weld->cmdWeld_Click("0.1");
    files_ui.save_answers = {exported};
    world_files->mnuSaveAs_Click();
    ASSERT_EQ(world.CurrentWorldFile, exported) << engine::last_error();
    world_files->mnuCloseFile_Click();

    // The faces of the world by their corner count, and how many of them draw nothing.
    auto faces = [this] {
        std::map<std::size_t, int> by_corners;
        int disabled = 0;
        for (std::uint32_t p : polygons_of(world.RootGroup)) {
            ++by_corners[points_of(p).size()];
            if (engine::polygon_is_disabled(p) != 0) ++disabled;
        }
        return std::make_pair(by_corners, disabled);
    };
    // The two quads that repeat a corner come in as the triangles they draw.
    const std::map<std::size_t, int> expected = {{3, 2}, {4, 18}};
    const struct {
        const char *way;
        std::function<void()> bring_in;
    } ways[] = {
        {"Open",
         [&] {
             files_ui.answers = {exported};
             world_files->mnuOpenFile_Click();
         }},
        {"Add World",
         [&] {
             new_world();
             files_ui.answers = {exported};
             world_files->mnuAddWorld_Click();
         }},
    };
    int n = 0;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        way.bring_in();
        ASSERT_TRUE(world.WorldLoaded) << engine::last_error();
        EXPECT_EQ(engine::refused_polygons(), "");
        EXPECT_EQ(faces(), std::make_pair(expected, 0));
        for (const SaveForm &form : kSaveForms) {
            SCOPED_TRACE(form.name);
            EXPECT_EQ(save_close_open(form, "imported" + std::to_string(++n)), "");
            ASSERT_TRUE(world.WorldLoaded);
            EXPECT_EQ(faces(), std::make_pair(expected, 0));
        }
        world_files->mnuCloseFile_Click();
    }
}

}  // namespace
}  // namespace braxel::test
