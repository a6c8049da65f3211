// Old world files whose names meet where the engine's rules for names meet: two names that differ
// in letter case and in a byte of a one-byte code page (every lookup ignores case), two names that
// differ only past the length a group's name keeps, valid names alike to what the rule makes of a
// name of another kind, and names the groups' dictionary changes (a blank becomes '_') or takes for
// one ("a.b" and "a-b", "a b" and "a_b": one of the groups is numbered). Every reference reaches its
// own record after the load, after a .wld save and load, and after a binary save and load; a valid
// name met first stays as it was written where nothing else takes it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/camera/camera.h"
#include "core/frame/world_status.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/objects/dynamic_object.h"
#include "core/text/jstring.h"
#include "core/tracks/track.h"
#include "engine/formats/wld/wld_test_world.h"
#include "engine/formats/wld/wld_world_lookups.h"
#include "life/world_dispatch.h"

namespace {

using namespace wldtest;

constexpr int viewer_no_bitmaps = 0x10000;
constexpr int no_normals = 0x1000;

// The two records of the referenced kind: record i (0 or 1) is named `names[i]`, its reference
// names it so.
struct name_pair {
    const char *what;
    std::string names[2];
    // Whether the first name is valid and must stay as written.
    bool first_stays;
};

const std::string long_stem(993, 'a');
const name_pair pairs[] = {
    {"letter case and a code page's byte", {"T\xff", "t\xfe"}, false},
    {"cut by the length limit", {long_stem + "x", long_stem + "y"}, false},
    {"alike to a name of another kind", {"caf_", "caf\xff"}, true},
    // Which of two groups the dictionary takes for one keeps its name depends on the order the
    // groups are made in, not on the file's.
    {"with a blank", {"\"door a\"", "\"door b\""}, false},
    {"that the groups' dictionary folds alike", {"a.b", "a-b"}, false},
    {"a blank and an underscore", {"\"a b\"", "a_b"}, false},
};

// Records of other kinds met before the pair, each named so that the rule makes "caf_" of it.
const std::string other_kind = "caf\xe9";
const std::string other_track = track_block(other_kind, 7);
const std::string other_camera = camera_block(other_kind, -3, "NO_TRACK", "NO_CHASE");
const std::string other_polygon = module("spare", square(other_kind, -9));

std::string tag(int i) { return i == 0 ? "a" : "b"; }

// The records a file holds, with what refers to them: both, or one where the other is in a file of
// its own (a world added to the one holding the first).
struct held {
    int first, last;
};
constexpr held both{0, 1};

// In every world record i's polygon lies at height 1 + i and what refers to it (a camera, a light)
// at x = 10 + i. Here the records are modules, each placed once.
std::string placed_modules(const std::string (&n)[2], held h) {
    std::string text, placements;
    for (int i = h.first; i <= h.last; ++i) {
        text += module(n[i], square("", 1 + i));
        placements += placement(n[i]);
    }
    return text + main_module(square("floor", -5) + placements);
}

const light *light_at(double x) {
    for (const light *l = world_lists.lights; l; l = l->next)
        if (l->location[0] == x) return l;
    return nullptr;
}

std::string the_light_reaches(int i, vornix_handle target) {
    const light *l = light_at(10 + i);
    return l && target && l->entity_to_light == target ? "" : "the light aims elsewhere";
}

const track *track_ending_at(double x) {
    for (const track *t = world_lists.tracks; t; t = t->next)
        if (track_end(t) == x) return t;
    return nullptr;
}

const char *name_of(const group *g) { return g ? g->name : ""; }

struct reference_row {
    const char *what;
    // The records named `n` that the file holds and their references, after records of other kinds
    // (which the referenced kind's names must not meet).
    std::string (*world)(const std::string (&n)[2], held h);
    // "" when record i's reference reaches it, else what it reached.
    std::string (*reached)(int i);
    // Record i's name as stored (NULL where the load keeps none).
    const char *(*stored)(int i);
};

const reference_row rows[] = {
    {"module placements",
     [](const std::string (&n)[2], held h) { return design(other_track + other_polygon + placed_modules(n, h)); },
     [](int i) -> std::string {
         if (polygons_at(1 + i).size() != 1) return "the module is not placed once";
         return group_at(1 + i) && group_at(1 + i) != group_at(2 - i) ? "" : "the module shares a group";
     },
     [](int i) { return name_of(group_at(1 + i)); }},
    // Object i's polygon lies at height 10 + i, its child's at 20 + i. The editor keeps neither
    // objects nor fathers (it makes groups of the objects, and a save writes those): a father is
    // seen in a viewer-mode load.
    {"fathers",
     [](const std::string (&n)[2], held h) {
         std::string modules, objects;
         for (int i = h.first; i <= h.last; ++i) {
             modules += module("hull" + tag(i), square("", 10 + i)) + module("oar" + tag(i), square("", 20 + i));
             objects += object(n[i], "hull" + tag(i), "", "NO_TRACK", 100 * (i + 1)) +
                        object("boat" + tag(i), "oar" + tag(i), n[i], "NO_TRACK", 5);
         }
         return design(other_track + other_polygon + modules + main_module(square("floor", -5) + objects));
     },
     [](int i) -> std::string {
         if (world_status.editor_mode) return "";
         const dynamic_object *boat = object_at(20 + i);
         return boat && boat->father && boat->father == object_at(10 + i) ? "" : "the child follows another father";
     },
     [](int i) -> const char * {
         const dynamic_object *o = world_status.editor_mode ? nullptr : object_at(10 + i);
         return o ? o->name : nullptr;
     }},
    {"tracks",
     [](const std::string (&n)[2], held h) {
         std::string scene;
         for (int i = h.first; i <= h.last; ++i)
             scene += track_block(n[i], 10 * (i + 1)) + camera_block("view" + tag(i), 10 + i, n[i], "NO_CHASE");
         return design(other_camera + other_polygon + scene + main_module(square("floor", -5)));
     },
     [](int i) -> std::string {
         const camera *c = camera_at(10 + i);
         const track *t = c ? track_find_using_name(world_lists.tracks, c->track_name) : nullptr;
         return t && t == track_ending_at(10 * (i + 1)) ? "" : "the camera follows another track";
     },
     [](int i) {
         const track *t = track_ending_at(10 * (i + 1));
         return t ? t->name : "";
     }},
    {"chases of groups",
     [](const std::string (&n)[2], held h) {
         std::string cameras;
         for (int i = h.first; i <= h.last; ++i) cameras += camera_block("view" + tag(i), 10 + i, "NO_TRACK", n[i]);
         return design(other_track + other_polygon + cameras + placed_modules(n, h));
     },
     [](int i) -> std::string {
         const camera *c = camera_at(10 + i);
         const group *g = c ? group_find_using_name(world_lists.groups, c->chase_name) : nullptr;
         return g && g == group_at(1 + i) ? "" : "the camera chases another group";
     },
     [](int i) { return name_of(group_at(1 + i)); }},
    {"chases of cameras",
     [](const std::string (&n)[2], held h) {
         std::string cameras;
         for (int i = h.first; i <= h.last; ++i)
             cameras += camera_block(n[i], 1 + i, "NO_TRACK", "NO_CHASE") +
                        camera_block("view" + tag(i), 10 + i, "NO_TRACK", n[i]);
         return design(other_track + other_polygon + cameras + main_module(square("floor", -5)));
     },
     [](int i) -> std::string {
         const camera *c = camera_at(10 + i);
         const camera *chased = c ? camera_find_using_name(world_lists.cameras, c->chase_name) : nullptr;
         return chased && chased == camera_at(1 + i) ? "" : "the camera chases another camera";
     },
     [](int i) {
         const camera *c = camera_at(1 + i);
         return c ? c->name : "";
     }},
    {"light targets (groups)",
     [](const std::string (&n)[2], held h) {
         std::string lights;
         for (int i = h.first; i <= h.last; ++i) lights += light_block("lamp" + tag(i), 10 + i, "GROUP", n[i]);
         return design(other_track + other_polygon + lights + placed_modules(n, h));
     },
     [](int i) {
         const group *g = group_at(1 + i);
         return the_light_reaches(i, g ? g->handle : 0);
     },
     [](int i) { return name_of(group_at(1 + i)); }},
    {"light targets (polygons)",
     [](const std::string (&n)[2], held h) {
         std::string lights, polygons;
         for (int i = h.first; i <= h.last; ++i) {
             lights += light_block("lamp" + tag(i), 10 + i, "POLYGON", n[i]);
             polygons += square(n[i], 1 + i);
         }
         return design(other_track + other_camera + lights + main_module(polygons));
     },
     [](int i) {
         const polygon *p = polygon_at(1 + i);
         return the_light_reaches(i, p ? p->handle : 0);
     },
     [](int i) -> const char * {
         const polygon *p = polygon_at(1 + i);
         return p && p->name ? p->name : "";
     }},
};

class WldReferenceNames : public wld_world {
protected:
    int load_file(const std::string &file, int mode) {
        return VORNIX_engine_load_world(file.c_str(), folder().c_str(), "bitmaps", mode);
    }
    // The old file is loaded in each mode; an editor-mode load is saved in each format, as the
    // editor saves, and that file loaded again: `expect` after each load, told which it was.
    void after_each_load_and_save(const std::function<void(const std::string &when)> &expect) {
        ASSERT_EQ(load_file("old.wld", viewer_no_bitmaps), 0) << errors();
        expect("the old file in viewer mode");
        ASSERT_EQ(load_file("old.wld", editor_no_bitmaps), 0) << errors();
        expect("the old file");
        for (const char *file : {"again.wld", "again.VORNIX"}) {
            ASSERT_EQ(load_file("old.wld", editor_no_bitmaps), 0) << errors();
            ASSERT_EQ(engine_save(home.file(file).c_str(), nullptr, no_normals), 0) << errors();
            ASSERT_EQ(load_file(file, editor_no_bitmaps), 0) << errors();
            expect(std::string("saved as ") + file + " and loaded");
        }
    }
    void expect_each_reference_on_its_own_record(const reference_row &row, const name_pair &pair,
                                                  const std::string &when) {
        SCOPED_TRACE(when);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(row.reached(i), "") << "record " << i;
        const char *first = row.stored(0), *second = row.stored(1);
        if (!first || !second) return;
        EXPECT_NE(jstricmp(first, second), 0) << "both records are named " << first;
        if (pair.first_stays) {
            EXPECT_STREQ(first, pair.names[0].c_str());
        }
    }
};

// Every pair of names in every kind of record, after each load and save.
TEST_F(WldReferenceNames, EveryReferenceReachesItsOwnRecordAfterTheLoadAndEachSave) {
    for (const reference_row &row : rows) {
        for (const name_pair &pair : pairs) {
            SCOPED_TRACE(std::string(row.what) + ", names " + pair.what);
            write_text(home.file("old.wld"), row.world(pair.names, both));
            after_each_load_and_save(
                [&](const std::string &when) { expect_each_reference_on_its_own_record(row, pair, when); });
        }
    }
}

// Cameras and objects that bear the name the groups' dictionary may give a module's group: the
// numbered name of either of two modules it takes for one, or the name a blank becomes. The chase
// of each module, which the load rewrites to its group's name, reaches the group, not the camera or
// the object that a chase's lookup tries first: the group is numbered away from their names, which
// they keep.
struct bystander_case {
    const char *what;
    std::string modules[2];
    std::vector<std::string> cameras, objects;
};
const bystander_case bystanders[] = {
    {"cameras with numbered names", {"a.b", "a-b"}, {"a.b_2", "a-b_2"}, {}},
    {"a camera named as a blank turned into '_'", {"\"a b\"", "c"}, {"a_b"}, {}},
    {"objects with numbered names", {"a.b", "a-b"}, {}, {"a.b_2", "a-b_2"}},
    {"an object named as a blank turned into '_'", {"\"a b\"", "c"}, {}, {"a_b"}},
};

TEST_F(WldReferenceNames, AChaseOfAModuleReachesItsGroupWhateverCameraOrObjectBearsTheNameTheGroupWasGiven) {
    for (const bystander_case &c : bystanders) {
        SCOPED_TRACE(c.what);
        std::string cameras, modules, main;
        for (std::size_t k = 0; k < c.cameras.size(); ++k)
            cameras += camera_block(c.cameras[k], 100 + static_cast<double>(k), "NO_TRACK", "NO_CHASE");
        for (int i = 0; i < 2; ++i) {
            cameras += camera_block("view" + tag(i), 10 + i, "NO_TRACK", c.modules[i]);
            modules += module(c.modules[i], square("", 1 + i));
            main += placement(c.modules[i]);
        }
        // Object k's polygon lies at height 30 + k.
        for (std::size_t k = 0; k < c.objects.size(); ++k) {
            const std::string hull = "hull" + std::to_string(k);
            modules += module(hull, square("", 30 + static_cast<double>(k)));
            main += object(c.objects[k], hull, "", "NO_TRACK", 200 + static_cast<double>(k));
        }
        write_text(home.file("old.wld"), design(cameras + modules + main_module(square("floor", -5) + main)));
        // The chases bound again as a load binds them: objects, then cameras, then groups.
        auto expect_chases_reach_their_groups = [&](const std::string &when) {
            SCOPED_TRACE(when);
            connect_chase_objects(world_lists.dynamic_objects);
            for (int i = 0; i < 2; ++i) {
                const camera *view = camera_at(10 + i);
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(view->chased_camera ? view->chased_camera->name : "", std::string()) << "view " << i;
                EXPECT_EQ(view->chased_object ? view->chased_object->name : "", std::string()) << "view " << i;
                EXPECT_TRUE(view->chased_group && view->chased_group == group_at(1 + i))
                    << "view " << i << " chases " << view->chase_name;
            }
            for (std::size_t k = 0; k < c.cameras.size(); ++k) {
                const camera *bystander = camera_at(100 + static_cast<double>(k));
                EXPECT_STREQ(bystander ? bystander->name : "", c.cameras[k].c_str());
            }
            // The editor keeps no objects (see the fathers above): their names are seen in a
            // viewer-mode load.
            for (std::size_t k = 0; k < c.objects.size() && !world_status.editor_mode; ++k) {
                const dynamic_object *o = object_at(30 + static_cast<double>(k));
                EXPECT_STREQ(o ? o->name : "", c.objects[k].c_str()) << "object " << k;
            }
        };
        after_each_load_and_save(expect_chases_reach_their_groups);
    }
}

// Names of an added world that meet the world's own: record 0 in the world loaded, record 1 in a
// file added to it (as File > Add World adds), each with its references.
const name_pair met_names[] = {
    {"the same", {"door", "door"}, true},
    {"alike but for case", {"Door", "door"}, true},
    {"that the groups' dictionary folds alike", {"a.b", "a-b"}, true},
};

// The world with record 0 is loaded and the file with record 1 added, a .wld or a binary file made
// of it; the whole is saved in each format, as the editor saves, and loaded again. An add works in
// editor mode only, which keeps no fathers (see the rows): the added world's objects are groups.
TEST_F(WldReferenceNames, EveryReferenceOfAnAddedWorldReachesTheAddedRecord) {
    const double at[3] = {0, 0, 0};
    for (const reference_row &row : rows) {
        for (const name_pair &pair : met_names) {
            for (const char *added : {"added.wld", "added.VORNIX"}) {
                SCOPED_TRACE(std::string(row.what) + ", names " + pair.what + ", " + added);
                write_text(home.file("first.wld"), row.world(pair.names, {0, 0}));
                write_text(home.file("added.wld"), row.world(pair.names, {1, 1}));
                if (std::string(added) != "added.wld") {
                    ASSERT_EQ(load_file("added.wld", editor_no_bitmaps), 0) << errors();
                    ASSERT_EQ(engine_save(home.file(added).c_str(), nullptr, no_normals), 0) << errors();
                }
                auto add = [&] {
                    ASSERT_EQ(load_file("first.wld", editor_no_bitmaps), 0) << errors();
                    ASSERT_NE(VORNIX_engine_add_world(added, folder().c_str(), "bitmaps", at), 0xFFFFFFFFu)
                        << errors();
                };
                add();
                expect_each_reference_on_its_own_record(row, pair, "after the add");
                for (const char *file : {"again.wld", "again.VORNIX"}) {
                    add();
                    ASSERT_EQ(engine_save(home.file(file).c_str(), nullptr, no_normals), 0) << errors();
                    ASSERT_EQ(load_file(file, editor_no_bitmaps), 0) << errors();
                    expect_each_reference_on_its_own_record(row, pair,
                                                            std::string("saved as ") + file + " and loaded");
                }
            }
        }
    }
}

}  // namespace
