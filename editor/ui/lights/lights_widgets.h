#pragma once
// The lights tab's widgets: the tree (trwLight) at the top of the sixth tab, above the light
// panel's frame, and the tree's context menu.
#include <QObject>

#include <functional>
#include <string>

#include "lights/light_menu.h"
#include "lights/lights_view.h"
#include "ui/groups/keyed_tree_widget.h"

class QAction;
class QMenu;
class QTabWidget;

namespace braxel {

class LightTree;

// The tree's widget: clicks, keyboard moves, label edits, F2, the right button, collapsing and
// expanding handed to the tree's logic.
class LightTreeWidget : public KeyedTreeWidget {
    Q_OBJECT
public:
    LightTreeWidget(QWidget *parent, std::function<LightTree *()> logic);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void clicked(QTreeWidgetItem *item);
    void edited(QTreeWidgetItem *item);

    std::function<LightTree *()> logic_;
    bool pressing_ = false;
};

class LightsWidgets : public QObject, public LightsView, public LightMenuView {
    Q_OBJECT
public:
    LightsWidgets(QTabWidget *tabs, std::function<LightTree *()> logic, std::function<QMenu *(const std::string &)> menus,
                  std::function<QAction *(const std::string &)> actions);

    // LightsView
    KeyedTreeView *light_tree_view() override;
    LightMenuView *light_menu_view() override { return this; }
    void popup_light_menu() override;

    // LightMenuView
    void set_item_visible(const std::string &name, bool visible) override;
    bool item_visible(const std::string &name) override;

    LightTreeWidget *tree_widget() const { return tree_; }

private:
    std::function<QMenu *(const std::string &)> menus_;
    std::function<QAction *(const std::string &)> actions_;
    LightTreeWidget *tree_ = nullptr;
};

}  // namespace braxel
