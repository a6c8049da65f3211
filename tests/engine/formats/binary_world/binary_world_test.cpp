// Saving worlds as binary world files and reading them back, in editor and in viewer mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/bsp/bsp_build.h"
#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/camera/camera.h"
#include "core/frame/handle_table.h"
#include "core/frame/world_status.h"
#include "core/groups/group.h"
#include "life/world_add.h"
#include "life/world_dispatch.h"
#include "core/memory/alloc.h"
#include "core/lights/light.h"
#include "core/math/plane.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon_patches.h"
#include "core/pvs/speed_database_file.h"
#include "core/world/world_state.h"
#include "core/tracks/track.h"
#include "formats/animations/animation2d.h"
#include "formats/binary_world/binary_layout.h"
#include "formats/binary_world/binary_reader.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "render/background/background.h"
#include "support/bitmap_maker.h"
#include "support/engine_logs.h"
#include "support/scene_fixture.h"

namespace {

using namespace bwf;

// Load flags: 0x4 asks for editor mode, its absence means viewer mode, and 0x10000 leaves the
// bitmaps unloaded. no_normals belongs to the save calls instead and must not be mixed with these.
constexpr int editor_no_bitmaps = 0x4 | 0x10000;
constexpr int viewer_no_bitmaps = 0x10000;
constexpr int no_normals = 0x1000;

std::vector<std::uint8_t> bytes_of(const std::string &path) {
    const std::string s = vxtest::read_file(path);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

void write_bytes(const std::string &path, const std::vector<std::uint8_t> &b) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// Copies the header out of the file's bytes, so b must hold at least header_size of them.
header header_of(const std::vector<std::uint8_t> &b) {
    header h;
    std::memcpy(h.bytes, b.data(), header_size);
    return h;
}

// A snapshot of what a polygon looks like. The strings are copies, so a snapshot taken before a
// reload can be compared with one taken after it, when the old polygons are gone. The order goes
// by name, group and first corner and ignores colour and transparency, so a change in those shows
// up as a difference and not as another order.
struct polygon_view {
    std::string name, bitmap, group;
    int rgb[3], transparent, points;
    double first[3];
    bool operator<(const polygon_view &o) const {
        return std::tie(name, group, first[0], first[1], first[2]) <
               std::tie(o.name, o.group, o.first[0], o.first[1], o.first[2]);
    }
};

// Null names become empty strings, since std::string cannot be built from null. The first corner
// is read without a check, so the polygons must have points.
std::vector<polygon_view> world_view() {
    std::vector<polygon_view> all;
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
        polygon_view v{p->name ? p->name : "",
                       p->bitmap_name ? p->bitmap_name : "",
                       p->group && p->group->name ? p->group->name : "",
                       {p->rgb[0], p->rgb[1], p->rgb[2]},
                       p->transparent_index,
                       p->num_points,
                       {p->points->x, p->points->y, p->points->z}};
        all.push_back(v);
    }
    std::sort(all.begin(), all.end());
    return all;
}

class BinaryWorld : public vxtest::scene_test {
protected:
    std::string path(const std::string &name = "w.VORNIX") const { return home.file(name); }
    // A null group saves the whole world; a group saves just its part. The call returns 0 on
    // success and -1 on failure.
    int save(const std::string &name = "w.VORNIX", group *g = nullptr, int flags = no_normals) {
        return engine_save(path(name).c_str(), g, flags);
    }
    // Loads by file name with the home folder as the place to look. The load replaces the world,
    // so polygons, groups and other records have to be looked up again by name afterwards.
    int reload(const std::string &name = "w.VORNIX", int flags = editor_no_bitmaps) {
        return VORNIX_engine_load_world(name.c_str(), home.dir().path().c_str(), "bitmaps", flags);
    }
    std::string errors() const { return vxtest::reported_lines(home.dir().path()); }
    // Reads the bytes straight into an empty world, which stays whatever the result (a failed
    // load through the export unloads what it read).
    static int read_into_empty_world(const std::vector<std::uint8_t> &b, int flags = editor_no_bitmaps) {
        // -2 tells a failure to make the empty world apart from the reader's own 0 and -1.
        if (VORNIX_engine_load_world(nullptr, "", "", flags) != 0) return -2;
        group *top = nullptr;
        return bfl_read_world_from_memory(b.data(), b.size(), &world_lists.main_module->bsp_root->polygons, &top);
    }
    static polygon *find(const char *name) { return polygon_find_using_name(name); }
    // A patch of the type laid over the whole father.
    static void attach_patch(polygon *father, int type) {
        polygon *patch = init_poly();
        for (const point *q = father->points; q; q = q->next) {
            const double values[8] = {q->x, q->y, q->z, 0, 0, 8.5, 0, 0};
            polygon_add_point(patch, values);
        }
        // The values are worked out from the corners, so this comes after the loop has added them.
        // The non-zero type set next is what marks the polygon as a patch.
        polygon_calculate_values(patch);
        patch->patch_type = static_cast<std::uint8_t>(type);
        polygon_attach_patch(father, patch);
    }
    // The world's walk, checked: every chain links each element to the one before it, and no
    // patch of a father's chain is in the walk too (freeing the father frees its patches).
    static std::vector<polygon *> checked_walk() {
        // The walk is collected in full first, because the check below has to search it for
        // polygons that come later.
        std::vector<polygon *> walked;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) walked.push_back(p);
        for (polygon *p : walked)
            for (const polygon *q = p; q->rare().next_patch; q = q->rare().next_patch) {
                EXPECT_EQ(q->rare().next_patch->rare().patch_father, q);
                // Type 0 is a real polygon, which owns the patches on its chain. A patch that
                // stands loose in the walk is no father, so its chain is checked for back links
                // alone.
                if (p->patch_type == 0) {
                    EXPECT_EQ(std::count(walked.begin(), walked.end(), q->rare().next_patch), 0);
                }
            }
        return walked;
    }
    // Gives the corners their u values in list order. There must be no more values than corners,
    // since the loop does not look for the end of the list.
    static void set_u(polygon *p, std::initializer_list<double> us) {
        point *q = p->points;
        for (double u : us) q->u = u, q = q->next;
    }
};

// Three polygons cover different parts of the record: one in a top group, one in a nested group
// with its own colour, and one with five corners and no group, whose corner count has to be
// stored.
TEST_F(BinaryWorld, EditorRoundTripKeepsPolygonsGroupsAndLooks) {
    group *room = group_create(&world_lists.groups, "room");
    group *shelf = group_create(&world_lists.groups, "shelf");
    group_set_father(shelf, room);
    polygon *a = add_floor(0, 1, true, "floor");
    a->group = room;
    polygon_set_bitmap_name(a, "textures\\stone.bmp");
    // The three transparency values 0, 12 and -1 take three forms in the file: told by a flag,
    // stored in a byte of its own, and absent.
    a->transparent_index = 0;
    polygon *b = add_wall_x(3, 1);
    b->group = shelf;
    b->rgb[0] = 7, b->rgb[1] = 8, b->rgb[2] = 9;
    b->transparent_index = 12;
    polygon *c = add({{0, 0, 5}, {0, 1, 5}, {1, 0, 5}, {2, -1, 5}, {1, -2, 5}}, "five");
    c->transparent_index = -1;
    const auto before = world_view();
    ASSERT_EQ(save(), 0) << errors();
    // Saving must leave the world as it was. Because one polygon has no group, the file needs a
    // group "w", named after it, above the rest; that group may not stay in the world, and "room"
    // must be without a father again.
    EXPECT_EQ(world_view().size(), before.size());
    EXPECT_EQ(group_find_using_name(world_lists.groups, "w"), nullptr) << "the save's top group stays in the file";
    EXPECT_EQ(room->father, nullptr);

    ASSERT_EQ(reload(), 0) << errors();
    auto after = world_view();
    ASSERT_EQ(after.size(), before.size());
    // Both snapshots are sorted by name first, so equal positions hold the same polygon although
    // "five" has moved from no group to "w" in between.
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].transparent, before[i].transparent) << after[i].name;
        EXPECT_EQ(after[i].points, before[i].points);
        EXPECT_EQ(std::vector<int>(after[i].rgb, after[i].rgb + 3), std::vector<int>(before[i].rgb, before[i].rgb + 3));
    }
    // Bitmaps are named by their file-name part; the groups keep their tree under the file's group.
    EXPECT_STREQ(find("floor")->bitmap_name, "stone.bmp");
    group *top = group_find_using_name(world_lists.groups, "w");
    ASSERT_NE(top, nullptr);
    group *room2 = group_find_using_name(world_lists.groups, "room");
    group *shelf2 = group_find_using_name(world_lists.groups, "shelf");
    ASSERT_TRUE(room2 && shelf2);
    EXPECT_EQ(room2->father, top);
    EXPECT_EQ(shelf2->father, room2);
    EXPECT_EQ(find("floor")->group, room2);
    EXPECT_EQ(find("five")->group, top) << "a polygon without group belongs to the file's top group";
}

