/*
 * Tests the sound blocks of a world file in both directions. Writing turns the loaded sounds into
 * text and copies their files into a Sounds folder beside the world; reading parses one block,
 * loads the file from that folder and attaches the sound to the entity found by type and name. The
 * tests also cover the copies themselves: when one is kept, replaced or taken back after a failed
 * save. The files live in the fixture's home folder, and the last test runs against the real sound
 * library.
 */
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sndfile.h>

#include "core/groups/group.h"
#include "life/world_dispatch.h"
#include "services/sound/sound_block.h"
#include "sound_test_support.h"
#include "support/file_step_hook_guard.h"
#include "vornix.h"
#include "vornix_impl_sound.h"
#include "vxplatform/file_steps.h"

namespace {

using vxtest::sound_test;
namespace fs = std::filesystem;

// Gives the whole file as bytes, without line end conversion. A file that can't be opened gives an
// empty string, so comparing with known content fails for it too.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes one sound out, closes the sound manager and reads the text back. The group outlives that,
// so its handle can be compared afterwards.
TEST_F(sound_test, BlocksRoundTripNamesWithBlanksAndCommasAndCopyTheFiles) {
    engine_init_once();
    group *door = group_create(&world_lists.groups, "front door");
    ASSERT_NE(door, nullptr);
    const std::string source = sound_file("birds.wav");
    const vornix_handle s = vornix_impl::VORNIX_sound_load("t", source.c_str(), door->handle, 0);
    ASSERT_EQ(vornix_impl::VORNIX_sound_set_sound_name("t", s, "birds, \"loud\""), 0);
    // The two folder names add over 150 characters to the path. The comparison of file_path at the
    // end shows that nothing of it was cut off.
    const fs::path world = fs::path(home.file("a world folder with a long name")) / std::string(120, 'w');
    fs::create_directories(world);

    std::string text;
    ASSERT_EQ(output_sounds(text, world.c_str()), 0);
    // Taken from the record and not from the literal, because a group can be stored under a name
    // other than the one asked for.
    const std::string door_name = door->name;
    // Quotes inside a quoted name are doubled, so birds, "loud" becomes "birds, ""loud""". The
    // file name needs no quotes and stands bare.
    EXPECT_EQ(text, "SOUND: \"birds, \"\"loud\"\"\" \r\n\tOBJECT_TYPE: group \r\n\tOBJECT_NAME: " + sound_block_quote(door_name) +
                        " \r\n\tFILE_NAME: birds.wav \r\nEND_SOUND: \"birds, \"\"loud\"\"\" \r\n\r\n");
    EXPECT_EQ(read_file((world / "Sounds" / "birds.wav").string()), "RIFF");
    for (const auto &entry : fs::directory_iterator(world / "Sounds"))
        EXPECT_EQ(entry.path().filename(), "birds.wav");  // no temporary file left

    // Read back after the sound is gone: the same file, attached to the same group by name.
    sound_manager_close();
    // Text of a following record shows where the reader stops: the count must take in the blank
    // line after END_SOUND and not one character of POLYGON.
    const std::string world_text = text + "POLYGON: next";
    int consumed = -1;
    ASSERT_EQ(read_sound_block(world_text.c_str(), &consumed, world.c_str()), 0);
    EXPECT_EQ(world_text.substr(static_cast<std::size_t>(consumed)), "POLYGON: next");
    sound_object *loaded = sound_manager.sounds;
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->name, "birds");  // named after its file, as at loading
    EXPECT_EQ(loaded->entity, door->handle);
    EXPECT_EQ(std::string(loaded->file_path), (world / "Sounds" / "birds.wav").string());
}

TEST_F(sound_test, ABlockWithoutItsEntityLoadsTheSoundUnattached) {
    fs::create_directories(home.file("Sounds"));
    sound_file("Sounds/wind.wav");
    // One block says that it has no entity, the other names a group that doesn't exist. Both load,
    // with entity 0. The second also ends without a newline, so the end of the text is a valid end
    // of a block.
    const char *cases[] = {
        "SOUND: wind\n\tOBJECT_TYPE: no_object\n\tOBJECT_NAME: no_object\n\tFILE_NAME: wind.wav\nEND_SOUND: wind\n",
        "SOUND: wind\n\tOBJECT_TYPE: group\n\tOBJECT_NAME: nowhere\n\tFILE_NAME: wind.wav\nEND_SOUND: wind",
    };
    for (const char *block : cases) {
        int consumed = 0;
        ASSERT_EQ(read_sound_block(block, &consumed, ""), 0) << block;
        EXPECT_EQ(consumed, static_cast<int>(std::string(block).size()));
        ASSERT_NE(sound_manager.sounds, nullptr);
        EXPECT_EQ(sound_manager.sounds->entity, 0u);
    }
}

