/*
 * Drives the sound exports against a recording library and compares both their return values and
 * the text lines that the library logged. The manager starts on the first export called, so
 * environment variables and the library path have to be set before that call. Failures are read
 * back as message boxes or report text, and library traffic through calls(). That log keeps
 * growing within a test, so several tests clear it just before the step they examine.
 * sound_manager_close returns the manager to its unstarted state, and a later load then starts it
 * again.
 */
#include <set>
#include <string>

#include "core/groups/group.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "sound_test_support.h"
#include "support/polygon_maker.h"
#include "support/report_capture.h"
#include "vornix.h"
#include "vornix_impl_sound.h"

namespace vornix_impl {}
using namespace vornix_impl;

namespace {

using vxtest::sound_test;

const char *const N = "test";  // the export name passed to the bodies

// An exact comparison of the whole log pins the order as well as the content: output, then the
// drivers in turn until one opens, then the buffer size, then init. Asking for the first sound is
// enough to trigger all of it, though the list is empty and the answer is 0.
TEST_F(sound_test, TheStartSetsUpTheLibraryOnceInOrder) {
    setenv("VX_RECORDER_DRIVERS", "3", 1);  // only the last driver opens
    EXPECT_EQ(VORNIX_sound_get_first(N), 0u);
    EXPECT_EQ(calls(), "set_output 2\nset_driver 0\nset_driver 1\nset_driver 2\nset_buffer_size 200\ninit 44100 32 0\n");
    // The second call must add nothing: the same text is expected again, so a repeated start would
    // show up as extra lines.
    VORNIX_sound_get_first(N);
    EXPECT_EQ(calls(), "set_output 2\nset_driver 0\nset_driver 1\nset_driver 2\nset_buffer_size 200\ninit 44100 32 0\n");
    EXPECT_TRUE(boxes.boxes().empty());
    // Three tracks here against -1 in the failing-start tests below makes this call a handy probe
    // for whether the library is up.
    EXPECT_EQ(VORNIX_sound_CD_get_num_of_tracks(N), 3);
}

// Each case breaks one stage of the start: the version check, the drivers or init. The sound file
// exists in every case, so the 0 from the load comes from the failed start and not from a missing
// file.
TEST_F(sound_test, AStartThatFailsShowsOneBoxAndLeavesSoundUnavailable) {
    struct kase {
        const char *variable, *value, *box_text, *caption;
    } cases[] = {
        {"VX_RECORDER_VERSION", "3.2",
         "Error : You are using the wrong sound library (sound) version!  You should be using version 3.30\n",
         "Wrong version"},
        {"VX_RECORDER_DRIVERS", "0", "Could not init the sound card - sound will not be available.", "Warning"},
        {"VX_RECORDER_INIT", "0", "Could not init the sound card - sound will not be available.", "Warning"},
    };
    const std::string file = sound_file("birds.wav");
    for (const kase &k : cases) {
        setenv(k.variable, k.value, 1);
        // The recorder keeps boxes from earlier cases, so it is emptied here to make the count of
        // exactly one hold for this start alone.
        boxes.clear();
        EXPECT_EQ(VORNIX_sound_load(N, file.c_str(), 0, 0), 0u) << k.variable;
        // An ASSERT and not an EXPECT, because the next lines index element 0 and would read past
        // the end of an empty list.
        ASSERT_EQ(boxes.boxes().size(), 1u) << k.variable;
        EXPECT_EQ(boxes.boxes()[0].text, k.box_text);
        EXPECT_EQ(boxes.boxes()[0].caption, k.caption);
        EXPECT_EQ(VORNIX_sound_CD_get_num_of_tracks(N), -1);
        // Closing forgets the failed start, so the next case's load tries again and shows its own
        // box. The variable is removed afterwards to keep one case's failure from leaking into the
        // next.
        sound_manager_close();
        unsetenv(k.variable);
    }
}

TEST_F(sound_test, WithoutTheLibraryOneLogLineAndEveryCallFails) {
    // Replaces the path given in SetUp. This works because no export has been called yet, so the
    // manager has not tried to load anything.
    use_library(home.file("no-such-library.so").c_str());
    vxtest::report_capture reports;
    const std::string file = sound_file("birds.wav");
    EXPECT_EQ(VORNIX_sound_load(N, file.c_str(), 0, 0), 0u);
    EXPECT_EQ(VORNIX_sound_CD_get_num_of_tracks(N), -1);
    EXPECT_EQ(VORNIX_sound_CD_get_track(N), -1);
    VORNIX_sound_update_listener(N);
    EXPECT_NE(reports.text().find("\ncould not load "), std::string::npos);
    // The inner find gives the place of the first message and the outer one searches from one
    // character later. Finding nothing there proves that the three calls after the load did not
    // log the failure again.
    EXPECT_EQ(reports.text().find("could not load", reports.text().find("could not load") + 1), std::string::npos)
        << "logged once: " << reports.text();
    EXPECT_TRUE(boxes.boxes().empty());
}

// A missing entry point is milder than a wrong version number: the box has the same caption, yet
// the load gives a real handle and playing works.
TEST_F(sound_test, ALibraryLackingAnEntryPointShowsTheBoxAndGoesOn) {
    use_library(VX_SOUND_RECORDER_PARTIAL);
    const std::string file = sound_file("birds.wav");
    const vornix_handle s = VORNIX_sound_load(N, file.c_str(), 0, 0);
    ASSERT_NE(s, 0u);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Wrong version");
    EXPECT_EQ(VORNIX_sound_play(N, s, 0), 0);
    VORNIX_sound_update_listener(N);  // the missing update is skipped
    EXPECT_EQ(calls().find("update"), std::string::npos);
}

TEST_F(sound_test, LoadingNamesSoundsAfterTheirFilesAndPicksTheMode) {
    identity_camera();
    polygon *p = vxtest::make_triangle("wall");
    const std::string wav = sound_file("birds.wav"), mp3 = sound_file("rain.mp3"), upper = sound_file("wind.WAV");
    const vornix_handle first = VORNIX_sound_load(N, wav.c_str(), 0, 0);
    const vornix_handle second = VORNIX_sound_load(N, wav.c_str(), p->handle, 0);
    const vornix_handle third = VORNIX_sound_load(N, wav.c_str(), 0, 0);
    const vornix_handle music = VORNIX_sound_load(N, mp3.c_str(), 0, 0);
    // The file exists, so the refusal comes from the upper-case extension: matching is
    // case-sensitive. The failed load also leaves nothing in the list, since music is still the
    // first entry below.
    EXPECT_EQ(VORNIX_sound_load(N, upper.c_str(), 0, 0), 0u);
    EXPECT_STREQ(VORNIX_sound_get_sound_name(N, first), "birds");
    EXPECT_STREQ(VORNIX_sound_get_sound_name(N, second), "birds_1");
    EXPECT_STREQ(VORNIX_sound_get_sound_name(N, third), "birds_2");
    EXPECT_STREQ(VORNIX_sound_get_sound_name(N, music), "rain");
    const std::string log = calls();
    // Sample numbers are handed out by the library, so they are read from the sound objects and
    // not written into the expected text.
    const std::string s1 = std::to_string(lookup<sound_object>(first)->sample);
    const std::string s2 = std::to_string(lookup<sound_object>(second)->sample);
    // The mode follows from the entity argument. The unattached first sound is loaded with 8192
    // and no min_max line; the attached second one is loaded with 64 and gets min_max before its
    // defaults.
    EXPECT_NE(log.find("load_wav " + wav + " 8192\ndefaults " + s1 + " -1 25 -1 -1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("load_wav " + wav + " 64\nmin_max " + s2 + " 2 1000\ndefaults " + s2 + " -1 25 -1 -1\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("load_mpeg " + mp3 + " 8192\n"), std::string::npos) << log;
    // Newest first, and found by name and by entity.
    EXPECT_EQ(VORNIX_sound_get_first(N), music);
    // The loads give the order music, third, second, first, so stepping on from the oldest sound
    // returns 0 as the end mark.
    EXPECT_EQ(VORNIX_sound_get_next(N, music), third);
    EXPECT_EQ(VORNIX_sound_get_next(N, first), 0u);
    EXPECT_EQ(VORNIX_sound_get_handle_using_name(N, "birds_1"), second);
    // Name lookup respects case: a capital B is enough to miss birds_1.
    EXPECT_EQ(VORNIX_sound_get_handle_using_name(N, "Birds_1"), 0u);
    EXPECT_EQ(VORNIX_sound_get_handle_using_entity(N, p->handle), second);
    free_polygon(p);
}

// A number simply added behind 60 letters would be cut off again at 49, making each candidate
// equal to the last. Forty loads of one file show that the search still reaches a free name within
// the limit.
TEST_F(sound_test, UniqueNamesKeep49CharactersAndTheSearchEnds) {
    const std::string long_name(60, 'a');
    const std::string file = sound_file(long_name + ".wav");
    std::set<std::string> names;
    std::string first_name;
    for (int i = 0; i < 40; ++i) {
        const vornix_handle s = VORNIX_sound_load(N, file.c_str(), 0, 0);
        ASSERT_NE(s, 0u) << i;
        const std::string name = VORNIX_sound_get_sound_name(N, s);
        EXPECT_LE(name.size(), 49u);
        // The set's insert reports false for a name already present, so a duplicate fails at the
        // load that produced it.
        EXPECT_TRUE(names.insert(name).second) << name;
        if (i == 0) first_name = name;
    }
    EXPECT_EQ(first_name, std::string(49, 'a'));
}

TEST_F(sound_test, ASoundIsAnEntityWithItsName) {
    const vornix_handle s = VORNIX_sound_load(N, sound_file("birds.wav").c_str(), 0, 0);
    ASSERT_NE(s, 0u);
    char buffer[4];
    // The buffer has room for three letters and the terminator, so "birds" arrives as "bir". The
    // result is 3, the number of characters copied, and not the full length of 5.
    EXPECT_EQ(::VORNIX_entity_get_name(s, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "bir");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(sound_test, RenamingRefusesANameInUse) {
    const std::string file = sound_file("birds.wav");
    const vornix_handle a = VORNIX_sound_load(N, file.c_str(), 0, 0);
    const vornix_handle b = VORNIX_sound_load(N, file.c_str(), 0, 0);
    // The second load was named birds_1, so "birds" still belongs to the first sound. Once b
    // becomes "owl", that name is closed to a in turn.
    EXPECT_EQ(VORNIX_sound_set_sound_name(N, b, "birds"), -1);
    EXPECT_EQ(VORNIX_sound_set_sound_name(N, b, "owl"), 0);
    EXPECT_EQ(VORNIX_sound_set_sound_name(N, a, "owl"), -1);
    EXPECT_EQ(VORNIX_sound_set_sound_name(N, a, nullptr), -1);
    const std::string longer(70, 'z');
    // A name that is too long is shortened, not refused: 70 letters succeed and 49 are kept.
    EXPECT_EQ(VORNIX_sound_set_sound_name(N, a, longer.c_str()), 0);
    EXPECT_EQ(std::string(VORNIX_sound_get_sound_name(N, a)), std::string(49, 'z'));
}

// Volume and frequency are read from a playing channel, so both give -1 before the first play, and
// volume does so again after the stop. Setting the default volume works on the sample and needs no
// channel.
TEST_F(sound_test, VolumesAndFrequencies) {
    const vornix_handle s = VORNIX_sound_load(N, sound_file("birds.wav").c_str(), 0, 0);
    EXPECT_EQ(VORNIX_sound_get_volume(N, s), -1);  // never played
    EXPECT_EQ(VORNIX_sound_get_frequency(N, s), -1);
    EXPECT_EQ(VORNIX_sound_is_sound_playing(N, s), 0);
    EXPECT_NE(VORNIX_sound_set_volume(N, s, 1000), 0);
    EXPECT_NE(calls().find("defaults " + std::to_string(lookup<sound_object>(s)->sample) + " -1 255 -1 -1"),
              std::string::npos);
    ASSERT_EQ(VORNIX_sound_play(N, s, 0), 0);
    struct kase {
        // Callers use a scale of about 0 to 1000 and the library 0 to 255, with fractions dropped
        // both ways: 500 x 255 / 1000 = 127.5 becomes 127, and 127 x 1000 / 255 = 498.04 reads
        // back as 498. Too large a value such as 5000 is held at 255 and reads back as 999.
        int volume, library_volume, read_back;
    } cases[] = {{5000, 255, 999}, {0, 0, 0}, {500, 127, 498}};
    for (const kase &k : cases) {
        // Success is 1 here and for set_frequency, whereas play and stop report success with 0.
        EXPECT_EQ(VORNIX_sound_set_volume_realtime(N, s, k.volume), 1);
        EXPECT_NE(calls().find("set_volume " + std::to_string(lookup<sound_object>(s)->channel) + " " + std::to_string(k.library_volume) + "\n"), std::string::npos);
        EXPECT_EQ(VORNIX_sound_get_volume(N, s), k.read_back) << k.volume;
    }
    EXPECT_EQ(VORNIX_sound_set_frequency(N, s, 22050), 1);
    EXPECT_EQ(VORNIX_sound_get_frequency(N, s), 22050);
    EXPECT_EQ(VORNIX_sound_is_sound_playing(N, s), 1);
    EXPECT_EQ(VORNIX_sound_stop(N, s), 0);
    EXPECT_EQ(VORNIX_sound_get_volume(N, s), -1);
}

TEST_F(sound_test, ABadHandleIsLoggedAndRefused) {
    const std::string file = sound_file("birds.wav");
    polygon *p = vxtest::make_triangle("wall");
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_sound_play(N, p->handle, 0), -1);
    EXPECT_EQ(VORNIX_sound_get_volume(N, 12345), -1);
    EXPECT_EQ(VORNIX_sound_get_sound_name(N, p->handle), nullptr);
    EXPECT_EQ(VORNIX_sound_is_sound_playing(N, 0), -1);  // 0 fails quietly
    const std::string expected = "\nExpected a sound object but recieved something else";
    // Four calls but three messages: a live handle of another kind and an unknown number are
    // logged alike. Comparing the whole text also catches a stray fourth message.
    EXPECT_EQ(reports.text(), expected + expected + expected);
    free_polygon(p);
}

TEST_F(sound_test, AttachedSoundsPlayAtCameraSpacePositionsOverTheDivisor) {
    identity_camera();
    // The camera at (10, 0, 0) with its axes along the world's: camera space is world - (10, 0, 0).
    const double camera_place[3] = {10, 0, 0};
    camera_set_location(get_current_camera(), camera_place);
    // A polygon whose box centre is (1, 2, 3): (-9, 2, 3) in camera space.
    polygon *p = vxtest::make_polygon("wall", {{0, 2, 2}, {2, 2, 2}, {2, 2, 4}});
    const std::string file = sound_file("birds.wav");
    struct kase {
        // For reach 100 the divisor is 100 x 0.02 = 2, so (y, z, x) = (2, 3, -9) becomes (1, 1.5,
        // -4.5).
        double reach;
        const char *position;  // (y, z, x) over the divisor: 1 for reach 0 and 1, R x 0.02 else
    } cases[] = {{0, "2 3 -9"}, {1, "2 3 -9"}, {100, "1 1.5 -4.5"}};
    for (const kase &k : cases) {
        const vornix_handle s = VORNIX_sound_load(N, file.c_str(), p->handle, k.reach);
        clear_calls();
        // The last argument asks for looping, which is why a loop_mode line is expected below; the
        // other plays in these tests pass 0.
        ASSERT_EQ(VORNIX_sound_play(N, s, 1), 0);
        const std::string log = calls();
        EXPECT_NE(log.find(std::string("play_3d -1 ") + std::to_string(lookup<sound_object>(s)->sample) + " " +
                           k.position + " v 0 0 0\n"),
                  std::string::npos)
            << k.reach << "\n" << log;
        EXPECT_NE(log.find("loop_mode"), std::string::npos);
        EXPECT_NE(log.find("reverb " + std::to_string(lookup<sound_object>(s)->channel) + " -1\n"), std::string::npos);
        // Stopped sounds stay loaded. Leaving them silent means that the listener update further
        // down has a single playing sound to place.
        VORNIX_sound_stop(N, s);
    }
    // The listener update: positions of the attached sounds that play, then one update.
    const vornix_handle playing = VORNIX_sound_get_first(N);
    // The newest sound is first in the list, so this is the one with reach 100, and the same
    // divided position has to come back.
    ASSERT_EQ(VORNIX_sound_play(N, playing, 0), 0);
    clear_calls();
    VORNIX_sound_update_listener(N);
    EXPECT_EQ(calls(), "set_attributes " + std::to_string(lookup<sound_object>(playing)->channel) + " 1 1.5 -4.5\nupdate\n");
    free_polygon(p);
}

TEST_F(sound_test, ASoundWhoseEntityIsGonePlaysUnattached) {
    identity_camera();
    polygon *p = vxtest::make_triangle("wall");
    // The handle is copied out because p may not be read after free_polygon, while the checks
    // below still need the old value.
    const vornix_handle wall = p->handle;
    const vornix_handle s = VORNIX_sound_load(N, sound_file("birds.wav").c_str(), wall, 0);
    free_polygon(p);
    clear_calls();
    ASSERT_EQ(VORNIX_sound_play(N, s, 0), 0);
    // rfind from position 0 tests for a prefix. A positioned play would begin with play_3d and
    // fail to match.
    EXPECT_EQ(calls().rfind("play -1 ", 0), 0u) << calls();
    EXPECT_EQ(VORNIX_sound_get_handle_using_entity(N, wall), 0u);
    // Attaching to something that is not an entity leaves it unattached.
    EXPECT_EQ(VORNIX_sound_attach(N, s, s), 0);
    // Attaching returns 0 even when the target is turned down, so the stored entity is what shows
    // the outcome.
    EXPECT_EQ(lookup<sound_object>(s)->entity, 0u);
}

TEST_F(sound_test, TheEngineCloseStopsFreesAndClosesTheLibrary) {
    engine_init_once();
    const std::string file = sound_file("birds.wav");
    // Taken after the engine is initialised, so the comparison covers what the load and the close
    // do and not the engine's own setup.
    const std::size_t before = get_total_allocated_bytes();
    VORNIX_sound_load(N, file.c_str(), 0, 0);
    sound_manager_close();
    EXPECT_EQ(get_total_allocated_bytes(), before);  // the records and their paths are given back

    const vornix_handle s = VORNIX_sound_load(N, file.c_str(), 0, 0);
    ASSERT_EQ(VORNIX_sound_play(N, s, 0), 0);
    // Saved now because the shutdown frees the sound object, after which the handle finds nothing.
    const int sample = lookup<sound_object>(s)->sample;
    clear_calls();
    engine_shutdown();
    // Playback stops before the sample is freed, and the library is closed last. Reading this log
    // also needs the library to be still mapped after the shutdown, as calls() does not load it.
    EXPECT_EQ(calls(), "stop_all\nsample_free " + std::to_string(sample) + "\nclose\n");
    EXPECT_EQ(sound_manager.sounds, nullptr);
    EXPECT_EQ(handle_table::kind_of(s), 0);
}

}  // namespace

TEST_F(sound_test, DynamicObjectsAreEntitiesFoundByNameAndPlacedWhereTheyStand) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, nullptr, nullptr, 0), 0);
    const vornix_handle runner = VORNIX_object_create("runner");
    VORNIX_object_set_location(runner, 4, 5, 6);
    // An object polygon keeps its points in the object's space: its location is moved by the
    // object's matrix (box centre (1, 0, 1) + (4, 5, 6)).
    polygon *p = vxtest::make_polygon("flag", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}});
    ASSERT_EQ(VORNIX_object_add_polygon(runner, p->handle), 0);
    struct kase {
        int kind;
        vornix_handle entity;
        double x, y, z;
    } cases[] = {{sound_entity_object, runner, 4, 5, 6}, {sound_entity_polygon, p->handle, 5, 5, 7}};
    for (const kase &k : cases) {
        double at[3] = {0, 0, 0};
        // The kind has to go with the handle: an object answers with its own location, a polygon
        // with its box centre after the move, here (1 + 4, 0 + 5, 1 + 6) = (5, 5, 7).
        ASSERT_EQ(sound_get_entity_location(k.kind, k.entity, at), 0) << k.kind;
        EXPECT_NEAR(at[0], k.x, 1e-12);
        EXPECT_NEAR(at[1], k.y, 1e-12);
        EXPECT_NEAR(at[2], k.z, 1e-12);
    }
    EXPECT_EQ(sound_find_entity(sound_entity_object, "runner"), runner);
    EXPECT_EQ(sound_find_entity(sound_entity_object, "nobody"), 0u);
    EXPECT_EQ(sound_entity_name(sound_entity_object, runner), "runner");
    // The runner's handle is passed as a polygon on purpose. A mismatch of kind and handle gives
    // the text "no_object", not an empty name.
    EXPECT_EQ(sound_entity_name(sound_entity_polygon, runner), "no_object");
}
