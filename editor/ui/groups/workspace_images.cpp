/*
 * Paints the tree nodes' small pictures with QPainter and hands them out as icons by key. A
 * request to workspace_image is checked against the key list, then looked up in a cache; a key
 * asked for the first time is rendered by draw_workspace_image, where draw picks the shape. The
 * key list and the cache are function-local statics, filled on use and kept until the program
 * ends. Icons are built from QPixmap, so they can be asked for once the QGuiApplication exists,
 * and from the GUI thread.
 */
#include "ui/groups/workspace_images.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>

namespace braxel {

namespace {

// The shapes below use literal coordinates inside this square, so changing the size alone would
// not scale them.
constexpr int kSize = 16;

const QColor kInk(40, 40, 40), kGrey(150, 150, 150), kPaleGrey(205, 205, 205);

void folder(QPainter &p, bool open) {
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 2, 5, 2);
    if (open) {
        p.setBrush(QColor(250, 225, 130));
        QPolygon flap({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)});
        p.drawPolygon(flap);
    }
}

// Three faces give the depth: the front in `face`, the top lighter, the right side darker. When
// dashed, `face` is never read, which is why the caller can pass an invalid QColor() for the
// invisible group.
void cube(QPainter &p, const QColor &face, bool dashed) {
    QPen pen(dashed ? kGrey : kInk, 1);
    if (dashed) pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(dashed ? QColor(Qt::transparent) : face);
    p.drawRect(2, 5, 8, 8);
    p.setBrush(dashed ? QColor(Qt::transparent) : face.lighter(130));
    p.drawPolygon(QPolygon({QPoint(2, 5), QPoint(5, 2), QPoint(13, 2), QPoint(10, 5)}));
    p.setBrush(dashed ? QColor(Qt::transparent) : face.darker(130));
    p.drawPolygon(QPolygon({QPoint(10, 5), QPoint(13, 2), QPoint(13, 10), QPoint(10, 13)}));
}

void triangle(QPainter &p, bool hidden) {
    QPen pen(hidden ? kGrey : kInk, 1);
    if (hidden) pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(hidden ? QColor(Qt::transparent) : QColor(90, 170, 90));
    p.drawPolygon(QPolygon({QPoint(2, 13), QPoint(8, 2), QPoint(14, 13)}));
}

void camera(QPainter &p, bool hidden) {
    QColor body = hidden ? kPaleGrey : QColor(70, 70, 90);
    p.setPen(QPen(hidden ? kGrey : kInk, 1));
    p.setBrush(body);
    p.drawRect(1, 5, 9, 7);
    p.drawPolygon(QPolygon({QPoint(10, 7), QPoint(14, 5), QPoint(14, 12), QPoint(10, 10)}));
    p.setBrush(hidden ? QColor(Qt::white) : QColor(120, 180, 240));
    p.drawEllipse(3, 7, 3, 3);
}

void bulb(QPainter &p, bool hidden) {
    p.setPen(QPen(hidden ? kGrey : QColor(150, 120, 0), 1));
    p.setBrush(hidden ? kPaleGrey : QColor(255, 230, 60));
    p.drawEllipse(3, 1, 10, 10);
    p.setBrush(hidden ? kGrey : QColor(120, 120, 120));
    p.drawRect(6, 11, 4, 3);
}

// Keys are compared exactly, case and spaces included. One that matches no branch falls through to
// the plain frame at the end, so a key newly added to the list has a picture at once.
void draw(QPainter &p, const std::string &key) {
    if (key == "Folder") return folder(p, false);
    if (key == "FolderOpen") return folder(p, true);
    if (key == "Texture") {
        // Four by four tiles of 3 pixels cover pixels 2 to 13. The parity of x + y alternates the
        // colours: tile (0, 0) is pale, (1, 0) red, (1, 1) pale again.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                p.fillRect(2 + x * 3, 2 + y * 3, 3, 3, (x + y) % 2 ? QColor(180, 60, 60) : QColor(240, 220, 200));
        p.setPen(kInk);
        p.setBrush(Qt::NoBrush);
        p.drawRect(2, 2, 12, 12);
        return;
    }
    if (key == "Group") return cube(p, QColor(70, 120, 210), false);
    if (key == "Group Invisible") return cube(p, QColor(), true);
    if (key == "Pol") return triangle(p, false);
    if (key == "Pol Invisible") return triangle(p, true);
    if (key == "Cam") return camera(p, false);
    if (key == "Cam Invisible") return camera(p, true);
    if (key == "Background") {
        // Sky fills rows 2 to 8 and ground rows 9 to 13, so the two meet without a gap; the
        // outline comes last to stay on top.
        p.fillRect(1, 2, 14, 7, QColor(140, 190, 240));
        p.fillRect(1, 9, 14, 5, QColor(100, 160, 80));
        p.setPen(kInk);
        p.setBrush(Qt::NoBrush);
        p.drawRect(1, 2, 14, 12);
        return;
    }
    if (key == "Track") {
        QPainterPath path(QPointF(1, 13));
        path.cubicTo(QPointF(4, 1), QPointF(11, 15), QPointF(15, 3));
        p.setPen(QPen(QColor(200, 80, 20), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        return;
    }
    if (key == "Gallery") {
        p.setPen(kInk);
        p.setBrush(QColor(230, 230, 240));
        p.drawRect(1, 4, 8, 8);
        p.setBrush(QColor(200, 210, 240));
        p.drawRect(6, 2, 8, 8);
        return;
    }
    if (key == "Light") return bulb(p, false);
    if (key == "Light Invisible") return bulb(p, true);
    // The list's further entries: a numbered frame.
    p.setPen(kGrey);
    p.setBrush(Qt::NoBrush);
    p.drawRect(1, 1, 13, 13);
}

}  // namespace

const std::vector<std::string> &workspace_image_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k{"Folder", "Texture", "FolderOpen", "Group", "Group Invisible", "Pol", "Pol Invisible",
                                   "Cam", "Cam Invisible", "Background", "Track", "Gallery", "Light", "Light Invisible"};
        // Fourteen names stand above, so this adds Image15 to Image25 and the list ends at 25
        // keys. A name added above takes the place of the first numbered one.
        for (int i = static_cast<int>(k.size()) + 1; i <= 25; ++i) k.push_back("Image" + std::to_string(i));
        return k;
    }();
    return keys;
}

// The key is not checked here: an unknown one yields the grey frame, where workspace_image yields
// an empty icon.
QImage draw_workspace_image(const std::string &key) {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; the fill also leaves the ground around the shape
    // transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    draw(p, key);
    return image;
}

QIcon workspace_image(const std::string &key) {
    static std::map<std::string, QIcon> made;
    const auto &keys = workspace_image_keys();
    // Turned away before the cache, so unknown keys neither grow the map nor receive the fallback
    // frame.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) return {};
    auto found = made.find(key);
    if (found != made.end()) return found->second;
    QIcon icon(QPixmap::fromImage(draw_workspace_image(key)));
    made[key] = icon;
    return icon;
}

}  // namespace braxel
