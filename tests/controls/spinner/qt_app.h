#pragma once
// The one QApplication of a test process (offscreen, as CTest sets it), and mouse events sent
// straight to a widget, so a test scripts positions and buttons exactly.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace twirlex::test {

inline QApplication &qt_app() {
    static int argc = 1;
    static char name[] = "test_twirlex";
    static char *argv[] = {name, nullptr};
    // Never destroyed: the test library's own input device dies with the statics, and an
    // application destroyed after it would free that device twice.
    static QApplication *instance = new QApplication(argc, argv);
    return *instance;
}

inline void send_mouse(QWidget *to, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, to->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

}  // namespace twirlex::test
