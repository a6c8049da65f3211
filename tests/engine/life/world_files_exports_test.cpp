// The exports that write and read whole world files: saving the world or a group, converting a
// file, and a dynamic object made from a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/frame/handle_table.h"
#include "core/bsp/walk.h"
#include "core/groups/group.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/records/intrusive_list.h"
#include "core/world/world_state.h"
#include "formats/anim3d/anim3d.h"
#include "support/engine_logs.h"
#include "support/md2_maker.h"
#include "support/scratch_dir.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

// Text goes out in binary mode and by size, so line ends stay as given and zero bytes survive,
// which the md2 test needs. A failed open ends this helper alone; the calling test goes on.
void write_file(const std::string &path, const std::string &text) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The corners are (x,0,0), (x+1,0,0) and (x,1,0), so the triangle spans one unit along x. With x =
// 2 it reaches from 2 to 3.
std::string triangle(const std::string &name, int x) {
    const std::string a = std::to_string(x), b = std::to_string(x + 1);
    return "\tPOLYGON: " + name +
           "\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
           "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n\t\t\t" +
           a + " 0 0\n\t\t\t" + b + " 0 0\n\t\t\t" + a + " 1 0\n";
}

// Two triangles in the main module and one in a placed module "pole".
const std::string small_world =
    "BEGIN_DESIGN:\nBEGIN_MODULE: pole\n" + triangle("top", 0) +
    "END_MODULE: pole\nBEGIN_MODULE: MAIN\n" + triangle("a", 0) + triangle("b", 2) +
    "\tOBJECT:\n\t\tMODULE_NAME: pole\n\t\tMATRIX: 1 0 0 0 0 1 0 0 0 0 1 0 8 0 0 1\n\tEND_OBJECT:\n"
    "END_MODULE: MAIN\nEND_DESIGN:\n";

// Walks the loaded world through the engine's own iteration, which also enters placed modules:
// small_world gives 3, two from MAIN and one from "pole". With no first polygon the result is 0.
int polygon_count() {
    int n = 0;
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) ++n;
    return n;
}

// Adds the scratch folder, passed as the world folder when loading, and the engine's reported
// lines, streamed into assertions so a failure shows why the engine refused.
class WorldFileExports : public vxtest::world_test {
protected:
    std::string folder() const { return home.dir().path(); }
    std::string errors() const { return vxtest::reported_lines(home.dir().path()); }
};

TEST_F(WorldFileExports, SavingTheWorldOrAGroupWritesAFileThatLoadsBack) {
    write_file(home.file("w.wld"), small_world);
    ASSERT_EQ(VORNIX_engine_load_world("w.wld", folder().c_str(), "", 4 | 0x10000), 0) << errors();
    ASSERT_EQ(polygon_count(), 3);
    // Handle 0 selects the whole world, where the next save passes a group's handle.
    EXPECT_EQ(VORNIX_engine_save(home.file("all.wld").c_str(), 0, 0x1000), 0) << errors();
    // The placed module shows up as a group of the same name. Its pointer and handle belong to
    // this world, so both saves must come before the loads below replace it.
    group *pole = group_find_using_name(world_lists.groups, "pole");
    ASSERT_NE(pole, nullptr);
    EXPECT_EQ(VORNIX_engine_save(home.file("pole.wld").c_str(), pole->handle, 0x1000), 0) << errors();
    // A handle that names no group refuses and writes nothing.
    EXPECT_EQ(VORNIX_engine_save(home.file("none.wld").c_str(), 12345, 0x1000), -1);
    EXPECT_FALSE(vxtest::file_exists(home.file("none.wld")));
    ASSERT_EQ(VORNIX_engine_load_world("all.wld", folder().c_str(), "", 4 | 0x10000), 0) << errors();
    EXPECT_EQ(polygon_count(), 3);
    ASSERT_EQ(VORNIX_engine_load_world("pole.wld", folder().c_str(), "", 4 | 0x10000), 0) << errors();
    // Only the group's own triangle was written, against 3 for the whole world.
    EXPECT_EQ(polygon_count(), 1);
}

TEST_F(WorldFileExports, ConvertingLoadsInViewerModeAndSaves) {
    write_file(home.file("w.wld"), small_world);
    // The conversion goes through the engine's current world: it loads the source, saves it to the
    // target and leaves viewer mode behind, as the next check shows.
    EXPECT_EQ(VORNIX_utilities_convert_3d_formats("w.wld", folder().c_str(), "", home.file("c.wld").c_str(), 0x1000),
              0)
        << errors();
    EXPECT_EQ(VORNIX_engine_is_editor_mode(), 0);
    ASSERT_EQ(VORNIX_engine_load_world("c.wld", folder().c_str(), "", 4 | 0x10000), 0) << errors();
    EXPECT_EQ(polygon_count(), 3);
    // A source that does not load converts nothing and leaves the old target whole.
    write_file(home.file("old.wld"), "the user's file");
    EXPECT_EQ(VORNIX_utilities_convert_3d_formats("missing.wld", folder().c_str(), "", home.file("old.wld").c_str(),
                                                  0),
              -1);
    // An exact match shows the target was not opened for writing before the source had loaded.
    EXPECT_EQ(vxtest::read_file(home.file("old.wld")), "the user's file");
    EXPECT_EQ(VORNIX_utilities_convert_3d_formats(nullptr, "", "", home.file("old.wld").c_str(), 0), -1);
}

