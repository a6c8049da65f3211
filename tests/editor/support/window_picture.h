#pragma once
// A platform window's last picture as a QImage (a copy), for the picture tests.
#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <vxplatform/gdi.h>

#include "support/scratch_dir.h"

namespace braxel::test {

inline QImage picture_of(std::uint32_t window) {
    vxp::picture_view pv;
    if (!vxp::get_window_picture(window, pv) || pv.bits != 16) return {};
    return QImage(static_cast<const uchar *>(pv.pixels), pv.width, pv.height, pv.stride_bytes, QImage::Format_RGB16)
        .copy();
}

// Compares the pictures of the four viewports' windows (those listed) with the committed ones of
// a fixture folder (top, front, perspective, right); this run's go to the test output with a prefix.
inline void expect_committed_pictures(const std::array<std::uint32_t, 4> &windows, const std::string &folder,
                                      const std::string &prefix, const std::vector<int> &which = {0, 1, 2, 3}) {
    const char *const names[4] = {"top", "front", "perspective", "right"};
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    for (int i : which) {
        QImage got = picture_of(windows[static_cast<std::size_t>(i)]).convertToFormat(QImage::Format_RGB32);
        std::string out = std::string(TEST_OUTPUT_DIR) + "/" + prefix + names[i] + ".png";
        got.save(QString::fromStdString(out));
        std::string want_file = vxtest::fixture("pictures/" + folder + "/" + names[i] + ".png");
        QImage want(QString::fromStdString(want_file));
        if (want.isNull()) {
            ADD_FAILURE() << "no picture " << want_file << "; this run's is " << out;
            continue;
        }
        EXPECT_EQ(want.convertToFormat(QImage::Format_RGB32), got) << names[i] << ": see " << out;
    }
}

}  // namespace braxel::test
