// Track blocks of text world files: their points, their names, their failures and a save round trip.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>

#include "life/world_dispatch.h"
#include "core/tracks/track.h"
#include "engine/formats/wld/wld_test_world.h"

namespace {

using namespace wldtest;
using WldTrack = wld_world;

// Builds a track block from raw text, unlike the helper of the same name in wldtest, which takes
// an end coordinate: the points come in as ready lines, so a test can pass repeated, commented or
// broken ones. An empty closing repeats the name after END_TRACK:, and another value gives the
// block an end name that differs from its opening one.
std::string track_block(const std::string &name, const std::string &cyclic, const std::string &points,
                        const std::string &closing = "") {
    return "TRACK: " + name + "\n\tCYCLIC: " + cyclic + "\n" + points + "END_TRACK: " +
           (closing.empty() ? name : closing) + "\n";
}

// Collects the tracks in list order, which after a load is the reverse of the file: the last block
// of the text comes first.
std::vector<const track *> tracks() {
    std::vector<const track *> all;
    for (const track *t = world_lists.tracks; t; t = t->next) all.push_back(t);
    return all;
}

TEST_F(WldTrack, TrackBlocksGiveTheirTracks) {
    // A repeated point is taken once; the same name in another case gets a unique name.
    ASSERT_EQ(load(design(track_block("road", "YES", "\t0 0 0\n\t0 0 0\n\t10 0 0  // east\n\t10 5 -2.5\n") +
                          track_block("ROAD", "NO", "\t1 2 3\n\t4 5 6\n", "whatever") +
                          track_block("\"two words\"", "NO", "\t0 0 0\n\t0 0 1\n") + main_module(""))),
              0)
        << errors();
    // The blocks were road, ROAD, "two words", so road is at index 2 and "two words" at index 0.
    const std::vector<const track *> all = tracks();
    ASSERT_EQ(all.size(), 3u);
    const track *road = all[2];
    EXPECT_STREQ(road->name, "road");
    EXPECT_EQ(road->cyclic, 1);
    // Four point lines give three points, because the second 0 0 0 equals the one before it.
    // Points lie flat, three numbers each: points[3] is the x of the second point and points[8]
    // the z of the third.
    ASSERT_EQ(road->point_count, 3);
    EXPECT_EQ(road->points[3], 10);
    EXPECT_EQ(road->points[8], -2.5);
    EXPECT_EQ(road->part_of_last_world, 1);
    EXPECT_STRNE(all[1]->name, "ROAD");
    // The new name itself is left open; what counts is that a lookup by it reaches this track and
    // not road.
    EXPECT_EQ(track_find_using_name(world_lists.tracks, all[1]->name), all[1]);
    EXPECT_EQ(all[1]->cyclic, 0);
    EXPECT_STREQ(all[0]->name, "two words");
}

// Each row breaks one thing in an otherwise complete design, so the message in the log can only
// come from the track block. A failed load must also leave the track list empty.
TEST_F(WldTrack, TrackBlocksThatFail) {
    struct row {
        const char *what;
        std::string block;
        const char *message;
    };
    const row rows[] = {
        {"one distinct point", track_block("t", "NO", "\t1 1 1\n\t1 1 1\n"), "Too few points in track"},
        {"a cyclic word other than YES or NO", track_block("t", "yes", "\t0 0 0\n\t1 0 0\n"),
         "cant find YES or NO"},
        {"a line that is not a point", track_block("t", "NO", "\t0 0 0\n\t1 0\n"), "error 2222"},
        {"no end word", "TRACK: t\n\tCYCLIC: NO\n\t0 0 0\n\t1 0 0\n", "check if you have END_TRACK:"},
        {"no name", "TRACK:\n\tCYCLIC: NO\n\t0 0 0\n\t1 0 0\nEND_TRACK: t\n", "cant find track name string"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const std::string now = errors();
        // The error log grows from row to row, so the search for a message starts where the log
        // ended before this load; otherwise an earlier row's message could satisfy a later one.
        // The text that stands for a missing log is not part of any log, so its length counts as
        // 0.
        const std::size_t before = now == "<no error.log>" ? 0 : now.size();
        EXPECT_EQ(load(design(r.block + main_module(""))), -1);
        EXPECT_NE(errors().find(r.message, before), std::string::npos) << errors().substr(before);
        EXPECT_EQ(world_lists.tracks, nullptr);
    }
}

// Loading reverses the list, so the writer has to put the tracks back in file order. If it wrote
// them as the list stands, a and "b c" would change places at every save and the second text would
// differ from the first.
TEST_F(WldTrack, ASaveKeepsTracksAndTheirOrder) {
    ASSERT_EQ(load(design(track_block("a", "YES", "\t0.1 0 0\n\t1e-7 2 3\n\t-4 5 1234567.25\n") +
                          track_block("\"b c\"", "NO", "\t0 0 0\n\t9 9 9\n") + main_module(square("p")))),
              0)
        << errors();
    ASSERT_EQ(engine_save(home.file("c.wld").c_str(), nullptr, 0x1000), 0) << errors();
    const std::string text = vxtest::read_file(home.file("c.wld"));
    EXPECT_NE(text.find("TRACK: a\r\n\tCYCLIC: YES\r\n\t 0.1  0  0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("END_TRACK: \"b c\"\r\n"), std::string::npos) << text;
    ASSERT_EQ(VORNIX_engine_load_world("c.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
    const std::vector<const track *> all = tracks();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_STREQ(all[0]->name, "b c");
    EXPECT_STREQ(all[1]->name, "a");
    ASSERT_EQ(all[1]->point_count, 3);
    // Compared exactly, without a tolerance: the written digits must give back the same double for
    // very small and fairly large values.
    EXPECT_EQ(all[1]->points[3], 1e-7);
    EXPECT_EQ(all[1]->points[8], 1234567.25);
    ASSERT_EQ(engine_save(home.file("d.wld").c_str(), nullptr, 0x1000), 0);
    EXPECT_EQ(vxtest::read_file(home.file("d.wld")), text);
}

// Names only, in a set, so that two listings compare equal whatever order the directory iterator
// returns.
std::set<std::string> files_in(const std::string &folder) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// A world the reader would refuse is never written: a track that reads back as fewer than two
// points (a point equal to the last one counted is dropped, on the digits the file holds) makes
// the save fail and leaves the file there as it was; every other track saves and comes back.
TEST_F(WldTrack, ASaveRefusesATrackThatWouldReadBackAsFewerThanTwoPoints) {
    using point = std::array<double, 3>;
    const double just_above_one = std::nextafter(1.0, 2.0);  // prints as 1 with 16 digits
    struct row {
        const char *name;
        std::vector<point> points;
        bool saved;                 // whether the save writes it (its flag, and only flagged tracks written)
        std::vector<point> loaded;  // empty: the save is refused
    };
    // The rows cover both sides of the rule. In signed_zeros the points differ in sign bits only
    // and compare equal, so one is left; back_and_forth returns to its first point but keeps all
    // three, since only neighbours are compared; one_not_saved is too short as well, yet must not
    // stop the save because it is not written.
    const row rows[] = {
        {"none", {}, true, {}},
        {"one", {{1, 2, 3}}, true, {}},
        {"two_equal", {{1, 2, 3}, {1, 2, 3}}, true, {}},
        {"equal_in_sixteen_digits", {{1, 0, 0}, {just_above_one, 0, 0}}, true, {}},
        {"signed_zeros", {{0, 0, 0}, {-0.0, 0, -0.0}}, true, {}},
        {"two", {{0, 0, 0}, {0.1, -2, 1e-300}}, true, {{0, 0, 0}, {0.1, -2, 1e-300}}},
        {"repeat", {{4, 5, 6}, {4, 5, 6}, {7, 8, 9}}, true, {{4, 5, 6}, {7, 8, 9}}},
        {"back_and_forth", {{4, 5, 6}, {7, 8, 9}, {4, 5, 6}}, true, {{4, 5, 6}, {7, 8, 9}, {4, 5, 6}}},
        {"one_not_saved", {{1, 2, 3}}, false, {}},
    };
    const std::string old_text = "the world saved before\n";
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(load(design(main_module(square("p")))), 0) << errors();
        const double kept[] = {0, 0, 0, 1, 1, 1};
        // A valid flagged track stands beside the tested one in every row. It shows that one bad
        // track is enough to refuse the whole file, and in the unflagged row that tracks were
        // written at all.
        VORNIX_track_set_save_flag(VORNIX_track_create("kept", 0, kept, 2), 1);
        // The vector of three-number arrays is passed as one flat run of doubles. An empty vector
        // has no front, hence the null pointer with a count of 0.
        vornix_handle t = VORNIX_track_create(r.name, 0, r.points.empty() ? nullptr : r.points.front().data(),
                                              static_cast<int>(r.points.size()));
        ASSERT_NE(t, 0u);
        VORNIX_track_set_save_flag(t, r.saved ? 1 : 0);
        // Written again for each row, because a save that succeeds replaces it.
        write_text(home.file("old.wld"), old_text);
        const std::set<std::string> before = files_in(folder());
        const std::string errors_before = errors();
        const bool refused = r.saved && r.loaded.empty();
        const int result = VORNIX_engine_save(home.file("old.wld").c_str(), 0, 0x1 | 0x1000);
        if (refused) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(vxtest::read_file(home.file("old.wld")), old_text);
            EXPECT_EQ(files_in(folder()), before) << "nothing left beside it";
            const std::string said = errors().substr(errors_before == "<no error.log>" ? 0 : errors_before.size());
            EXPECT_NE(said.find(std::string("\"") + r.name + "\""), std::string::npos) << said;
            EXPECT_NE(said.find("at least 2"), std::string::npos) << said;
            // The file still holds the old text, which is not a world, so there is nothing to
            // load.
            continue;
        }
        ASSERT_EQ(result, 0) << errors();
        ASSERT_EQ(VORNIX_engine_load_world("old.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
        const track *back = track_find_using_name(world_lists.tracks, r.name);
        if (!r.saved) {
            EXPECT_EQ(back, nullptr);
            EXPECT_NE(track_find_using_name(world_lists.tracks, "kept"), nullptr);
            continue;
        }
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->point_count, static_cast<int>(r.loaded.size()));
        // Comparing bits is stricter than comparing values: 0 and -0 are equal as doubles but not
        // as bits.
        for (std::size_t i = 0; i < r.loaded.size(); ++i)
            for (std::size_t a = 0; a < 3; ++a)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(back->points[3 * i + a]), std::bit_cast<std::uint64_t>(r.loaded[i][a]))
                    << "point " << i << " coordinate " << a;
    }
}

}  // namespace
