// JPEG to BMP and back, against the outputs of the library's own programs run with the same settings
// (djpeg -bmp -colors 256 -nosmooth; cjpeg -quality 75 -dct float -optimize), kept as fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/captured_reports.h"
#include "core/memory/alloc.h"
#include "formats/bmp/winbmp.h"
#include "formats/jpeg/jpeg_convert.h"
#include "vxplatform/messages.h"

namespace {

// An empty read counts as a failure, so a missing fixture cannot pass for an empty picture. The
// file is closed before ok is looked at, so it is closed after a short write too, and a failed
// close, where buffered bytes are flushed, also gives false.
bool copy_fixture(const char *name, const std::string &to) {
    std::string bytes = vxtest::read_file(vxtest::fixture(std::string("pictures/") + name));
    if (bytes.empty()) return false;
    FILE *f = std::fopen(to.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Google Test builds a new object of this class for each test, so no box recorded in one test is
// seen by the next.
class Jpeg : public ::testing::Test {
protected:
    vxtest::scratch_home home;
    vxp::box_recorder boxes;
};

TEST_F(Jpeg, DecodingGivesTheSamePictureAsTheReferenceDecoder) {
    ASSERT_TRUE(copy_fixture("photo.jpg", "Photo.JPG"));
    // The ending is matched without regard to case, and the output keeps the rest of the name:
    // Photo.JPG becomes Photo.bmp.
    ASSERT_EQ(jpg2bmp(0, nullptr, "Photo.JPG"), 0);
    ASSERT_TRUE(vxtest::file_exists("Photo.bmp"));
    unsigned char *ours = winbmp_load_file("Photo.bmp");
    unsigned char *reference = winbmp_load_file(vxtest::fixture("pictures/photo_djpeg.bmp").c_str());
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(winbmp_get_bits_per_pixel(ours), 8);
    ASSERT_EQ(winbmp_get_width(ours), 48);
    ASSERT_EQ(winbmp_get_height(ours), 32);
    // Colours are compared rather than palette indices, so the two files may order their palettes
    // differently. A pixel adds 1 however many of its channels differ.
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            int r1, g1, b1, r2, g2, b2;
            winbmp_get_pixel(ours, x, y, &r1, &g1, &b1);
            winbmp_get_pixel(reference, x, y, &r2, &g2, &b2);
            differing += r1 != r2 || g1 != g2 || b1 != b2;
        }
    EXPECT_EQ(differing, 0) << "pixels, exactly";
    j_free(ours);
    j_free(reference);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Jpeg, EncodingGivesTheSameFileAsTheReferenceEncoder) {
    ASSERT_TRUE(copy_fixture("gradient24.bmp", "gradient24.bmp"));
    ASSERT_EQ(bmp2jpg(0, nullptr, "gradient24.bmp"), 0);
    std::string ours = vxtest::read_file("gradient24.jpg");
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ours, vxtest::read_file(vxtest::fixture("pictures/gradient24_cjpeg.jpg"))) << "byte for byte";
}

TEST_F(Jpeg, NamesMustEndInTheRightThreeLetters) {
    ASSERT_TRUE(copy_fixture("photo.jpg", "a.jpeg"));
    // The content is a good JPEG, so the refusal can only come from the name.
    EXPECT_EQ(jpg2bmp(0, nullptr, "a.jpeg"), -1);
    EXPECT_FALSE(vxtest::file_exists("a.bmp"));
    EXPECT_EQ(jpg2bmp(0, nullptr, nullptr), -1);
    EXPECT_EQ(bmp2jpg(0, nullptr, "a.jpg"), -1);
    // With its ending the name has 1903 characters, and it is refused like the wrong endings: -1
    // and no box.
    std::string long_name(1899, 'x');
    long_name += ".jpg";
    EXPECT_EQ(jpg2bmp(0, nullptr, long_name.c_str()), -1);
    EXPECT_TRUE(boxes.boxes().empty()) << "refused without trying";
}

TEST_F(Jpeg, ADamagedFileFailsWithOneBoxAndOneLogLine) {
    struct { const char *fixture, *message; } cases[] = {
        {"photo_truncated.jpg", "Premature end of JPEG file"},
        {"photo_corrupt.jpg", "Bogus Huffman table definition"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.fixture);
        ASSERT_TRUE(copy_fixture(c.fixture, "damaged.jpg"));
        // The recorder lives through both cases, so it is emptied for each; the report capture is
        // made anew in each round.
        boxes.clear();
        vxtest::captured_reports reports;
        EXPECT_EQ(jpg2bmp(0, nullptr, "damaged.jpg"), -1);
        // The log line is the library's message and a newline, and the box shows the same message
        // without it.
        EXPECT_EQ(reports.text(), std::string(c.message) + "\n");
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "JPEG Error");
        EXPECT_EQ(boxes.boxes()[0].text, c.message);
        EXPECT_EQ(boxes.boxes()[0].icon, vxp::box_icon::error);
        EXPECT_FALSE(vxtest::file_exists("damaged.bmp"));
    }
}