// The world's group tree, each group as "name<father" ("name<" at the top), sorted.
std::vector<std::string> group_tree() {
    std::vector<std::string> tree;
    for (const group *g = world_lists.groups; g; g = g->next)
        tree.push_back(std::string(g->name ? g->name : "") + "<" + (g->father && g->father->name ? g->father->name : ""));
    // Sorted so that the comparison depends on who is whose father and not on the order of the
    // group list.
    std::sort(tree.begin(), tree.end());
    return tree;
}

// A world saved whole and opened again, three times over, keeps its group tree: a world of one top
// group is written with that group on top, so no group named after the file gathers it, cycle after
// cycle. Two top groups are gathered once under the file's group, which then stays the only top
// group. A group saved by its own handle keeps its tree too.
TEST_F(BinaryWorld, AWorldSavedWholeAndReopenedKeepsItsGroupTree) {
    struct row {
        const char *what, *file;
        int tops;
        bool by_handle;
    };
    // Three kinds of save, each with two file extensions, because the extension is part of what
    // the save goes by.
    const row rows[] = {
        {"one top group", "w.VORNIX", 1, false},       {"one top group", "w.vornix3d", 1, false},
        {"two top groups", "w.VORNIX", 2, false},      {"two top groups", "w.vornix3d", 2, false},
        {"a group by its handle", "w.VORNIX", 1, true}, {"a group by its handle", "w.vornix3d", 1, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.what) + ", " + r.file);
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", editor_no_bitmaps), 0);
        group *house = group_create(&world_lists.groups, "house");
        group *attic = group_create(&world_lists.groups, "attic");
        group_set_father(attic, house);
        add_floor(0, 1, true, "ground")->group = house;
        add_floor(1, 1, true, "roof")->group = attic;
        // A second group without a father. With two of them the file needs a group of its own
        // above both.
        if (r.tops == 2) add_floor(2, 1, true, "shed")->group = group_create(&world_lists.groups, "shed");
        // Taken before the first save: for a single top group this very tree has to come back in
        // each of the three cycles.
        std::vector<std::string> expected = group_tree();
        if (r.tops == 2) {
            // Gathered once under the file's group.
            expected = {"attic<house", "house<w", "shed<w", "w<"};
        }
        // One cycle would not be enough: a save that wrapped the world once more each time would
        // still give a plausible tree after the first. With two top groups the first cycle adds
        // "w", and from then on "w" is the one top group and nothing more is added.
        for (int cycle = 1; cycle <= 3; ++cycle) {
            SCOPED_TRACE("cycle " + std::to_string(cycle));
            // Looked up anew in each cycle, since the reload before it replaced the group records.
            group *saved = r.by_handle ? group_find_using_name(world_lists.groups, "house") : nullptr;
            ASSERT_EQ(save(r.file, saved), 0) << errors();
            ASSERT_EQ(reload(r.file), 0) << errors();
            EXPECT_EQ(group_tree(), expected);
            for (const char *name : {"ground", "roof"}) EXPECT_NE(find(name), nullptr) << name;
        }
    }
}

// A file written with the world's one top group under a group named after the file (as whole-world
// saves wrote it before) reads as it always did: the file's group on top, the world below it.
TEST_F(BinaryWorld, AFileWithTheWorldUnderTheFilesGroupReadsAsBefore) {
    // Builds the tree that the file must hold by hand: "old", named like the file, with "house"
    // below it. Saving by the handle of "old" writes it as the top group.
    group *house = group_create(&world_lists.groups, "house");
    add_floor(0, 1, true, "ground")->group = house;
    // The old form: the file's group first, holding every top group.
    group *wrapper = group_create(&world_lists.groups, "old");
    group_set_father(house, wrapper);
    ASSERT_EQ(save("old.VORNIX", wrapper), 0) << errors();
    const header h = header_of(bytes_of(path("old.VORNIX")));
    // Two groups and not three: the save adds no further group above the one it was given. The top
    // group is the first record, and its index counts from 0.
    EXPECT_EQ(h.count(SECTION_GROUPS), 2);
    EXPECT_EQ(h.get(top_group_at), 0);
    ASSERT_EQ(reload("old.VORNIX"), 0) << errors();
    EXPECT_EQ(group_tree(), (std::vector<std::string>{"house<old", "old<"}));
    EXPECT_EQ(find("ground")->group, group_find_using_name(world_lists.groups, "house"));
    // Saved whole again, it keeps that tree.
    ASSERT_EQ(save("old.VORNIX"), 0) << errors();
    ASSERT_EQ(reload("old.VORNIX"), 0) << errors();
    EXPECT_EQ(group_tree(), (std::vector<std::string>{"house<old", "old<"}));
}

// One shift is taken for the whole polygon, so the differences between corners stay as they are:
// 3.25, 3.5 and 4.0 lose 3 and become 0.25, 0.5 and 1.0. Taking the fraction of each corner by
// itself would turn the last into 0 and squeeze the texture.
TEST_F(BinaryWorld, TextureCoordinatesLoseTheirWholeRepeats) {
    polygon *p = add({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, "tri");
    set_u(p, {3.25, 3.5, 4.0});
    const double vs[3] = {0, 1, 0};
    int k = 0;
    for (point *q = p->points; q; q = q->next) q->v = vs[k++];
    ASSERT_EQ(save(), 0) << errors();
    EXPECT_EQ(p->points->u, 0.25) << "the save shifts the world's own coordinates";
    ASSERT_EQ(reload(), 0) << errors();
    const point *q = find("tri")->points;
    std::vector<double> us;
    for (; q; q = q->next) us.push_back(q->u);
    // Sorted, so the check does not depend on the corner the polygon starts with.
    std::sort(us.begin(), us.end());
    EXPECT_EQ(us, (std::vector<double>{0.25, 0.5, 1.0}));
}

// The name table is searched without regard to case, so "door" and "Door" share one entry and the
// file holds two names for three polygons. Both come back as "Door", although "door" was added to
// the world first: what counts is which one the save meets first.
TEST_F(BinaryWorld, NamesEqualWithoutCaseShareTheSpellingStoredFirst) {
    add_floor(0, 1, true, "door");
    add_floor(1, 1, true, "Door");
    add_floor(2, 1, true, "wall");
    ASSERT_EQ(save(), 0) << errors();
    const auto b = bytes_of(path());
    EXPECT_EQ(header_of(b).count(SECTION_POLYGON_NAMES), 2);
    ASSERT_EQ(reload(), 0) << errors();
    int doors = 0;
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        if (p->name && std::strcmp(p->name, "Door") == 0) ++doors;
    EXPECT_EQ(doors, 2);
}

TEST_F(BinaryWorld, HeaderOfAPlainEditorSave) {
    polygon *p = add_floor(0, 1);
    // The corners and the polygon get the same colour, the one case in which the record needs no
    // colour bytes.
    for (point *q = p->points; q; q = q->next) q->r = 1, q->g = 2, q->b = 3;
    p->rgb[0] = 1, p->rgb[1] = 2, p->rgb[2] = 3;
    ASSERT_EQ(save(), 0) << errors();
    const auto b = bytes_of(path());
    const header h = header_of(b);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(b.data())), "vornix");
    EXPECT_EQ(h.major(), 4);
    EXPECT_EQ(h.minor(), 6);
    EXPECT_EQ(h.offset(SECTION_POINTS), 196);
    EXPECT_EQ(h.count(SECTION_POINTS), 4);
    // One node in an editor save: the main root.
    EXPECT_EQ(h.count(SECTION_BSP_NODES), 1);
    EXPECT_EQ(h.size(SECTION_BSP_NODES), node_record_size);
    // No dynamic objects: size and count 0, and the section takes no bytes.
    EXPECT_EQ(h.size(SECTION_DYNAMICS), 0);
    EXPECT_EQ(h.count(SECTION_DYNAMICS), 0);
    EXPECT_EQ(h.offset(SECTION_DYNAMICS), h.offset(SECTION_ANIMATIONS));
    EXPECT_EQ(h.count(SECTION_SETTINGS), 1);
    // The settings are the last section, so their end is the end of the file.
    EXPECT_EQ(h.offset(SECTION_SETTINGS) + settings_record_size, static_cast<int>(b.size()));
    // A colour equal to the first point's stores no colour bytes.
    const std::uint32_t mask = b[static_cast<std::size_t>(h.offset(SECTION_POLYGONS))];
    // The mask is the first field of a polygon record, low byte first; one byte of it is read
    // here.
    EXPECT_EQ(mask & MASK_COLOUR, 0u);
    EXPECT_EQ(h.get(top_group_at), 0);
}

