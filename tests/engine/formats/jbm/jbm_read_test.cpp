// Reading bitmaps: .jbm/.clr pairs as they are, BMP and JPEG pictures converted in scratch, and the
// .bmp_swap cache beside the picture.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "core/files/file_helpers.h"
#include "core/files/scratch_folder.h"
#include "core/log/report.h"
#include "formats/bmp/winbmp.h"
#include "core/colour/pixel16.h"
#include "formats/jbm/jbm_read.h"
#include "formats/jbm/jbm_swap.h"
#include "formats/jpeg/jpeg_convert.h"
#include "jbm_test_files.h"
#include "support/captured_reports.h"
#include "formats/jbm/jbm_convert.h"
#include "support/file_write_faults.h"
#include "vxplatform/messages.h"

namespace {

using jbmtest::bytes;

// Runs the bitmap loader on real files made for each test, then checks what it leaves in info,
// what it reports and which files exist afterwards. Tests place pictures in the folder home
// provides and load them by relative path, mostly through read_jbm256_using_swap_file, with the
// picture's date as the last number. Several tests load more than once on purpose, since a cache
// or .bmp left by one load decides what the next one reads. The fixture holds the shared info, so
// the constructor must prepare it before a load and the destructor frees it, even when an ASSERT
// ends the test early.
class JbmRead : public ::testing::Test {
protected:
    // An ASSERT may end a test before its first load, so info has to be in a state that
    // jbm_info_free accepts from the start.
    JbmRead() { jbm_info_init(&info); }
    // The body runs before the members are destroyed, so the scratch folder is removed while home
    // is still in place.
    ~JbmRead() override {
        jbm_info_free(&info);
        remove_scratch_folder();
    }
    // Sets a file's modification time.
    static void set_time(const std::string &path, long long seconds) {
        // Access and modification time both become whole seconds with no nanoseconds, so the date
        // can be compared exactly with the number handed to the loader. A failed ASSERT here
        // leaves this helper, not the calling test.
        timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    // A file made a while ago: the file system's clock has moved on since its last change.
    static void let_the_clock_move() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
    // New bytes for the file, which keeps its modification time.
    static void rewrite_keeping_date(const std::string &path, const bytes &content) {
        // The times have to be taken before the write, which would replace them. Putting them back
        // does not restore the file's status change time, which utimensat cannot set.
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        ASSERT_TRUE(jbmtest::write(path, content));
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    // Skips the 8 header bytes that stand before the pixels in info.data and takes one byte per
    // pixel. It needs a successful load, because data is null after a refused one.
    std::vector<int> pixels() const { return std::vector<int>(info.data + 8, info.data + info.data_size); }
    // The scratch folder holds nothing after a load.
    static void expect_scratch_empty() {
        // An empty path means there is no scratch folder to look into, which passes as well.
        if (!scratch_folder().empty()) {
            EXPECT_TRUE(jbmtest::files_in(scratch_folder()).empty());
        }
    }

    vxtest::scratch_home home;
    vxp::box_recorder boxes;
    jbm_info info;
};

// The two files differ in case from the name asked for and from each other, so a match by exact
// name would find neither.
TEST_F(JbmRead, AJbmIsReadAsItIsFoundWithoutRegardToCaseAndStaysOnDisk) {
    ASSERT_TRUE(std::filesystem::create_directory("pics"));
    ASSERT_TRUE(jbmtest::write("pics/Wall.JBM", jbmtest::jbm_file(4, 2, {0, 1, 1, 2, 2, 2, 2, 2})));
    ASSERT_TRUE(jbmtest::write("pics/WALL.clr", jbmtest::clr_file({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}})));
    jbm_load_options options;
    options.fog_rgb[0] = 30;
    ASSERT_EQ(read_jbm256(&info, "pics/wall.jbm", -1, jbm_file_kind_jbm, 77, &options), 0);
    // The stored name keeps the folder, loses the extension and is put in capitals.
    EXPECT_STREQ(info.name, "PICS/WALL");
    EXPECT_EQ(info.type, 7);
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.first_width, 4);
    // The exponents are powers of two: 4 is 2 to the 2nd and 2 is 2 to the 1st.
    EXPECT_EQ(info.width_exponent, 2);
    EXPECT_EQ(info.height_exponent, 1);
    // 8 header bytes and 4 x 2 pixels of one byte make 16.
    EXPECT_EQ(info.data_size, 16);
    EXPECT_EQ(pixels(), (std::vector<int>{0, 1, 1, 2, 2, 2, 2, 2}));
    EXPECT_EQ(info.transparent_index, -1);
    ASSERT_EQ(info.palettes.palette_size, 3);
    EXPECT_EQ(bytes(info.palettes.rgb_palette, info.palettes.rgb_palette + 9),
              (bytes{255, 0, 0, 0, 255, 0, 0, 0, 255}));
    // Mean of 1 red, 2 green, 5 blue.
    EXPECT_EQ(bytes(info.palettes.average_rgb, info.palettes.average_rgb + 3), (bytes{31, 63, 159}));
    // Level 8 holds the colour as it is in the palette, neither darkened nor brightened; entry 1
    // is the pure green.
    EXPECT_EQ(info.palettes.levels[8][1], convert_rgb_to_pixel16(0, 255, 0));
    EXPECT_EQ(info.palettes.fog_rgb[0], 30);
    // A .jbm gets a cache too. Its name takes the spelling of the file on disk, Wall, and not the
    // wall that was asked for.
    EXPECT_EQ(jbmtest::files_in("pics"), (std::set<std::string>{"WALL.clr", "Wall.JBM", "Wall.bmp_swap"}));
    expect_scratch_empty();
}

// Pixels that hold the transparent index become 255. With index 1 the row 0, 1, 2 is read as 0,
// 255, 2, and the colour of entry 1 is kept in transparent_rgb.
TEST_F(JbmRead, TheTransparentIndexMarksItsPixelsOnlyInsideThePalette) {
    ASSERT_TRUE(jbmtest::write("t.jbm", jbmtest::jbm_file(3, 1, {0, 1, 2})));
    ASSERT_TRUE(jbmtest::write("t.clr", jbmtest::clr_file({{1, 2, 3}, {40, 50, 60}, {7, 8, 9}})));
    struct {
        // A negative index means no transparency and is stored as -1, so -7 does not survive. An
        // index from 3 to 255 is stored as asked although this palette of three has no such entry.
        int asked, stored;
        std::vector<int> pixels;
        bytes colour;
    } cases[] = {
        {1, 1, {0, 255, 2}, {40, 50, 60}},
        {-1, -1, {0, 1, 2}, {0, 0, 0}},
        {-7, -1, {0, 1, 2}, {0, 0, 0}},
        {3, 3, {0, 1, 2}, {0, 0, 0}},  // at the end of the palette: nothing to read there
        {255, 255, {0, 1, 2}, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        jbm_load_options no_cache;
        // With side files off, no cache made for one index can play a part in the next case.
        no_cache.side_files = false;
        ASSERT_EQ(read_jbm256(&info, "t.jbm", c.asked, jbm_file_kind_jbm, 1, &no_cache), 0) << c.asked;
        EXPECT_EQ(info.transparent_index, c.stored);
        EXPECT_EQ(pixels(), c.pixels) << c.asked;
        EXPECT_EQ(bytes(info.transparent_rgb, info.transparent_rgb + 3), c.colour) << c.asked;
    }
    // Made after the loop, so that the text compared below is that of the refused load alone.
    jbmtest::report_counter reports;
    EXPECT_EQ(read_jbm256(&info, "t.jbm", 256, jbm_file_kind_jbm, 1), -1);
    EXPECT_EQ(reports.text(), "read_jbm256: transparent index 256 is above 255\n");
    // The loop left an image in info; a refused load does not leave that earlier image behind.
    EXPECT_EQ(info.data, nullptr);
}

// One damaged pair: the label shown on failure, the bytes of both files, and a part of the report
// that the loader has to give.
struct hostile_pair {
    const char *what;
    bytes jbm, clr;
    const char *report;
};

TEST_F(JbmRead, BrokenJbmAndClrFilesAreRefusedWithOneReportAndChangeNothing) {
    // The count takes two bytes, low byte first: 1 + 1 * 256 = 257, one more than a byte index can
    // reach. The resize adds all 771 colour bytes, so the count is the only thing wrong.
    bytes big_clr = {1, 1};  // 257 colours
    big_clr.resize(2 + 3 * 257);
    const bytes two = jbmtest::clr_file({{1, 1, 1}, {2, 2, 2}});
    // Each pair has one flaw, so the report shows which check caught it. A height of 0x10000 has 0
    // in its low 16 bits and counts as no pixels. Sides of 65535 need 4,294,836,225 bytes, more
    // than a 32-bit int holds, and must still compare as larger than the file. A .clr of 2 colours
    // needs 2 + 2 * 3 = 8 bytes and the cut one has 7. With no colours at all, even pixel 0 lies
    // past the palette.
    const hostile_pair cases[] = {
        {"empty jbm", {}, two, "read_jbm256: jbm file is too short for its header"},
        {"cut header", {7, 0, 1, 0, 1}, two, "too short for its header"},
        {"type 10", jbmtest::jbm_file(1, 1, {0}, 10), two, "unsupported jbm type 10"},
        {"type 0", jbmtest::jbm_file(1, 1, {0}, 0), two, "unsupported jbm type 0"},
        {"width 0", jbmtest::jbm_file(0, 1, {}), two, "has no pixels"},
        {"height 0", jbmtest::jbm_file(1, 0, {}), two, "has no pixels"},
        {"height only in the high bits", jbmtest::jbm_file(1, 0x10000, {0}), two, "has no pixels"},
        {"last pixel missing", jbmtest::jbm_file(2, 2, {0, 1, 1}), two, "shorter than its pixels"},
        {"huge sides", jbmtest::jbm_file(65535, 65535, {0}), two, "shorter than its pixels"},
        {"empty clr", jbmtest::jbm_file(1, 1, {0}), {}, "set_palettes: clr file is too short for its count"},
        {"clr of one byte", jbmtest::jbm_file(1, 1, {0}), {1}, "too short for its count"},
        {"clr of 257 colours", jbmtest::jbm_file(1, 1, {0}), big_clr, "more than 256 colours"},
        {"clr cut in its last colour", jbmtest::jbm_file(1, 1, {0}), {2, 0, 1, 1, 1, 2, 2}, "shorter than its colours"},
        {"clr of no colours", jbmtest::jbm_file(1, 1, {0}), {0, 0}, "pixel past the end of the palette"},
        {"pixel past the palette", jbmtest::jbm_file(2, 1, {1, 2}), two, "pixel past the end of the palette"},
    };
    ASSERT_TRUE(std::filesystem::create_directory("pics"));
    for (const hostile_pair &c : cases) {
        ASSERT_TRUE(jbmtest::write("pics/bad.jbm", c.jbm));
        ASSERT_TRUE(jbmtest::write("pics/bad.clr", c.clr));
        // A new counter per case starts from nothing, so exactly one call means one report for
        // this pair.
        jbmtest::report_counter reports;
        EXPECT_EQ(read_jbm_by_type(7, &info, "pics/bad.jbm", -1, jbm_file_kind_jbm, 5), -1) << c.what;
        EXPECT_EQ(reports.calls(), 1) << c.what << ": " << reports.text();
        EXPECT_NE(reports.text().find(c.report), std::string::npos) << c.what << ": " << reports.text();
        // No cache may appear for a refused pair, or a later load could be served from it.
        EXPECT_EQ(jbmtest::files_in("pics"), (std::set<std::string>{"bad.clr", "bad.jbm"})) << c.what;
        EXPECT_EQ(jbmtest::read("pics/bad.jbm"), c.jbm) << c.what;
        EXPECT_EQ(jbmtest::read("pics/bad.clr"), c.clr) << c.what;
        EXPECT_EQ(info.data, nullptr) << c.what;
        EXPECT_EQ(info.palettes.pixels, nullptr) << c.what;
    }
}

TEST_F(JbmRead, ABmpIsConvertedInScratchNeverOverTheUsersOwnJbm) {
    // The pixels are given from the bottom row up: 5, 5, 7 is the lower row and 5, 9, 9 the upper
    // one.
    ASSERT_TRUE(jbmtest::write_bmp8("Wall.bmp", 3, 2, {5, 5, 7, 5, 9, 9}));
    // The user's pair is a single pixel, so reading it by mistake would show in the width as well
    // as in the pixels.
    const bytes own_jbm = jbmtest::jbm_file(1, 1, {0}), own_clr = jbmtest::clr_file({{1, 2, 3}});
    ASSERT_TRUE(jbmtest::write("wall.jbm", own_jbm));
    ASSERT_TRUE(jbmtest::write("wall.clr", own_clr));
    set_time("Wall.bmp", 1000);
    ASSERT_EQ(read_jbm256_using_swap_file(&info, "Wall.bmp", -1, jbm_file_kind_bmp, 1000), 0);
    EXPECT_STREQ(info.name, "WALL");
    EXPECT_EQ(info.width, 3);
    // Read from the top, the rows are 5, 9, 9 and 5, 5, 7. The conversion renumbers the colours in
    // use, here 5 to 0, 9 to 1 and 7 to 2, which gives 0, 1, 1 and 0, 0, 2.
    EXPECT_EQ(pixels(), (std::vector<int>{0, 1, 1, 0, 0, 2}));
    // Each palette entry takes three bytes, so byte 3 is the red of entry 1.
    EXPECT_EQ(info.palettes.rgb_palette[3], 9);  // red of BMP entry 9
    EXPECT_EQ(jbmtest::read("wall.jbm"), own_jbm);
    EXPECT_EQ(jbmtest::read("wall.clr"), own_clr);
    EXPECT_EQ(jbmtest::files_in("."), (std::set<std::string>{"Wall.bmp", "Wall.bmp_swap", "wall.clr", "wall.jbm"}));
    expect_scratch_empty();
}

// A picture is converted in memory: its load makes no file but its cache, and reads the image and
// palette bmp2jbmx writes for it.
TEST_F(JbmRead, ABmpIsConvertedWithoutAFileOfItsOwn) {
    ASSERT_TRUE(jbmtest::write_bmp8("Tile.bmp", 3, 2, {5, 5, 7, 5, 9, 9}));
    {
        // The recorder lives in this block alone, so the files bmp2jbmx writes further down are
        // not taken for the load's own.
        const vxtest::step_recorder steps;
        ASSERT_EQ(read_jbm256(&info, "Tile.bmp", -1, jbm_file_kind_bmp, 1000), 0);
        // The one file made is the cache's temporary, put in beside the picture.
        for (const std::string &made : steps.files_of(vxp::file_step::create))
            EXPECT_EQ(made.rfind(".vxsave~Tile.bmp_swap.", 0), 0u) << steps.taken();
    }
    // Converts the same picture to files, which serve as the reference for the image and palette
    // held in info.
    ASSERT_EQ(bmp2jbmx("Tile.bmp", "pair.jbm", nullptr), 0);
    const bytes jbm = jbmtest::read("pair.jbm"), clr = jbmtest::read("pair.clr");
    ASSERT_EQ(jbm.size(), static_cast<std::size_t>(info.data_size));
    // The comparison covers the 8 header bytes as well as the pixels.
    EXPECT_EQ(std::memcmp(jbm.data(), info.data, jbm.size()), 0);
    ASSERT_EQ(clr.size(), 2 + 3 * static_cast<std::size_t>(info.palettes.palette_size));
    // A .clr keeps its colours blue first while rgb_palette is red first, hence the 2 - k: red, k
    // = 0, is the third byte of its entry.
    for (int i = 0; i < info.palettes.palette_size; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(clr[2 + 3 * i + 2 - k], info.palettes.rgb_palette[3 * i + k]) << i;
    expect_scratch_empty();
}

// The cache stands for the very file it was made from: it serves that file (seen by pixels altered
// in it, its date kept), and any other, even one of the same time, is read from the file.
TEST_F(JbmRead, TheCacheServesTheFileItWasMadeFromAndIsRenewedWhenTheFileOrIndexDiffers) {
    ASSERT_TRUE(jbmtest::write_bmp8("w.bmp", 2, 1, {5, 9}));
    set_time("w.bmp", 1000);
    let_the_clock_move();
    ASSERT_EQ(read_jbm256_using_swap_file(&info, "w.bmp", -1, jbm_file_kind_bmp, 1000), 0);
    bytes cache = jbmtest::read("w.bmp_swap");
    ASSERT_FALSE(cache.empty());
    // The int at byte 4 of the cache is the date of the picture it was made from.
    EXPECT_EQ(jbmtest::get_int(cache, 4), 1000);
    // The int at byte 16 is where the image data starts, counted from the start of the cache, and
    // 8 more bytes skip the image's header. The pixel was 0, so a load from the cache now gives 1,
    // 1 and a new conversion gives 0, 1, which tells the two apart.
    cache[jbmtest::get_int(cache, 12 + 4) + 8] = 1;  // the first pixel
    rewrite_keeping_date("w.bmp_swap", cache);

    // The order matters, since each step starts from the picture and cache the one before it left.
    // Index 0 turns the first pixel into 255, and its second pixel shows 1 either way. In the last
    // step the picture keeps its dimensions and its date, so neither can reveal the change; 0, 0
    // shows that the new pixels were read.
    struct {
        const char *what;
        std::function<void()> change;
        int transparent_index;
        long long time;
        std::vector<int> pixels;
    } steps[] = {
        {"unchanged: the cache's pixels", [] {}, -1, 1000, {1, 1}},
        {"another transparent index", [] {}, 0, 1000, {255, 1}},
        {"touched", [] { set_time("w.bmp", 2000); }, -1, 2000, {0, 1}},
        {"new pixels keeping the time",
         [] {
             ASSERT_TRUE(jbmtest::write_bmp8("w.bmp", 2, 1, {9, 9}));
             set_time("w.bmp", 2000);
         },
         -1, 2000, {0, 0}},
    };
    // The change runs before the load, and s.time names the date the picture has after it.
    for (const auto &s : steps) {
        s.change();
        ASSERT_EQ(read_jbm256_using_swap_file(&info, "w.bmp", s.transparent_index, jbm_file_kind_bmp, s.time), 0)
            << s.what;
        EXPECT_EQ(pixels(), s.pixels) << s.what;
        EXPECT_STREQ(info.name, "W") << s.what;
        EXPECT_EQ(info.transparent_index, s.transparent_index) << s.what;
    }
    EXPECT_EQ(jbmtest::files_in("."), (std::set<std::string>{"w.bmp", "w.bmp_swap"}));
    expect_scratch_empty();
}

TEST_F(JbmRead, ADamagedCacheIsIgnoredAndWrittenAgain) {
    ASSERT_TRUE(jbmtest::write_bmp8("w.bmp", 2, 1, {5, 9}));
    set_time("w.bmp", 1000);
    let_the_clock_move();
    ASSERT_EQ(read_jbm256_using_swap_file(&info, "w.bmp", -1, jbm_file_kind_bmp, 1000), 0);
    bytes cache = jbmtest::read("w.bmp_swap");
    cache[12 + 4] = 0xFF;  // the data offset points far outside
    rewrite_keeping_date("w.bmp_swap", cache);
    // Counting starts just before the load that meets the damaged cache. Such a cache is no error
    // to the caller: the picture is converted again without a report.
    jbmtest::report_counter reports;
    ASSERT_EQ(read_jbm256_using_swap_file(&info, "w.bmp", -1, jbm_file_kind_bmp, 1000), 0);
    EXPECT_EQ(pixels(), (std::vector<int>{0, 1}));  // converted again
    EXPECT_EQ(reports.calls(), 0) << reports.text();
    // Different bytes show that the damaged cache was replaced and not merely passed over.
    EXPECT_NE(jbmtest::read("w.bmp_swap"), cache);
}

TEST_F(JbmRead, WithoutSideFilesNothingIsWrittenBesideThePicture) {
    ASSERT_TRUE(jbmtest::write_bmp8("w.bmp", 2, 1, {5, 9}));
    ASSERT_TRUE(jbmtest::write("p.jpg", jbmtest::read(vxtest::fixture("pictures/photo.jpg"))));
    jbm_load_options options;
    options.side_files = false;
    ASSERT_EQ(read_jbm256_using_swap_file(&info, "w.bmp", -1, jbm_file_kind_bmp, 1, &options), 0);
    // With side files on, a JPEG loaded with a transparent index would leave a .flt, a .bmp and a
    // cache; here even the .flt must not appear.
    ASSERT_EQ(read_jbm256_using_swap_file(&info, "p.jpg", 0, jbm_file_kind_jpg, 1, &options), 0);
    EXPECT_EQ(info.width, 48);
    EXPECT_EQ(jbmtest::files_in("."), (std::set<std::string>{"p.jpg", "w.bmp"}));
    expect_scratch_empty();
}

TEST_F(JbmRead, AJpegLeavesItsBmpBesideItButNeverOverAnExistingOne) {
    ASSERT_TRUE(jbmtest::write("Photo.JPG", jbmtest::read(vxtest::fixture("pictures/photo.jpg"))));
    set_time("Photo.JPG", 500);
    ASSERT_EQ(read_jbm256_using_swap_file(&info, "Photo.JPG", -1, jbm_file_kind_jpg, 500), 0);
    EXPECT_EQ(info.width, 48);
    EXPECT_EQ(info.height, 32);
    EXPECT_STREQ(info.name, "PHOTO");
    EXPECT_EQ(jbmtest::files_in("."), (std::set<std::string>{"Photo.JPG", "Photo.bmp", "Photo.bmp_swap"}));
    // The cache is keyed to the .bmp, which the next load will choose.
    EXPECT_EQ(jbmtest::get_int(jbmtest::read("Photo.bmp_swap"), 4), get_file_modification_time("Photo.bmp"));

    // A user's own .bmp of that name stays as it is; the JPEG is converted in scratch, and the
    // cache is keyed to the JPEG, which stays the newer file.
    ASSERT_TRUE(jbmtest::write_bmp8("Photo.bmp", 1, 1, {3}));
    const bytes own = jbmtest::read("Photo.bmp");
    // Date 100 is older than the JPEG's 500, so the JPEG remains the picture to read.
    set_time("Photo.bmp", 100);
    ASSERT_EQ(read_jbm256_using_swap_file(&info, "Photo.JPG", -1, jbm_file_kind_jpg, 500), 0);
    EXPECT_EQ(info.width, 48);
    EXPECT_EQ(jbmtest::read("Photo.bmp"), own);
    EXPECT_EQ(jbmtest::get_int(jbmtest::read("Photo.bmp_swap"), 4), 500);
    expect_scratch_empty();
}

// A JPEG's .bmp goes in unsynced: a crash may leave it empty or cut short. The load that then
// chooses it (it is not older than its JPEG) reads the picture from the JPEG, and leaves the
// damaged file as it is.
TEST_F(JbmRead, ABmpACrashCutShortIsReadFromItsJpeg) {
    const bytes jpg = jbmtest::read(vxtest::fixture("pictures/photo.jpg"));
    ASSERT_TRUE(jbmtest::write("p.jpg", jpg));
    ASSERT_EQ(read_jbm256_using_swap_file(&info, "p.jpg", -1, jbm_file_kind_jpg, 1), 0);
    // The pixels of the undamaged load are the reference for all three cuts.
    const std::vector<int> whole = pixels();
    const bytes made = jbmtest::read("p.bmp");
    // Above 100 bytes, half the file is at least 50, so the three cuts 0, 40 and half stay
    // different from each other.
    ASSERT_GT(made.size(), 100u);
    // Nothing at all, a piece that ends inside the 54 bytes of headers of a plain Windows bitmap,
    // and a file cut at its middle.
    for (const std::size_t kept : {std::size_t{0}, std::size_t{40}, made.size() / 2}) {
        SCOPED_TRACE("the .bmp cut to " + std::to_string(kept) + " bytes");
        const bytes cut(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(kept));
        // The cache is removed along with the cut, since it could otherwise supply the pixels and
        // the damaged .bmp would not be put to the test.
        ASSERT_TRUE(jbmtest::write("p.bmp", cut));
        ::unlink("p.bmp_swap");
        // Frees the previous image, so the pixels compared below can only come from this load.
        jbm_info_free(&info);
        ASSERT_EQ(read_jbm256_using_swap_file(&info, "p.bmp", -1, jbm_file_kind_bmp, 1), 0);
        EXPECT_EQ(info.width, 48);
        EXPECT_EQ(pixels(), whole);
        EXPECT_EQ(jbmtest::read("p.bmp"), cut);
        expect_scratch_empty();
    }
    // A .bmp with no JPEG beside it is refused as before.
    ::unlink("p.jpg");
    jbm_info_free(&info);
    EXPECT_EQ(read_jbm256_using_swap_file(&info, "p.bmp", -1, jbm_file_kind_bmp, 1), -1);
}

// The side files go in through the checked steps: a cache renewed, or a JPEG's .bmp made, with any
// step failing leaves the picture read all the same, the old cache byte for byte, no .bmp beside
// the JPEG and nothing of the write; the failure is reported.
TEST_F(JbmRead, ASideFileFailingAtAnyStepLeavesWhatWasThereAndIsReported) {
    ASSERT_TRUE(jbmtest::write_bmp8("w.bmp", 2, 1, {5, 9}));
    set_time("w.bmp", 1000);
    ASSERT_EQ(read_jbm256_using_swap_file(&info, "w.bmp", -1, jbm_file_kind_bmp, 1000), 0);
    // This cache carries date 1000. It is what must survive a failed renewal, and what the rows
    // start from.
    const bytes old_cache = jbmtest::read("w.bmp_swap");
    ASSERT_TRUE(jbmtest::write("p.jpg", jbmtest::read(vxtest::fixture("pictures/photo.jpg"))));
    // The cache replaces an existing file and so ends in a rename, while the new .bmp goes in by a
    // link. Neither takes the sync step, so a fault set there is never met.
    const struct {
        vxp::file_step step;
        int error;
        bool of_a_new_file;  // a step the JPEG's .bmp, put only where none is, takes too
        bool of_the_cache;   // a step the cache takes (side files are checked when read, and go in unsynced)
    } rows[] = {{vxp::file_step::create, ENOSPC, true, true}, {vxp::file_step::write, ENOSPC, true, true},
                {vxp::file_step::sync, EIO, false, false},    {vxp::file_step::close, EDQUOT, true, true},
                {vxp::file_step::link, EIO, true, false},     {vxp::file_step::rename, EIO, false, true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(vxp::file_step_name(r.step));
        set_time("w.bmp", 2000);  // the cache is out of date, and renewed
        jbmtest::report_counter reports;
        {
            // The fault is in force in this block only, so the reads and writes that check and
            // restore the files below are not hit by it.
            vxtest::failing_step failing(r.step, r.error, 0, "w.bmp_swap");
            ASSERT_EQ(read_jbm256_using_swap_file(&info, "w.bmp", -1, jbm_file_kind_bmp, 2000), 0);
            EXPECT_EQ(pixels(), (std::vector<int>{0, 1}));
            // The fault was met exactly when the step is one the cache takes; otherwise the row
            // would prove nothing about it.
            EXPECT_EQ(failing.failed(), r.of_the_cache);
        }
        if (r.of_the_cache) {
            EXPECT_EQ(jbmtest::read("w.bmp_swap"), old_cache);
            // The report has to carry the system's text for the error, so the user can tell a full
            // disk from a failing one.
            EXPECT_NE(reports.text().find(std::strerror(r.error)), std::string::npos) << reports.text();
        } else {
            EXPECT_NE(jbmtest::read("w.bmp_swap"), old_cache);
            // Without the fault in its way the cache was renewed for date 2000. The old one is put
            // back so that the next row again has something out of date to renew.
            ASSERT_TRUE(jbmtest::write("w.bmp_swap", old_cache));
        }
        set_time("w.bmp", 1000);
        // The sync and rename rows end here, because making the JPEG's .bmp takes neither step.
        if (!r.of_a_new_file) continue;
        {
            vxtest::failing_step failing(r.step, r.error, 0, "p.bmp");
            ASSERT_EQ(read_jbm256_using_swap_file(&info, "p.jpg", -1, jbm_file_kind_jpg, 1), 0);
            EXPECT_EQ(info.width, 48);
            EXPECT_TRUE(failing.failed());
        }
        std::set<std::string> pictures;  // the engine's logs aside
        for (const std::string &name : jbmtest::files_in("."))
            if (name.find(".log") == std::string::npos) pictures.insert(name);
        // There is no p.bmp and no temporary of it, but the cache of the JPEG was still made: one
        // side file failing does not hold back the other.
        EXPECT_EQ(pictures, (std::set<std::string>{"p.bmp_swap", "p.jpg", "w.bmp", "w.bmp_swap"}));
        // Left in place, this cache could serve the next row's load, and the .bmp that is to fail
        // would not be made.
        std::filesystem::remove("p.bmp_swap");
    }
    expect_scratch_empty();
}

TEST_F(JbmRead, ASideFileWhoseNameIsTakenByAFolderIsGoneWithout) {
    ASSERT_TRUE(jbmtest::write("p.jpg", jbmtest::read(vxtest::fixture("pictures/photo.jpg"))));
    ASSERT_TRUE(std::filesystem::create_directory("p.bmp_swap"));
    // The folder's name differs in case from the p.bmp the load would make, and still counts as
    // taken.
    ASSERT_TRUE(std::filesystem::create_directory("P.BMP"));
    ASSERT_EQ(read_jbm256_using_swap_file(&info, "p.jpg", -1, jbm_file_kind_jpg, 1), 0);
    EXPECT_EQ(info.width, 48);
    EXPECT_TRUE(std::filesystem::is_directory("p.bmp_swap"));
    EXPECT_TRUE(std::filesystem::is_directory("P.BMP"));
    EXPECT_EQ(jbmtest::files_in("."), (std::set<std::string>{"P.BMP", "p.bmp_swap", "p.jpg"}));
    expect_scratch_empty();
}

TEST_F(JbmRead, AJpegWithATransparentIndexGetsADefaultFilterOfItsTopRightColour) {
    const bytes jpg = jbmtest::read(vxtest::fixture("pictures/photo.jpg"));
    ASSERT_TRUE(jbmtest::write("sky.jpg", jpg));
    // Decodes the JPEG apart from the loader, to learn which colour the filter should name. The
    // buffer is the caller's and is released with j_free.
    unsigned char *decoded = jpeg_decode_to_winbmp(jpg.data(), jpg.size());
    ASSERT_NE(decoded, nullptr);
    int r, g, b;
    // Rows count from the bottom here, so the last row and last column are the top right pixel.
    winbmp_get_pixel(decoded, winbmp_get_width(decoded) - 1, winbmp_get_height(decoded) - 1, &r, &g, &b);
    j_free(decoded);
    ASSERT_EQ(read_jbm256_using_swap_file(&info, "sky.jpg", 0, jbm_file_kind_jpg, 1), 0);
    const std::string filter = vxtest::read_file("sky.flt");
    // The first line of the filter lists blue, green and red in that order, parted by a tab and a
    // space.
    EXPECT_EQ(filter.substr(0, filter.find('\n')),
              std::to_string(b) + "\t " + std::to_string(g) + "\t " + std::to_string(r));
    // Palette entry 0 (the background after filtering) is the transparent colour.
    EXPECT_EQ(info.transparent_index, 0);
    EXPECT_EQ(bytes(info.transparent_rgb, info.transparent_rgb + 3),
              bytes(info.palettes.rgb_palette, info.palettes.rgb_palette + 3));
    // The first row comes first in the data, after the 8 header bytes, and column 47 is the last
    // of 48.
    EXPECT_EQ(info.data[8 + 47], 255) << "the top right pixel is background";
    EXPECT_EQ(jbmtest::files_in("."), (std::set<std::string>{"sky.bmp", "sky.bmp_swap", "sky.flt", "sky.jpg"}));
}

TEST_F(JbmRead, MissingAndCorruptPicturesFailWithTheirReport) {
    ASSERT_TRUE(jbmtest::write("bad.jpg", jbmtest::read(vxtest::fixture("pictures/photo_corrupt.jpg"))));
    ASSERT_TRUE(jbmtest::write_text("text.bmp", "no picture"));
    struct {
        const char *path;
        int kind;
        const char *report;
    } cases[] = {
        {"none.jbm", jbm_file_kind_jbm, "read_jbm256: cant find jpg (nor bmp nor jbm !) file. name=none.jbm\n"},
        {"none.jpg", jbm_file_kind_jpg, "read_jbm256: cant find jpg (nor bmp nor jbm !) file. name=none.jpg\n"},
        {"bad.jpg", jbm_file_kind_jpg, "read_jbm256: failed to convert jpg to bmp."},
        {"text.bmp", jbm_file_kind_bmp, "read_jbm256: failed to convert to jbm format text.bmp\n"},
        {"none.bmp", jbm_file_kind_bmp, "read_jbm256: failed to convert to jbm format none.bmp\n"},
    };
    // The logs have to exist before the first list of files is taken, or they would look like
    // files a failed load left behind.
    vxtest::captured_reports first;  // the logs are made by the first report
    reportf("start\n");
    for (const auto &c : cases) {
        // Taken anew for each case, so a file left by a failed load is charged to the case that
        // made it.
        const auto before = jbmtest::files_in(".");
        vxtest::captured_reports reports;
        EXPECT_EQ(read_jbm256_using_swap_file(&info, c.path, -1, c.kind, 1), -1) << c.path;
        EXPECT_NE(reports.text().find(c.report), std::string::npos) << reports.text();
        EXPECT_EQ(jbmtest::files_in("."), before) << c.path;
        EXPECT_EQ(info.data, nullptr);
    }
    EXPECT_EQ(read_jbm_by_type(8, &info, "text.bmp", -1, jbm_file_kind_bmp, 1), -1);
    expect_scratch_empty();
}

TEST_F(JbmRead, SixteenBitImagesAreReadWithoutAPalette) {
    // The header is type 10, width 2 and height 1, followed by two pixels of two bytes: 8 + 2 * 2
    // = 12 bytes in all.
    ASSERT_TRUE(jbmtest::write("hi.64k", bytes{10, 0, 2, 0, 1, 0, 0, 0, 0x21, 0x08, 0xFF, 0xFF}));
    // The name asked for ends in .jbm, yet type 10 is read from the .64k file of the same stem.
    ASSERT_EQ(read_jbm_by_type(10, &info, "hi.jbm", -1, jbm_file_kind_jbm, 1), 0);
    EXPECT_EQ(info.type, 10);
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.data_size, 12);
    EXPECT_EQ(info.palettes.palette_size, 0);
    // One byte short of the 12 its header calls for, so the last pixel is incomplete and the file
    // is refused.
    ASSERT_TRUE(jbmtest::write("short.64k", bytes{10, 0, 2, 0, 1, 0, 0, 0, 0x21, 0x08, 0xFF}));
    vxtest::captured_reports reports;
    // A name with no extension gets .64k as well, as the report shows.
    EXPECT_EQ(read_jbm64k(&info, "short"), -1);
    EXPECT_EQ(reports.text(), "read_jbm64k: cant load file short.64k\n");
}

}  // namespace
