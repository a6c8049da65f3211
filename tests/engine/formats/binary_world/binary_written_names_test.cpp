// Old binary world files written in a one-byte code page: names that differ only in a byte that is
// no UTF-8 (and in letter case, which every lookup ignores) are stored world-safe and apart, and
// every name a record refers to (a camera's track and chase target, a dynamic group's track) finds
// its own record, after the load and after saving again in each format. So too names that differ
// only in a character the group names' dictionary does not tell apart ("crate." and "crate-"):
// the dictionary numbers one of the groups, and the chase of it follows.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/camera/camera.h"
#include "core/groups/group.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/tracks/track.h"
#include "life/world_dispatch.h"
#include "support/engine_logs.h"
#include "support/scene_fixture.h"

namespace {

constexpr int editor_no_bitmaps = 0x4 | 0x10000;
constexpr int no_normals = 0x1000;

// How the two records' names differ in the old file: in their last byte, record 0's "\xff" and
// record 1's "\xfe" (and, with `capital`, in the case of record 0's first letter: "Crate\xff" and
// "crate\xfe" are one name to a lookup but for the byte), or in a last character the groups'
// dictionary takes for the same ('.' and '-').
struct old_names {
    const char *what;
    bool capital;
    char last[2];
};
const old_names old_forms[] = {{"names that differ in their byte", false, {'\xff', '\xfe'}},
                               {"names that differ in letter case too", true, {'\xff', '\xfe'}},
                               {"names that differ in a character the dictionary folds", false, {'.', '-'}}};

// Record i's name of each base as the world is saved, with a stand-in for the last byte the old
// file holds: '7' for record 0, '8' for record 1; stand-ins the group names' dictionary tells apart.
const char *const stand_in_bases[] = {"crate", "ship", "road", "cam"};

std::string stand_in(const char *base, int i, bool capital) {
    std::string name = std::string(base) + (i == 0 ? '7' : '8');
    if (capital && i == 0) name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// The file with every stand-in name (a whole stored text, up to its NUL) in its old form.
void into_old_form(const std::string &path, const old_names &form) {
    std::string bytes = vxtest::read_file(path);
    for (int i = 0; i < 2; ++i) {
        for (const char *base : stand_in_bases) {
            const std::string name = stand_in(base, i, form.capital);
            const std::string text(name.c_str(), name.size() + 1);
            std::string old_form = text;
            old_form[name.size() - 1] = form.last[i];
            int replaced = 0;
            for (std::size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1), ++replaced)
                bytes.replace(at, text.size(), old_form);
            ASSERT_GE(replaced, 1) << name << " was found in the file";
        }
    }
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

const polygon *polygon_at(double z) {
    for (const polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        if (p->points && p->points->z == z) return p;
    return nullptr;
}

const group *group_at(double z) {
    const polygon *p = polygon_at(z);
    return p ? p->group : nullptr;
}

const camera *camera_at(double x) {
    for (const camera *c = world_lists.cameras; c; c = c->next)
        if (c->location_copy[0] == x) return c;
    return nullptr;
}

double track_end(const char *name) {
    const track *t = name ? track_find_using_name(world_lists.tracks, name) : nullptr;
    return t && t->point_count > 1 ? t->points[3 * (t->point_count - 1)] : -1;
}

class BinaryWrittenNames : public vxtest::scene_test {
protected:
    std::string errors() const { return vxtest::reported_lines(home.dir().path()); }
    int load(const std::string &file) {
        return VORNIX_engine_load_world(file.c_str(), home.dir().path().c_str(), "bitmaps", editor_no_bitmaps);
    }

    // Record i (0 for "\xff", 1 for "\xfe"): the group "crate" with its polygon at height i + 1, the
    // dynamic group "ship" at 10 + i following track "road" (which ends at x = 10 (i + 1)), the camera
    // at x = i + 1 following that track and chasing that crate.
    void make_world(bool capital) {
        for (int i = 0; i < 2; ++i) {
            group *crate = group_create(&world_lists.groups, stand_in("crate", i, capital).c_str());
            group *ship = group_create(&world_lists.groups, stand_in("ship", i, capital).c_str());
            ASSERT_TRUE(crate && ship);
            ship->dynamic = 1;
            add_floor(i + 1, 1)->group = crate;
            add_floor(10 + i, 1)->group = ship;
            const std::string road = stand_in("road", i, capital);
            ASSERT_EQ(j_duplicate_name(&ship->track_name, road.c_str()), 0);
            const double points[6] = {0, 0, 0, 10.0 * (i + 1), 0, 0};
            VORNIX_track_set_save_flag(VORNIX_track_create(road.c_str(), 0, points, 2), 1);
            const std::array<double, 3> at{static_cast<double>(i + 1), 0, 0}, ahead{1, 0, 0};
            camera *c =
                camera_init(stand_in("cam", i, capital).c_str(), 320, 200, 60, 0, 0, at.data(), ahead.data(), 4);
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(j_duplicate_name(&c->track_name, road.c_str()), 0);
            ASSERT_EQ(j_duplicate_name(&c->chase_name, crate->name), 0);
            c->save_flag = 1;
            camera_add_camera(c, &world_lists.cameras);
        }
    }

    // The old file loaded, then loaded and saved in each format and that file loaded: `expect`
    // after each load, told which it was.
    void after_the_load_and_each_save(const std::function<void(const std::string &when)> &expect) {
        ASSERT_EQ(load("old.VORNIX"), 0) << errors();
        expect("the old file");
        for (const char *file : {"again.VORNIX", "again.vornix3d", "again.wld"}) {
            ASSERT_EQ(load("old.VORNIX"), 0) << errors();
            ASSERT_EQ(engine_save(home.file(file).c_str(), nullptr, no_normals), 0) << errors();
            ASSERT_EQ(load(file), 0) << errors();
            expect(std::string("saved as ") + file + " and loaded");
        }
    }

    void expect_every_reference_on_its_own_record(const std::string &when) {
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(when + ", record " + std::to_string(i));
            const group *crate = group_at(i + 1), *other = group_at(2 - i), *ship = group_at(10 + i);
            const camera *c = camera_at(i + 1);
            ASSERT_TRUE(crate && other && ship && c);
            EXPECT_STRCASENE(crate->name, other->name);
            EXPECT_EQ(track_end(c->track_name), 10 * (i + 1)) << "the camera's track";
            EXPECT_STREQ(c->chase_name, crate->name) << "the camera's chase target";
            EXPECT_EQ(track_end(ship->track_name), 10 * (i + 1)) << "the dynamic group's track";
        }
    }
};

TEST_F(BinaryWrittenNames, EveryReferenceFindsItsOwnRecordAfterLoadAndSaves) {
    for (const old_names &form : old_forms) {
        SCOPED_TRACE(form.what);
        ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
        make_world(form.capital);
        ASSERT_EQ(engine_save(home.file("old.VORNIX").c_str(), nullptr, no_normals), 0) << errors();
        into_old_form(home.file("old.VORNIX"), form);
        after_the_load_and_each_save([&](const std::string &when) { expect_every_reference_on_its_own_record(when); });
    }
}

// The file's groups "crate." and "crate-", which the dictionary takes for one, and cameras named as
// either may be numbered ("crate._2", "crate-_2"): a binary file's cameras are read after its
// groups. Each camera's chase of a crate reaches that crate's group, not the camera that a chase's
// lookup tries first, after the load and after saving again in each format.
TEST_F(BinaryWrittenNames, AChaseOfAGroupReachesItWhateverCameraBearsTheNumberedName) {
    const old_names &folded = old_forms[2];
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    make_world(folded.capital);
    // The bystanders bear stand-ins as long as the names they stand for.
    for (int i = 0; i < 2; ++i) {
        const std::array<double, 3> at{100.0 + i, 0, 0}, ahead{1, 0, 0};
        camera *c = camera_init((stand_in("crate", i, false) + "_2").c_str(), 320, 200, 60, 0, 0, at.data(),
                                ahead.data(), 4);
        ASSERT_NE(c, nullptr);
        c->save_flag = 1;
        camera_add_camera(c, &world_lists.cameras);
    }
    ASSERT_EQ(engine_save(home.file("old.VORNIX").c_str(), nullptr, no_normals), 0) << errors();
    into_old_form(home.file("old.VORNIX"), folded);
    {
        std::string bytes = vxtest::read_file(home.file("old.VORNIX"));
        for (int i = 0; i < 2; ++i) {
            const std::string stand = stand_in("crate", i, false) + "_2";
            std::string old_form = stand;
            old_form[stand.size() - 3] = folded.last[i];
            const std::size_t at = bytes.find(stand + '\0');
            ASSERT_NE(at, std::string::npos) << stand;
            bytes.replace(at, stand.size(), old_form);
        }
        std::FILE *f = std::fopen(home.file("old.VORNIX").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    auto expect_chases_reach_their_groups = [&](const std::string &when) {
        SCOPED_TRACE(when);
        // Bound again as a load binds them: objects, then cameras, then groups.
        connect_chase_objects(world_lists.dynamic_objects);
        for (int i = 0; i < 2; ++i) {
            const camera *c = camera_at(i + 1);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->chased_camera ? c->chased_camera->name : "", std::string()) << "record " << i;
            EXPECT_TRUE(c->chased_group && c->chased_group == group_at(i + 1))
                << "record " << i << " chases " << c->chase_name;
            const camera *bystander = camera_at(100 + i);
            EXPECT_STREQ(bystander ? bystander->name : "", (std::string("crate") + folded.last[i] + "_2").c_str());
        }
    };
    after_the_load_and_each_save(expect_chases_reach_their_groups);
}

}  // namespace
