/*
 * Declares the Qt side of the light tools, a tree widget and one object that serves as the view of
 * the tree's menu and of the light panel. The logic is reached through callables that return a
 * pointer, so it is looked up when needed. Edits in the panel go out through with(), and values
 * come back through the view overrides such as show(). The filling_ flag keeps the two directions
 * apart, so a value written by code is not taken for an edit by the user.
 */
#pragma once
// The lights tab's widgets: the tree (trwLight) at the top of the sixth tab, above the light
// panel's frame, and the tree's context menu.
#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "lights/light_frame.h"
#include "lights/light_menu.h"
#include "lights/lights_view.h"
#include "ui/groups/keyed_tree_widget.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace twirlex {
class Spinner;
}

namespace braxel {

class LightTree;
class AtmosphereWindow;
class LightMapWindow;

// The tree's widget: clicks, keyboard moves, label edits, F2, the right button, collapsing and
// expanding handed to the tree's logic.
class LightTreeWidget : public KeyedTreeWidget {
    Q_OBJECT
public:
    // The callable is kept instead of a LightTree pointer, so the logic can be looked up at the
    // time of an event.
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

// QObject has to stay the first base, because moc requires it; the view interfaces follow as
// further bases of the same object.
class LightsWidgets : public QObject, public LightsView, public LightMenuView, public LightFrameView {
    Q_OBJECT
public:
    LightsWidgets(QTabWidget *tabs, std::function<LightTree *()> logic, std::function<LightFrame *()> frame,
                  std::function<QMenu *(const std::string &)> menus, std::function<QAction *(const std::string &)> actions,
                  QWidget *owner);
    ~LightsWidgets() override;

    // LightsView
    KeyedTreeView *light_tree_view() override;
    // The menu view and the frame view are this object itself, so the returned pointers live
    // exactly as long as it does and a caller must not delete them.
    LightMenuView *light_menu_view() override { return this; }
    LightFrameView *light_frame_view() override { return this; }
    AtmosphereView *atmosphere_view() override;
    LightMapView *light_map_view() override;
    void popup_light_menu() override;

    // LightMenuView
    void set_item_visible(const std::string &name, bool visible) override;
    bool item_visible(const std::string &name) override;

    // LightFrameView
    void show(const LightFrameControls &controls) override;
    double tab_height() override;
    double frame_top() override;
    void place(double frame_height, double window_height) override;
    void show_scroll(const ScrollStrip &strip, bool visible) override;
    double shown_window_height(double placed) override;
    double content_height() override;

    LightTreeWidget *tree_widget() const { return tree_; }
    // The enumerator's integer value is the index, so f must lie in 0 to kLightFieldCount - 1. The
    // result is null for a spinner that has not been created yet.
    twirlex::Spinner *spinner(LightField f) const { return spinners_[static_cast<int>(f)]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build_panel(QWidget *frame);
    // Runs f on the light frame's logic at once, so f may capture locals by reference. The call is
    // dropped while filling_ is set or when frame_ returns null.
    template <class F>
    void with(F &&f) {
        if (filling_) return;
        if (LightFrame *p = frame_()) f(*p);
    }

    std::function<QMenu *(const std::string &)> menus_;
    std::function<QAction *(const std::string &)> actions_;
    LightTreeWidget *tree_ = nullptr;
    std::function<LightFrame *()> frame_;
    QTabWidget *tabs_ = nullptr;
    QWidget *frmLight_ = nullptr, *frmLightDummy_ = nullptr, *frmLightContainer_ = nullptr;
    QFrame *imgLightScrollBar_ = nullptr, *imgLightScrollBarHandle_ = nullptr;
    QComboBox *cmbLightTraget_ = nullptr;
    QRadioButton *opnLightTypeDefault_ = nullptr, *opnLightTypeCustom_ = nullptr;
    QRadioButton *opnDecalLinearly_ = nullptr, *opnDecayAsSquare_ = nullptr;
    QListWidget *lstLightType_ = nullptr;
    // The empty braces make each entry start as null; without them the pointers would be
    // indeterminate.
    std::array<twirlex::Spinner *, kLightFieldCount> spinners_{};
    QPushButton *cmdLightColor_ = nullptr;
    QCheckBox *chkAutoUpdate_ = nullptr, *chkLightOn_ = nullptr, *chkLightRaytracing_ = nullptr;
    // Set while code writes values into the widgets. It must be reset afterwards, since with()
    // drops the user's edits as long as it is true.
    bool filling_ = false;
    QWidget *owner_ = nullptr;
    AtmosphereWindow *atmosphere_ = nullptr;
    LightMapWindow *light_maps_ = nullptr;
};

}  // namespace braxel
