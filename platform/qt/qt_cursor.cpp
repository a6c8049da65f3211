/*
 * Answers cursor and screen-size requests through Qt, using one static backend that is registered
 * unless another service is already installed.
 */
#include "vxplatform/qt_cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "vxplatform/cursor.h"

namespace vxp {
namespace {

class qt_cursor : public cursor_service {
public:
    screen_point position() override {
        QPoint p = QCursor::pos();
        return {p.x(), p.y()};
    }
    bool set_position(screen_point to) override {
        // Wayland offers clients no general way to move the pointer, so failure is reported
        // without trying.
        if (QGuiApplication::platformName().startsWith("wayland")) return false;
        QCursor::setPos(to.x, to.y);
        return true;
    }
    std::int32_t screen_height() override {
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        // The pointer may lie on no known screen; the primary one then stands in, and a fixed size
        // if there is none.
        if (!screen) screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().height() : 768;
    }
    std::int32_t screen_width() override {
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen) screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().width() : 1024;
    }
};

}  // namespace

void use_qt_cursor() {
    static qt_cursor backend;
    if (!cursor_service_installed()) set_cursor_service(&backend);
}

}  // namespace vxp