// camera_init gives a camera the track name "NO_TRACK", which is a different state from no name at
// all. The file has to keep the two apart, so null may not come back as the text, or the other way
// round.
TEST_F(BinaryWorld, CamerasKeepTheirTrackNameOrItsAbsence) {
    camera *with = camera_init("with", 320, 200, 60, 0, 0, std::array<double, 3>{1, 2, 3}.data(),
                               std::array<double, 3>{1, 0, 0}.data(), 4);
    camera *without = camera_init("without", 320, 200, 60, 0, 0, std::array<double, 3>{0, 0, 0}.data(),
                                  std::array<double, 3>{0, 1, 0}.data(), 4);
    ASSERT_TRUE(with && without);
    // The name belongs to the engine's allocator, so it is released with j_free, and the pointer
    // is cleared to stand for a missing name.
    j_free(without->track_name);
    without->track_name = nullptr;
    camera_add_camera(with, &world_lists.cameras);
    camera_add_camera(without, &world_lists.cameras);
    add_floor(0, 1);
    ASSERT_EQ(save(), 0) << errors();
    ASSERT_EQ(reload(), 0) << errors();
    camera *c1 = camera_find_using_name(world_lists.cameras, "with");
    camera *c2 = camera_find_using_name(world_lists.cameras, "without");
    ASSERT_TRUE(c1 && c2);
    EXPECT_STREQ(c1->track_name, "NO_TRACK");
    EXPECT_EQ(c2->track_name, nullptr);
    double location[3];
    camera_get_location(c1, location);
    EXPECT_EQ(location[2], 3);
    EXPECT_EQ(c1->width, 320);
}

// Picture sizes go up to 32767; 32768 x 200 and 320 x 65535 are refused. A refused camera makes
// the read return -1 but costs the world just that camera, so the floor must be there in each
// case.
TEST_F(BinaryWorld, CameraSizesNoPictureCanHaveRefuseOnlyTheirCamera) {
    camera_add_camera(camera_init("wide", 320, 200, 60, 0, 0, std::array<double, 3>{0, 0, 0}.data(),
                                  std::array<double, 3>{1, 0, 0}.data(), 4),
                      &world_lists.cameras);
    add_floor(0, 1, true, "floor");
    ASSERT_EQ(save(), 0) << errors();
    const std::vector<std::uint8_t> good = bytes_of(path());
    const header h = header_of(good);
    // The camera record whose width is 320 (the world may hold a default camera too).
    std::size_t record = 0;
    // Finds the record by its width: 320 is 0x140, stored as the bytes 0x40 and 0x01 at position
    // 4. Zero can stand for "not found" because the sections lie behind the header.
    for (int i = 0; i < h.count(SECTION_CAMERAS) && !record; ++i) {
        const std::size_t at = static_cast<std::size_t>(h.offset(SECTION_CAMERAS)) + i * camera_record_size;
        if (good[at + 4] == (320 & 0xff) && good[at + 5] == (320 >> 8)) record = at;
    }
    ASSERT_NE(record, 0u);
    const struct {
        int width, height;
        bool read;
    } cases[] = {{32767, 32767, true}, {32768, 200, false}, {320, 65535, false}};
    for (const auto &c : cases) {
        // Each case starts from the intact bytes, so one change cannot carry over into the next.
        std::vector<std::uint8_t> b = good;
        // Width and height are 16-bit numbers with the low byte first, at bytes 4 and 6 of the
        // record.
        b[record + 4] = c.width & 0xff, b[record + 5] = c.width >> 8;
        b[record + 6] = c.height & 0xff, b[record + 7] = c.height >> 8;
        // Read straight into an empty world, since the normal load would drop the world after a -1
        // and leave nothing to look at.
        EXPECT_EQ(read_into_empty_world(b), c.read ? 0 : -1) << c.width << " x " << c.height;
        camera *wide = camera_find_using_name(world_lists.cameras, "wide");
        if (c.read) {
            ASSERT_NE(wide, nullptr) << c.width << " x " << c.height;
            EXPECT_EQ(wide->width, c.width);
            EXPECT_EQ(wide->height, c.height);
        } else {
            EXPECT_EQ(wide, nullptr) << c.width << " x " << c.height;
            EXPECT_NE(errors().find("camera size out of range"), std::string::npos) << errors();
        }
        // The rest of the world is read all the same.
        EXPECT_NE(find("floor"), nullptr) << c.width << " x " << c.height;
    }
}

// The patches are attached as 5 and then 2, and a new patch goes to the front of the chain, so the
// order to expect is 2, 5. The walk must hold just the father in both modes: a patch found there
// as well would be freed twice, once by its father and once by itself.
TEST_F(BinaryWorld, PatchesComeBackOnTheirFathersChainOnly) {
    polygon *floor = add_floor(0, 1, true, "floor");
    attach_patch(floor, 5);
    attach_patch(floor, 2);
    ASSERT_EQ(save(), 0) << errors();
    for (const int flags : {editor_no_bitmaps, viewer_no_bitmaps}) {
        ASSERT_EQ(reload("w.VORNIX", flags), 0) << flags << "\n" << errors();
        EXPECT_EQ(checked_walk().size(), 1u) << flags;
        polygon *father = find("floor");
        ASSERT_NE(father, nullptr) << flags;
        std::vector<int> types;
        for (const polygon *p = father->rare().next_patch; p; p = p->rare().next_patch) types.push_back(p->patch_type);
        EXPECT_EQ(types, (std::vector<int>{2, 5})) << flags;
    }
}

// Save flag 0x40 keeps the models and drops the sections around them. A camera, a light and a
// track are put into the world so that there is something to leave out.
TEST_F(BinaryWorld, OnlyModelsLeavesOutCamerasTracksAndLights) {
    add_floor(0, 1);
    camera_add_camera(camera_init("c", 100, 100, 90, 0, 0, std::array<double, 3>{0, 0, 0}.data(),
                                  std::array<double, 3>{1, 0, 0}.data(), 4),
                      &world_lists.cameras);
    light_create(&world_lists.lights, "sun");
    const double pts[6] = {0, 0, 0, 1, 1, 1};
    track *t = track_create(world_lists.tracks, "road", 0, pts, 2, "test");
    // track_create returns the track without linking it, so it is put in front of the world's list
    // by hand.
    t->next = world_lists.tracks;
    world_lists.tracks = t;
    ASSERT_EQ(save("m.VORNIX", nullptr, no_normals | 0x40), 0) << errors();
    const header h = header_of(bytes_of(path("m.VORNIX")));
    for (section s : {SECTION_CAMERAS, SECTION_TRACKS, SECTION_LIGHTS, SECTION_BACKGROUNDS})
        EXPECT_EQ(h.count(s), 0) << s;
    ASSERT_EQ(reload("m.VORNIX"), 0) << errors();
    ASSERT_NE(world_lists.cameras, nullptr);
    // A world has to have a camera, so a load that finds none in the file makes one called
    // default_camera.
    EXPECT_STREQ(world_lists.cameras->name, "default_camera");
    EXPECT_EQ(world_lists.cameras->next, nullptr);
    EXPECT_EQ(world_lists.lights, nullptr);
}

// The type is a set of bits, here ambient and directional together, and must come back with both.
TEST_F(BinaryWorld, LightsKeepTypeAutomaticActivationAndOperation) {
    polygon *target = add_floor(0, 1, true, "lit");
    light *l = light_create(&world_lists.lights, "lamp");
    l->type_of_light = LIGHT_AMBIENT | LIGHT_DIRECTIONAL;
    l->activate_before_each_render = 1;
    l->operation = LIGHT_SUBTRACT;
    l->red = 10;
    // In memory a light names its target by handle, and a handle does not outlive the reload.
    light_set_entity_to_light(l, target->handle);
    ASSERT_EQ(save(), 0) << errors();
    ASSERT_EQ(reload(), 0) << errors();
    light *back = light_find_using_name(world_lists.lights, "lamp");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type_of_light, LIGHT_AMBIENT | LIGHT_DIRECTIONAL);
    EXPECT_EQ(back->activate_before_each_render, 1);
    EXPECT_EQ(back->operation, LIGHT_SUBTRACT);
    EXPECT_EQ(back->red, 10);
    EXPECT_EQ(back->entity_kind, VORNIX_KIND_POLYGON);
    // The light has to point at the handle the polygon got in this load, so the file's link was
    // translated back to a live handle.
    EXPECT_EQ(back->entity_to_light, find("lit")->handle);
}

