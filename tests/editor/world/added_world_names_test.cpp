// A world added through File > Add World whose records bear the names of the open world's own (and
// names the groups' dictionary takes for them): every reference of the added file reaches the added
// record, and every reference of the open world its own, after the add and after the whole is saved
// in each form, closed and opened again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "editor/world/round_trip_fixture.h"
#include "engine/binding.h"

namespace braxel::test {
namespace {

// World i (0 the open one, 1 the added one) names its records after n = `names[i]`: the module n
// placed with its polygon n, a square of side i + 1 (the add moves what it adds), the track n ending
// at x = 10 (i + 1), the camera n_eye at x = i + 1. What refers to them stands at x = 10 + i: a
// camera following the track and chasing the module's group, a light aimed at that group; at 20 + i
// a camera chases the camera n_eye and a light lights the polygon.
struct NamePair {
    const char *what;
    std::string names[2];
};
const NamePair kPairs[] = {
    {"the same names", {"door", "door"}},
    {"names alike but for case", {"Door", "door"}},
    {"names the groups' dictionary takes for one", {"a.b", "a-b"}},
};

std::string world_text(const std::string &n, int i) {
    const std::string at = std::to_string(i + 1), mark = std::to_string(10 + i), far = std::to_string(20 + i);
    const std::string camera_tail =
        " 0 0\n\tDIRECTION: 1 0 0\n\tVIEW_FIELD: 60\n\tCULLING_DEPTH: 0\n\tEYE_DISTANCE: 4\n\tTRACK: ";
    auto camera = [&](const std::string &name, const std::string &x, const std::string &track,
                      const std::string &chase) {
        return "CAMERA: " + name + "\n\tLOCATION: " + x + camera_tail + track + " 0 0 0\n\tCHASE: " + chase +
               " 0 0 0\n\tCHASE_TYPE: NO_CHASE 0\n\tCHASE_DISTANCE: 0\n\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 "
               "MAX_SPEED: 0 FRICTION: 0 ELASTICITY: 0\nEND_CAMERA: " + name + "\n";
    };
    auto light = [&](const std::string &name, const std::string &x, const std::string &target) {
        return "LIGHT: " + name + "\n\tLOCATION: " + x +
               " 0 9\n\tDIRECTION: 0 0 -1\n\tCOLOR: 255 255 255\n\tAMBIENT: 0.25 0.75 0.125 1\n\tRAYTRACING: NO\n"
               "\tDISTANCE: 600\n\tTARGET: " + target + "\n\tAUTO: NO LIGHT_ADD\n\tTYPE: LIGHT_DEFAULT\nEND_LIGHT: " +
               name + "\n";
    };
    const std::string tag = i == 0 ? "a" : "b";
    const std::string square = "\tPOLYGON: " + n +
                               "\n\t\tCOLOR: 10 20 30\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
                               "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n\t\t\t0 0 0 0 0 100\n\t\t\t" + at +
                               " 0 0 1 0 100\n\t\t\t" + at + " " + at + " 0 1 1 100\n\t\t\t0 " + at + " 0 0 1 100\n";
    return "BEGIN_DESIGN:\nTRACK: " + n + "\n\tCYCLIC: NO\n\t0 0 0\n\t" + std::to_string(10 * (i + 1)) +
           " 0 0\nEND_TRACK: " + n + "\n" + camera(n + "_eye", at, "NO_TRACK", "NO_CHASE") +
           camera("view" + tag, mark, n, n) + camera("follow" + tag, far, "NO_TRACK", n + "_eye") +
           light("lamp" + tag, mark, "GROUP " + n) + light("spot" + tag, far, "POLYGON " + n) +
           "BEGIN_MODULE: " + n + "\n" + square + "END_MODULE: " + n +
           "\nBEGIN_MODULE: MAIN\n\tOBJECT:\n\t\tMODULE_NAME: " + n +
           "\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t0 0 0 1\n\tEND_OBJECT:\nEND_MODULE: MAIN\n"
           "END_DESIGN:\n";
}

class AddedWorldNames : public WorldRoundTripTest {
protected:
    void write(const std::string &path, const std::string &text) {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // The camera or light at x.
    template <typename Next, typename Location>
    static std::uint32_t standing_at(double x, std::uint32_t first, Next next, Location location) {
        for (std::uint32_t e = first; e; e = next(e)) {
            double at[3];
            location(e, at);
            if (at[0] == x) return e;
        }
        return 0;
    }
    static std::uint32_t camera_at(double x) {
        return standing_at(x, engine::camera_first(), engine::camera_next, engine::camera_location);
    }
    static std::uint32_t light_at(double x) {
        return standing_at(x, engine::light_first(), engine::light_next, engine::light_location);
    }
    // The square of the side.
    static std::uint32_t square_of(double side) {
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) {
                double first[3], second[3];
                const std::uint32_t corner = engine::polygon_first_point(p);
                engine::point_xyz(corner, first);
                engine::point_xyz(engine::point_next(corner), second);
                if (std::fabs(second[0] - first[0] - side) < 1e-6) return p;
            }
        return 0;
    }
    static double track_end(std::uint32_t t) {
        double end[3] = {-1, 0, 0};
        if (t) engine::track_point(t, engine::track_num_points(t) - 1, end);
        return end[0];
    }
    static std::uint32_t track_ending_at(double x) {
        for (std::uint32_t t = engine::track_first(); t; t = engine::track_next(t))
            if (track_end(t) == x) return t;
        return 0;
    }
    // "" when every reference of world i reaches world i's record, else what it reached. The
    // cameras of an added world are not saved (they keep the engine's save flag, off): after a save
    // and an opening only its lights refer to its records, and its track stands by its own name.
    static std::string references_of(int i, bool cameras) {
        const std::uint32_t polygon = square_of(i + 1), group = polygon ? engine::polygon_group(polygon) : 0;
        const std::uint32_t track = track_ending_at(10 * (i + 1));
        const std::uint32_t lamp = light_at(10 + i), spot = light_at(20 + i);
        if (!group || !track || !lamp || !spot) return "a record is missing";
        std::string wrong;
        if (vornix::VORNIX_track_get_using_name(engine::entity_name(track).c_str()) != track)
            wrong += "the track's name names another track; ";
        if (vornix::VORNIX_light_get_entity_to_light(lamp) != group) wrong += "the light aims at another group; ";
        if (vornix::VORNIX_light_get_entity_to_light(spot) != polygon) wrong += "the light aims at another polygon; ";
        if (!cameras) return wrong;
        const std::uint32_t view = camera_at(10 + i), follow = camera_at(20 + i), chased = camera_at(i + 1);
        if (!view || !follow || !chased) return wrong + "a camera is missing";
        const char *followed = vornix::VORNIX_camera_get_track_name(view);
        if (vornix::VORNIX_track_get_using_name(followed ? followed : "") != track)
            wrong += "the camera follows another track by its name; ";
        if (engine::camera_track(view) != track) wrong += "the camera follows another track; ";
        if (engine::group_by_name(engine::camera_name_to_chase(view)) != group)
            wrong += "the camera chases another group; ";
        if (vornix::VORNIX_camera_get_using_name(engine::camera_name_to_chase(follow).c_str()) != chased)
            wrong += "the camera chases another camera; ";
        return wrong;
    }
};

TEST_F(AddedWorldNames, EveryReferenceReachesItsOwnWorldsRecordAfterTheAddAndAfterEachSave) {
    int n = 0;
    for (const NamePair &pair : kPairs) {
        for (const SaveForm &form : kSaveForms) {
            SCOPED_TRACE(std::string(pair.what) + ", saved as " + form.name);
            const std::string first = dir.file("first" + std::to_string(n) + ".wld");
            const std::string added = dir.file("added" + std::to_string(n) + ".wld");
            write(first, world_text(pair.names[0], 0));
            write(added, world_text(pair.names[1], 1));
            files_ui.answers = {first};
            world_files->mnuOpenFile_Click();
            ASSERT_TRUE(world.WorldLoaded) << engine::last_error();
            files_ui.answers = {added};
            world_files->mnuAddWorld_Click();
            ASSERT_NE(world_files->AddedWorldGroup, 0u) << engine::last_error();
            for (int i = 0; i < 2; ++i) EXPECT_EQ(references_of(i, true), "") << "after the add, world " << i;
            EXPECT_EQ(save_close_open(form, "whole" + std::to_string(n++)), "");
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(references_of(i, i == 0), "") << "after the save, the close and the opening, world " << i;
        }
    }
}

}  // namespace
}  // namespace braxel::test
