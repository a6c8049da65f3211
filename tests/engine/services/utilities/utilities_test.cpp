// The utilities exports: pictures written and read, the value-passing tests, refusals.
#include <gtest/gtest.h>

#include <vxplatform/text_bounds.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory/alloc.h"
#include "formats/bmp/winbmp.h"
#include "support/captured_reports.h"
#include "support/scratch_dir.h"
#include "vornix.h"
#include "vxplatform/gdi.h"
#include "vxplatform/messages.h"
#include "vxplatform/windows.h"

namespace {

// Gives each test its own scratch directory and box recorder, plus helpers that read saved
// pictures back from disk, so the tests judge the file itself and not the bitmap in memory.
class Utilities : public ::testing::Test {
protected:
    // The temporary stream closes at the end of its statement, so the bytes are on disk before the
    // path is returned. Binary mode and the string's own length let zeros and line ends through
    // unchanged.
    std::string write(const std::string &name, const std::string &bytes) {
        std::ofstream(dir.file(name), std::ios::binary) << bytes;
        return dir.file(name);
    }
    // A 16-bit picture of 3 x 2: red, green, blue on top, white, black, grey below.
    vxp::gdi_id three_by_two() {
        const vxp::gdi_id bitmap = vxp::create_bitmap(3, 2, 16);
        const vxp::gdi_id dc = vxp::create_compatible_dc(0);
        const vxp::gdi_id previous = vxp::select_object(dc, bitmap);
        const vxp::colour colours[6] = {vxp::make_colour(255, 0, 0),     vxp::make_colour(0, 255, 0),
                                        vxp::make_colour(0, 0, 255),     vxp::make_colour(255, 255, 255),
                                        vxp::make_colour(0, 0, 0),       vxp::make_colour(132, 130, 132)};
        // The index runs row by row: i = 4 lands on column 4 % 3 = 1 and row 4 / 3 = 1, the black
        // pixel.
        for (int i = 0; i < 6; ++i) vxp::set_pixel(dc, i % 3, i / 3, colours[i]);
        // The bitmap is taken out of the context before that is deleted, leaving it free for the
        // caller, who has to delete it.
        vxp::select_object(dc, previous);
        vxp::delete_dc(dc);
        return bitmap;
    }
    // The pixel at (x, y) from the top of a BMP file, as r, g, b.
    static std::vector<int> pixel_of_file(const std::string &file, int x, int y) {
        unsigned char *image = winbmp_load_file(file.c_str());
        // An unreadable file gives an empty vector, which equals no colour, so the caller's
        // comparison fails instead of a null image being read.
        if (!image) return {};
        int r, g, b;
        // winbmp counts rows from the bottom, so the row is turned over: with a height of 2, the
        // top row y = 0 is row 1 in the file.
        winbmp_get_pixel(image, x, winbmp_get_height(image) - 1 - y, &r, &g, &b);
        j_free(image);
        return {r, g, b};
    }
    static int bits_of_file(const std::string &file) {
        unsigned char *image = winbmp_load_file(file.c_str());
        // 0 stands for a file that did not load, so it cannot pass for a real depth of 8 or 24.
        const int bits = image ? winbmp_get_bits_per_pixel(image) : 0;
        j_free(image);
        return bits;
    }