// An old file written in a one-byte code page names its entity as it names the records: the
// sound finds the group whose name was stored for that name; its file keeps its name byte for byte.
TEST_F(sound_test, ABlockFindsItsEntityByTheNameStoredForIt) {
    engine_init_once();
    // The group is stored as door_ while the block below says door with the byte 0xFF: the lookup
    // has to convert the name as the records' names are converted. The file name must not be
    // converted, or the file on disk would not be found.
    group *door = group_create(&world_lists.groups, "door_");
    ASSERT_NE(door, nullptr);
    fs::create_directories(home.file("Sounds"));
    sound_file("Sounds/wind\xff.wav");
    const std::string block =
        "SOUND: wind\n\tOBJECT_TYPE: group\n\tOBJECT_NAME: door\xff\n\tFILE_NAME: wind\xff.wav\nEND_SOUND: wind\n";
    int consumed = 0;
    ASSERT_EQ(read_sound_block(block.c_str(), &consumed, home.dir().path().c_str()), 0);
    ASSERT_NE(sound_manager.sounds, nullptr);
    EXPECT_EQ(sound_manager.sounds->entity, door->handle);
    EXPECT_EQ(std::string(sound_manager.sounds->file_path), home.file("Sounds/wind\xff.wav"));
}

TEST_F(sound_test, MalformedBlocksAreRefused) {
    // Incomplete blocks, a wrong keyword, a quote that is never closed and an empty file name.
    const char *cases[] = {
        "",
        "SOUND: wind",
        "SOUND: wind OBJECT_TYPE: group OBJECT_NAME: x FILE_NAME: wind.wav",
        "SOUND: wind OBJECT_KIND: group OBJECT_NAME: x FILE_NAME: wind.wav END_SOUND: wind",
        "SOUND: \"wind OBJECT_TYPE: group OBJECT_NAME: x FILE_NAME: wind.wav END_SOUND: wind",
        "SOUND: wind OBJECT_TYPE: group OBJECT_NAME: x FILE_NAME: \"\" END_SOUND: wind",
    };
    for (const char *block : cases) {
        // An arbitrary start value: a refused block must leave the caller's count untouched, so
        // the caller's place in the text does not move.
        int consumed = 77;
        EXPECT_EQ(read_sound_block(block, &consumed, ""), -1) << block;
        EXPECT_EQ(consumed, 77);
    }
}

TEST_F(sound_test, BlocksFailWithoutTheLibrary) {
    // Points the fixture at a library file that doesn't exist. Reading then gives -1, the same
    // result as for a malformed block.
    use_library(home.file("missing.so").c_str());
    int consumed = 0;
    EXPECT_EQ(read_sound_block("SOUND: a OBJECT_TYPE: no_object OBJECT_NAME: no_object FILE_NAME: a.wav END_SOUND: a",
                               &consumed, ""),
              -1);
}

TEST_F(sound_test, AMissingSoundFileFailsTheWriteButAnExistingCopyIsKept) {
    const std::string source = sound_file("birds.wav");
    vornix_impl::VORNIX_sound_load("t", source.c_str(), 0, 0);
    fs::create_directories(home.file("w/Sounds"));
    // Removed only after loading, so the sound is known to the engine but there is nothing left to
    // copy from.
    fs::remove(source);
    std::string text;
    EXPECT_EQ(output_sounds(text, home.file("w").c_str()), -1);
    std::ofstream(home.file("w/Sounds/birds.wav")) << "kept";
    // Drops whatever the failed call left in the text before the second attempt.
    text.clear();
    EXPECT_EQ(output_sounds(text, home.file("w").c_str()), 0);
    EXPECT_EQ(read_file(home.file("w/Sounds/birds.wav")), "kept");
}