TEST_F(Jpeg, AFailedConversionLeavesAnEarlierOutputWhole) {
    ASSERT_TRUE(copy_fixture("photo_corrupt.jpg", "kept.jpg"));
    // A different picture stands under the output name, so a conversion that opened its output
    // before decoding had succeeded would be noticed.
    ASSERT_TRUE(copy_fixture("colour24.bmp", "kept.bmp"));
    // Keeps the expected error report of this failure out of the test's output.
    vxtest::captured_reports quiet;
    EXPECT_EQ(jpg2bmp(0, nullptr, "kept.jpg"), -1);
    EXPECT_EQ(vxtest::read_file("kept.bmp"), vxtest::read_file(vxtest::fixture("pictures/colour24.bmp")));
    EXPECT_EQ(jpg2bmp(0, nullptr, "missing.jpg"), -1);
}

TEST_F(Jpeg, BothConversionsTakeBackslashesBetweenFolders) {
    std::filesystem::create_directory("pics");
    ASSERT_TRUE(copy_fixture("photo.jpg", "pics/Photo.JPG"));
    EXPECT_EQ(jpg2bmp(0, nullptr, "pics\\Photo.JPG"), 0);
    ASSERT_TRUE(vxtest::file_exists("pics/Photo.bmp"));
    // Where file names ignore case, the old Photo.JPG would pass for Photo.jpg, so it goes first
    // and the last check can only find the new file.
    std::filesystem::remove("pics/Photo.JPG");
    EXPECT_EQ(bmp2jpg(0, nullptr, "pics\\Photo.bmp"), 0);
    EXPECT_TRUE(vxtest::file_exists("pics/Photo.jpg"));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Jpeg, AnEightBitPictureEncodesAndDecodesBack) {
    unsigned char *eight = winbmp_load_file(vxtest::fixture("pictures/palette8_topdown_v5.bmp").c_str());
    ASSERT_NE(eight, nullptr);
    unsigned long size = 0;
    unsigned char *jpeg = jpeg_encode_winbmp(eight, &size);
    ASSERT_NE(jpeg, nullptr);
    unsigned char *back = jpeg_decode_to_winbmp(jpeg, size);
    ASSERT_NE(back, nullptr);
    // Only the sides are compared, since JPEG is lossy and the colours may shift. The 3 x 2
    // picture is smaller than one 8 x 8 block, so the true sides must survive the padding.
    EXPECT_EQ(winbmp_get_width(back), 3);
    EXPECT_EQ(winbmp_get_height(back), 2);
    // A size of 0 must give null even though the pointer leads to a good file.
    EXPECT_EQ(jpeg_decode_to_winbmp(jpeg, 0), nullptr);
    j_free(eight);
    j_free(jpeg);
    j_free(back);
}

}  // namespace
