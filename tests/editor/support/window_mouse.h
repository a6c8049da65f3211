#pragma once
// A mouse press or release given to a widget's top-level window, as the window system gives it:
// the window finds the widget under the point, grabs the mouse for the release and sends the
// context-menu event of a right press, which events sent to the widget itself skip.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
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

// The menu a right click on `item` of `tree` brings up (null when none came up), and its visible
// entry whose object name is `name` (null when it has none).
struct menu_entry {
    QMenu *menu = nullptr;
    QAction *action = nullptr;
};
inline menu_entry tree_menu_entry(QTreeWidget *tree, QTreeWidgetItem *item, const QString &name) {
    window_click(tree->viewport(), tree->visualItemRect(item).center(), Qt::RightButton);
    QCoreApplication::processEvents();
    menu_entry entry;
    entry.menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (entry.menu)
        for (QAction *a : entry.menu->actions())
            if (a->objectName() == name && a->isVisible()) entry.action = a;
    return entry;
}

}  // namespace braxel::test
