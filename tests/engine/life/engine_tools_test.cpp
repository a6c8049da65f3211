// Saving's checks, adding polygons to the main module and joining them, the formats lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "vxplatform/file_steps.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/save_locks.h"
#include "core/frame/handle_table.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "support/bitmap_maker.h"
#include "support/captured_reports.h"
#include "support/file_step_hook_guard.h"
#include "support/polygon_maker.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

// Fixture of the save and edit tests: world_test supplies the recorded message boxes, and the two
// readers here turn those boxes and a folder's contents into plain lists, so a test compares a
// whole list at once and an extra box or stray file fails it as surely as a missing one.
class EngineTools : public vxtest::world_test {
protected:
    // Texts come in the order the boxes were raised, so comparing the list checks number and order
    // too; an empty list means no box since the last boxes.clear().
    std::vector<std::string> box_texts() const {
        std::vector<std::string> texts;
        for (const auto &b : boxes.boxes()) texts.push_back(b.text);
        return texts;
    }
    // A folder that can't be opened gives an empty list, just as an empty folder does.
    static std::vector<std::string> files_in(const std::string &folder) {
        std::vector<std::string> names;
        if (DIR *d = opendir(folder.c_str())) {
            // Skips "." and ".." by their length of at most two, not by the leading dot alone:
            // hidden files such as ".vxsave~w.wld.new-..." must be listed, as the tests look for
            // leftovers of that kind.
            while (dirent *e = readdir(d))
                if (e->d_name[0] != '.' || std::string(e->d_name).size() > 2) names.push_back(e->d_name);
            closedir(d);
        }
        // Names are in readdir's order, which is not fixed; a test that expects more than one file
        // sorts them first.
        return names;
    }
};

