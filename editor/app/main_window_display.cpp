// The main window's display switches: the widgets the View menu's Toolbar, Status Bar, Workspace,
// Full Screen Mode and Expert Mode commands show and hide, and those items' check marks.
#include "app/main_window.h"

#include <algorithm>

#include "errors/trail.h"

namespace braxel {

QWidget *MainWindow::area(const std::string &name) const {
    if (name == "cool bar") return coolBar_;
    if (name == "status bar") return statusBar1_;
    if (name == "workspace") return picture1_;
    return nullptr;
}

bool MainWindow::area_visible(const std::string &name) {
    QWidget *w = area(name);
    return w && !w->isHidden();
}

void MainWindow::set_area_visible(const std::string &name, bool visible) {
    if (QWidget *w = area(name)) w->setVisible(visible);
}

bool MainWindow::item_checked(const std::string &item) {
    QAction *a = action(item);
    return a && a->isChecked();
}

void MainWindow::set_item_checked(const std::string &item, bool checked) {
    if (QAction *a = action(item)) a->setChecked(checked);
}

static QAction *placement_action(ToolBands &bands, const std::string &key) {
    for (QAction *a : bands.placement()->actions())
        if (a->objectName().toStdString() == key) return a;
    return nullptr;
}

int MainWindow::placement_button_width(const std::string &key) {
    QAction *a = placement_action(*toolBands_, key);
    if (!a || !a->isVisible()) return 0;
    QWidget *w = toolBands_->placement()->widgetForAction(a);
    return w ? std::max(1, w->sizeHint().width()) : 0;
}

void MainWindow::set_placement_button_visible(const std::string &key, bool visible) {
    if (QAction *a = placement_action(*toolBands_, key)) a->setVisible(visible);
}

void MainWindow::set_workspace_tab_visible(int tab, bool visible) { tabWorkspace_->setTabVisible(tab, visible); }

// The switches' check marks start as the widgets they show (the commands are in the table).
void MainWindow::connect_display_items() {
    const std::pair<const char *, bool> marks[] = {
        {"mnuToolbar", true}, {"mnuStatusBar", true}, {"mnuWorkspace", true}, {"mnuExpertMode", false}};
    for (const auto &[item, checked] : marks) {
        QAction *a = action(item);
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

}  // namespace braxel
