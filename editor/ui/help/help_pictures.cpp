/*
 * Draws one shared scene, scaled to the wished size, and returns it as a pixmap. The splash
 * version then writes the title, the version and the link text over it, so the scene has to be
 * painted first.
 */
#include "ui/help/help_pictures.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace braxel {
namespace {

// A floor of lines running to a vanishing point, and a wire-frame cube standing on it.
void draw_scene(QPainter &p, QRectF area) {
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, QColor(18, 24, 58));
    sky.setColorAt(0.6, QColor(70, 60, 120));
    sky.setColorAt(1.0, QColor(200, 120, 90));
    p.fillRect(area, sky);
    double horizon = area.top() + area.height() * 0.62;
    QPointF vanish(area.center().x(), horizon);
    p.setPen(QPen(QColor(120, 200, 220, 160), 1));
    // The lines end an eighth of the width apart on the bottom edge, up to one and a half widths
    // from the centre. Those beyond the picture are cut off by it and fill the floor's outer
    // corners.
    for (int i = -12; i <= 12; ++i)
        p.drawLine(vanish, QPointF(area.center().x() + i * area.width() / 8.0, area.bottom()));
    for (int k = 1; k <= 6; ++k) {
        // Squaring k widens the gaps towards the viewer: on a floor 36 pixels deep the lines lie
        // 1, 4, 9, 16, 25 and 36 pixels below the horizon.
        double y = horizon + (area.bottom() - horizon) * (k * k) / 36.0;
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    double s = area.height() * 0.22;
    QPointF base(area.left() + area.width() * 0.72, horizon + s * 0.35);
    QPointF off(s * 0.45, -s * 0.3);
    QPolygonF front({base, base + QPointF(s, 0), base + QPointF(s, -s), base + QPointF(0, -s)});
    QPolygonF back = front.translated(off);
    // No brush is set, so both squares stay outlines and the back one, drawn later, does not cover
    // the front.
    p.setPen(QPen(QColor(255, 220, 120), 2));
    p.drawPolygon(front);
    p.drawPolygon(back);
    for (int i = 0; i < 4; ++i) p.drawLine(front[i], back[i]);
}

}  // namespace

QPixmap splash_picture(QSize size, QRect link, const QString &link_text) {
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    draw_scene(p, QRectF(QPointF(0, 0), QSizeF(size)));
    QFont title = p.font();
    title.setPixelSize(size.height() / 6);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, size.height() / 8, size.width(), size.height() / 4), Qt::AlignHCenter | Qt::AlignVCenter,
               "Braxel");
    QFont small = p.font();
    small.setPixelSize(qMax(9, size.height() / 28));
    small.setBold(false);
    p.setFont(small);
    p.drawText(QRect(0, size.height() * 3 / 8, size.width(), size.height() / 10), Qt::AlignHCenter,
               "version 2.0 s");
    // The link's target fits its place.
    small.setUnderline(true);
    // Goes down a pixel at a time, measured with the underline set, and ends at 6 pixels even if
    // the text is still wider than the link.
    while (small.pixelSize() > 6 && QFontMetrics(small).horizontalAdvance(link_text) > link.width())
        small.setPixelSize(small.pixelSize() - 1);
    p.setFont(small);
    p.setPen(QColor(170, 210, 255));
    p.drawText(link, Qt::AlignCenter, link_text);
    return picture;
}

QPixmap about_picture(QSize size) {
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    draw_scene(p, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}

}  // namespace braxel