TEST_F(EngineTools, SaveChecksComeInOrderEachWithItsText) {
    vxtest::scratch_dir target;
    // The name alone is 1901 + 4 = 1905 characters, over the limit of 1900 that the box speaks of,
    // whatever the length of the scratch folder's path.
    const std::string long_name = target.file(std::string(1901, 'n') + ".wld");
    const std::string missing_folder = target.file("no/such/folder/w.wld");
    const std::string wld = target.file("w.wld"), txt = target.file("w.txt");
    // A second scratch folder holds the plain file named "folder", so that target stays empty and
    // can be checked for stray files after every row.
    vxtest::scratch_dir blocked;
    std::ofstream(blocked.file("folder")) << "a file where the folder would be";
    const std::string file_as_folder = blocked.file("folder/w.wld");
    struct save_case {
        const char *what;
        int load_flags;  // -1: no world
        const char *file;
        std::string box;  // empty: no box
        std::string report;
    };
    // Each row says which channel speaks: a box, a report, or both for the two folder failures,
    // where the box gives the path and the report adds the system's reason. The file pointers
    // point into the strings above, which must outlive the table.
    const save_case cases[] = {
        {"no world", -1, wld.c_str(),
         "VORNIX_engine_save:\nYou must call VORNIX_engine_load_world()\n before calling this function !!\n", ""},
        {"NULL name", 4, nullptr, "VORNIX_engine_save: got a NULL file_name !\n", ""},
        {"viewer .wld", 0, wld.c_str(), "", "VORNIX_engine_save: Only binary formats can be saved in viewer mode\n"},
        {"name too long", 4, long_name.c_str(), "VORNIX_engine_save: file_name is too big!\nMore then 1900 chars !!", ""},
        {".txt", 4, txt.c_str(),
         "VORNIX_engine_save:\nYou must call this function with .wld extension\nor with .X extension\nor with no "
         "extension at all !\n",
         ""},
        {"missing folder", 4, missing_folder.c_str(), "Path for file   " + missing_folder + "\ndoes not exist !",
         "VORNIX_engine_save: no file can be made in the folder of " + missing_folder + ": No such file or directory\n"},
        {"a file for a folder", 4, file_as_folder.c_str(), "Path for file   " + file_as_folder + "\ndoes not exist !",
         "VORNIX_engine_save: no file can be made in the folder of " + file_as_folder + ": Not a directory\n"},
    };
    for (const save_case &c : cases) {
        SCOPED_TRACE(c.what);
        // The row with -1 skips the load, so its save meets an engine without a world; flag 4
        // loads in editor mode and 0 in viewer mode.
        if (c.load_flags >= 0) {
            ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", c.load_flags), 0);
        }
        // Cleared after the load and right before the save, so the list compared below holds the
        // save's boxes alone and none from an earlier row.
        boxes.clear();
        vxtest::captured_reports reports;
        EXPECT_EQ(VORNIX_engine_save(c.file, 0, 0), -1);
        EXPECT_EQ(box_texts(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        EXPECT_EQ(reports.text(), c.report);
        // A refused save may leave nothing in the folder, neither the world file nor a temporary
        // one.
        EXPECT_TRUE(files_in(target.path()).empty());
        // Each row ends with the engine closed, so no world or mode carries over into the next.
        VORNIX_engine_close();
    }
}

// The box is the same as for a missing folder; what tells the two apart is the system's reason in
// the report, here "Permission denied".
TEST_F(EngineTools, AReadOnlyFolderKeepsTheBoxAndLogsTheReason) {
    vxtest::scratch_dir target;
    ASSERT_EQ(::chmod(target.path().c_str(), 0555), 0);
    // A privileged process can write in spite of mode 0555, so the refusal can't be brought about
    // there; the folder gets its write permission back before the test is skipped.
    if (::access(target.path().c_str(), W_OK) == 0) {
        ::chmod(target.path().c_str(), 0755);
        GTEST_SKIP() << "running with rights that ignore permissions";
    }
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    const std::string wld = target.file("w.wld");
    vxtest::captured_reports reports;
    // Checked with EXPECT and not ASSERT, so the test goes on to the chmod that makes the folder
    // writable again even when this result is wrong.
    EXPECT_EQ(VORNIX_engine_save(wld.c_str(), 0, 0), -1);
    ::chmod(target.path().c_str(), 0755);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Path for file   " + wld + "\ndoes not exist !"});
    EXPECT_EQ(reports.text(), "VORNIX_engine_save: no file can be made in the folder of " + wld + ": Permission denied\n");
}

TEST_F(EngineTools, TheFolderProbeLeavesTheUsersFilesAlone) {
    vxtest::scratch_dir target;
    const std::string wld = target.file("w.wld");
    std::ofstream(target.file("w.wld")) << "the user's world";
    // Viewer mode is enough for the first save, since it asks for a binary format; the second
    // needs the editor-mode load further down.
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 0), 0);
    vxtest::captured_reports reports;
    // A binary save in viewer mode writes its own file beside the user's and touches nothing else.
    EXPECT_EQ(VORNIX_engine_save(target.file("w.VORNIX3D").c_str(), 0, 0), 0);
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    EXPECT_EQ(VORNIX_engine_save(target.file("w").c_str(), 0, 0), -1) << "no extension passes the checks, not the save";
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(vxtest::read_file(wld), "the user's world");
    // The full list proves that no probe or temporary file stayed behind. Sorted by byte,
    // "w.VORNIX3D" comes before "w.wld", as 'V' is less than 'w'.
    std::vector<std::string> files = files_in(target.path());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"w.VORNIX3D", "w.wld"}));
}

// The write test's file is named as the save's temporaries are: one whose removal fails (as after
// a kill) is swept by the save itself, in every format.
TEST_F(EngineTools, AFolderProbeLeftBehindIsSweptByTheSave) {
    // Refuses the first removal of a ".vxsave~" file and notes its name. Because refused is then
    // no longer empty, later removals go through, which is what lets the save sweep the leftover.
    struct probe_faults {
        std::vector<std::string> refused;
        // A static function, as the seam takes a plain function pointer; the state comes back
        // through context, which must be the probe_faults given to the guard.
        static int hook(vxp::file_step step, const std::string &path, void *context) {
            auto &self = *static_cast<probe_faults *>(context);
            // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path
            // is taken as the name.
            const std::string name = path.substr(path.find_last_of('/') + 1);
            if (step == vxp::file_step::remove && name.rfind(".vxsave~", 0) == 0 && self.refused.empty()) {
                self.refused.push_back(name);
                return EIO;
            }
            // Zero lets a step go ahead and an errno value makes it fail; the sync steps are
            // answered with skip_sync instead.
            return step == vxp::file_step::sync || step == vxp::file_step::sync_folder ? vxp::skip_sync : 0;
        }
    };
    for (const char *file : {"w.wld", "w.VORNIX", "w.vornix3d", "w.x"}) {
        SCOPED_TRACE(file);
        vxtest::scratch_dir target;
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        ASSERT_EQ(VORNIX_engine_add_polygon(vxtest::make_polygon("a", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}})->handle), 0);
        // New for every file: a name left in refused from the last round would let the first
        // removal succeed and nothing would be tested.
        probe_faults faults;
        int saved;
        {
            // The hook is in place for this block alone, so the checks and the close below run
            // with ordinary file steps.
            const vxtest::file_step_hook_guard seam(&probe_faults::hook, &faults);
            saved = VORNIX_engine_save(target.file(file).c_str(), 0, 0x1000);
        }
        EXPECT_EQ(saved, 0);
        // Exactly one removal was refused. This must be an ASSERT, since the next line reads
        // refused[0].
        ASSERT_EQ(faults.refused.size(), 1u);
        // The leftover carries the name of the file being saved: for "w.wld" it starts with
        // ".vxsave~w.wld.new-".
        EXPECT_EQ(faults.refused[0].rfind(std::string(".vxsave~") + file + ".new-", 0), 0u) << faults.refused[0];
        // Hidden names are listed too, so finding the saved file alone shows that the leftover
        // whose removal was refused is gone.
        EXPECT_EQ(files_in(target.path()), std::vector<std::string>{file});
        VORNIX_engine_close();
    }
}

