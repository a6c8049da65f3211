// A picture encoded with the tables made for it from the file written with the standard ones gives
// the bytes of the library's own optimised encoding, and a file that rewriting does not cover is
// refused rather than damaged.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/memory/alloc.h"
#include "formats/bmp/winbmp.h"
#include "formats/bmp/winbmp_fields.h"
#include "formats/jpeg/jpeg_convert.h"
#include "formats/jpeg/jpeg_huffman.h"

namespace {

using winbmp_fields::put32;

// An 8-bit picture of `colours` palette entries whose pixel (x, y), top row first, is index(x, y).
unsigned char *eight_bit(int width, int height, int colours, const std::function<int(int, int)> &index) {
    // The caller owns the returned bitmap and releases it with j_free.
    unsigned char *image = winbmp_init_bitmap(width, height, 8);
    if (!image) return nullptr;
    std::vector<unsigned char> rgb(3 * 256, 0);
    for (int i = 0; i < colours; ++i) {
        // The casts keep the low 8 bits: entry 5 has red 5 * 53 + 7 = 272, stored as 16, green 110
        // and blue 65. As 53 is odd, red differs for all 256 indices, so no two entries share a
        // colour.
        rgb[3 * i] = static_cast<unsigned char>(i * 53 + 7);
        rgb[3 * i + 1] = static_cast<unsigned char>(255 - i * 29);
        rgb[3 * i + 2] = static_cast<unsigned char>(i * i + 40);
    }
    winbmp_set_palette(image, rgb.data());
    const std::int64_t stride = winbmp_fields::row_bytes(width, 8);
    unsigned char *rows = image + winbmp_fields::i32(image, winbmp_fields::at_data_offset);
    // BMP rows are stored bottom first, so y = 0 goes to the last one. They are also padded to
    // four bytes, which is why the stride is used and not the width: 33 pixels take 36 bytes.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rows[(height - 1 - y) * stride + x] = static_cast<unsigned char>(index(x, y));
    return image;
}

// The same settings, the library optimising the tables itself (or writing its standard ones).
std::string library_encoding(const unsigned char *image, int x_density, int y_density, bool optimise = true) {
    const int width = winbmp_get_width(image), height = winbmp_get_height(image);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    // winbmp_get_pixel counts rows from the bottom, while the library wants the top row first;
    // height - 1 - y turns the picture over.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            winbmp_get_pixel(image, x, height - 1 - y, &r, &g, &b);
            unsigned char *p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(r), p[1] = static_cast<unsigned char>(g), p[2] = static_cast<unsigned char>(b);
        }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error manager must be in place before the compressor is created, since creation can
    // already report errors. The standard one ends the process on a fatal error, so no error path
    // follows.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char *bytes = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, the library allocates the memory with malloc and grows it as
    // needed. The pointer and size are final only after jpeg_finish_compress, and the block is
    // released with free, not j_free.
    jpeg_mem_dest(&cinfo, &bytes, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults are derived from the input colour space, so that is set first; the calls below
    // then override single defaults and must come after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, FALSE);
    // The DCT method changes the rounding of coefficients, so the comparison byte for byte holds
    // only if both encoders use the same one.
    cinfo.dct_method = JDCT_FLOAT;
    // This switch changes the Huffman tables and the coded bits but not the coefficients, so both
    // outputs hold the same picture.
    cinfo.optimize_coding = optimise ? TRUE : FALSE;
    // Unit 2 means dots per centimetre. With a density of 0 the library's default header stays.
    if (x_density > 0 && y_density > 0) {
        cinfo.X_density = static_cast<UINT16>(x_density);
        cinfo.Y_density = static_cast<UINT16>(y_density);
        cinfo.density_unit = 2;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &rgb[static_cast<std::size_t>(cinfo.next_scanline) * width * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char *>(bytes), size);
    std::free(bytes);
    return out;
}

// Copies the result into a string and frees the buffer, so callers have nothing to release; a
// failed encoding comes back as an empty string.
std::string encoded(const unsigned char *image) {
    unsigned long size = 0;
    unsigned char *jpeg = jpeg_encode_winbmp(image, &size);
    std::string out = jpeg ? std::string(reinterpret_cast<char *>(jpeg), size) : std::string();
    j_free(jpeg);
    return out;
}

TEST(JpegHuffman, EncodingGivesTheLibrarysOptimisedBytesForEveryKindOfPicture) {
    // A fixed seed makes the noise the same on each run. The 33 x 17 picture uses the first 561
    // values of the same list.
    std::mt19937 random(90);
    std::vector<int> noise(600 * 400);
    for (int &n : noise) n = static_cast<int>(random() % 256);
    struct picture {
        const char *what;
        int width, height, colours;
        std::function<int(int, int)> index;
        int pels_per_metre;
    } pictures[] = {
        {"one pixel", 1, 1, 1, [](int, int) { return 0; }, 0},
        {"a light map", 32, 32, 4, [](int x, int y) { return (x * 7 + y * 3 + 11) % 4; }, 0},
        {"one colour, every block at its end at once", 64, 48, 2, [](int, int) { return 1; }, 0},
        {"odd sides, partial blocks", 33, 17, 256, [&](int x, int y) { return noise[y * 33 + x]; }, 2835},
        {"a gradient", 256, 8, 256, [](int x, int) { return x; }, 0},
        {"noise, every symbol", 600, 400, 256, [&](int x, int y) { return noise[y * 600 + x]; }, 0},
        // Noise beside flat squares: the rarest symbols' codes pass 16 bits and are limited.
        {"noise beside flat squares", 768, 768, 256,
         [](int x, int y) {
             // The shift keeps the top 8 bits of a 32-bit product, giving 0 to 255. From x = 240
             // on, 16 x 16 squares of colours 1 and 2 alternate: (240, 0) gives 15 % 2 + 1 = 2 and
             // (256, 0) gives 1. They line up with the 16 x 16 units of the library's default
             // colour sampling, so each such unit is flat.
             return x < 230 ? static_cast<int>((x * 2654435761u ^ y * 40503u) * 2246822519u >> 24) : (x / 16 + y / 16) % 2 + 1;
         },
         0},
    };
    for (const picture &p : pictures) {
        SCOPED_TRACE(p.what);
        unsigned char *image = eight_bit(p.width, p.height, p.colours, p.index);
        ASSERT_NE(image, nullptr);
        put32(image, winbmp_fields::at_x_pels_per_metre, static_cast<std::uint32_t>(p.pels_per_metre));
        put32(image, winbmp_fields::at_y_pels_per_metre, static_cast<std::uint32_t>(p.pels_per_metre));
        // BMP counts pixels per metre and the JPEG header per centimetre: 2835 / 100 is cut to 28.
        const int density = p.pels_per_metre / 100;
        const std::string ours = encoded(image), optimised = library_encoding(image, density, density);
        EXPECT_FALSE(ours.empty());
        // Comparing inside EXPECT_TRUE keeps a failure from printing whole binary files.
        EXPECT_TRUE(ours == optimised) << "byte for byte";
        // Made by the rewrite itself, not by the library's own search that the encoder falls back on.
        const std::string standard = library_encoding(image, density, density, false);
        std::vector<unsigned char> rewritten;
        ASSERT_TRUE(jpeg_with_optimal_huffman_tables(reinterpret_cast<const unsigned char *>(standard.data()),
                                                     standard.size(), rewritten));
        EXPECT_TRUE(std::string(rewritten.begin(), rewritten.end()) == optimised) << "rewritten byte for byte";
        // And a 24-bit picture of the same pixels, read pixel by pixel.
        unsigned char *deep = winbmp_convert_8bit_to_24bit(image);
        ASSERT_NE(deep, nullptr);
        // The density is 0 for each picture here, including the one with 2835 in its 8-bit header:
        // the converted copy is expected to carry none.
        EXPECT_TRUE(encoded(deep) == library_encoding(image, 0, 0));
        j_free(deep);
        j_free(image);
    }
}

TEST(JpegHuffman, AnEightBitPixelBeyondThePaletteStillFailsTheEncoding) {
    // These indices only fill the picture; once the data offset is moved below, the pixels are
    // read from the palette's bytes instead.
    unsigned char *image = eight_bit(8, 8, 256, [](int x, int) { return x % 4; });
    ASSERT_NE(image, nullptr);
    // The header says the palette has four entries: the pixels read where the fifth begins, and
    // the entries' bytes there are indices past the fourth.
    put32(image, winbmp_fields::at_data_offset, winbmp_fields::palette_offset + 4 * 4);
    // The count follows from the moved offset: 4 entries of 4 bytes. The first pixels are now
    // entry 4 in its stored order of blue, green, red and zero: 56, 139, 219, 0. The first three
    // are past index 3.
    ASSERT_EQ(winbmp_get_number_of_colors_in_palette(image), 4);
    unsigned long size = 0;
    EXPECT_EQ(jpeg_encode_winbmp(image, &size), nullptr);
    j_free(image);
}

TEST(JpegHuffman, AFileOutsideWhatIsRewrittenIsRefusedWhole) {
    unsigned char *image = eight_bit(40, 24, 16, [](int x, int y) { return (x + 2 * y) % 16; });
    ASSERT_NE(image, nullptr);
    const std::string good = encoded(image);
    j_free(image);
    ASSERT_GT(good.size(), 100u);
    // The pointer refers to the string's own storage, so the string must outlive its use.
    auto bytes = [](const std::string &s) { return reinterpret_cast<const unsigned char *>(s.data()); };
    std::vector<unsigned char> out;
    ASSERT_TRUE(jpeg_with_optimal_huffman_tables(bytes(good), good.size(), out));
    EXPECT_EQ(std::string(out.begin(), out.end()), good) << "an optimised file stays as it is";

    std::string restarts = good;  // a restart interval before the scan
    const std::size_t sos = restarts.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    // A restart marker segment: FF DD, length 4, interval 1. The explicit size 6 is needed because
    // the text holds zero bytes, where a plain literal would end.
    restarts.insert(sos, std::string("\xFF\xDD\x00\x04\x00\x01", 6));
    std::string progressive = good;
    const std::size_t sof = progressive.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Only the frame marker changes, from baseline to progressive; the scan itself stays as it
    // was.
    progressive[sof + 1] = '\xC2';
    // The first DHT marker's first table, a DC table: a symbol past 15, or codes that fill every
    // length to the all-ones code, which the library's decoder refuses.
    const std::size_t dht = good.find("\xFF\xC4");
    ASSERT_NE(dht, std::string::npos);
    ASSERT_EQ(good[dht + 4], '\x00') << "a DC table first";
    int dc_symbols = 0;
    // After the marker and length (4 bytes) comes the table's class and number, then 16 counts of
    // codes per length, then the symbols. The sum of the counts is the number of symbols, and the
    // first symbol is at dht + 4 + 17.
    for (int l = 1; l <= 16; ++l) dc_symbols += static_cast<unsigned char>(good[dht + 4 + l]);
    ASSERT_GE(dc_symbols, 2);
    ASSERT_LE(dc_symbols, 17);
    std::string wide_dc = good;
    wide_dc[dht + 4 + 17] = 16;
    std::string all_ones = good;
    // One code for each length up to n - 2 and two of length n - 1 keep the total at n, so the
    // segment's length still fits. With n = 4 the codes are 0, 10, 110 and 111, the last all ones.
    // The two checks on dc_symbols are needed because n - 1 must lie between 1 and 16.
    for (int l = 1; l <= 16; ++l)
        all_ones[dht + 4 + l] = static_cast<char>(l < dc_symbols - 1 ? 1 : l == dc_symbols - 1 ? 2 : 0);
    std::string trailing = good + "xx";
    // The last two bytes are the end-of-image marker FF D9.
    std::string no_end = good.substr(0, good.size() - 2);
    struct { const char *what; std::string file; } cases[] = {
        {"empty", ""},
        {"not a JPEG file", "BM not a jpeg at all"},
        {"cut in the headers", good.substr(0, 60)},
        {"cut in the scan", good.substr(0, good.size() - 40)},
        {"no end marker", no_end},
        {"bytes after the end", trailing},
        {"restart markers", restarts},
        {"progressive", progressive},
        {"a DC symbol past 15", wide_dc},
        {"a code of all ones", all_ones},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(jpeg_with_optimal_huffman_tables(bytes(c.file), c.file.size(), out));
    }
}

}  // namespace

namespace {

TEST(JpegHuffman, EachFileIsReadWithItsOwnTables) {
    std::mt19937 random(7);
    unsigned char *light_map = eight_bit(32, 32, 4, [](int x, int y) { return (x * 7 + y * 3 + 5) % 4; });
    unsigned char *noise = eight_bit(33, 17, 256, [&](int, int) { return static_cast<int>(random() % 256); });
    ASSERT_NE(light_map, nullptr);
    ASSERT_NE(noise, nullptr);
    // Files of other tables one after the other, each back where it was before.
    const unsigned char *order[] = {light_map, noise, noise, light_map, light_map, noise};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const bool standard = i % 2 == 0;
        // On odd steps file and expected are the same encoding, so the rewrite must give the file
        // back unchanged; on even steps it must turn the standard tables into the optimised ones.
        const std::string file = library_encoding(order[i], 0, 0, !standard), expected = library_encoding(order[i], 0, 0);
        std::vector<unsigned char> rewritten;
        ASSERT_TRUE(jpeg_with_optimal_huffman_tables(reinterpret_cast<const unsigned char *>(file.data()), file.size(),
                                                     rewritten));
        EXPECT_TRUE(std::string(rewritten.begin(), rewritten.end()) == expected) << "byte for byte";
    }
    j_free(light_map);
    j_free(noise);
}

}  // namespace