    vxtest::scratch_dir dir;
    vxp::box_recorder boxes;
};

// One 16-bit bitmap goes out through both exports and the same pixels are expected from either
// file, so the reduction to eight bits must not shift these colours.
TEST_F(Utilities, BitmapsAreSavedWithEightOrTwentyFourBits) {
    const vxp::gdi_id bitmap = three_by_two();
    const std::string eight = dir.file("eight.bmp"), full = dir.file("full.jpg");
    ASSERT_EQ(VORNIX_utilities_save_bitmap(bitmap, eight.c_str()), 0);
    ASSERT_EQ(VORNIX_utilities_save_bitmap24(bitmap, full.c_str()), 0);
    EXPECT_EQ(bits_of_file(eight), 8);
    EXPECT_EQ(bits_of_file(full), 24) << "a BMP file whatever the extension";
    for (const std::string &file : {eight, full}) {
        SCOPED_TRACE(file);
        // 16-bit pixels unpack to the top of each field: 5 bits give 248, 6 bits 252.
        EXPECT_EQ(pixel_of_file(file, 0, 0), (std::vector<int>{248, 0, 0}));
        EXPECT_EQ(pixel_of_file(file, 2, 0), (std::vector<int>{0, 0, 248}));
        // White shows both field widths at once: 255 keeps its top 5 bits as 248 in red and blue,
        // and its top 6 bits as 252 in green.
        EXPECT_EQ(pixel_of_file(file, 0, 1), (std::vector<int>{248, 252, 248}));
    }
    vxp::delete_object(bitmap);

    vxtest::captured_reports reports;
    // The variable still holds the old id after the deletion, which makes it a stale handle and
    // not merely an invalid number.
    EXPECT_EQ(VORNIX_utilities_save_bitmap(bitmap, dir.file("gone.bmp").c_str()), -1) << "a deleted bitmap";
    EXPECT_EQ(VORNIX_utilities_save_bitmap24(0, nullptr), -1);
    // The refusal has to come before the output is created, or an empty file would be left behind.
    EXPECT_FALSE(vxtest::file_exists(dir.file("gone.bmp")));
}

TEST_F(Utilities, AScreenshotCopiesTheWindowsClientArea) {
    vxp::window_desc desc;
    desc.width = 4;
    desc.height = 3;
    const vxp::window_id window = vxp::register_host_window(desc);
    const vxp::gdi_id dc = vxp::get_window_dc(window);
    // (3, 2) is the last pixel of a 4 x 3 area. Finding it at the same place in the file shows
    // that the full size was copied and that the rows were not turned over.
    vxp::set_pixel(dc, 3, 2, vxp::make_colour(255, 255, 0));
    vxp::release_dc(window, dc);
    const std::string file = dir.file("shot.bmp");
    ASSERT_EQ(VORNIX_utilities_save_screenshot(window, file.c_str()), 0);
    // Yellow comes back as 248, 252, 0, the same loss as in a 16-bit bitmap.
    EXPECT_EQ(pixel_of_file(file, 3, 2), (std::vector<int>{248, 252, 0}));
    EXPECT_EQ(pixel_of_file(file, 0, 0), (std::vector<int>{0, 0, 0}));
    vxp::destroy_window(window);
    EXPECT_EQ(VORNIX_utilities_save_screenshot(window, dir.file("none.bmp").c_str()), -1);
}

TEST_F(Utilities, LoadingAJpegNeverTouchesTheBmpBesideIt) {
    const std::string jpeg = vxtest::read_file(vxtest::fixture("pictures/photo.jpg"));
    ASSERT_FALSE(jpeg.empty());
    const std::string jpeg_file = write("photo.JPG", jpeg);
    // A file with the same base name as the JPEG is put where a converted copy might be written;
    // its text must survive the load.
    const std::string users_bmp = write("photo.bmp", "the user's own file");
    const vxp::gdi_id bitmap = VORNIX_utilities_load_bitmap_from_file(jpeg_file.c_str());
    ASSERT_NE(bitmap, 0u);
    vxp::picture_view view;
    ASSERT_TRUE(vxp::get_bitmap(bitmap, view));
    EXPECT_EQ(view.bits, 24);
    EXPECT_EQ(vxtest::read_file(users_bmp), "the user's own file");
    // Neither may a temporary file be left beside it.
    EXPECT_FALSE(vxtest::file_exists(users_bmp + ".tmp"));
    vxp::delete_object(bitmap);

    const vxp::gdi_id picture = three_by_two();
    ASSERT_EQ(VORNIX_utilities_save_bitmap24(picture, dir.file("plain.bmp").c_str()), 0);
    const vxp::gdi_id loaded = VORNIX_utilities_load_bitmap_from_file(dir.file("plain.bmp").c_str());
    // This also covers a failed load, since an id of 0 would give no view and end the test here.
    ASSERT_TRUE(vxp::get_bitmap(loaded, view));
    EXPECT_EQ(view.width, 3);
    EXPECT_EQ(view.height, 2);
    vxp::delete_object(picture);
    vxp::delete_object(loaded);

    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_utilities_load_bitmap_from_file(dir.file("missing.jpg").c_str()), 0u);
    EXPECT_EQ(VORNIX_utilities_load_bitmap_from_file(nullptr), 0u);
}