// A world save copies its sounds before it puts the world file in place: when the world file then
// fails, the copies it made (and the Sounds folder it made) go again, and the folder is as it was.
TEST_F(sound_test, AWorldSaveThatFailsTakesBackTheSoundCopiesItMade) {
    ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0);
    group *root = group_create(&world_lists.groups, "the_world");
    vornix_impl::VORNIX_sound_load("t", sound_file("birds.wav").c_str(), 0, 0);
    fs::create_directories(home.file("w"));
    const std::string world = home.file("w/w.wld");
    struct world_file_fails {
        static int hook(vxp::file_step step, const std::string &path, void *) {
            // Only the temporary file of the world itself fails to be written; the sound copies go
            // through, so there is something to take back.
            if (step == vxp::file_step::write && path.find(".vxsave~w.wld.new-") != std::string::npos) return ENOSPC;
            // Skips the syncs, so the test doesn't wait for the disk; 0 lets the other steps run
            // as usual.
            return step == vxp::file_step::sync || step == vxp::file_step::sync_folder ? vxp::skip_sync : 0;
        }
    };
    int result;
    {
        // The hook is gone at the end of this block, so the second save below runs unhindered.
        const vxtest::file_step_hook_guard seam(&world_file_fails::hook, nullptr);
        result = engine_save(world.c_str(), root, 0x1000);
    }
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(fs::is_empty(home.file("w")));

    // The same save works once the writes do, which shows that the first one got past the sounds
    // and failed on the world file alone.
    ASSERT_EQ(engine_save(world.c_str(), root, 0x1000), 0);
    EXPECT_EQ(read_file(home.file("w/Sounds/birds.wav")), "RIFF");
}

// A newer sound replaces the world's older copy and keeps that copy's mode.
TEST_F(sound_test, ANewerSoundReplacesTheCopyAndKeepsItsMode) {
    fs::create_directories(home.file("w/Sounds"));
    const std::string copy = home.file("w/Sounds/birds.wav");
    std::ofstream(copy) << "old";
    ::chmod(copy.c_str(), 0600);
    // Set back an hour before the source is made, so the source counts as newer even where file
    // times are coarse.
    fs::last_write_time(copy, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const std::string source = sound_file("birds.wav");
    vornix_impl::VORNIX_sound_load("t", source.c_str(), 0, 0);
    std::string text;
    ASSERT_EQ(output_sounds(text, home.file("w").c_str()), 0);
    EXPECT_EQ(read_file(copy), read_file(source));
    struct stat st;
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permission bits. 0600 must survive, though
    // the content now comes from another file.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(sound_test, TheRealLibraryPlaysWithoutSoundHardware) {
    use_library(VX_SOUND_LIBRARY);
    setenv("VORNIX_SOUND_OUTPUT", "silent", 1);
    // A short tone through libsndfile, in the world's Sounds folder.
    fs::create_directories(home.file("Sounds"));
    {
        const std::string path = home.file("Sounds/tone.wav");
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        // 22050 * 2 samples at 22050 Hz are two seconds, long enough for the sound to be still
        // playing when the test asks.
        std::vector<short> tone(22050 * 2);
        // A square wave: samples 0 to 24 are -8000, 25 to 49 are 8000, and so on. A period of 50
        // samples gives 22050 / 50 = 441 Hz.
        for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<short>(8000 * ((i / 25) % 2 ? 1 : -1));
        sf_writef_short(f, tone.data(), static_cast<sf_count_t>(tone.size()));
        // The file has to be closed before the block is read, since libsndfile completes the
        // header on closing.
        sf_close(f);
    }
    int consumed = 0;
    ASSERT_EQ(read_sound_block("SOUND: t OBJECT_TYPE: no_object OBJECT_NAME: no_object FILE_NAME: tone.wav END_SOUND: t",
                               &consumed, ""),
              0);
    ASSERT_NE(sound_manager.sounds, nullptr);
    const vornix_handle s = sound_manager.sounds->handle;
    ASSERT_EQ(vornix_impl::VORNIX_sound_play("t", s, 0), 0);
    EXPECT_EQ(vornix_impl::VORNIX_sound_is_sound_playing("t", s), 1);
    // The rate comes from the file's own header, written above.
    EXPECT_EQ(vornix_impl::VORNIX_sound_get_frequency("t", s), 22050);
    EXPECT_EQ(vornix_impl::VORNIX_sound_CD_get_num_of_tracks("t"), 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