// Checks that links by position survive: the polygon uses the animation at the far end of a list
// of three, so a reversed list or a count off by one would bind it to another name.
TEST_F(BinaryWorld, TracksAndAnimationsComeBackInFileOrder) {
    const double pts[9] = {0, 0, 0, 1, 2, 3, 4, 5, 6};
    track *t = track_create(world_lists.tracks, "road", 1, pts, 3, "test");
    t->next = world_lists.tracks;
    world_lists.tracks = t;
    for (const char *name : {"first", "second", "third"}) {
        animation2d *a = animation_create(name);
        ASSERT_NE(a, nullptr);
    }
    // The world's list holds them newest first: "first" is the last of the list and the file.
    polygon *p = add_floor(0, 1, true, "anim");
    // Two things make an animated polygon, the pointer and the flag; both are set here, as the
    // connect call would do.
    p->set_rare(&polygon_rare::anim, animation_find_using_name(world_lists.animations, "first"));
    p->has_animation = 1;
    ASSERT_EQ(save(), 0) << errors();
    ASSERT_EQ(reload(), 0) << errors();
    track *road = track_find_using_name(world_lists.tracks, "road");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->point_count, 3);
    EXPECT_EQ(road->cyclic, 1);
    // Points are stored as x, y, z in a row, so number 8 is the z of the third point.
    EXPECT_EQ(road->points[8], 6);
    ASSERT_NE(find("anim")->rare().anim, nullptr);
    EXPECT_STREQ(find("anim")->rare().anim->name, "first");
}

// Whatever stops a save, the file under the target name must stay as the last good save left it,
// compared byte for byte.
TEST_F(BinaryWorld, AFailedSaveKeepsTheOldFile) {
    add_floor(0, 1);
    ASSERT_EQ(save(), 0) << errors();
    const std::string old = vxtest::read_file(path());
    // An animation whose list is shorter than its frame count cannot be written.
    animation2d *a = animation_create("broken");
    // The animation claims two frames while its FRONT list gets one item. The save notices this
    // while it works out the section sizes.
    a->frame_count = 2;
    frame_item *item = init_frame_item();
    add_frame_item_as_last(&a->lists[LIST_FRONT], item);
    // Changes the world as well, so the file would look different if the failed save had replaced
    // it.
    add_floor(1, 1);
    EXPECT_EQ(save(), -1);
    EXPECT_EQ(vxtest::read_file(path()), old);
    EXPECT_NE(errors().find("calculate_animation_section_size: Internal error 5"), std::string::npos) << errors();
    // A folder that does not exist: nothing written, a failure.
    EXPECT_EQ(engine_save(home.file("missing/w.VORNIX").c_str(), nullptr, no_normals | 0x40), -1);
}

// A dynamic group is stored as an object: its points are written relative to the reference point,
// and the reference point becomes the object's location. The wall at x = 5 with a reference point
// at 5 is therefore stored at 0 with location 5. Editor mode turns this back into a group in its
// old place, while viewer mode keeps the object.
TEST_F(BinaryWorld, DynamicGroupsTravelAsObjectsAndComeBackInPlace) {
    group *door = group_create(&world_lists.groups, "door");
    door->dynamic = 1;
    group_reference_point(door)[0] = 5;
    add_floor(0, 1, true, "ground");
    polygon *leaf = add_wall_x(5, 1);
    polygon_set_name(leaf, "leaf");
    leaf->group = door;
    const auto before = world_view();
    ASSERT_EQ(save(), 0) << errors();
    const auto b = bytes_of(path());
    const header h = header_of(b);
    ASSERT_EQ(h.count(SECTION_DYNAMICS), 1);
    dynamic_record d;
    byte_source s(b.data(), b.size(), static_cast<std::size_t>(h.offset(SECTION_DYNAMICS)));
    // The record is decoded from the file itself, because a write and a read that were wrong in
    // the same way would cancel out in the round trip.
    get_dynamic(s, d);
    EXPECT_EQ(d.location[0], 5);
    EXPECT_EQ(d.polygon_count, 1);
    std::string name;
    ASSERT_TRUE(text_at(b.data(), b.size(), d.name, name));
    EXPECT_EQ(name, "door");
    // The saving world is as it was.
    EXPECT_EQ(leaf->points->x, 5);
    EXPECT_EQ(world_lists.dynamic_objects, nullptr);

    ASSERT_EQ(reload(), 0) << errors();
    // In editor mode the objects are dissolved into the world again: the list is empty, the
    // corners are back at their world positions, and the group still carries its dynamic mark.
    EXPECT_EQ(world_lists.dynamic_objects, nullptr);
    const auto after = world_view();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].first[0], before[i].first[0]) << after[i].name;
    EXPECT_EQ(group_find_using_name(world_lists.groups, "door")->dynamic, 1);

    // In viewer mode the object owns a module holding its polygon, in the object's own space.
    ASSERT_EQ(reload("w.VORNIX", viewer_no_bitmaps), 0) << errors();
    dynamic_object *o = world_lists.dynamic_objects;
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->name, "door");
    ASSERT_TRUE(o->module && o->module->bsp_root && o->module->bsp_root->polygons);
    EXPECT_EQ(o->module->bsp_root->polygons->points->x, 0);
    // Entry 12 of the object's matrix is the movement along x. Together with the polygon's own x
    // of 0 it gives the world position 5.
    EXPECT_EQ(o->total_move[12], 5);
    EXPECT_EQ(o->module->bsp_root->polygons->rare().owner, o);
}

// The floors are parallel, so no plane of the tree cuts another floor and the count after the
// build is still 5.
TEST_F(BinaryWorld, ViewerModeReadsAnEditorSaveWithEveryPolygon) {
    for (int i = 0; i < 5; ++i) add_floor(i, 1);
    ASSERT_EQ(save(), 0) << errors();
    ASSERT_EQ(reload("w.VORNIX", viewer_no_bitmaps), 0) << errors();
    EXPECT_FALSE(world_status.editor_mode);
    int count = 0;
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) ++count;
    EXPECT_EQ(count, 5);
}

// A corner welded onto its neighbour leaves a quad that repeats a corner among its first three,
// which give no plane. The quad still draws the triangle of its other corners and faces as that
// triangle does, whether it lies in the main part or in a dynamic group (read through its object).
// The editor gets it back with its four corners in their order; the viewer, whose tree build takes
// the plane from the first three corners, gets the triangle. A quad of two distinct corners draws
// nothing and is still deleted, with the same report.
TEST_F(BinaryWorld, AQuadWithARepeatedCornerKeepsTheFaceItDraws) {
    using corner = std::array<double, 3>;
    // Corners 1 and 2 are the same point, so the first three span no plane. Corners 0, 1 and 3
    // make the triangle that is really drawn.
    const std::vector<corner> quad = {{0, -30, -25}, {0, -29.75, 0}, {0, -29.75, 0}, {0, -10, -25}};
    const std::vector<corner> triangle = {quad[0], quad[1], quad[3]};
    auto welded = [&](double x, const char *name) {
        return add({{x, quad[0][1], quad[0][2]}, {x, quad[1][1], quad[1][2]}, {x, quad[2][1], quad[2][2]},
                    {x, quad[3][1], quad[3][2]}},
                   name);
    };
    welded(0, "welded");
    group *door = group_create(&world_lists.groups, "door");
    door->dynamic = 1;
    // The door's quad stands at x = 5, which is also the reference point, so in the object's own
    // space it lies at x = 0. That is why the viewer's check further down expects 0 and the
    // editor's expects 5.
    group_reference_point(door)[0] = 5;
    welded(5, "welded door")->group = door;
    // Runs from one point to a second and back, so its four corners enclose no area.
    add({{0, 0, 25}, {0, 0, 50}, {0, 0, 50}, {0, 0, 25}}, "flat");
    ASSERT_EQ(save(), 0) << errors();

    // The polygon as read: `corners` moved `x` along x, and the plane of the triangle they draw.
    auto expect_face = [&](const char *what, const polygon *p, const std::vector<corner> &corners, double x) {
        SCOPED_TRACE(what);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->disabled, 0);
        ASSERT_EQ(p->num_points, static_cast<int>(corners.size()));
        std::size_t k = 0;
        for (const point *q = p->points; q; q = q->next, ++k)
            EXPECT_EQ((corner{q->x, q->y, q->z}), (corner{x + corners[k][0], corners[k][1], corners[k][2]})) << k;
        const double a[3] = {x, triangle[0][1], triangle[0][2]}, b[3] = {x, triangle[1][1], triangle[1][2]},
                     c[3] = {x, triangle[2][1], triangle[2][2]};
        double face[4];
        // The expected plane comes from the engine's own function, fed with the triangle's corners
        // in the same order, so it can be compared exactly, direction included. The triangle lies
        // in a plane of constant x, hence the 1 or -1 in the first entry.
        ASSERT_EQ(points_to_plane(face, a, b, c), 0);
        EXPECT_EQ(std::vector<double>(p->plane, p->plane + 4), std::vector<double>(face, face + 4));
        EXPECT_EQ(std::fabs(p->plane[0]), 1.0);
    };
    for (int flags : {editor_no_bitmaps, viewer_no_bitmaps}) {
        const bool editor = flags == editor_no_bitmaps;
        SCOPED_TRACE(editor ? "editor" : "viewer");
        // The log grows over the whole test. Remembering its length makes the later search look
        // just at what this load reported, so the viewer round cannot pass on the editor's
        // message.
        const std::size_t start = errors().size();
        ASSERT_EQ(reload("w.VORNIX", flags), 0) << errors();
        // The editor keeps four corners for further work on the quad; the viewer gets three.
        expect_face("main part", find("welded"), editor ? quad : triangle, 0);
        if (editor) {
            expect_face("dynamic group", find("welded door"), quad, 5);
        } else {
            // The door's quad is in its object's module, in the object's own space.
            dynamic_object *o = world_lists.dynamic_objects;
            ASSERT_TRUE(o && o->module && o->module->bsp_root);
            expect_face("dynamic object", o->module->bsp_root->polygons, triangle, 0);
        }
        EXPECT_EQ(find("flat"), nullptr);
        EXPECT_NE(errors().find("polygon flat is illegal. Probably identical points", start), std::string::npos)
            << errors().substr(start);
    }
}