TEST_F(Utilities, ResamplingRefusesWithItsBoxes) {
    const vxp::gdi_id picture = three_by_two();
    const std::string source = dir.file("source.bmp"), target = dir.file("target.bmp");
    ASSERT_EQ(VORNIX_utilities_save_bitmap24(picture, source.c_str()), 0);
    // The source is on disk by now and resampling works from file names, so the bitmap is no
    // longer needed.
    vxp::delete_object(picture);
    ASSERT_EQ(VORNIX_utilities_resample_bitmap(source.c_str(), target.c_str(), 6, 4), 0);
    unsigned char *image = winbmp_load_file(target.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(winbmp_get_width(image), 6);
    EXPECT_EQ(winbmp_get_height(image), 4);
    j_free(image);

    struct refusal {
        const char *source;
        int width;
        const char *text;
    };
    // Kept in a named string because the table stores bare pointers; a temporary's c_str() would
    // dangle before the loop runs.
    const std::string missing = dir.file("missing.bmp");
    const refusal cases[] = {
        {source.c_str(), 0, "VORNIX_utilities_resample_bitmap: bad params\n"},
        {nullptr, 5, "VORNIX_utilities_resample_bitmap: bad params\n"},
        {missing.c_str(), 5, "VORNIX_utilities_resample_bitmap: couldnt fined file\n"},
    };
    for (const refusal &c : cases) {
        boxes.clear();
        // The height is 5 in each case, so the first row fails for its width of 0 alone, the
        // second for the null source and the third for the absent file.
        EXPECT_EQ(VORNIX_utilities_resample_bitmap(c.source, dir.file("out.bmp").c_str(), c.width, 5), -1);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
    }
    EXPECT_FALSE(vxtest::file_exists(dir.file("out.bmp")));
}

TEST_F(Utilities, FilesComeIntoMemoryWithATrailingZero) {
    // The length is passed explicitly, as a string built from the bare literal would end at the
    // inner zero and hold two bytes.
    const std::string file = write("data.bin", std::string("ab\0c", 4));
    int size = -1;
    char *buffer = VORNIX_utilities_file_to_memory(file.c_str(), &size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 4);
    // Five bytes are compared although the size is 4: the extra one is the added terminator, which
    // the reported size leaves out.
    EXPECT_EQ(std::string(buffer, 5), std::string("ab\0c\0", 5));
    // Freeing returns null, so a caller can assign the result to its pointer and keep no stale
    // address.
    EXPECT_EQ(VORNIX_utilities_free_file_memory(buffer), nullptr);
    EXPECT_EQ(VORNIX_utilities_file_to_memory(dir.file("none").c_str(), &size), nullptr);
    // An empty file gives null just as a missing one does, so the result does not tell the two
    // apart.
    EXPECT_EQ(VORNIX_utilities_file_to_memory(write("empty", "").c_str(), &size), nullptr);
    EXPECT_EQ(VORNIX_utilities_free_file_memory(nullptr), nullptr);
}

TEST_F(Utilities, TestAddressShowsAtMostAThousandBytesAndRefusesNull) {
    // The buffer is longer than the limit of 1000 but shorter than the 5000 asked for below, so an
    // unlimited read would run past its end.
    std::vector<unsigned char> bytes(1500, 7);
    bytes[0] = 200;
    VORNIX_utilities_test_address(bytes.data(), 3);
    VORNIX_utilities_test_address(bytes.data(), 5000);
    // A negative count is taken as nothing to show: the box still appears, with the address line
    // alone.
    VORNIX_utilities_test_address(bytes.data(), -4);
    ASSERT_EQ(boxes.boxes().size(), 3u);
    const std::string header = "given memory address = " + std::to_string(reinterpret_cast<long>(bytes.data())) + "\n";
    EXPECT_EQ(boxes.boxes()[0].text, header + "200 7 7 ");
    std::string thousand = "200 ";
    // Starts at 1 because the first byte is the 200 already in the string; 999 sevens follow,
    // giving 4 + 999 x 2 = 2002 characters before the box shortens the line.
    for (int i = 1; i < 1000; ++i) thousand += "7 ";
    // The box itself holds a line to the platform's width for any box.
    EXPECT_EQ(boxes.boxes()[1].text, header + thousand.substr(0, vxp::box_text_line_chars - 1) + "\xE2\x80\xA6");
    EXPECT_EQ(boxes.boxes()[2].text, header);

    boxes.clear();
    vxtest::captured_reports reports;
    VORNIX_utilities_test_address(nullptr, 10);
    VORNIX_utilities_test_PDWORD(nullptr);
    VORNIX_utilities_test_2PDWORD(nullptr, nullptr);
    VORNIX_utilities_test_LPCSTR(nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
    // Four calls give four reports, so the function with two null pointers reports once and not
    // once for each.
    EXPECT_EQ(reports.count("got a NULL pointer"), 4);
}

TEST_F(Utilities, TheOtherTestFunctionsPassValuesThrough) {
    const int first = 17, second = -3;
    VORNIX_utilities_test_PDWORD(&first);
    VORNIX_utilities_test_2PDWORD(&first, &second);
    VORNIX_utilities_test_LPCSTR("hello");
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_NE(boxes.boxes()[0].text.find("value = 17"), std::string::npos);
    EXPECT_NE(boxes.boxes()[1].text.find("17   -3"), std::string::npos);
    // A search from position 0 checks that the text begins with this label, leaving the addresses
    // that follow unchecked as they vary.
    EXPECT_EQ(boxes.boxes()[1].text.rfind("ptr1 = ", 0), 0u);
    EXPECT_EQ(boxes.boxes()[2].text, "hello");
    EXPECT_EQ(boxes.boxes()[2].caption, "VORNIX_utilities_test_LPCSTR");
    EXPECT_FALSE(boxes.boxes()[2].system_modal) << "a plain box, not a warning";
    EXPECT_TRUE(boxes.boxes()[0].system_modal);

    const char *text = VORNIX_utilities_test_string();
    EXPECT_STREQ(text, "Testing string transfer");
    // Compares addresses, not text: both calls hand out the same storage, so a caller does not own
    // the string.
    EXPECT_EQ(VORNIX_utilities_test_string(), text);
    EXPECT_EQ(VORNIX_utilities_is_windows98_or_later(), 1);

    unsigned char r = 0, g = 0, b = 0;
    VORNIX_utilities_rgb16_to_rgb24(0xF800, &r, &g, &b);
    // Full red has five set bits, which may widen to 248 or up to 255, so a lower bound is tested;
    // the empty fields must be exactly 0.
    EXPECT_GE(r, 248);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    // Null outputs are skipped, so a caller may ask for a single colour.
    VORNIX_utilities_rgb16_to_rgb24(0x001F, nullptr, nullptr, &b);
    EXPECT_GE(b, 248);
}

}  // namespace
