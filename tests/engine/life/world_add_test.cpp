// Adding worlds to the loaded one: the mode guard, a world made first, failed adds that change
// nothing, group names, merged animations, the records a separate world hands over, and the
// unload's memory summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/camera/camera.h"
#include "core/frame/handle_table.h"
#include "core/bsp/walk.h"
#include "core/groups/group.h"
#include "life/world_add.h"
#include "life/world_load.h"
#include "core/lights/light.h"
#include "core/memory/alloc.h"
#include "core/records/intrusive_list.h"
#include "core/tracks/track.h"
#include "formats/animations/animation2d.h"
#include "core/colour/pixel16.h"
#include "render/background/background.h"
#include "support/scene_fixture.h"

namespace {

// These tests compare the loaded world before and after something is added to it, by record counts
// and, where identity matters, by the records' own pointers. The helpers work on the global
// world_lists, so they act on whichever world is in place at that moment. The splice tests depend
// on this: the current world is put aside, a separate one is filled through the same globals, and
// its records are then handed over. Other tests go through the public add calls with text worlds
// written to the home folder, or call the naming and animation merging functions directly.
constexpr vornix_handle add_failed = 0xFFFFFFFFu;

// Equality here means equal totals, not the same records. One comparison covers all six lists.
struct world_counts {
    int polygons, groups, cameras, lights, tracks, backgrounds;
    bool operator==(const world_counts &) const = default;
};

// The values are matched to the members by position, so both orders must change together. A world
// must be loaded, as main_module and bsp_root are followed without a check.
world_counts count_world() {
    return {polygon_list_count(world_lists.main_module->bsp_root->polygons),
            intrusive_list<group>::count(world_lists.groups), intrusive_list<camera>::count(world_lists.cameras),
            intrusive_list<light>::count(world_lists.lights), intrusive_list<track>::count(world_lists.tracks),
            intrusive_list<background>::count(world_lists.backgrounds)};
}

// A track first in the world's list, marked as a reader marks what it reads.
track *add_track(const char *name) {
    const double points[6] = {0, 0, 0, 1, 0, 0};
    // Two points of x, y and z each, hence the count of 2. The track is linked into the list by
    // hand below.
    track *t = track_create(world_lists.tracks, name, 0, points, 2, "test");
    t->part_of_last_world = 1;
    // The old head has to be stored in the new track before the head is overwritten, or the rest
    // of the list would be lost.
    t->next = world_lists.tracks;
    world_lists.tracks = t;
    return t;
}

// Puts the records in a vector by following next, so that one comparison checks both order and
// identity. A null head gives an empty vector.
template <typename T>
std::vector<T *> list_of(T *head) {
    std::vector<T *> all;
    for (T *r = head; r; r = r->next) all.push_back(r);
    return all;
}

using WorldAdd = vxtest::world_test;

TEST_F(WorldAdd, OnlyAnEditorWorldTakesAnAdd) {
    // A null file name gives a world without a file, and mode 0 makes it one that is not open for
    // editing.
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 0), 0);
    const double at[3] = {0, 0, 0};
    EXPECT_EQ(VORNIX_engine_add_world("house.x", "", "", at), add_failed);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "VORNIX_engine_add_world:\nWorks only in editor mode !!\n");
}

