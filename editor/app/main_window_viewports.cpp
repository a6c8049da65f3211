// The main window's viewport side: the viewport panel, menu enabling, and the
// application-wide filter that feeds the key table and queues the wheel for a focused viewport.
#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include <vxplatform/keys.h>

#include "app/main_window.h"
#include "locale/locale_resources.h"
#include "ui/viewports/virtual_keys.h"
#include "viewports/viewports.h"

namespace braxel {

void MainWindow::build_viewports() {
    picture2_->setMinimumHeight(twips_to_pixels(kMinPanelHeightTwips));
    viewportPanel_ = std::make_unique<ViewportPanel>(picture2_, menu("mnuWinView"),
                                                     [this]() -> Viewports * { return form_ ? form_->part<Viewports>() : nullptr; });
    picture2_->installEventFilter(this);
    qApp->installEventFilter(this);
}

ViewportsView *MainWindow::viewports_view() { return viewportPanel_.get(); }
WorkspaceTabsView *MainWindow::workspace_tabs_view() { return workspaceWidgets_.get(); }
SelectionView *MainWindow::selection_view() { return workspaceWidgets_.get(); }
GroupsView *MainWindow::groups_view() { return groupsWidgets_.get(); }
CamerasView *MainWindow::cameras_view() { return camerasWidgets_.get(); }

void MainWindow::set_item_enabled(const std::string &name, bool enabled) {
    if (QAction *a = action(name)) a->setEnabled(enabled);
    else if (QMenu *m = menu(name)) m->menuAction()->setEnabled(enabled);
}

void MainWindow::dispatch_events_without_input() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::relabel_viewports() {
    if (form_ && form_->part<Viewports>()) form_->part<Viewports>()->RelabelViews();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (!k->isAutoRepeat()) {
            int key = virtual_key(*k);
            if (key >= 0) vxp::set_key_down(key, event->type() == QEvent::KeyPress);
        }
        break;
    }
    case QEvent::Wheel:
        // While a viewport holds the focus the idle turn takes the notches; otherwise they go on
        // to the control under the pointer.
        if (form_ && form_->part<Viewports>() && form_->part<Viewports>()->WantsWheel()) {
            form_->part<Viewports>()->QueueWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
            return true;
        }
        break;
    case QEvent::Resize:
        if (watched == picture2_ && viewportPanel_) viewportPanel_->panel_resized();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace braxel
