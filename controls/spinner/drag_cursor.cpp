// The drag pointer: a 32 x 32 monochrome vertical double arrow, white with a black outline.
#include <QBitmap>
#include <QCursor>
#include <QImage>

#include <cstdlib>

#include "spinner/spinner.h"

namespace twirlex {
namespace {

constexpr int kSize = 32;
constexpr int kHotX = 14, kHotY = 10;

// The arrow's shape around x = 14: heads with tips at y 1 and y 30, a shaft 3 pixels wide.
bool inside(int x, int y) {
    int dx = std::abs(x - kHotX);
    if (y >= 1 && y <= 8) return dx <= y - 1;         // upper head, widening to 7
    if (y >= 23 && y <= 30) return dx <= 30 - y;      // lower head
    if (y > 8 && y < 23) return dx <= 1;              // shaft
    return false;
}

}  // namespace

QCursor Spinner::drag_cursor() {
    static const QCursor cursor = [] {
        QImage colour(kSize, kSize, QImage::Format_Mono), mask(kSize, kSize, QImage::Format_Mono);
        // Index 1 is black: the set bit of a bitmap (for the mask: opaque).
        const QList<QRgb> table{qRgb(255, 255, 255), qRgb(0, 0, 0)};
        colour.setColorTable(table);
        mask.setColorTable(table);
        colour.fill(0);
        mask.fill(0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // The outline: one pixel around the shape, black; the shape itself white.
                bool in = inside(x, y);
                bool edge = !in && (inside(x - 1, y) || inside(x + 1, y) || inside(x, y - 1) || inside(x, y + 1));
                if (in || edge) mask.setPixel(x, y, 1);
                if (edge) colour.setPixel(x, y, 1);
            }
        return QCursor(QBitmap::fromImage(colour), QBitmap::fromImage(mask), kHotX, kHotY);
    }();
    return cursor;
}

}  // namespace twirlex
