// Old world files written in a one-byte code page: names that differ only in a byte that is no
// UTF-8 ("box\xff" and "box\xfe") are stored world-safe and apart, and every reference finds the
// record it named, after the load and after a save and a second load. File names stay byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon_rare.h"
#include "core/tracks/track.h"
#include "engine/formats/wld/wld_test_world.h"
#include "engine/formats/wld/wld_world_lookups.h"
#include "formats/animations/animation2d.h"
#include "life/world_dispatch.h"
#include "render/background/background.h"

namespace {

using namespace wldtest;

constexpr int no_normals = 0x1000;
constexpr int per_group_files = 0x20;

// One name of each pair: the byte that makes it differ ("\xff" or "\xfe") after `base`.
std::string named(const std::string &base, char byte) { return base + byte; }

// The include file of the old world, named in its code page too.
const std::string include_file = "more\xff.wld";

// Two of each record, record i (0 for "\xff", 1 for "\xfe") referring to the records of its own
// byte: its polygons lie at heights i + 1 (a placed module), 10 + i (an object) and 20 + i (the
// object's child); its camera and lights at x = i + 1; its track ends at x = 10 (i + 1). The
// modules stand in an include file (`modules`), their placements and references in the top file.
std::string old_world(std::string &modules) {
    std::string scene;
    for (int i = 0; i < 2; ++i) {
        const char byte = i == 0 ? '\xff' : '\xfe';
        scene += "ANIMATION: " + named("fire", byte) + "\n\tNUMBER_OF_FRAMES: 1\n\tTIMES: 10\n\tFRONT: " +
                 named("flame", byte) + ".bmp\nEND_ANIMATION: " + named("fire", byte) + "\n";
        scene += track_block(named("road", byte), 10 * (i + 1));
        scene += camera_block(named("cam", byte), i + 1, named("road", byte), named("ship", byte));
        scene += light_block(named("lamp", byte), i + 1, "POLYGON", named("lid", byte));
        scene += light_block(named("sun", byte), i + 1, "GROUP", named("box", byte));
        scene += "BACKGROUND: " + named("sky", byte) +
                 "\n\tNUMBER_OF_FRAMES: 1\n\tREPLACE_RATE: 1\n\tPICTURES_EXTENSION: jbm\n\tPICTURES: " +
                 named("cloud", byte) + ".jbm\n\tDISTANCE: 100\n\tBOTTOM: 0\n\tBOTTOM_INTENSITY: 1\n"
                 "\tINTENSITY_STEP: 1\nEND_BACKGROUND: " + named("sky", byte) + "\n";
    }
    modules.clear();
    std::string main;
    for (int i = 0; i < 2; ++i) {
        const char byte = i == 0 ? '\xff' : '\xfe';
        modules += module(named("box", byte), square(named("lid", byte), i + 1, "ANIMATION " + named("fire", byte)));
        modules += module(named("hull", byte), square(named("keel", byte), 10 + i));
        modules += module(named("oar", byte), square(named("blade", byte), 20 + i));
        main += placement(named("box", byte), 10 * (i + 1));
        main += object(named("ship", byte), named("hull", byte), "", named("road", byte), 100 + i);
        main += object(named("boat", byte), named("oar", byte), named("ship", byte), "NO_TRACK", 200 + i);
    }
    modules = design(modules);
    return design("INCLUDE_FILE: \"" + include_file + "\"\n" + scene +
                  main_module(square("floor", -5, named("stone", '\xff') + ".bmp SECOND " + named("map", '\xfe') + ".bmp") +
                              main));
}

constexpr int viewer_no_bitmaps = 0x10000;

// Where a reference of record i (0 or 1) leads: "" when it leads to the record of its own byte.
// The editor turns objects into groups and keeps no object's father, track or chase target as a
// record: those are looked at in a viewer-mode load.
struct reference_kind {
    const char *what;
    int mode;
    std::function<std::string(int i)> check;
};

std::string differs(const char *what, int i) { return std::string(what) + " of record " + std::to_string(i); }

const reference_kind kinds[] = {
    {"module placements", editor_no_bitmaps,
     [](int i) {
         const std::vector<polygon *> lids = polygons_at(i + 1);
         if (lids.size() != 1) return differs("the placed polygon is not once in the world", i);
         if (!lids[0]->group || group_at(i + 1) == group_at(2 - i)) return differs("the placed module shares a group", i);
         return std::string();
     }},
    {"tracks of cameras", editor_no_bitmaps,
     [](int i) {
         const camera *c = camera_at(i + 1);
         return c && track_end(c->track) == 10 * (i + 1) ? std::string() : differs("the camera's track", i);
     }},
    {"tracks of objects (as groups)", editor_no_bitmaps,
     [](int i) {
         const group *ship = group_at(10 + i);
         const track *t = ship && ship->track_name ? track_find_using_name(world_lists.tracks, ship->track_name) : nullptr;
         return track_end(t) == 10 * (i + 1) ? std::string() : differs("the object's track", i);
     }},
    {"light targets (polygons)", editor_no_bitmaps,
     [](int i) {
         const polygon *lid = polygon_at(i + 1);
         for (const light *x = world_lists.lights; x; x = x->next)
             if (x->location[0] == i + 1 && x->entity_kind == VORNIX_KIND_POLYGON)
                 return lid && x->entity_to_light == lid->handle ? std::string() : differs("the lit polygon", i);
         return differs("the light of the polygon", i);
     }},
    {"light targets (groups)", editor_no_bitmaps,
     [](int i) {
         const group *box = group_at(i + 1);
         for (const light *x = world_lists.lights; x; x = x->next)
             if (x->location[0] == i + 1 && x->entity_kind == VORNIX_KIND_GROUP)
                 return box && x->entity_to_light == box->handle ? std::string() : differs("the lit group", i);
         return differs("the light of the group", i);
     }},
    {"BITMAP: ANIMATION", editor_no_bitmaps,
     [](int i) {
         const polygon *lid = polygon_at(i + 1);
         const animation2d *a = lid ? lid->rare().anim : nullptr;
         const std::string frame = named("flame", i == 0 ? '\xff' : '\xfe') + ".bmp";
         if (!a || !a->lists[LIST_FRONT] || !a->lists[LIST_FRONT]->bitmap_name ||
             a->lists[LIST_FRONT]->bitmap_name != frame)
             return differs("the polygon's animation", i);
         return std::string();
     }},
    {"FATHER", viewer_no_bitmaps,
     [](int i) {
         const dynamic_object *boat = object_at(20 + i), *ship = object_at(10 + i);
         return boat && ship && boat->father == ship ? std::string() : differs("the father", i);
     }},
    {"tracks of objects", viewer_no_bitmaps,
     [](int i) {
         const dynamic_object *ship = object_at(10 + i);
         return ship && track_end(ship->track) == 10 * (i + 1) ? std::string() : differs("the object's track", i);
     }},
    {"chases", viewer_no_bitmaps,
     [](int i) {
         const camera *c = camera_at(i + 1);
         const dynamic_object *ship = object_at(10 + i);
         return c && ship && c->chased_object == ship ? std::string() : differs("the chased object", i);
     }},
};

class WldWrittenNames : public wld_world {
protected:
    void expect_every_reference_on_its_own_record(int mode, const std::string &when) {
        for (const reference_kind &kind : kinds)
            for (int i = 0; i < 2 && kind.mode == mode; ++i) EXPECT_EQ(kind.check(i), "") << kind.what << ", " << when;
        // Backgrounds stay two, world-safe, and show their own pictures; file names stay byte for byte.
        std::vector<std::string> skies;
        for (const background *b = world_lists.backgrounds; b; b = b->next)
            skies.push_back(std::string(b->name) + " " + (b->frames && b->frames->bitmap_name ? b->frames->bitmap_name : ""));
        std::sort(skies.begin(), skies.end());
        EXPECT_EQ(skies, (std::vector<std::string>{"sky_ cloud\xff.jbm", "sky__2 cloud\xfe.jbm"})) << when;
        const polygon *floor = polygon_at(-5);
        ASSERT_NE(floor, nullptr) << when;
        EXPECT_STREQ(floor->bitmap_name, "stone\xff.bmp") << when;
        EXPECT_STREQ(floor->rare().second_bitmap_name, "map\xfe.bmp") << when;
    }
};

// The old file is loaded in each mode, and saved by an editor-mode load as the editor saves (one
// file, and a file per group), each save loaded again. An editor-mode save writes the objects as the
// groups the editor made of them, without their fathers and chase targets: the viewer's kinds are
// looked at in the old file.
TEST_F(WldWrittenNames, EveryReferenceFindsItsOwnRecordAfterLoadSaveAndLoad) {
    std::string modules;
    write_text(home.file("old.wld"), old_world(modules));
    write_text(home.file(include_file), modules);
    ASSERT_EQ(VORNIX_engine_load_world("old.wld", folder().c_str(), "bitmaps", viewer_no_bitmaps), 0) << errors();
    expect_every_reference_on_its_own_record(viewer_no_bitmaps, "the old file in viewer mode");
    ASSERT_EQ(VORNIX_engine_load_world("old.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
    expect_every_reference_on_its_own_record(editor_no_bitmaps, "the old file");
    for (const auto &[file, flags] : {std::pair{"one.wld", no_normals}, std::pair{"groups.wld", no_normals | per_group_files}}) {
        ASSERT_EQ(VORNIX_engine_load_world("old.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
        ASSERT_EQ(engine_save(home.file(file).c_str(), nullptr, flags), 0) << errors();
        ASSERT_EQ(VORNIX_engine_load_world(file, folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
        expect_every_reference_on_its_own_record(editor_no_bitmaps, std::string("saved as ") + file + " and loaded");
    }
}

}  // namespace