// A save whose writer gives up before its files go in (here every write refused, as on a full
// disk) lets its lock go when it returns: no lock file stays, and another save of the file may
// start at once.
TEST_F(EngineTools, ASaveThatFailsLetsItsLockGo) {
    // Keeps no state, hence the null context at the guard. Every write fails with ENOSPC while the
    // other steps, removals among them, go through, so the save is able to clean up.
    struct full_disk {
        static int hook(vxp::file_step step, const std::string &, void *) {
            if (step == vxp::file_step::write) return ENOSPC;
            return step == vxp::file_step::sync || step == vxp::file_step::sync_folder ? vxp::skip_sync : 0;
        }
    };
    for (const char *file : {"w.wld", "w.VORNIX"}) {
        SCOPED_TRACE(file);
        vxtest::scratch_dir target;
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        ASSERT_EQ(VORNIX_engine_add_polygon(vxtest::make_polygon("a", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}})->handle), 0);
        int saved;
        {
            const vxtest::file_step_hook_guard seam(&full_disk::hook, nullptr);
            saved = VORNIX_engine_save(target.file(file).c_str(), 0, 0x1000);
        }
        EXPECT_EQ(saved, -1);
        // Stands for another save of the same path: taking its lock gives 0 only if the failed
        // save has let go, and why.error is printed otherwise.
        vxp::save_locks locks(target.file(file), {});
        vxp::file_replace::failure why;
        EXPECT_EQ(locks.take(vxp::save_locks::clock::now(), why), 0) << why.error;
        // Released before the folder is listed, so that the check sees what the failed save left
        // and nothing of this lock.
        locks.release();
        EXPECT_EQ(files_in(target.path()), std::vector<std::string>{});
        VORNIX_engine_close();
    }
}

// A file read-only for all is not replaced by the engine's save, by a privileged process either,
// as the editor and every other writer refuse it: the save fails in the editor's words and the
// file stays as it was, its mode too.
TEST_F(EngineTools, AFileReadOnlyForAllIsNotReplaced) {
    for (const char *file : {"w.wld", "w.VORNIX", "w.x"}) {
        SCOPED_TRACE(file);
        vxtest::scratch_dir target;
        const std::string path = target.file(file);
        // Written before the chmod, as an ordinary process could not open the file for writing
        // once its mode is 0444.
        std::ofstream(path) << "kept";
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        ASSERT_EQ(VORNIX_engine_add_polygon(vxtest::make_polygon("a", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}})->handle), 0);
        vxtest::captured_reports reports;
        EXPECT_EQ(VORNIX_engine_save(path.c_str(), 0, 0x1000), -1);
        // Looks for the path and reason anywhere in the report, so other text around them does not
        // matter.
        EXPECT_NE(reports.text().find(path + ": Permission denied\n"), std::string::npos) << reports.text();
        EXPECT_EQ(vxtest::read_file(path), "kept");
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The mask 07777 drops the file type bits of st_mode and keeps the permission, set-id and
        // sticky bits, so any change of mode shows.
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        EXPECT_EQ(files_in(target.path()), std::vector<std::string>{file});
        VORNIX_engine_close();
    }
}

