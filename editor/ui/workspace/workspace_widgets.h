#pragma once
// The workspace's tab pages as far as the selection needs them: the edit-mode and sub-mode
// selectors of the create-and-edit-group tab with their panels, the camera and light panels, the
// "Ignore Backfaced" boxes, and the rubber band drawn over a viewport's picture.
#include <QObject>

#include <functional>
#include <map>
#include <span>

#include "selection/selection_commands.h"
#include "host/edit_group_scroll.h"
#include "host/workspace_tabs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace braxel {

class MainForm;
class ViewportsView;

// The viewports' and the workspace's controls in their keyboard order, by object name.
std::span<const char *const> workspace_tab_order();

class WorkspaceWidgets : public QObject, public WorkspaceTabsView, public SelectionView {
    Q_OBJECT
public:
    WorkspaceWidgets(QTabWidget *tabs, std::function<ViewportsView *()> viewports, std::function<MainForm *()> form,
                     std::function<QMenu *(const std::string &)> menus);

    // WorkspaceTabsView
    void show_tab(int tab) override;
    void set_tab_controls_enabled(int tab, bool enabled) override;
    void set_obj_items(const std::vector<std::string> &items) override;
    void show_obj_text(const std::string &text) override;
    void show_edit_geom_text(const std::string &text) override;
    void set_frame_visible(WorkspaceFrame frame, bool visible) override;
    bool frame_visible(WorkspaceFrame frame) override;
    void place_frame_top(WorkspaceFrame, int) override {}
    void place_below_sub_mode_selector(WorkspaceFrame) override {}
    void set_group_name_box(bool enabled, const std::string &text) override;
    void set_group_colour(int red, int green, int blue) override;
    void focus_group_node(std::uint32_t group) override;
    void frmEditgrp_Resize() override;
    void SetGrpScrollBar() override;
    void GrpScrollBar_Resize();
    void EditgrpScrollBarVisibility(bool visible);
    void SetWorkspaceTabOrder() override;
    void SetCamWorkspaceFrame(WorkspaceFrame frame) override;
    void ResetCamWorkSpaceFrame() override;
    void SetCamScrollBar() override;
    void HideWorkSpCamScorllBar() override;

    // SelectionView
    void draw_band(int viewport, int left, int top, int right, int bottom, int red, int green, int blue) override;
    void popup_context_menu(int entity_type) override;
    bool ignore_backfaced_points() override;
    bool ignore_backfaced_polygons() override;
    void set_dynamic_check(bool checked) override;

    // The tab's panels and scroll bar in twips, as last placed.
    const EditGroupScrollBar &group_scroll() const { return scroll_; }
    QWidget *scroll_handle() const { return imgGrpScrollBarHandle_; }
    QWidget *scroll_track() const { return imgGrpScrollBar_; }

    QComboBox *obj_selector() const { return cmbObj_; }
    QLineEdit *group_name_box() const { return txtSelectedGrpName_; }
    QComboBox *edit_geom_selector() const { return cmbObjEditGeom_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *frame(WorkspaceFrame f) const { return frames_.at(f); }
    // The model's twips onto the widgets; the model's content from the edit mode.
    void place_edit_group_widgets();
    void read_tab_geometry();
    EditGroupPanel current_panel() const;

    QTabWidget *tabs_;
    std::function<ViewportsView *()> viewports_;
    std::function<MainForm *()> form_;
    std::function<QMenu *(const std::string &)> menus_;
    QComboBox *cmbObj_ = nullptr, *cmbObjEditGeom_ = nullptr;
    QLineEdit *txtSelectedGrpName_ = nullptr;
    QPushButton *cmdGrpClr_ = nullptr;
    QCheckBox *chkGrpDyn_ = nullptr;
    QPushButton *cmdReducePols_ = nullptr, *cmdTriangulate_ = nullptr;
    QCheckBox *ignorePts_ = nullptr, *ignorePols_ = nullptr;
    QWidget *frmObj_ = nullptr, *frmEditGrps_ = nullptr, *frmEditGrpsDummy_ = nullptr;
    QWidget *imgGrpScrollBar_ = nullptr, *imgGrpScrollBarHandle_ = nullptr;
    EditGroupScrollBar scroll_;
    std::map<WorkspaceFrame, QWidget *> frames_;
};

}  // namespace braxel