TEST_F(WorldFileExports, AnObjectMadeFromAFileOwnsItsPolygons) {
    write_file(home.file("ship.wld"), small_world);
    // A null file name makes an empty world. Flag 4 is left out because the object export works
    // only in viewer mode, and the folder is what lets the bare name "ship.wld" be found.
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, folder().c_str(), "", 0x10000), 0);
    const vornix_handle h = VORNIX_object_create_from_file("ship.wld");
    ASSERT_NE(h, 0u) << errors();
    dynamic_object *o = lookup<dynamic_object>(h);
    ASSERT_NE(o, nullptr);
    // The object is named after the file without its extension.
    EXPECT_STREQ(o->name, "ship");
    // A new object goes to the head of the list.
    EXPECT_EQ(world_lists.dynamic_objects, o);
    ASSERT_NE(o->module, nullptr);
    bsp_node *root = o->module->bsp_root;
    // Both modules end up in one root node: two triangles from MAIN plus the one from "pole".
    EXPECT_EQ(polygon_list_count(root->polygons), 3);
    for (polygon *p = root->polygons; p; p = p->next) EXPECT_EQ(p->rare().owner, o);
    EXPECT_EQ(root->box_min[0], 0);
    // The matrix moves "pole" by 8 along x, so its triangle from 0 to 1 lands at 8 to 9.
    EXPECT_EQ(root->box_max[0], 9) << "the placed module's triangle reaches x 9";
    // Failures leave the object and module lists as they were.
    const int objects = intrusive_list<dynamic_object>::count(world_lists.dynamic_objects);
    const int modules = intrusive_list<world_module>::count(world_lists.modules);
    // The polygon has no fields and its module is never closed, so this load fails on the content,
    // while the missing file fails for want of any.
    write_file(home.file("bad.wld"), "BEGIN_DESIGN:\nBEGIN_MODULE: MAIN\n\tPOLYGON: a\nEND_DESIGN:\n");
    for (const char *file : {"bad.wld", "missing.wld"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(VORNIX_object_create_from_file(file), 0u);
        EXPECT_EQ(intrusive_list<dynamic_object>::count(world_lists.dynamic_objects), objects);
        EXPECT_EQ(intrusive_list<world_module>::count(world_lists.modules), modules);
    }
    EXPECT_EQ(VORNIX_object_create_from_file(nullptr), 0u);
    // Editor mode refuses with the box.
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, folder().c_str(), "", 4), 0);
    // The file is the one that loaded above, so the mode alone causes this refusal. The reload
    // also ended the earlier world, so o and root must not be used from here on.
    EXPECT_EQ(VORNIX_object_create_from_file("ship.wld"), 0u);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "VORNIX_object_create_from_file:\nWorks only in VIEWER_MODE !!\n");
}

TEST_F(WorldFileExports, AnObjectMadeFromAnAnimationFilePlaysIt) {
    // Frames "run1" and "run2" share a name apart from the number, so they form a single sequence
    // called "run".
    const std::vector<unsigned char> md2 = vxtest::make_md2(vxtest::one_triangle_model({"run1", "run2"}));
    write_file(home.file("robot.md2"), std::string(md2.begin(), md2.end()));
    write_file(home.file("ship.wld"), small_world);
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, folder().c_str(), "", 0x10000), 0);

    dynamic_object *robot = lookup<dynamic_object>(VORNIX_object_create_from_file(home.file("robot.md2").c_str()));
    ASSERT_NE(robot, nullptr) << errors();
    animation3d *a = robot->animation_3d;
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->name, "robot");
    ASSERT_NE(a->sequences, nullptr);
    // The object starts out on the first sequence of its animation.
    EXPECT_EQ(robot->sequence_3d, a->sequences);
    EXPECT_STREQ(robot->sequence_3d->name, "run");
    EXPECT_EQ(polygon_list_count(robot->module->bsp_root->polygons), 1);

    // A file without animation, or one that fails, leaves the world's last animation as it was and
    // gives its object none.
    dynamic_object *ship = lookup<dynamic_object>(VORNIX_object_create_from_file("ship.wld"));
    ASSERT_NE(ship, nullptr) << errors();
    EXPECT_EQ(ship->animation_3d, nullptr);
    EXPECT_EQ(ship->sequence_3d, nullptr);
    // The ship was created after the robot, so this pointer would have changed if a file without
    // animation touched it.
    EXPECT_EQ(world_lists.last_animation3d, a);
    EXPECT_EQ(VORNIX_object_create_from_file(home.file("missing.md2").c_str()), 0u);
    EXPECT_EQ(world_lists.last_animation3d, a);
}

}  // namespace