// ---- files that are not what they claim ----

class BinaryFile : public BinaryWorld {
protected:
    // Each test starts from an intact file with the three floors a, b and c and damages a copy of
    // its bytes. The decoded header h tells where a section starts.
    void SetUp() override {
        BinaryWorld::SetUp();
        add_floor(0, 1, true, "a");
        add_floor(1, 1, true, "b");
        add_floor(2, 1, true, "c");
        ASSERT_EQ(save(), 0);
        good = bytes_of(path());
        h = header_of(good);
    }
    // Goes through a file and the normal load, so a result of -1 also means that the world was
    // unloaded. The bytes go under another name, and the intact file stays as it is.
    int read_changed(const std::vector<std::uint8_t> &b, int flags = editor_no_bitmaps) {
        write_bytes(path("x.VORNIX"), b);
        return reload("x.VORNIX", flags);
    }
    static void put32(std::vector<std::uint8_t> &b, std::size_t at, std::int32_t v) {
        // Writes the low byte first. The value is made unsigned before it is shifted, so -1
        // becomes four bytes of 255.
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    }
    // The good file with its node records replaced; the later sections move along.
    std::vector<std::uint8_t> with_nodes(const std::vector<node_record> &nodes) const {
        // Takes the file up to its node records; the new records and then the rest of the old file
        // are appended to this.
        std::vector<std::uint8_t> b(good.begin(), good.begin() + h.offset(SECTION_BSP_NODES));
        header nh = h;
        byte_sink s(b);
        for (const node_record &n : nodes) put_node(s, n);
        const int count = static_cast<int>(nodes.size());
        // The number of bytes the later sections move by. It is negative when there are fewer
        // nodes than before.
        const int added = (count - h.count(SECTION_BSP_NODES)) * node_record_size;
        b.insert(b.end(), good.begin() + h.offset(SECTION_BSP_NODES) + h.count(SECTION_BSP_NODES) * node_record_size,
                 good.end());
        nh.set_section(SECTION_BSP_NODES, node_record_size, count, h.offset(SECTION_BSP_NODES));
        // The sections from the cameras on lie behind the nodes in the file, so their offsets move
        // by the same amount; those in front keep theirs.
        for (int sct = SECTION_CAMERAS; sct < SECTION_COUNT; ++sct)
            nh.set(section_slots[sct].offset_at, h.offset(static_cast<section>(sct)) + added);
        // The changed header replaces the copied one at the very end, when the offsets are
        // complete.
        std::memcpy(b.data(), nh.bytes, header_size);
        return b;
    }
    std::vector<std::uint8_t> good;
    header h;
};

// Each row spoils one thing in a file that is otherwise intact, so a refusal can be put down to
// that change. The load must fail with -1 and leave no world marked as loaded.
TEST_F(BinaryFile, HeadersThatCannotBeTrustedBuildNothing) {
    const struct {
        const char *what;
        void (*change)(std::vector<std::uint8_t> &, const header &);
    } cases[] = {
        {"name", [](std::vector<std::uint8_t> &b, const header &) { b[0] = 'x'; }},
        {"longer name", [](std::vector<std::uint8_t> &b, const header &) { b[6] = 'x'; }},
        {"version 4.4", [](std::vector<std::uint8_t> &b, const header &) { b[10] = 4; }},
        {"version 5.0", [](std::vector<std::uint8_t> &b, const header &) { b[8] = 5, b[10] = 0; }},
        {"points past the end",
         [](std::vector<std::uint8_t> &b, const header &) { put32(b, section_slots[SECTION_POINTS].count_at, 1000000); }},
        {"negative polygon count",
         [](std::vector<std::uint8_t> &b, const header &) { put32(b, section_slots[SECTION_POLYGONS].count_at, -1); }},
        {"cameras inside the header",
         [](std::vector<std::uint8_t> &b, const header &) {
             // Claims one camera record of the right size but places it at byte 8, on top of the
             // header. Size and count are set as well, so the offset is the one thing wrong.
             put32(b, section_slots[SECTION_CAMERAS].count_at, 1);
             put32(b, section_slots[SECTION_CAMERAS].size_at, camera_record_size);
             put32(b, section_slots[SECTION_CAMERAS].offset_at, 8);
         }},
        {"odd record size",
         [](std::vector<std::uint8_t> &b, const header &) { put32(b, section_slots[SECTION_POINTS].size_at, 24); }},
        {"name table claims more names",
         [](std::vector<std::uint8_t> &b, const header &) { put32(b, section_slots[SECTION_POLYGON_NAMES].count_at, 4); }},
        {"cut file", [](std::vector<std::uint8_t> &b, const header &) { b.resize(b.size() - 10); }},
        {"header only", [](std::vector<std::uint8_t> &b, const header &) { b.resize(100); }},
    };
    for (const auto &c : cases) {
        std::vector<std::uint8_t> b = good;
        c.change(b, h);
        EXPECT_EQ(read_changed(b), -1) << c.what;
        EXPECT_FALSE(world_status.loaded) << c.what;
    }
}

// A polygon with an index behind the point table cannot be built, but its length is known, so the
// reader can go on with the next record. The load as a whole still fails.
TEST_F(BinaryFile, ABadPointIndexDropsOnlyItsPolygonAndFailsTheRead) {
    std::vector<std::uint8_t> b = good;
    // The second point index of the first polygon record (every index takes 1 byte here).
    byte_source s(b.data(), b.size(), static_cast<std::size_t>(h.offset(SECTION_POLYGONS)));
    polygon_record r;
    ASSERT_TRUE(get_polygon(s, index_widths(), r));
    ASSERT_EQ(r.points.size(), 4u);
    // The record ends with 4 point indices and 4 texture indices of one byte each, and the source
    // now stands behind them. Going back 8 bytes reaches the first point index, one more the
    // second.
    b[s.at() - 2 * r.points.size() + 1] = 200;  // past the 12 points
    EXPECT_EQ(read_changed(b), -1);
    EXPECT_NE(errors().find("point index"), std::string::npos) << errors();
    // Read straight into an empty world, the other two polygons are there.
    EXPECT_EQ(read_into_empty_world(b), -1);
    EXPECT_EQ(polygon_list_count(world_lists.main_module->bsp_root->polygons), 2);
    int named = 0;
    for (polygon *p = world_lists.main_module->bsp_root->polygons; p; p = p->next) named += p->name != nullptr;
    // The two that remain still have names, which shows that the records behind the bad one were
    // read from the right place.
    EXPECT_EQ(named, 2);
}

TEST_F(BinaryFile, NodeRecordsThatLoopRefuseTheFile) {
    // Two nodes whose second names the first as its child.
    node_record root;
    // Links between nodes count from 1, with 0 for no child. The root names node 2 as its back
    // child, and node 2 names node 1, so following them would never end.
    root.plane[0] = 1;
    root.first_polygon = 1;
    root.back = 2;
    node_record loop;
    loop.plane[1] = 1;
    loop.back = 1;
    // Read in viewer mode, where the stored tree is used as a tree.
    EXPECT_EQ(read_changed(with_nodes({root, loop}), viewer_no_bitmaps), -1);
    EXPECT_NE(errors().find("do not form a tree"), std::string::npos) << errors();
}

