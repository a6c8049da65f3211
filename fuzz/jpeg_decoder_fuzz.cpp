// Any bytes as a JPEG file: decoded to an 8-bit BMP or refused through the error manager. The
// library itself carries no coverage marks, so bytes from the fuzzer alone seldom get past its
// first markers; each input is therefore also tried as a patch over a sound seed picture (two bytes
// of offset, one of flags, then the bytes written there), which reaches the decoder's depths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "formats/jpeg/jpeg_convert.h"
#include "vxplatform/messages.h"

#include "seed_patch.h"

namespace {

std::vector<std::uint8_t> seed;

void decode(const std::uint8_t *data, std::size_t size) { j_free(jpeg_decode_to_winbmp(data, size)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    report_switch = 0;
    vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
    if (std::FILE *f = std::fopen(VX_JPEG_SEED, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) seed.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    decode(data, size);
    std::vector<std::uint8_t> patched;
    if (patch_seed(seed, data, size, patched)) decode(patched.data(), patched.size());
    return 0;
}
