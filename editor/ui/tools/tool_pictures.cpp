/*
 * Draws the pictures of the buttons and tabs with QPainter strokes and fills, and hands them out
 * as icons by key. A static table maps each key to a function that draws on the 16 x 16 grid, and
 * tool_picture runs the function it finds once for each pixmap size, under a painter scaled to
 * fit. The helpers above the table draw the shapes that entries share. They work through the
 * painter's current pen and brush, so the order of pen, brush and shape calls inside an entry
 * decides its colours and what covers what.
 */
#include "ui/tools/tool_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace braxel {

namespace {

// Each picture is drawn on a 16 x 16 grid; the icon holds it at 16 and at 32 pixels.
using Drawing = std::function<void(QPainter &)>;

// The shared palette. Several entries add paler shades of their own, such as 170, 195, 240 beside
// kBlue for the fainter half of a pair.
const QColor kInk(40, 40, 40), kBlue(40, 90, 190), kRed(200, 40, 40), kGreen(40, 140, 60), kYellow(240, 200, 40),
    kGrey(150, 150, 150), kPaper(250, 250, 250);

// Also clears the brush, so a fill has to be set after this call, and an open path drawn straight
// after it stays unfilled. The width is in grid units: 1.2 becomes 2.4 pixels in the 32 pixel
// picture.
void pen(QPainter &p, const QColor &c, double width = 1.2) {
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// An arrow head at `tip`, pointing from `from`.
void head(QPainter &p, QPointF from, QPointF tip, double size = 3) {
    QPointF d = tip - from;
    double len = std::hypot(d.x(), d.y());
    // Two equal points give no direction, and the division below would be by zero.
    if (len <= 0) return;
    // u is the unit vector along the shaft and n is u turned a quarter. From (8, 8) to the tip (8,
    // 1), u is (0, -1) and n is (1, 0), so size 3 puts the other two corners at (10.1, 4) and
    // (5.9, 4).
    QPointF u = d / len, n(-u.y(), u.x());
    QPolygonF h({tip, tip - u * size + n * size * 0.7, tip - u * size - n * size * 0.7});
    // The head is filled in the pen's colour. Saving and restoring keeps that brush from filling
    // the caller's next shape.
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(h);
    p.restore();
}

// The shaft runs right up to `to`, and the head is laid over its last `size` units.
void arrow(QPainter &p, QPointF from, QPointF to, double size = 3) {
    p.drawLine(from, to);
    head(p, from, to, size);
}

// A circular arrow around (cx, cy) from `start` degrees through `span` degrees, counter-clockwise.
void turn(QPainter &p, double cx, double cy, double r, double start, double span) {
    QRectF box(cx - r, cy - r, 2 * r, 2 * r);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so 100
    // degrees is passed as 1600.
    p.drawArc(box, static_cast<int>(start * 16), static_cast<int>(span * 16));
    // The head points along the chord from 25 degrees before the end to the end, which is close to
    // the tangent. This holds for a positive span only. The sines below are subtracted because y
    // grows downwards on the painter while the angles run counter-clockwise.
    double end = (start + span) * M_PI / 180, before = (start + span - 25) * M_PI / 180;
    QPointF tip(cx + r * std::cos(end), cy - r * std::sin(end));
    QPointF back(cx + r * std::cos(before), cy - r * std::sin(before));
    head(p, back, tip);
}

// All four shafts start at the centre. With r 7 around (8, 8) the tips lie at 1 and 15, one unit
// inside the grid.
void four_arrows(QPainter &p, double cx, double cy, double r) {
    arrow(p, {cx, cy}, {cx, cy - r});
    arrow(p, {cx, cy}, {cx, cy + r});
    arrow(p, {cx, cy}, {cx - r, cy});
    arrow(p, {cx, cy}, {cx + r, cy});
}

// The rim takes the caller's current pen, so set it first; the handle brings its own thicker ink
// pen. Both parts restore the painter, so the caller's pen and brush are unchanged afterwards.
void magnifier(QPainter &p, double cx, double cy, double r) {
    p.save();
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.restore();
    p.save();
    p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
    // 0.72 is slightly more than the cosine of 45 degrees, so the handle starts just outside the
    // rim. For a lens of radius 4.5 at (6.5, 6.5) it runs from 9.74 to 13.74 in both x and y.
    double k = r * 0.72;
    p.drawLine(QPointF(cx + k, cy + k), QPointF(cx + k + 4, cy + k + 4));
    p.restore();
}

// A small film camera: body and lens.
void camera(QPainter &p, double x, double y) {
    // Takes up 10 x 5 units from (x, y), outlined in the caller's pen: a body 7 wide, then a
    // triangle whose point touches the middle of the body's right side.
    p.save();
    p.setBrush(kGrey);
    p.drawRect(QRectF(x, y, 7, 5));
    p.drawPolygon(QPolygonF({QPointF(x + 7, y + 2.5), QPointF(x + 10, y), QPointF(x + 10, y + 5)}));
    p.restore();
}

void corners(QPainter &p, QRectF r, double l = 3) {
    for (QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        // The signs turn both strokes inwards from whichever corner this is. For a square from 1.5
        // to 14.5, the top right corner gets sx -1 and sy 1, so its strokes end at (11.5, 1.5) and
        // (14.5, 4.5).
        double sx = c.x() == r.left() ? 1 : -1, sy = c.y() == r.top() ? 1 : -1;
        p.drawLine(c, c + QPointF(sx * l, 0));
        p.drawLine(c, c + QPointF(0, sy * l));
    }
}

void grid(QPainter &p, QRectF r, int cells) {
    // Draws one line more than there are cells, so both outer edges are included: 4 cells over 1.5
    // to 14.5 give lines at 1.5, 4.75, 8, 11.25 and 14.5. cells must be at least 1, since it is
    // the divisor.
    for (int i = 0; i <= cells; ++i) {
        double x = r.left() + r.width() * i / cells, y = r.top() + r.height() * i / cells;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

// The front face is the square at the lower left and the back is shifted by d to the right and up,
// so the whole takes s + d units each way. Nine edges are drawn; the three that a solid cube would
// hide are left out.
void cube(QPainter &p, double x, double y, double s, double d) {
    p.drawRect(QRectF(x, y + d, s, s));
    p.drawPolyline(QPolygonF({QPointF(x, y + d), QPointF(x + d, y), QPointF(x + s + d, y), QPointF(x + s + d, y + s),
                              QPointF(x + s, y + s + d)}));
    p.drawLine(QPointF(x + s, y + d), QPointF(x + s + d, y));
}

void mirror(QPainter &p) {
    p.save();
    p.setPen(QPen(kGrey, 1, Qt::DashLine));
    p.drawLine(QPointF(8, 1), QPointF(8, 15));
    p.restore();
    pen(p, kInk);
    p.setBrush(kBlue);
    // The two triangles are reflections about the line x = 8, each x becoming 16 - x: 6 pairs with
    // 10 and 1.5 with 14.5. A change to one needs the same change to the other.
    p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(6, 13), QPointF(1.5, 13)}));
    p.setBrush(QColor(170, 195, 240));
    p.drawPolygon(QPolygonF({QPointF(10, 3), QPointF(10, 13), QPointF(14.5, 13)}));
}

// The main toolbar's Zoom Extents and the texture map editor's Zoom Extent do the same thing.
void zoom_extent(QPainter &p) {
    pen(p, kBlue, 1.2);
    corners(p, QRectF(1.5, 1.5, 13, 13));
    // The blue pen has to be replaced here, because the magnifier's rim is drawn with whatever pen
    // is current.
    pen(p, kInk);
    magnifier(p, 7, 7, 3.2);
}

// The table is built on the first call and lives until the program ends, so references and
// iterators into it stay valid. Keys match exactly, including case and spaces, and a key listed
// twice would keep only one of its drawings.
const std::map<std::string, Drawing> &drawings() {
    static const std::map<std::string, Drawing> all = {
        // Files.
        {"New", [](QPainter &p) {
             pen(p, kInk);
             p.setBrush(kPaper);
             p.drawPolygon(QPolygonF({QPointF(3, 1), QPointF(10, 1), QPointF(13, 4), QPointF(13, 15), QPointF(3, 15)}));
             p.drawPolyline(QPolygonF({QPointF(10, 1), QPointF(10, 4), QPointF(13, 4)}));
         }},
        {"Open", [](QPainter &p) {
             pen(p, kInk);
             p.setBrush(kYellow);
             p.drawPolygon(QPolygonF({QPointF(1, 4), QPointF(5, 4), QPointF(6.5, 5.5), QPointF(13, 5.5), QPointF(13, 13),
                                      QPointF(1, 13)}));
             p.setBrush(QColor(250, 225, 120));
             // The front flap comes after the back, so it covers the back's lower part. Both share
             // the bottom edge from x 1 to 13.
             p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(15, 8), QPointF(13, 13), QPointF(1, 13)}));
         }},
        {"Save", [](QPainter &p) {
             pen(p, kInk);
             p.setBrush(kBlue);
             p.drawRect(QRectF(2, 2, 12, 12));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 2, 7, 4.5));
             p.setBrush(kGrey);
             p.drawRect(QRectF(4.5, 9, 7, 5));
         }},
        {"Selection List", [](QPainter &p) {
             pen(p, kInk);
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             for (int i = 0; i < 3; ++i) {
                 // The rows lie at y 4.5, 8 and 11.5. Only the middle one gets a blue box, as the
                 // chosen entry.
                 double y = 4.5 + 3.5 * i;
                 p.setBrush(i == 1 ? kBlue : kPaper);
                 p.drawRect(QRectF(3.5, y - 1, 2, 2));
                 p.drawLine(QPointF(7, y), QPointF(12.5, y));
             }
         }},
        // Placement.
        {"Select", [](QPainter &p) {
             // The dashed frame is drawn first, so that the filled pointer covers its corner.
             p.save();
             p.setPen(QPen(kGrey, 1, Qt::DashLine));
             p.drawRect(QRectF(5.5, 5.5, 9, 9));
             p.restore();
             pen(p, kInk, 1);
             p.setBrush(kPaper);
             p.drawPolygon(QPolygonF({QPointF(2, 1), QPointF(2, 12), QPointF(4.8, 9.4), QPointF(7, 13.5),
                                      QPointF(8.6, 12.7), QPointF(6.5, 8.6), QPointF(10, 8.3)}));
         }},
        {"Move", [](QPainter &p) {
             pen(p, kBlue, 1.4);
             four_arrows(p, 8, 8, 7);
         }},
        {"Rotate", [](QPainter &p) {
             pen(p, kBlue, 1.6);
             // The arc ends at 370 degrees, the same as 10, which puts the tip near (13.4, 7.0)
             // with the head pointing up.
             turn(p, 8, 8, 5.5, 100, 270);
         }},
        {"Scale", [](QPainter &p) {
             pen(p, kInk);
             p.drawRect(QRectF(1.5, 6.5, 8, 8));
             p.setPen(QPen(kGrey, 1, Qt::DashLine));
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             pen(p, kBlue, 1.4);
             arrow(p, {7, 9}, {13.5, 2.5});
         }},
        {"Pan", [](QPainter &p) {
             pen(p, kInk);
             p.setBrush(QColor(250, 220, 190));
             // An open hand: the palm and four fingers.
             QPainterPath hand;
             hand.addRoundedRect(QRectF(4, 7, 8, 7), 2, 2);
             p.drawPath(hand);
             // The two outer fingers start 2 units lower than the inner ones, at y 4 instead of 2.
             // All are 6 long, so each reaches past the palm's top edge at y 7 and leaves no gap.
             for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(4 + 2 * i, 2 + (i == 0 || i == 3 ? 2 : 0), 2, 6), 1, 1);
             p.drawRoundedRect(QRectF(1.5, 7.5, 3, 2), 1, 1);
         }},
        {"Revolve", [](QPainter &p) {
             pen(p, kGreen);
             p.setBrush(kGreen);
             p.drawEllipse(QPointF(8, 8), 2, 2);
             pen(p, kBlue, 1.4);
             // The arc runs from 200 to 500 degrees and so leaves a gap from 140 to 200 on the
             // left. turn() computes points on a circle only, so on this ellipse the head's points
             // are given directly.
             p.drawArc(QRectF(1.5, 4, 13, 8), 200 * 16, 300 * 16);
             head(p, {11, 4.6}, {14.4, 7});
         }},
        {"Zoom Camera", [](QPainter &p) {
             pen(p, kInk);
             magnifier(p, 6.5, 6.5, 4.5);
             // The plus is centred on the lens and has to follow it, because the lens is filled
             // and would cover it.
             pen(p, kBlue, 1.4);
             p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
             p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
         }},
        {"Move Camera", [](QPainter &p) {
             pen(p, kInk);
             camera(p, 1, 9);
             pen(p, kBlue, 1.4);
             arrow(p, {7, 6}, {14, 6});
             arrow(p, {10.5, 9}, {10.5, 1.5});
         }},
        {"Roll Camera", [](QPainter &p) {
             pen(p, kInk);
             camera(p, 3, 6);
             pen(p, kBlue, 1.4);
             // The arcs run from 30 to 150 and from 210 to 330 degrees, leaving 60 degrees free on
             // either side. Both heads point counter-clockwise, so the pair reads as one rotation.
             turn(p, 8, 8, 6.5, 30, 120);
             turn(p, 8, 8, 6.5, 210, 120);
         }},
        {"Align", [](QPainter &p) {
             pen(p, kRed, 1.2);
             p.drawLine(QPointF(2, 1), QPointF(2, 15));
             pen(p, kInk);
             p.setBrush(kBlue);
             // Both bars start at x 2.5, against the red line, and differ only at their right
             // ends, 13.5 and 9.5.
             p.drawRect(QRectF(2.5, 3, 11, 4));
             p.setBrush(QColor(170, 195, 240));
             p.drawRect(QRectF(2.5, 9, 7, 4));
         }},
        {"Atmosphere", [](QPainter &p) {
             pen(p, kGrey, 1.6);
             // Three waves at y 4, 8 and 12. The paths are open, and drawPath would fill them if a
             // brush were set; pen() has just cleared it.
             for (int row = 0; row < 3; ++row) {
                 QPainterPath wave;
                 double y = 4 + 4 * row;
                 wave.moveTo(1.5, y);
                 wave.cubicTo(4, y - 2.5, 6, y + 2.5, 8.5, y);
                 wave.cubicTo(11, y - 2.5, 13, y + 2.5, 14.5, y);
                 p.drawPath(wave);
             }
         }},
        // Deform.
        {"Duplicate", [](QPainter &p) {
             pen(p, kInk);
             p.setBrush(QColor(170, 195, 240));
             p.drawRect(QRectF(1.5, 1.5, 8, 8));
             p.setBrush(kBlue);
             p.drawRect(QRectF(6.5, 6.5, 8, 8));
         }},
        {"Mirror", [](QPainter &p) { mirror(p); }},
        {"Displace", [](QPainter &p) {
             pen(p, kInk);
             QPainterPath bump;
             bump.moveTo(1, 13);
             bump.lineTo(4, 13);
             bump.cubicTo(6, 13, 6, 3, 8, 3);
             bump.cubicTo(10, 3, 10, 13, 12, 13);
             bump.lineTo(15, 13);
             // The path is left open along the bottom. The fill closes it by itself from (15, 13)
             // back to (1, 13), but no outline is drawn there.
             p.setBrush(QColor(170, 195, 240));
             p.drawPath(bump);
             pen(p, kRed, 1.2);
             arrow(p, {8, 13}, {8, 6}, 2.5);
         }},
        {"Bend", [](QPainter &p) {
             QPainterPath bar;
             bar.moveTo(2, 14);
             bar.cubicTo(2, 6, 6, 2, 14, 2);
             // One path is stroked twice: 4.5 wide in ink, then 2.5 wide in blue, which leaves a
             // rim of 1 unit on each side. Flat caps end both strokes at the same place, so the
             // ends of the bar have no rim.
             p.setPen(QPen(kInk, 4.5, Qt::SolidLine, Qt::FlatCap));
             p.drawPath(bar);
             p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::FlatCap));
             p.drawPath(bar);
         }},
        // Grid.
        {"Grid", [](QPainter &p) {
             pen(p, kGrey, 1);
             grid(p, QRectF(1.5, 1.5, 13, 13), 4);
         }},
        {"Grid Snap", [](QPainter &p) {
             pen(p, kGrey, 1);
             grid(p, QRectF(1.5, 1.5, 13, 13), 4);
             pen(p, kRed, 1);
             p.setBrush(kRed);
             // (8, 8) is the grid's middle crossing, so the dot sits exactly on an intersection.
             p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
         }},
        // Viewport.
        {"Zoom Extents", zoom_extent},
        {"Zoom Extents All", [](QPainter &p) {
             pen(p, kGrey, 1);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
             p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
             pen(p, kBlue, 1);
             // Each pane gets a square of 3.5 units with strokes of 1.5, so a gap of 0.5 remains
             // between the strokes on every side and they still read as corners.
             for (QPointF at : {QPointF(3, 3), QPointF(9.5, 3), QPointF(3, 9.5), QPointF(9.5, 9.5)})
                 corners(p, QRectF(at, QSizeF(3.5, 3.5)), 1.5);
         }},
        {"Min/Max Toggle", [](QPainter &p) {
             pen(p, kInk);
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setBrush(kBlue);
             p.drawRect(QRectF(1.5, 1.5, 13, 3));
             // Without this the inner window would be filled with the title bar's blue.
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(4.5, 7.5, 7, 5));
         }},
        {"Center Obj In View", [](QPainter &p) {
             pen(p, kGrey, 1);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             pen(p, kInk, 1);
             p.drawLine(QPointF(8, 3), QPointF(8, 13));
             p.drawLine(QPointF(3, 8), QPointF(13, 8));
             p.setBrush(kRed);
             p.drawEllipse(QPointF(8, 8), 2, 2);
         }},
        // Misc.
        {"Wireframe", [](QPainter &p) {
             pen(p, kBlue, 1);
             cube(p, 1.5, 1.5, 9, 4);
         }},
        {"3D Card Toggle", [](QPainter &p) {
             pen(p, kInk);
             p.setBrush(kGreen);
             p.drawRect(QRectF(1.5, 3.5, 13, 8));
             p.setBrush(kInk);
             p.drawRect(QRectF(5, 5.5, 5, 4));
             pen(p, kYellow, 1.2);
             for (int i = 0; i < 5; ++i) p.drawLine(QPointF(3 + 2.2 * i, 11.5), QPointF(3 + 2.2 * i, 14));
         }},
        {"Projection", [](QPainter &p) {
             pen(p, kInk, 1);
             p.setBrush(QColor(170, 195, 240));
             p.drawPolygon(QPolygonF({QPointF(1.5, 8), QPointF(14.5, 2), QPointF(14.5, 14)}));
             p.setBrush(kInk);
             // Drawn last, so the dot covers the triangle's point at (1.5, 8) and the beam seems
             // to come out of it.
             p.drawEllipse(QPointF(2, 8), 1.5, 1.5);
         }},
        // The texture map editor.
        {"Zoom", [](QPainter &p) {
             pen(p, kInk);
             magnifier(p, 6.5, 6.5, 4.5);
         }},
        {"Zoom Extent", zoom_extent},
        {"Texture On/Off", [](QPainter &p) {
             pen(p, kInk, 1);
             // i + j is odd on every second cell, which gives the checkerboard. Sixteen cells of 3
             // units fill 2 to 14 exactly.
             for (int i = 0; i < 4; ++i)
                 for (int j = 0; j < 4; ++j) p.fillRect(QRectF(2 + 3 * i, 2 + 3 * j, 3, 3), (i + j) % 2 ? kPaper : kBlue);
             // The frame follows the cells, since they would cover the inner half of its line.
             p.drawRect(QRectF(2, 2, 12, 12));
         }},
        {"Selected Only", [](QPainter &p) {
             pen(p, kInk, 1);
             QPolygonF shape({QPointF(2, 13), QPointF(8, 2), QPointF(14, 11)});
             p.drawPolygon(shape);
             p.setPen(QPen(kRed, 1));
             // Set only after the polygon is drawn, so the shape stays hollow and just the corner
             // handles are filled.
             p.setBrush(kPaper);
             // The handles are centred on the polygon's own points, so moving a point moves its
             // handle too.
             for (QPointF c : shape) p.drawRect(QRectF(c.x() - 1.5, c.y() - 1.5, 3, 3));
         }},
        // The workspace's tabs.
        {"Groups", [](QPainter &p) {
             pen(p, kInk, 1);
             // The lines come first, so that the yellow box, whose lower edge is at y 5.5, covers
             // the top end of the trunk at y 5.
             p.drawLine(QPointF(3.5, 5), QPointF(3.5, 13));
             p.drawLine(QPointF(3.5, 9), QPointF(7, 9));
             p.drawLine(QPointF(3.5, 13), QPointF(7, 13));
             p.setBrush(kYellow);
             p.drawRect(QRectF(1.5, 1.5, 5, 4));
             p.setBrush(kBlue);
             p.drawRect(QRectF(7.5, 7.5, 4, 3));
             p.drawRect(QRectF(7.5, 11.5, 4, 3));
         }},
        {"Edit Group", [](QPainter &p) {
             pen(p, kBlue, 1);
             cube(p, 1.5, 5.5, 7, 3);
             p.setPen(QPen(kInk, 1));
             p.setBrush(kYellow);
             p.drawPolygon(QPolygonF({QPointF(8, 10), QPointF(14, 2.5), QPointF(15.5, 4), QPointF(9.5, 11.5),
                                      QPointF(7.5, 12)}));
         }},
        {"Cameras Tracks Backgrounds", [](QPainter &p) {
             pen(p, kInk);
             camera(p, 2, 2);
             p.setPen(QPen(kGreen, 1.2, Qt::DashLine));
             // The upper half of the ellipse, from (14, 10.5) over the top at y 6 to (2, 10.5).
             // The square drawn next covers its right end.
             p.drawArc(QRectF(2, 6, 12, 9), 0, 180 * 16);
             pen(p, kInk, 1);
             p.setBrush(QColor(170, 210, 250));
             p.drawRect(QRectF(9.5, 9.5, 5, 5));
         }},
        {"Textures", [](QPainter &p) {
             for (int i = 0; i < 4; ++i)
                 for (int j = 0; j < 4; ++j)
                     p.fillRect(QRectF(2 + 3 * i, 2 + 3 * j, 3, 3), (i + j) % 2 ? QColor(200, 120, 60) : QColor(240, 200, 150));
             pen(p, kInk, 1);
             p.drawRect(QRectF(2, 2, 12, 12));
         }},
        {"Model Gallery", [](QPainter &p) {
             pen(p, kInk, 1);
             p.setBrush(kBlue);
             p.drawRect(QRectF(1.5, 1.5, 5, 5));
             p.setBrush(kGreen);
             p.drawEllipse(QRectF(9.5, 1.5, 5, 5));
             p.setBrush(kRed);
             p.drawPolygon(QPolygonF({QPointF(4, 9.5), QPointF(6.5, 14.5), QPointF(1.5, 14.5)}));
             p.setBrush(kYellow);
             p.drawRect(QRectF(9.5, 9.5, 5, 5));
         }},
        {"Lights", [](QPainter &p) {
             pen(p, kInk, 1);
             p.setBrush(kYellow);
             p.drawEllipse(QRectF(4, 1.5, 8, 8));
             p.setBrush(kGrey);
             p.drawRect(QRectF(6, 10, 4, 3.5));
             // pen() drops the grey fill as well. The rays lie at y 5.5, level with the bulb's
             // centre.
             pen(p, QColor(230, 170, 20), 1);
             p.drawLine(QPointF(1, 5.5), QPointF(2.5, 5.5));
             p.drawLine(QPointF(13.5, 5.5), QPointF(15, 5.5));
         }},
    };
    return all;
}

}  // namespace

// Asks the same table as tool_picture, so it is true exactly for the keys that get a drawn icon.
bool has_tool_picture(const std::string &key) { return drawings().count(key) != 0; }

// Builds a new icon on every call and caches nothing, so a caller that needs one often should keep
// it. QPixmap needs the GUI application object to exist first.
QIcon tool_picture(const std::string &key) {
    auto it = drawings().find(key);
    if (it == drawings().end()) return {};
    QIcon icon;
    for (int side : {16, 32}) {
        QPixmap pm(side, side);
        // A new pixmap's contents are undefined, and the drawings cover only part of the grid.
        pm.fill(Qt::transparent);
        // Each size gets a fresh painter, so pens and brushes left set by the first run cannot
        // reach the second.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        // The factor is 1 or 2, so (8, 8) lands on (16, 16) in the larger pixmap. The shapes are
        // drawn again at that size, not enlarged from the small picture.
        p.scale(side / 16.0, side / 16.0);
        it->second(p);
        // Ended by hand because the painter's destructor would run only after addPixmap, and the
        // pixmap must be finished when the icon takes it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace braxel