// Three ways to spoil the links of a father with two patches. In each the reader has to cut the
// bad link, report it and return -1, and still leave chains that checked_walk accepts.
TEST_F(BinaryWorld, PatchLinksThatMakeNoChainAreCut) {
    polygon *floor = add_floor(0, 1, true, "floor");
    attach_patch(floor, 5);
    attach_patch(floor, 2);
    ASSERT_EQ(save(), 0) << errors();
    const std::vector<std::uint8_t> good = bytes_of(path());
    const header h = header_of(good);
    // The three records in file order (father, type 2, type 5), with where each starts and ends.
    struct stored {
        polygon_record r;
        std::size_t from, to;
    };
    std::vector<stored> records;
    byte_source s(good.data(), good.size(), static_cast<std::size_t>(h.offset(SECTION_POLYGONS)));
    for (int i = 0; i < h.count(SECTION_POLYGONS); ++i) {
        stored st;
        st.from = s.at();
        ASSERT_TRUE(get_polygon(s, index_widths(), st.r));
        st.to = s.at();
        records.push_back(st);
    }
    ASSERT_EQ(records.size(), 3u);
    // Patch links count from 1: the father names record 2, and that one names record 3.
    ASSERT_EQ(records[0].r.first_patch, 2u);
    ASSERT_EQ(records[1].r.first_patch, 3u);
    const struct {
        const char *what;
        void (*change)(std::vector<stored> &);
        const char *reported;
        std::size_t walked;
    } cases[] = {
        {"a polygon in the chain", [](std::vector<stored> &r) { r[1].r.patch_type = 0; }, "holds more than patches", 2},
        {"two links name one patch", [](std::vector<stored> &r) { r[0].r.first_patch = 3; }, "holds more than patches",
         2},
        {"a chain back to its father", [](std::vector<stored> &r) { r[1].r.first_patch = 1; }, "closes on itself", 2},
    };
    for (const auto &c : cases) {
        std::vector<stored> changed = records;
        c.change(changed);
        std::vector<std::uint8_t> b = good;
        for (const stored &st : changed) {
            std::vector<std::uint8_t> bytes;
            byte_sink out(bytes);
            put_polygon(out, st.r, index_widths());
            // The changed fields do not alter a record's length. That is what allows it to be
            // written over the old one without moving what follows or touching the header.
            ASSERT_EQ(bytes.size(), st.to - st.from) << c.what;
            std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(st.from));
        }
        EXPECT_EQ(read_into_empty_world(b), -1) << c.what;
        EXPECT_NE(errors().find(c.reported), std::string::npos) << c.what << "\n" << errors();
        EXPECT_EQ(checked_walk().size(), c.walked) << c.what;
    }
}

TEST_F(BinaryFile, AStoredTreeIsNoDeeperThanABuildMakesOne) {
    // A chain of nodes, each the front child of the one before: every walk of the tree recurses,
    // so a file may not hand over a tree deeper than the build would make.
    for (const int levels : {bsp_depth_limit + 1, bsp_depth_limit + 2}) {
        // The two depths lie on either side of the bound, and the accepted one comes first on
        // purpose: the log is not emptied between the rounds, so the report of the refused tree
        // would otherwise be found in both.
        std::vector<node_record> chain(static_cast<std::size_t>(levels));
        for (int i = 0; i < levels; ++i) {
            chain[i].plane[0] = 1;
            chain[i].plane[3] = -i;
            // Children count from 1, so the node at position i names its follower as i + 2, and
            // the last one has 0 for none.
            chain[i].front = i + 1 < levels ? i + 2 : 0;
        }
        // Just the making of the empty world is checked here, not the reader's own result.
        ASSERT_NE(read_into_empty_world(with_nodes(chain), viewer_no_bitmaps), -2);
        const bool deeper = errors().find("deeper than a build") != std::string::npos;
        EXPECT_EQ(deeper, levels > bsp_depth_limit + 1) << levels << "\n" << errors();
        int max_depth = 0, min_depth = 0;
        bsp_get_depths(world_lists.main_module->bsp_root, &max_depth, &min_depth);
        // A tree that is refused leaves the root alone, which is depth 1. An accepted one has its
        // full number of levels.
        EXPECT_EQ(max_depth, deeper ? 1 : levels) << levels;
    }
}

}  // namespace

namespace {

// The file carries colour accuracy 77, while the world that receives it uses 30. The value after
// adding shows whether the file's settings were taken over, and they may be so only on request.
TEST_F(BinaryWorld, AnAddedWorldBringsItsGroupAndOnRequestItsSettings) {
    group *room = group_create(&world_lists.groups, "room");
    add_floor(0, 1, true, "floor")->group = room;
    render_settings.far_objects_colour_accuracy = 77;
    ASSERT_EQ(save("house.VORNIX"), 0) << errors();

    for (int with_settings : {0, 1}) {
        // Begins each round with an empty world, so the first round's floor cannot be mistaken for
        // the second's.
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", editor_no_bitmaps), 0);
        // A polygon the world had before; adding must not replace it.
        add_floor(5, 1, true, "own");
        render_settings.far_objects_colour_accuracy = 30;
        group *added = add_world_common("house.VORNIX", home.dir().path().c_str(), "bitmaps", nullptr, with_settings);
        ASSERT_NE(added, nullptr) << errors();
        // The file holds the world's one top group: that group is the added one, named after the
        // file.
        EXPECT_STREQ(added->name, "house");
        EXPECT_EQ(group_find_using_name(world_lists.groups, "room"), nullptr);
        ASSERT_NE(find("floor"), nullptr);
        EXPECT_EQ(find("floor")->group, added);
        EXPECT_NE(find("own"), nullptr);
        EXPECT_EQ(render_settings.far_objects_colour_accuracy, with_settings ? 77 : 30);
    }
}

}  // namespace

