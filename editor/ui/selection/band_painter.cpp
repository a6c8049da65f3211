#include "ui/selection/band_painter.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>

#include <vxplatform/gdi.h>

namespace braxel {

bool paint_band(std::uint32_t window, int left, int top, int right, int bottom, int red, int green, int blue) {
    vxp::picture_view pv;
    if (!vxp::get_window_picture(window, pv) || pv.bits != 16) return false;
    QImage picture(static_cast<uchar *>(pv.pixels), pv.width, pv.height, pv.stride_bytes,
                   QImage::Format_RGB16);
    int l = std::min(left, right), r = std::max(left, right), t = std::min(top, bottom), b = std::max(top, bottom);
    if (r - l < 1 || b - t < 1) return true;  // an empty rectangle draws nothing
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(red, green, blue));
    pen.setWidth(1);
    pen.setStyle(Qt::DashDotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The outline runs through the last pixel inside: right and bottom edges are left out.
    p.drawRect(l, t, r - l - 1, b - t - 1);
    return true;
}

}  // namespace braxel