// Follows the main module's root node through two good additions, two refusals and a join; the
// root's polygon list and its boxes are what the exports must keep in step.
TEST_F(EngineTools, AddedPolygonsJoinTheMainModuleAndGrowItsBox) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    bsp_node *root = world_lists.main_module->bsp_root;
    // This square and the next share the edge from (10, 0) to (10, 10) and lie in one plane, which
    // is what lets them be joined below.
    polygon *square = vxtest::make_polygon("a", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    polygon *next = vxtest::make_polygon("b", {{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}});
    // Not flat: the first three corners lie in the plane z = y / 2, which puts the fourth at z =
    // 5, but it stands at -5. Adding it must therefore fail.
    polygon *bent = vxtest::make_polygon("c", {{0, 0, 0}, {10, 0, 0}, {10, 10, 5}, {0, 10, -5}});
    EXPECT_EQ(VORNIX_engine_add_polygon(square->handle), 0);
    EXPECT_EQ(VORNIX_engine_add_polygon(next->handle), 0);
    // A new polygon goes to the head of the list, so the last one added comes first.
    EXPECT_EQ(root->polygons, next);
    // The first square reaches x = 10 and the second x = 20, so the box has grown with the second
    // addition.
    EXPECT_EQ(root->box_max[0], 20);
    EXPECT_EQ(root->second_box_max[1], 10);

    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_engine_add_polygon(next->handle), -1);
    EXPECT_EQ(VORNIX_engine_add_polygon(bent->handle), -1);
    EXPECT_EQ(reports.count("VORNIX_engine_add_polygon: the polygon is in the world already\n"), 1);
    EXPECT_EQ(reports.count("VORNIX_engine_add_polygon: the polygon is not valid\n"), 1);
    EXPECT_EQ(polygon_list_count(root->polygons), 2);
    // A refused polygon still belongs to the caller, who must free it; square and next are the
    // world's by now and must not be freed here.
    free_polygon(bent);

    EXPECT_EQ(VORNIX_engine_reduce_polygons_count(0.001), 1);
    ASSERT_EQ(polygon_list_count(root->polygons), 1);
    // The joined outline runs from x = 0 to 20. The old corners at (10, 0) and (10, 10) now lie in
    // the middle of straight edges, and a count of 4 shows they were dropped.
    EXPECT_EQ(root->polygons->num_points, 4);
    EXPECT_TRUE(boxes.boxes().empty());
}

// Adding hands a made polygon over to the world: its handle stays valid while the world lives, and
// closing the engine frees it, after which the handle no longer names a polygon.
TEST_F(EngineTools, AMadePolygonAddedToTheWorldIsFreedOnceWithIt) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    const vornix_handle made = VORNIX_polygon_create();
    const double corners[3][2] = {{0, 0}, {5, 0}, {5, 5}};
    for (const auto &xy : corners) VORNIX_polygon_add_point(made, std::array<double, 6>{xy[0], xy[1], 0, 0, 0, 100}.data());
    ASSERT_EQ(VORNIX_engine_add_polygon(made), 0);
    EXPECT_EQ(VORNIX_polygon_is_polygon(made, nullptr), 1);
    vxtest::captured_reports reports;
    VORNIX_engine_close();
    EXPECT_EQ(reports.count("Didnt free all mem"), 0) << reports.text();
    EXPECT_EQ(VORNIX_polygon_is_polygon(made, nullptr), 0);
}

// The full search of the world (objects' modules too) that adding must agree with.
bool world_holds(const polygon *p) {
    // Goes through every module in the world's list, not the main module alone, and stops at the
    // first tree that holds the polygon.
    for (const world_module *m = world_lists.modules; m; m = m->next)
        if (bsp_contains_polygon(m->bsp_root, p)) return true;
    return false;
}

// A polygon made through the exports, as an editor makes one.
vornix_handle made_polygon(std::initializer_list<std::array<double, 2>> corners) {
    // The corners all get z = 0, so three or more that are not in line make a flat, valid polygon;
    // two make one that adding must refuse.
    const vornix_handle h = VORNIX_polygon_create();
    for (const auto &xy : corners) VORNIX_polygon_add_point(h, std::array<double, 6>{xy[0], xy[1], 0, 0, 0, 100}.data());
    return h;
}