namespace {

// Spreads the main root's polygons over a root split at z = 2 and its two children.
void split_main_root_at_z2() {
    bsp_node *root = world_lists.main_module->bsp_root;
    bsp_node *back = init_bsp_node(), *front = init_bsp_node();
    polygon *all = root->polygons;
    // The root's list is taken off first, because the loop below puts some of the same polygons
    // back on it.
    root->polygons = nullptr;
    // The plane z - 2 = 0, with its front towards larger z.
    root->plane[0] = 0, root->plane[1] = 0, root->plane[2] = 1, root->plane[3] = -2;
    while (polygon *p = all) {
        // The follower is remembered before the link is cut, since adding the polygon to another
        // list uses the same link.
        all = p->next;
        p->next = nullptr;
        // One corner is enough to decide, since the floors are level. A floor at exactly z = 2
        // lies in the plane and stays with the root.
        const double z = p->points->z;
        polygon_add_to_list(z < 2 ? &back->polygons : z > 2 ? &front->polygons : &root->polygons, p);
    }
    root->back = back, root->front = front;
    // Children need the way back to their parent as well as the parent's links to them.
    back->parent = front->parent = root;
    // The polygons sit on other lists now, so the world's overall list has to be made again before
    // anything walks it.
    rebuild_all_polygons_list();
}

// One height per polygon, taken from its first corner and sorted, so the order inside a node's
// list does not matter.
std::vector<double> heights(const polygon *list) {
    std::vector<double> z;
    for (; list; list = list->next) z.push_back(list->points->z);
    std::sort(z.begin(), z.end());
    return z;
}

// Five floors at heights 0 to 4 are split at 2, which gives three nodes. The viewer's save has to
// write that tree, and a viewer's read has to give it back node by node: 2 at the root, 0 and 1
// behind, 3 and 4 in front.
TEST_F(BinaryWorld, AViewerSaveCarriesTheTreeAndItsReadBack) {
    for (int i = 0; i < 5; ++i) add_floor(i, 1);
    ASSERT_EQ(save(), 0) << errors();
    // Without a main tree of its own, so that the test gives it one.
    ASSERT_EQ(reload("w.VORNIX", viewer_no_bitmaps | 0x4000), 0) << errors();
    split_main_root_at_z2();
    ASSERT_EQ(save("v.VORNIX"), 0) << errors();
    const auto b = bytes_of(path("v.VORNIX"));
    const header h = header_of(b);
    ASSERT_EQ(h.count(SECTION_BSP_NODES), 3);
    node_record root;
    byte_source s(b.data(), b.size(), static_cast<std::size_t>(h.offset(SECTION_BSP_NODES)));
    // Read straight from the file to check the numbering: nodes are numbered from 1 as they are
    // written, with the back subtree before the front one.
    get_node(s, root);
    EXPECT_EQ(root.back, 2) << "pre-order: node, back, front";
    EXPECT_EQ(root.front, 3);
    EXPECT_EQ(root.plane[3], -2);

    ASSERT_EQ(reload("v.VORNIX", viewer_no_bitmaps), 0) << errors();
    const bsp_node *r = world_lists.main_module->bsp_root;
    ASSERT_TRUE(r->back && r->front);
    // The file stores links to children alone, so the reader has to set the parent links itself.
    EXPECT_EQ(r->back->parent, r);
    EXPECT_EQ(heights(r->polygons), (std::vector<double>{2}));
    EXPECT_EQ(heights(r->back->polygons), (std::vector<double>{0, 1}));
    EXPECT_EQ(heights(r->front->polygons), (std::vector<double>{3, 4}));
    EXPECT_EQ(r->back->back, nullptr);
    // Read in editor mode, the tree's polygons all come back on one root list.
    ASSERT_EQ(reload("v.VORNIX"), 0) << errors();
    // An editor works on one flat list, so the stored tree is gathered into the root and the
    // children are dropped.
    EXPECT_EQ(polygon_list_count(world_lists.main_module->bsp_root->polygons), 5);
    EXPECT_EQ(world_lists.main_module->bsp_root->back, nullptr);
}

// Settings of different kinds and sizes are changed before the save and compared after the load.
// The accuracy is stored as a float; 0.5 has an exact float form, so it can be compared without a
// tolerance.
TEST_F(BinaryWorld, RenderSettingsTravelWithTheWorld) {
    add_floor(0, 1);
    render_settings.rendering_mode = 3;
    render_settings.atmosphere_rgb[1] = 12;
    render_settings.far_objects_colour_accuracy = 44;
    render_settings.perspective_accuracy = 0.5;
    render_settings.maximum_rendering_time = 1234;
    motion_settings.camera_speed_units = 0;
    ASSERT_EQ(save(), 0) << errors();
    ASSERT_EQ(reload(), 0) << errors();
    EXPECT_EQ(render_settings.rendering_mode, 3);
    EXPECT_EQ(render_settings.atmosphere_rgb[1], 12);
    EXPECT_EQ(render_settings.far_objects_colour_accuracy, 44);
    EXPECT_EQ(render_settings.perspective_accuracy, 0.5);
    EXPECT_EQ(render_settings.maximum_rendering_time, 1234);
    EXPECT_EQ(motion_settings.camera_speed_units, 0);
    EXPECT_EQ(render_settings.zbuffer_mode, 2) << "the file's z-buffer state is not read back";
}

TEST_F(BinaryWorld, AFamilyChainThatClosesOnItselfIsCut) {
    polygon *a = add_floor(0, 1, true, "a");
    polygon *b = add_floor(1, 1, true, "b");
    // a and b name each other as the next in the family. The save writes these links as they are
    // and succeeds; finding the ring is the reader's work.
    a->set_rare(&polygon_rare::family_next, b);
    b->set_rare(&polygon_rare::family_next, a);
    ASSERT_EQ(save(), 0) << errors();
    // The ring is opened in memory before the reload takes this world down, so that only the file
    // still holds it.
    a->set_rare(&polygon_rare::family_next, nullptr);
    b->set_rare(&polygon_rare::family_next, nullptr);
    EXPECT_EQ(reload(), -1);
    EXPECT_NE(errors().find("closes on itself"), std::string::npos) << errors();
}

TEST_F(BinaryWorld, AMalformedSpeedDatabaseIsReportedAndLeftOut) {
    for (int i = 0; i < 3; ++i) add_floor(i, 1);
    ASSERT_EQ(save(), 0) << errors();
    // Sixty bytes of 1 under the name at which the load looks for a speed database: the world
    // file's name with .speed added. The database is an extra, so a bad one is reported and left
    // out while the load still returns 0.
    write_bytes(path("w.VORNIX.speed"), std::vector<std::uint8_t>(60, 1));
    ASSERT_EQ(reload("w.VORNIX", viewer_no_bitmaps), 0) << errors();
    EXPECT_NE(errors().find("pvs_load_pvs_database: "), std::string::npos) << errors();
    EXPECT_EQ(speed_database.enabled, 0);
}

// A file without a stored tree (an editor save) is read in viewer mode with trees built and their
// plane cache beside it. A viewer save stores the tree; its read computes the world signature from
// that tree, so a speed database made for it is attached at the next read, and one made for another
// world is not.
TEST_F(BinaryWorld, AViewerReadBuildsMissingTreesAndAttachesAFittingSpeedDatabase) {
    for (int i = 0; i < 5; ++i) add_floor(i, 1);
    add_wall_x(3, 1);
    ASSERT_EQ(save(), 0) << errors();
    ASSERT_EQ(reload("w.VORNIX", viewer_no_bitmaps), 0) << errors();
    const bsp_node *root = world_lists.main_module->bsp_root;
    // An editor save holds one node, so the first viewer load has to build the tree itself and
    // leaves its planes in the .bsp2 file.
    EXPECT_TRUE(root->front || root->back) << "the trees are built";
    EXPECT_EQ(bsp_count_polygons(world_lists.main_module->bsp_root), 6);
    EXPECT_TRUE(vxtest::file_exists(path("w.VORNIX.bsp2")));

    ASSERT_EQ(save("v.VORNIX"), 0) << errors();
    ASSERT_GE(header_of(bytes_of(path("v.VORNIX"))).count(SECTION_BSP_NODES), 2);
    ASSERT_EQ(reload("v.VORNIX", viewer_no_bitmaps), 0) << errors();
    // The missing .bsp2 file is the sign that the tree came from the file and no build took place.
    EXPECT_FALSE(vxtest::file_exists(path("v.VORNIX.bsp2"))) << "a stored tree is not built again";
    EXPECT_EQ(speed_database.enabled, 0);
    // Made while v.VORNIX is loaded, because both the tree and the signature have to be those of
    // that file. The reload after it works out the signature again and finds it equal.
    const std::vector<unsigned char> image =
        speed_database_write_to_bytes(world_lists.main_module->bsp_root, load_options.world_signature);
    write_bytes(path("v.VORNIX.speed"), image);
    ASSERT_EQ(reload("v.VORNIX", viewer_no_bitmaps), 0) << errors();
    EXPECT_EQ(speed_database.enabled, 1) << errors();

    std::vector<unsigned char> other = image;
    // The image begins with the signature, whose first number is the polygon count as a double.
    // One more than the real count makes it the database of another world, with the rest left
    // intact.
    const double more = 1 + bsp_count_polygons(world_lists.main_module->bsp_root);
    std::memcpy(other.data(), &more, sizeof more);  // the polygon count of the signature
    write_bytes(path("v.VORNIX.speed"), other);
    // A database that does not fit is reported as old and not attached, and the world itself loads
    // as usual.
    ASSERT_EQ(reload("v.VORNIX", viewer_no_bitmaps), 0) << errors();
    EXPECT_EQ(speed_database.enabled, 0);
    EXPECT_NE(errors().find("speed database file is old"), std::string::npos) << errors();
}

TEST_F(BinaryWorld, ALightAimedAtAnObjectFindsTheSameObjectAfterAViewerRoundTrip) {
    // Five dynamic groups become five objects. The light is aimed at d2, which is neither in the
    // middle nor at an end: if the save or the read turned the order round, the link would lead to
    // d4 and the name check would fail.
    for (int i = 1; i <= 5; ++i) {
        group *g = group_create(&world_lists.groups, ("d" + std::to_string(i)).c_str());
        g->dynamic = 1;
        add_floor(i, 1)->group = g;
    }
    ASSERT_EQ(save(), 0) << errors();
    ASSERT_EQ(reload("w.VORNIX", viewer_no_bitmaps), 0) << errors();
    dynamic_object *d2 = dynamic_find_using_name(world_lists.dynamic_objects, "d2");
    ASSERT_NE(d2, nullptr);
    light *l = light_create(&world_lists.lights, "spot");
    ASSERT_EQ(light_set_entity_to_light(l, d2->handle), 0);
    // Saved from viewer mode, so the objects are written as objects and not made from groups.
    ASSERT_EQ(save("v.VORNIX"), 0) << errors();
    ASSERT_EQ(reload("v.VORNIX", viewer_no_bitmaps), 0) << errors();
    light *back = light_find_using_name(world_lists.lights, "spot");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->entity_kind, VORNIX_KIND_OBJECT);
    // The handle is new in this load, so it is turned into its object and judged by name.
    dynamic_object *o = lookup<dynamic_object>(back->entity_to_light);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->name, "d2");
    int objects = 0;
    for (dynamic_object *d = world_lists.dynamic_objects; d; d = d->next) ++objects;
    // Still five, so the second round trip neither lost an object nor made one twice.
    EXPECT_EQ(objects, 5);
}

}  // namespace

