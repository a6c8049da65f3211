// Any bytes as a JPEG file to write again with its own optimal Huffman tables: refused, or written
// so that the library decodes the same picture from both files, and so that writing the result again
// changes nothing. As for the decoder, each input is also tried as a patch over a seed picture as
// the engine writes one (two bytes of offset, one of flags, then the bytes written there).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "formats/bmp/winbmp.h"
#include "formats/jpeg/jpeg_convert.h"
#include "formats/jpeg/jpeg_huffman.h"
#include "vxplatform/messages.h"

#include "seed_patch.h"

namespace {

std::vector<std::uint8_t> seed;

// The pixels the library decodes, as an 8-bit BMP's bytes; empty when it refuses the file.
std::vector<unsigned char> decoded(const unsigned char *data, std::size_t size) {
    unsigned char *image = jpeg_decode_to_winbmp(data, size);
    if (!image) return {};
    std::vector<unsigned char> bytes(image, image + winbmp_get_file_size(image));
    j_free(image);
    return bytes;
}

void rewrite(const std::uint8_t *data, std::size_t size) {
    std::vector<unsigned char> once, twice;
    if (!jpeg_with_optimal_huffman_tables(data, size, once)) return;
    if (!jpeg_with_optimal_huffman_tables(once.data(), once.size(), twice) || twice != once) std::abort();
    if (decoded(data, size) != decoded(once.data(), once.size())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    report_switch = 0;
    vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
    // A light map's picture, written as the engine writes one before its tables are made.
    unsigned char *image = winbmp_init_bitmap(32, 24, 24);
    if (!image) return 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) winbmp_set_pixel(image, x, y, (x * 7 + y * 3) % 256, x * 8, y * 10);
    unsigned long length = 0;
    unsigned char *jpeg = jpeg_encode_winbmp(image, &length);
    if (jpeg) seed.assign(jpeg, jpeg + length);
    j_free(jpeg);
    j_free(image);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    rewrite(data, size);
    std::vector<std::uint8_t> patched;
    if (patch_seed(seed, data, size, patched)) rewrite(patched.data(), patched.size());
    return 0;
}