// Nothing is loaded before the add. The file is missing, so the add fails, yet the empty editor
// world made for it stays, and no message box appears, unlike in the test above.
TEST_F(WorldAdd, WithoutAWorldAnEmptyEditorWorldComesFirst) {
    const double at[3] = {0, 0, 0};
    EXPECT_EQ(VORNIX_engine_add_world("missing.x", "", "", at), add_failed);
    EXPECT_EQ(VORNIX_engine_is_editor_mode(), 1);
    EXPECT_EQ(VORNIX_engine_is_engine_empty(), 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

class WorldAddToScene : public vxtest::scene_test {};

TEST_F(WorldAddToScene, AFailedAddLeavesTheWorldAsItWas) {
    // The world gets records of several kinds before the count is taken, so that a failed add
    // which drops or leaves one behind shows up in the totals.
    add_floor(0, 1);
    group_create(&world_lists.groups, "room");
    VORNIX_light_create("lamp", nullptr);
    add_track("route");
    world_lists.current_background = background_create(&world_lists.backgrounds, "sky", nullptr);
    const world_counts before = count_world();
    camera *current = world_lists.current_camera;
    const double at[3] = {5, 0, 0};
    for (const char *file : {"missing.x", "missing.wld", "missing.kelmar"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(VORNIX_engine_add_world(file, "", "", at), add_failed);
        // Both entry points are tried on each file, and the checks below cover the two failures
        // together.
        EXPECT_EQ(VORNIX_engine_add_world_with_settings(file, "", "", at), add_failed);
        EXPECT_EQ(count_world(), before);
        EXPECT_EQ(world_lists.current_camera, current);
        EXPECT_STREQ(world_lists.current_background->name, "sky");
        EXPECT_EQ(VORNIX_engine_is_editor_mode(), 1) << "the world is still loaded";
    }
}

TEST_F(WorldAddToScene, ASeparateWorldIsLoadedBesideTheCurrentOne) {
    add_floor(0, 1);
    const world_counts before = count_world();
    // Starts as a pointer that is not null, so the check for null below proves that the call
    // itself wrote the result.
    polygon *added = reinterpret_cast<polygon *>(1);
    // A NULL file loads an empty world: nothing to take over, and the current world stays whole.
    EXPECT_EQ(dynamic_load_polygons_from_file(nullptr, &added), 0);
    EXPECT_EQ(added, nullptr);
    EXPECT_EQ(count_world(), before);
    EXPECT_EQ(VORNIX_engine_is_editor_mode(), 1);
    // A missing file answers -1, which tells it apart from the empty world above that answers 0.
    EXPECT_EQ(dynamic_load_polygons_from_file("missing.x", &added), -1);
    EXPECT_EQ(count_world(), before);
}

// Loads an empty world in a block of its own beside the current one, as an add does; `fill` then
// puts the records of the "file" in it by hand, they are spliced into the current world and the
// rest of the separate world is unloaded.
template <typename Fill>
void splice_by_hand(bool whole_world, Fill fill) {
    // The status is kept apart from the world block and put back last, after the load and the
    // close of the separate world have run.
    const world_status_record status = world_status;
    world_block_record current = set_world_block_aside();
    // The separate world is loaded with the colour bits of the current pixel format, so both
    // worlds agree on it.
    const pixel16_format &format = current_pixel16_format;
    ASSERT_EQ(engine_load_world(nullptr, "", "", LOAD_EDITOR_MODE, format.red.bits, format.green.bits,
                                format.blue.bits),
              0);
    // Runs while the separate world is in place, so records that the callback creates through
    // world_lists land there and not in the current world.
    fill();
    // The splice has to come before the close, which unloads whatever is still in the separate
    // world. The current world may return only after the close, or it would be the one unloaded.
    splice_separate_world(current, whole_world);
    engine_close_world(0);
    restore_world_block(std::move(current));
    world_status = status;
}

TEST_F(WorldAddToScene, TracksAndBackgroundsOfASeparateWorldAreTakenOver) {
    struct splice_case {
        const char *what;
        bool whole_world, current_world_shows_a_sky;
    };
    for (const splice_case &c : {splice_case{"an added world", true, true},
                                 splice_case{"an added world, no sky shown yet", true, false},
                                 splice_case{"polygons for a dynamic object", false, true}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh empty editor world, so tracks and backgrounds of the case
        // before do not count.
        VORNIX_engine_load_world(nullptr, "", "", LOAD_EDITOR_MODE);
        track *route = add_track("route");
        background *sky = background_create(&world_lists.backgrounds, "sky", nullptr);
        if (c.current_world_shows_a_sky) world_lists.current_background = sky;
        VORNIX_camera_create("eye");
        const int cameras = intrusive_list<camera>::count(world_lists.cameras);
        // add_track sets the mark on route. Clearing it here means that after the splice a set
        // mark tells the added records from the world's own.
        clear_last_world_marks();
        EXPECT_EQ(route->part_of_last_world, 0);
        EXPECT_EQ(sky->part_of_last_world, 0);

        // These are filled inside the callback and compared after the splice, which works because
        // the records themselves change lists. For a dynamic object dusk is not taken over, so its
        // pointer must not be followed in that case.
        track *added_route = nullptr, *river = nullptr;
        background *dusk = nullptr;
        int added_cameras = 0;
        splice_by_hand(c.whole_world, [&] {
            river = add_track("river");
            // add_track inserts at the head, so the separate list reads route, river. This is the
            // order expected behind the world's own route, and the equal names do not merge.
            added_route = add_track("route");
            dusk = background_create(&world_lists.backgrounds, "dusk", nullptr);
            world_lists.current_background = dusk;
            VORNIX_camera_create("eye");
            // Counted after the new camera is made, so any camera the separate world already had
            // is included in the sum expected below.
            added_cameras = intrusive_list<camera>::count(world_lists.cameras);
        });

        EXPECT_EQ(list_of(world_lists.tracks), (std::vector<track *>{route, added_route, river}))
            << "the added tracks follow the world's own, in their order";
        EXPECT_EQ(added_route->part_of_last_world, 1);
        EXPECT_EQ(route->part_of_last_world, 0);
        if (c.whole_world) {
            EXPECT_EQ(list_of(world_lists.backgrounds), (std::vector<background *>{sky, dusk}));
            EXPECT_EQ(dusk->part_of_last_world, 1);
            // The world's own sky wins when one is shown; the added world's current background
            // takes over only when there is none.
            EXPECT_EQ(world_lists.current_background, c.current_world_shows_a_sky ? sky : dusk);
            EXPECT_EQ(intrusive_list<camera>::count(world_lists.cameras), cameras + added_cameras);
        } else {
            EXPECT_EQ(list_of(world_lists.backgrounds), (std::vector<background *>{sky}))
                << "a dynamic object takes no backgrounds";
            EXPECT_EQ(world_lists.current_background, sky);
            EXPECT_EQ(intrusive_list<camera>::count(world_lists.cameras), cameras);
        }
    }
}

TEST(AddedWorldNames, AreTheFileTitle) {
    struct name_case {
        const char *file, *name;
    };
    // A title of main, in either case shown, gets "world" appended with its spelling kept. Folders
    // are cut off at both kinds of slash, and a name without extension passes unchanged.
    for (const name_case &c : {name_case{"main.wld", "mainworld"}, name_case{"worlds/MAIN.x", "MAINworld"},
                               name_case{"a\\b\\house.x", "house"}, name_case{"terrain", "terrain"}}) {
        char name[64];
        added_world_group_name(c.file, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.file;
    }
}

TEST_F(WorldAddToScene, AnimationsOfTheSameNameAreMerged) {
    auto make = [](const char *name) {
        animation2d *a = init_animation();
        a->name = j_strdup(name);
        return a;
    };
    animation2d *target = nullptr, *source = nullptr;
    animation2d *water = make("water");
    animation_add_to_list_head(&target, water);
    // Differs from the target's name only in case, and must still count as the same animation.
    animation2d *again = make("WATER");
    animation2d *fire = make("fire");
    animation_add_to_list_head(&source, again);
    animation_add_to_list_head(&source, fire);
    polygon *shows = add_floor(0, 1);
    // The polygon shows the duplicate, so the merge has to point it at the target's water instead.
    shows->set_rare(&polygon_rare::anim, again);
    // Ends the list after this polygon, so the merge is given just this one to go through.
    shows->next = nullptr;
    // The result counts the animations moved, not those merged: of the two in the source only fire
    // is moved, which leaves water and fire in the target.
    EXPECT_EQ(Animation_add_list_unique(&target, &source, shows), 1) << "fire moved, WATER merged";
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(shows->rare().anim, water);
    EXPECT_EQ(intrusive_list<animation2d>::count(target), 2);
    // A missing target list is refused with -1 and the source is left alone, as the next call
    // still moves both animations.
    EXPECT_EQ(Animation_add_list_unique(nullptr, &target, nullptr), -1);
    animation2d *empty = nullptr;
    EXPECT_EQ(Animation_add_list_unique(&empty, &target, nullptr), 2) << "an empty target takes the whole list";
    world_lists.animations = empty;  // freed with the world
}

// A text world of two squares at x 0..1 and 2..3, with a light aimed at no group and its own
// atmosphere.
std::string two_squares(const std::string &body_before_module = "") {
    std::string squares;
    for (int x : {0, 2})
        squares += "\tPOLYGON: s" + std::to_string(x) +
                   "\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
                   "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n\t\t\t" +
                   std::to_string(x) + " 0 0\n\t\t\t" + std::to_string(x + 1) + " 0 0\n\t\t\t" +
                   std::to_string(x + 1) + " 1 0\n\t\t\t" + std::to_string(x) + " 1 0\n";
    // The extra text goes after the light and before the main module, so a block that fails is met
    // when the light has already been read. The first atmosphere number, 1, and the last default
    // colour number, 6, are what the test with settings looks for.
    return "BEGIN_DESIGN:\nATMOSPHERE: 1 2 3 FOG: 0.5000  LIGHT: 0\nDEFAULT_COLOR: 4 5 6\n"
           "LIGHT: glow\n\tLOCATION: 0 0 5\n\tDIRECTION: 0 0 -1\n\tCOLOR: 255 255 255\n\tAMBIENT: 1 1 1 1\n"
           "\tRAYTRACING: NO\n\tDISTANCE: 10\n\tTARGET: GROUP NULL\n\tAUTO: YES LIGHT_ADD\n\tTYPE: LIGHT_AMBIENT\n"
           "END_LIGHT: glow\n" +
           body_before_module + "BEGIN_MODULE: MAIN\n" + squares + "END_MODULE: MAIN\nEND_DESIGN:\n";
}

// Returns void because the fatal assertion inside needs it. The file is closed before returning,
// so the engine finds it complete.
void write_file(const std::string &path, const std::string &text) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

TEST_F(WorldAddToScene, ATextWorldIsAddedAtTheLocationInAGroupNamedAfterTheFile) {
    add_floor(0, 1);
    write_file(home.file("yard.wld"), two_squares());
    const world_counts before = count_world();
    const unsigned char atmosphere = render_settings.atmosphere_rgb[0];
    const double at[3] = {10, 0, 0};
    // The file is given by name alone and found through the folder in the second argument.
    const vornix_handle h = VORNIX_engine_add_world("yard.wld", home.dir().path().c_str(), "", at);
    ASSERT_NE(h, add_failed) << vxtest::reported_lines(home.dir().path());
    group *g = lookup<group>(h);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->name, "yard");
    EXPECT_EQ(count_world().polygons, before.polygons + 2);
    double smallest_x = 1e9;
    int in_group = 0;
    // Walks the polygons of the whole world and picks those whose group lies in the new one. Moved
    // by 10, the squares span x 10 to 11 and 12 to 13, so the smallest x is 10 and both boxes
    // start at 10 or more.
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
        if (!group_is_groupA_included_in_groupB(p->group, g)) continue;
        ++in_group;
        for (const point *q = p->points; q; q = q->next) smallest_x = std::min(smallest_x, q->x);
        EXPECT_EQ(p->box[0] >= 10, true) << "boxes follow the move";
    }
    EXPECT_EQ(in_group, 2);
    EXPECT_EQ(smallest_x, 10);
    const light *glow = nullptr;
    // The null check comes first because a light may have no name, and a string cannot be made
    // from a null pointer.
    for (const light *l : list_of(world_lists.lights))
        if (l->name && std::string(l->name) == "glow") glow = l;
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->entity_to_light, h) << "a light aimed at no group lights the added world";
    EXPECT_EQ(render_settings.atmosphere_rgb[0], atmosphere) << "without settings the atmosphere stays";
    // With settings the file's atmosphere and background colour come along; the second group of
    // the same file gets a unique name.
    const vornix_handle again = VORNIX_engine_add_world_with_settings("yard.wld", home.dir().path().c_str(), "", at);
    ASSERT_NE(again, add_failed);
    EXPECT_STREQ(lookup<group>(again)->name, "yard_2");
    EXPECT_EQ(render_settings.atmosphere_rgb[0], 1);
    EXPECT_EQ(render_settings.background_rgb[2], 6);
}

TEST_F(WorldAddToScene, AFailingTextWorldLeavesTheWorldAsItWas) {
    add_floor(0, 1);
    const world_counts before = count_world();
    struct row {
        const char *file;
        std::string text;
    };
    // Three failures at different points: an unknown keyword, a design without a MAIN module, and
    // an object that refers to a module that is not defined.
    const row rows[] = {
        {"bad_block.wld", two_squares("WHAT_IS_THIS: 1\n")},
        {"no_main.wld", "BEGIN_DESIGN:\nBEGIN_MODULE: other\nEND_MODULE: other\nEND_DESIGN:\n"},
        {"missing_module.wld",
         two_squares("BEGIN_MODULE: x\n\tOBJECT:\n\t\tMODULE_NAME: nowhere\n\t\tMATRIX: 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
                     "\tEND_OBJECT:\nEND_MODULE: x\n")},
    };
    const double at[3] = {0, 0, 0};
    for (const row &r : rows) {
        SCOPED_TRACE(r.file);
        write_file(home.file(r.file), r.text);
        EXPECT_EQ(VORNIX_engine_add_world(r.file, home.dir().path().c_str(), "", at), add_failed);
        // The counts were taken once before the loop, so something left behind by one row would
        // also show in the rows after it.
        EXPECT_EQ(count_world(), before);
        EXPECT_EQ(VORNIX_engine_is_editor_mode(), 1);
    }
}

}  // namespace