namespace {

TEST_F(BinaryFile, OlderVersionsAndTheOtherNameAreRead) {
    const struct {
        // Byte 8 is the major and byte 10 the minor version. The names have six letters, so
        // replacing them leaves the NUL behind them in place.
        const char *what;
        void (*change)(std::vector<std::uint8_t> &);
    } cases[] = {
        {"version 4.5", [](std::vector<std::uint8_t> &b) { b[10] = 5; }},
        {"KELMAR", [](std::vector<std::uint8_t> &b) { std::memcpy(b.data(), "KELMAR", 6); }},
        {"VorNix", [](std::vector<std::uint8_t> &b) { std::memcpy(b.data(), "VorNix", 6); }},
    };
    for (const auto &c : cases) {
        std::vector<std::uint8_t> b = good;
        c.change(b);
        EXPECT_EQ(read_changed(b), 0) << c.what << errors();
        EXPECT_NE(find("b"), nullptr) << c.what;
    }
    std::vector<std::uint8_t> old = good;
    // The major version has to fit first: 3.9 is refused although its minor number is above 6.
    old[8] = 3, old[10] = 9;
    EXPECT_EQ(read_changed(old), -1) << "version 3.9";
}

// Save flag 0x1 writes just the records whose save_flag is set. Animations are the exception: both
// have the flag at 0, yet the one a polygon shows is written, since the polygon would come back
// without its animation otherwise.
TEST_F(BinaryWorld, MarkedOnlySavesMarkedRecordsAndTheAnimationsInUse) {
    camera *kept = camera_init("kept", 100, 100, 90, 0, 0, std::array<double, 3>{0, 0, 0}.data(),
                               std::array<double, 3>{1, 0, 0}.data(), 4);
    camera *left = camera_init("left", 100, 100, 90, 0, 0, std::array<double, 3>{0, 0, 0}.data(),
                               std::array<double, 3>{1, 0, 0}.data(), 4);
    kept->save_flag = 1;
    // Two cameras that differ in name and flag alone, so the flag must be what decides between
    // them.
    left->save_flag = 0;
    camera_add_camera(kept, &world_lists.cameras);
    camera_add_camera(left, &world_lists.cameras);
    light_create(&world_lists.lights, "off")->save_flag = 0;
    animation2d *used = animation_create("used");
    animation2d *unused = animation_create("unused");
    used->save_flag = unused->save_flag = 0;
    polygon *p = add_floor(0, 1, true, "p");
    p->set_rare(&polygon_rare::anim, used);
    p->has_animation = 1;
    ASSERT_EQ(save("m.VORNIX", nullptr, no_normals | 0x1), 0) << errors();
    ASSERT_EQ(reload("m.VORNIX"), 0) << errors();
    EXPECT_NE(camera_find_using_name(world_lists.cameras, "kept"), nullptr);
    EXPECT_EQ(camera_find_using_name(world_lists.cameras, "left"), nullptr);
    EXPECT_EQ(world_lists.lights, nullptr);
    EXPECT_NE(animation_find_using_name(world_lists.animations, "used"), nullptr);
    EXPECT_EQ(animation_find_using_name(world_lists.animations, "unused"), nullptr);
}

// Saving by a group takes the group and its enabled descendants. "ground" belongs to no group and
// "wine" to a disabled one, so of the three polygons just the roof is written.
TEST_F(BinaryWorld, SavingOneGroupWritesItsEnabledPartsOnly) {
    group *house = group_create(&world_lists.groups, "house");
    group *attic = group_create(&world_lists.groups, "attic");
    group *cellar = group_create(&world_lists.groups, "cellar");
    group_set_father(attic, house);
    group_set_father(cellar, house);
    group_set_disabled(cellar, 1);
    add_floor(0, 1, true, "ground");
    add_floor(1, 1, true, "roof")->group = attic;
    add_floor(2, 1, true, "wine")->group = cellar;
    ASSERT_EQ(save("house.VORNIX", house), 0) << errors();
    const header h = header_of(bytes_of(path("house.VORNIX")));
    EXPECT_EQ(h.count(SECTION_POLYGONS), 1);
    EXPECT_EQ(h.count(SECTION_GROUPS), 2);  // house and attic
    ASSERT_EQ(reload("house.VORNIX"), 0) << errors();
    EXPECT_NE(find("roof"), nullptr);
    EXPECT_EQ(find("ground"), nullptr);
    EXPECT_EQ(find("wine"), nullptr);
    // The file is named like the group, and the saved group itself is the top one, so attic still
    // has house as its father.
    group *top = group_find_using_name(world_lists.groups, "house");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(group_find_using_name(world_lists.groups, "attic")->father, top);
}

}  // namespace

namespace {

// Two backgrounds are enough to show a reversed list: the one created last stands first, and the
// file has to keep dusk before dawn.
TEST_F(BinaryWorld, BackgroundsKeepTheirOrderAndFirstPicture) {
    add_floor(0, 1);
    for (const char *name : {"dawn", "dusk"}) {
        background *b = background_create(&world_lists.backgrounds, name, nullptr);
        ASSERT_NE(b, nullptr);
        // The picture is named with a folder in front. The file keeps just the last part of the
        // name, so dusk.bmp is what comes back.
        j_duplicate_name(&b->frames->bitmap_name, (std::string("skies\\") + name + ".bmp").c_str());
        b->distance = 500;
        b->bottom = -3;
        b->pictures_kind = 2;
    }
    // The list holds "dusk" first.
    ASSERT_EQ(save(), 0) << errors();
    ASSERT_EQ(reload(), 0) << errors();
    std::vector<std::string> names, pictures;
    for (background *b = world_lists.backgrounds; b; b = b->next) {
        names.push_back(b->name);
        pictures.push_back(b->frames && b->frames->bitmap_name ? b->frames->bitmap_name : "");
        EXPECT_EQ(b->distance, 500);
        EXPECT_EQ(b->bottom, -3);
        EXPECT_EQ(b->pictures_kind, 2);
        EXPECT_EQ(b->number_of_frames, 1);
        // -1 stands for no transparent colour.
        EXPECT_EQ(b->frames->transparent_index, -1);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"dusk", "dawn"}));
    EXPECT_EQ(pictures, (std::vector<std::string>{"dusk.bmp", "dawn.bmp"}));
}

}  // namespace

namespace {

// Two rounds differ in the atmospheric intensity alone, so a different fade distance can come from
// nothing else. The distance is worked out on loading and so needs the file's setting by then.
TEST_F(BinaryWorld, TheFilesAtmosphereReachesTheFadeDistances) {
    add_floor(0, 1, true, "p");
    std::vector<double> fades;
    for (double intensity : {0.0, 4.0}) {
        render_settings.atmospheric_effect_intensity = intensity;
        ASSERT_EQ(save(), 0) << errors();
        ASSERT_EQ(reload(), 0) << errors();
        EXPECT_EQ(render_settings.atmospheric_effect_intensity, intensity);
        fades.push_back(find("p")->fade_distance);
    }
    EXPECT_NE(fades[0], fades[1]);
}

}  // namespace

namespace {

TEST_F(BinaryFile, RecordsWithNumbersThatAreNotFiniteAreRefused) {
    // The bytes of a float NaN, low byte first. Copied to the start of the point section they
    // replace the x of the first point.
    const std::uint8_t nan[4] = {0, 0, 0xc0, 0x7f};
    std::vector<std::uint8_t> b = good;
    std::memcpy(&b[static_cast<std::size_t>(h.offset(SECTION_POINTS))], nan, 4);
    EXPECT_EQ(read_changed(b), -1);
    EXPECT_NE(errors().find("not a finite number"), std::string::npos) << errors();
    // Read straight into an empty world, no polygon holds the bad point.
    ASSERT_NE(read_into_empty_world(b), -2);
    for (polygon *p = world_lists.main_module->bsp_root->polygons; p; p = p->next)
        for (point *q = p->points; q; q = q->next) EXPECT_TRUE(std::isfinite(q->x));
}

}  // namespace

namespace {

TEST_F(BinaryWorld, UsedBitmapsAreWrittenBesideTheFileAndBoundOnReading) {
    bitmap_texture *used = vxtest::make_plain_bitmap("USED");
    vxtest::make_plain_bitmap("UNUSED");
    polygon *p = add_floor(0, 1, true, "p");
    // Of the two bitmaps just this one is shown by a polygon. That is what makes it count as used,
    // and so the other must not be written.
    polygon_set_bitmap_fill(p, used);
    ASSERT_EQ(save("w.VORNIX", nullptr, no_normals | 0x8), 0) << errors();
    EXPECT_TRUE(vxtest::file_exists(home.file("bitmaps/USED.bmp")));
    EXPECT_FALSE(vxtest::file_exists(home.file("bitmaps/UNUSED.bmp")));
    // Flag 0x4 without 0x10000: this time the bitmaps are loaded as well, and the polygon has to
    // find its picture again through the stored name.
    ASSERT_EQ(reload("w.VORNIX", 0x4), 0) << errors();
    polygon *back = find("p");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->bitmap, nullptr);
    EXPECT_EQ(back->draw_type, DRAW_TYPE_BITMAP);
}

}  // namespace
