#pragma once
// A platform window's last picture as a QImage (a copy), for the picture tests.
#include <QImage>

#include <cstdint>

#include <vxplatform/gdi.h>

namespace braxel::test {

inline QImage picture_of(std::uint32_t window) {
    vxp::picture_view pv;
    if (!vxp::get_window_picture(window, pv) || pv.bits != 16) return {};
    return QImage(static_cast<const uchar *>(pv.pixels), pv.width, pv.height, pv.stride_bytes, QImage::Format_RGB16)
        .copy();
}

}  // namespace braxel::test
