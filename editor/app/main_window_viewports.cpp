// The main window's viewport side: the viewport panel, menu enabling, and the
// application-wide filter that feeds the key table and queues the wheel for a focused viewport.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QWheelEvent>

#include <algorithm>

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
TextureMapEditorView *MainWindow::texture_map_editor_view() { return textureMapEditor_.get(); }
TexturesView *MainWindow::textures_view() { return texturesWidgets_.get(); }

void MainWindow::set_item_enabled(const std::string &name, bool enabled) {
    if (QAction *a = action(name)) a->setEnabled(enabled);
    else if (QMenu *m = menu(name)) m->menuAction()->setEnabled(enabled);
}

void MainWindow::dispatch_events_without_input() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The progress bar lies over the last panel, inset, while shown; hidden, it waits in Picture2. Its
// range is kept in thousandths, so fractional values pass on.
void MainWindow::show_status_progress(bool shown) {
    if (!statusProgress_) {
        statusProgress_ = new QProgressBar(picture2_);
        statusProgress_->setObjectName("ProgressBar1");
        statusProgress_->setTextVisible(false);
        statusProgress_->hide();
    }
    QLabel *last = panels_.back();
    if (shown && last) {
        statusProgress_->setParent(statusBar1_);
        QRect r = last->geometry().adjusted(2, 2, -1, -2);
        statusProgress_->setGeometry(r);
        statusProgress_->setValue(0);
        statusProgress_->show();
        statusProgress_->raise();
    } else {
        statusProgress_->hide();
        statusProgress_->setParent(picture2_);
    }
}

void MainWindow::set_status_progress_max(float max) {
    if (statusProgress_) statusProgress_->setMaximum(static_cast<int>(std::clamp(max * 1000.0, 0.0, 2e9)));
}

void MainWindow::set_status_progress_value(float value) {
    if (statusProgress_)
        statusProgress_->setValue(static_cast<int>(std::clamp(value * 1000.0, -2e9, 2e9)));  // out of range: ignored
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
    case QEvent::ApplicationDeactivate:
        // Keys let go in another program never come back up in the table.
        vxp::clear_keys();
        break;
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        // While a modal window (the selection window, a dialog) holds the keyboard the window system
        // drops the keys that still come to this window: a key the shortcut that opened it had held
        // (Alt and S of Alt+S) would stay down in the table, and its next press would be no new
        // press. The table starts afresh as the modal window comes and goes.
        if (watched == this) vxp::clear_keys();
        break;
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
