#pragma once
// A mouse press or release given to a widget's top-level window, as the window system gives it:
// the window finds the widget under the point, grabs the mouse for the release and sends the
// context-menu event of a right press, which events sent to the widget itself skip.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace braxel::test {

inline void window_mouse(QWidget *widget, QPoint at, QEvent::Type type, Qt::MouseButton button) {
    QWidget *top = widget->window();
    QWindow *handle = top->windowHandle();
    const QPointF in_window = widget->mapTo(top, at);
    const QPointF global = widget->mapToGlobal(at);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, in_window, in_window, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(handle ? static_cast<QObject *>(handle) : top, &event);
}

// A press and a release at the same point.
inline void window_click(QWidget *widget, QPoint at, Qt::MouseButton button) {
    window_mouse(widget, at, QEvent::MouseButtonPress, button);
    window_mouse(widget, at, QEvent::MouseButtonRelease, button);
}

}  // namespace braxel::test