// The rows run in order on one world and build on each other, so a row can't be moved or removed
// without looking at those after it. The polygons are set apart along x; only left and right are
// meant to touch.
TEST_F(EngineTools, AddingTellsEveryWayAPolygonCanAlreadyBeInTheWorld) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    // An object of an editor world, as a world file's object block makes one.
    const dynamic_object *object = dynamic_create_empty("holder");
    ASSERT_NE(object, nullptr);
    const vornix_handle holder = object->handle;
    const std::string in_world = "VORNIX_engine_add_polygon: the polygon is in the world already\n";
    const std::string not_valid = "VORNIX_engine_add_polygon: the polygon is not valid\n";
    const vornix_handle first = made_polygon({{0, 0}, {1, 0}, {0, 1}});
    const vornix_handle copied = made_polygon({{2, 0}, {3, 0}, {2, 1}});
    const vornix_handle square = made_polygon({{4, 0}, {6, 0}, {6, 2}, {4, 2}});
    // The plane x = 5, which cuts the square from x = 4 to 6 into two halves.
    const double cut[4] = {1, 0, 0, -5};
    vornix_handle front = 0, back = 0;
    VORNIX_polygon_split(square, cut, &front, &back);
    ASSERT_NE(front, 0u);
    const vornix_handle left = made_polygon({{10, 0}, {11, 0}, {11, 1}, {10, 1}});
    const vornix_handle right = made_polygon({{11, 0}, {12, 0}, {12, 1}, {11, 1}});
    const vornix_handle held = made_polygon({{20, 0}, {21, 0}, {20, 1}});
    const vornix_handle gone = made_polygon({{30, 0}, {31, 0}, {30, 1}});
    polygon *engine_made = vxtest::make_polygon("e", {{40, 0, 0}, {41, 0, 0}, {40, 1, 0}});
    // Every handle used so far, kept so that each row can check all the earlier polygons again.
    std::vector<vornix_handle> seen;

    struct add_case {
        const char *what;
        // A function and not a handle, so that a polygon is duplicated, joined or deleted when its
        // row is reached and not when the table is built.
        std::function<vornix_handle()> polygon;
        int result;
        std::string report;
    };
    const add_case cases[] = {
        {"a made polygon", [&] { return first; }, 0, ""},
        {"the same one again", [&] { return first; }, -1, in_world},
        {"a duplicate of one in the world", [&] { return VORNIX_polygon_duplicate(first); }, 0, ""},
        {"a duplicate of a made one", [&] { return VORNIX_polygon_duplicate(copied); }, 0, ""},
        {"the made one that was duplicated", [&] { return copied; }, 0, ""},
        {"a piece of a split", [&] { return front; }, 0, ""},
        {"that piece again", [&] { return front; }, -1, in_world},
        {"the split polygon itself", [&] { return square; }, 0, ""},
        {"a join of two made ones", [&] { return VORNIX_polygon_join(left, right); }, 0, ""},
        {"one of the joined ones", [&] { return left; }, 0, ""},
        {"a made one an object holds",
         [&] {
             // The object's module is part of the world, so a polygon it holds counts as present
             // although it is not in the main module.
             EXPECT_EQ(VORNIX_object_add_polygon(holder, held), 0);
             return held;
         },
         -1, in_world},
        {"a made one of two points", [&] { return made_polygon({{50, 0}, {51, 0}}); }, -1,
         "calculate_poly_normal: poly->num_points<3\n" + not_valid},
        {"one the engine made in no list", [&] { return engine_made->handle; }, 0, ""},
        {"that one again", [&] { return engine_made->handle; }, -1, in_world},
        {"a made one, deleted",
         [&] {
             // The handle is used after its polygon is gone, so adding must stop at the handle
             // itself and never reach the polygon checks.
             VORNIX_polygon_delete(gone);
             return gone;
         },
         -1,
         "VORNIX_engine_add_polygon: Illegal polygon handle\nIllegal memory address !!!\nThis is garbage memory instead "
         "of a handle\n"},
    };
    int added = 0;
    for (const add_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Called before the capture begins, so the text compared below comes from the adding
        // alone.
        const vornix_handle h = c.polygon();
        seen.push_back(h);
        vxtest::captured_reports reports;
        // A wrong result ends the test here, since the later rows count on what this one did or
        // did not add.
        ASSERT_EQ(VORNIX_engine_add_polygon(h), c.result);
        EXPECT_EQ(reports.text(), c.report);
        if (c.result == 0) {
            ++added;
            EXPECT_TRUE(world_holds(lookup<polygon>(h)));
        }
        // A polygon taken for loose (no search) is in no list of the world.
        for (vornix_handle s : seen)
            if (const polygon *p = lookup<polygon>(s)) { EXPECT_FALSE(p->loose && world_holds(p)) << s; }
    }
    // Nine rows succeed, so nine polygons are expected; the one held by the object is in another
    // module and is not counted.
    EXPECT_EQ(polygon_list_count(world_lists.main_module->bsp_root->polygons), added);
    vxtest::captured_reports reports;
    VORNIX_engine_close();
    // The unused half of the split, the right-hand joined square and the two-point polygon were
    // never added to the world, and closing must not report lost memory for them either.
    EXPECT_EQ(reports.count("Didnt free all mem"), 0) << reports.text();
}

