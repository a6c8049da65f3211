// Adding worlds to the loaded one: the mode guard, a world made first, failed adds that change
// nothing, group names, merged animations, and the unload's memory summary.
#include <gtest/gtest.h>

#include <string>

#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/life/world_add.h"
#include "core/lights/light.h"
#include "core/memory/alloc.h"
#include "core/records/intrusive_list.h"
#include "formats/animations/animation2d.h"
#include "support/scene_fixture.h"

namespace {

// A failed add returns all ones, so a check against 0 would take it for a success.
constexpr vornix_handle add_failed = 0xFFFFFFFFu;

// The defaulted comparison lets a test compare two snapshots at once. They hold counts, so an
// exchange of one entry for another goes unseen.
struct world_counts {
    int polygons, groups, cameras, lights;
    bool operator==(const world_counts &) const = default;
};

// Needs a loaded world, since the main module is read without a check. Polygons are counted in the
// root node's list and not in nodes below it.
world_counts count_world() {
    return {polygon_list_count(world_lists.main_module->bsp_root->polygons),
            intrusive_list<group>::count(world_lists.groups), intrusive_list<camera>::count(world_lists.cameras),
            intrusive_list<light>::count(world_lists.lights)};
}

using WorldAdd = vxtest::world_test;

// Mode 0 loads a world that is not an editor world. The single box holds the mode message, so
// nothing is said about the file.
TEST_F(WorldAdd, OnlyAnEditorWorldTakesAnAdd) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 0), 0);
    const double at[3] = {0, 0, 0};
    EXPECT_EQ(VORNIX_engine_add_world("house.x", "", "", at), add_failed);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "VORNIX_engine_add_world:\nWorks only in editor mode !!\n");
}

// The empty editor world made for the add stays loaded even though the add itself then fails, and
// the missing file raises no box.
TEST_F(WorldAdd, WithoutAWorldAnEmptyEditorWorldComesFirst) {
    const double at[3] = {0, 0, 0};
    EXPECT_EQ(VORNIX_engine_add_world("missing.x", "", "", at), add_failed);
    EXPECT_EQ(VORNIX_engine_is_editor_mode(), 1);
    EXPECT_EQ(VORNIX_engine_is_engine_empty(), 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

class WorldAddToScene : public vxtest::scene_test {};

TEST_F(WorldAddToScene, AFailedAddLeavesTheWorldAsItWas) {
    add_floor(0, 1);
    group_create(&world_lists.groups, "room");
    VORNIX_light_create("lamp", nullptr);
    const world_counts before = count_world();
    // The pointer is kept as well as the counts, because a failed add could switch the current
    // camera without changing how many there are.
    camera *current = world_lists.current_camera;
    const double at[3] = {5, 0, 0};
    // Three extensions, each tried through both add calls; the world must be unchanged after every
    // pair.
    for (const char *file : {"missing.x", "missing.wld", "missing.kelmar"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(VORNIX_engine_add_world(file, "", "", at), add_failed);
        EXPECT_EQ(VORNIX_engine_add_world_with_settings(file, "", "", at), add_failed);
        EXPECT_EQ(count_world(), before);
        EXPECT_EQ(world_lists.current_camera, current);
        EXPECT_EQ(VORNIX_engine_is_editor_mode(), 1) << "the world is still loaded";
    }
}

TEST_F(WorldAddToScene, ASeparateWorldIsLoadedBesideTheCurrentOne) {
    add_floor(0, 1);
    const world_counts before = count_world();
    // A value that is neither null nor a real polygon, so that the null check below proves the
    // call wrote its result. It is never dereferenced.
    polygon *added = reinterpret_cast<polygon *>(1);
    // A NULL file loads an empty world: nothing to take over, and the current world stays whole.
    EXPECT_EQ(dynamic_load_polygons_from_file(nullptr, &added), 0);
    EXPECT_EQ(added, nullptr);
    EXPECT_EQ(count_world(), before);
    EXPECT_EQ(VORNIX_engine_is_editor_mode(), 1);
    // Unlike a NULL file, which succeeds with 0, a named file that cannot be found gives -1.
    EXPECT_EQ(dynamic_load_polygons_from_file("missing.x", &added), -1);
    EXPECT_EQ(count_world(), before);
}

// Folders are cut at either kind of slash and the extension is dropped. The title "main" in any
// letter case gets "world" appended and keeps its own case, so MAIN.x becomes MAINworld.
TEST(AddedWorldNames, AreTheFileTitle) {
    struct name_case {
        const char *file, *name;
    };
    for (const name_case &c : {name_case{"main.wld", "mainworld"}, name_case{"worlds/MAIN.x", "MAINworld"},
                               name_case{"a\\b\\house.x", "house"}, name_case{"terrain", "terrain"}}) {
        char name[64];
        added_world_group_name(c.file, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.file;
    }
}

// Source entries whose name is already in the target, ignoring case, are merged; the rest move
// over. The result is the number moved: here 1, for fire.
TEST_F(WorldAddToScene, AnimationsOfTheSameNameAreMerged) {
    auto make = [](const char *name) {
        animation2d *a = init_animation();
        a->name = j_strdup(name);
        return a;
    };
    animation2d *target = nullptr, *source = nullptr;
    animation2d *water = make("water");
    animation_add_to_list_head(&target, water);
    animation2d *again = make("WATER");
    animation2d *fire = make("fire");
    animation_add_to_list_head(&source, again);
    animation_add_to_list_head(&source, fire);
    polygon *shows = add_floor(0, 1);
    shows->anim = again;
    // Ends the polygon list handed to the merge at this one polygon.
    shows->next = nullptr;
    EXPECT_EQ(Animation_add_list_unique(&target, &source, shows), 1) << "fire moved, WATER merged";
    EXPECT_EQ(source, nullptr);
    // The polygon showed the duplicate, so the merge has to point it at the animation that was
    // kept.
    EXPECT_EQ(shows->anim, water);
    EXPECT_EQ(intrusive_list<animation2d>::count(target), 2);
    // A null target is refused and the list left alone, as the next call still finds both
    // animations in it.
    EXPECT_EQ(Animation_add_list_unique(nullptr, &target, nullptr), -1);
    animation2d *empty = nullptr;
    EXPECT_EQ(Animation_add_list_unique(&empty, &target, nullptr), 2) << "an empty target takes the whole list";
    world_lists.animations = empty;  // freed with the world
}

}  // namespace