// Handle 0 is passed at each stage to show the order of the checks: first that a world is loaded,
// then that it is in editor mode, and only then the handle.
TEST_F(EngineTools, EditingExportsAreGuarded) {
    EXPECT_EQ(VORNIX_engine_add_polygon(0), -1);
    EXPECT_EQ(VORNIX_engine_reduce_polygons_count(0.1), -1);
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 0), 0);
    EXPECT_EQ(VORNIX_engine_add_polygon(0), -1);
    EXPECT_EQ(VORNIX_engine_reduce_polygons_count(0.1), -1);
    // The boxes have not been cleared since the start, so the four texts stand in the order of the
    // four calls.
    EXPECT_EQ(box_texts(), (std::vector<std::string>{
                               "VORNIX_engine_add_polygon:\nYou must call VORNIX_engine_load_world()\n before calling "
                               "this function !!\n",
                               "VORNIX_engine_reduce_polygons_count:\nYou must call VORNIX_engine_load_world()\n "
                               "before calling this function !!\n",
                               "VORNIX_engine_add_polygon:\nWorks only in editor mode !!\n",
                               "VORNIX_engine_reduce_polygons_count:\nWorks only in editor mode !!\n"}));
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    boxes.clear();
    EXPECT_EQ(VORNIX_engine_add_polygon(0), -1);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"polygon handle is NULL"}));
    EXPECT_EQ(VORNIX_engine_reduce_polygons_count(0.1), 0) << "an empty main module";
}

TEST_F(EngineTools, TheBitmapsTableIsCountedAndUnloaded) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    EXPECT_EQ(VORNIX_engine_get_number_of_loaded_bitmaps(), 0);
    vxtest::make_plain_bitmap("a");
    vxtest::make_plain_bitmap("b");
    EXPECT_EQ(VORNIX_engine_get_number_of_loaded_bitmaps(), 2);
    // The result is the number of bitmaps taken out, here both.
    EXPECT_EQ(VORNIX_engine_unload_unused_bitmaps(), 2) << "no polygon shows them";
    EXPECT_EQ(VORNIX_engine_get_number_of_loaded_bitmaps(), 0);
    vxtest::make_plain_bitmap("c");
    // Returns 0 although one bitmap was loaded, so unlike the call above the result is no count of
    // what was unloaded; the next line checks the table itself.
    EXPECT_EQ(VORNIX_engine_unload_all_bitmaps(), 0);
    EXPECT_EQ(VORNIX_engine_get_number_of_loaded_bitmaps(), 0);
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_engine_reduce_number_of_bitmaps(0, 256, nullptr, nullptr, 0, 0), -1) << "bad arguments";
}

TEST_F(EngineTools, FormatListsAndDisplayDepth) {
    int count = 0;
    const char *const *names = VORNIX_engine_get_supported_formats_names_array(&count);
    EXPECT_EQ(count, 6);
    // The count may be left out by passing a null pointer.
    const char *const *extensions = VORNIX_engine_get_supported_formats_extensions_array(nullptr);
    ASSERT_NE(names, nullptr);
    ASSERT_NE(extensions, nullptr);
    EXPECT_STREQ(extensions[0], "wld");
    // Index 5 is the last of the six formats counted above.
    EXPECT_STREQ(extensions[5], "kelmar");
    EXPECT_STREQ(names[2], "Microsoft DirectX 3D worlds file format");
    EXPECT_EQ(VORNIX_engine_get_original_color_depth(), 16) << "the display's depth at the start";
    vxtest::captured_reports reports;
    // A points file that can't be found makes the call fail with a single report; the text
    // searched for must keep the engine's own spelling.
    EXPECT_EQ(VORNIX_engine_create_speed_database("no such points.txt", 1, 2), -1) << "no point read";
    EXPECT_EQ(reports.count("didnt find visiyed_points_file"), 1);
}

}  // namespace
