#pragma once
// The workspace's tabs and the selectors of its create-and-edit-group and camera tabs: which tab's
// controls are enabled, which mode panel and sub-mode panel show, and the selected group's name and
// colour. The edit mode is nothing but the selectors' texts compared with the message table.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/edit_mode.h"

namespace braxel {

struct ShellWorldState;

// The panels the tabs show and hide.
enum class WorkspaceFrame { NewObj, EditGeom, EditTexture, EditGeomPt, EditGeomPol, TrackPoint, Cam, Track, Background, Light };

class WorkspaceTabsView {
public:
    virtual ~WorkspaceTabsView() = default;
    virtual void show_tab(int tab) = 0;  // makes the tab current without running any handler
    // The controls that belong to tab 0, 1, 2 or 5.
    virtual void set_tab_controls_enabled(int tab, bool enabled) = 0;
    virtual void set_obj_items(const std::vector<std::string> &items) = 0;
    virtual void show_obj_text(const std::string &text) = 0;
    virtual void show_edit_geom_text(const std::string &text) = 0;
    virtual void set_frame_visible(WorkspaceFrame frame, bool visible) = 0;
    virtual bool frame_visible(WorkspaceFrame frame) = 0;
    virtual void place_frame_top(WorkspaceFrame frame, int top_twips) = 0;
    // The sub-mode panels go below the sub-mode selector's frame.
    virtual void place_below_sub_mode_selector(WorkspaceFrame frame) = 0;
    virtual void set_group_name_box(bool enabled, const std::string &text) = 0;
    virtual void set_group_colour(int red, int green, int blue) = 0;
    // The group tree's node of a group: scrolled into view, selected, the tree focused.
    virtual void focus_group_node(std::uint32_t group) = 0;
    // Layout of the edit-group panels and their scroll bar.
    virtual void frmEditgrp_Resize() = 0;
    virtual void SetGrpScrollBar() = 0;
    // The camera tab's panels: shows one (hiding the other two), or hides all three.
    virtual void SetCamWorkspaceFrame(WorkspaceFrame frame) = 0;
    virtual void ResetCamWorkSpaceFrame() = 0;
    virtual void SetCamScrollBar() = 0;
    virtual void HideWorkSpCamScorllBar() = 0;
    // The keyboard order of the viewports and the workspace's controls, set once at load.
    virtual void SetWorkspaceTabOrder() {}
};

// The tabs of a window without a workspace: frames remember only whether they show.
class NullWorkspaceTabsView : public WorkspaceTabsView {
public:
    void show_tab(int) override {}
    void set_tab_controls_enabled(int, bool) override {}
    void set_obj_items(const std::vector<std::string> &) override {}
    void show_obj_text(const std::string &) override {}
    void show_edit_geom_text(const std::string &) override {}
    void set_frame_visible(WorkspaceFrame frame, bool visible) override { visible_[static_cast<int>(frame)] = visible; }
    bool frame_visible(WorkspaceFrame frame) override { return visible_[static_cast<int>(frame)]; }
    void place_frame_top(WorkspaceFrame, int) override {}
    void place_below_sub_mode_selector(WorkspaceFrame) override {}
    void set_group_name_box(bool, const std::string &) override {}
    void set_group_colour(int, int, int) override {}
    void focus_group_node(std::uint32_t) override {}
    void frmEditgrp_Resize() override {}
    void SetGrpScrollBar() override {}
    void SetCamWorkspaceFrame(WorkspaceFrame frame) override {
        for (WorkspaceFrame f : {WorkspaceFrame::Cam, WorkspaceFrame::Track, WorkspaceFrame::Background})
            set_frame_visible(f, f == frame);
    }
    void ResetCamWorkSpaceFrame() override { SetCamWorkspaceFrame(WorkspaceFrame::NewObj); }
    void SetCamScrollBar() override {}
    void HideWorkSpCamScorllBar() override {}

private:
    bool visible_[10] = {};
};

// The fixed text of the whole-track item of the track sub-mode combo (the other is message 6).
inline constexpr const char *kTrackItemText = "Track";

class WorkspaceTabs {
public:
    WorkspaceTabs(WorkspaceTabsView &view, ShellWorldState &world) : view_(view), world_(world) {}
    WorkspaceTabsView &view() { return view_; }

    std::function<void()> UpdateCameras;
    std::function<void(std::uint32_t group)> BuildWeldedPointsList;
    std::function<void()> FillCamPanel;  // the camera panel's values, before the tab shows it

    // The controls' state (the widgets show it).
    int Tab = 0;
    std::vector<std::string> ObjItems;
    std::string ObjText, EditGeomText, TrackPointText;
    std::vector<std::string> TrackPointItems;  // cmbTrackPoint's items

    // The edit mode as the rest of the editor reads it.
    bool is_new_object() const;
    bool is_edit_geometry() const;
    bool is_edit_texture() const;
    bool is_point_sub_mode() const;
    bool is_polygon_sub_mode() const;
    // Tab 1, "Edit Geometry" and "Point" / "Polygon".
    bool point_mode() const;
    bool polygon_mode() const;
    // The mode of the create-and-edit tab; "New Object" on every other tab.
    EditMode edit_mode() const;

    void ResetControls();
    // Makes a tab current (by the user or from code) and runs the tab change.
    void SelectTab(int tab);
    void tabWorkspace_Click();
    void DisableAllTabs();
    void EnblDsbl_GrpTab(bool flag) { view_.set_tab_controls_enabled(0, flag); }
    void EnblDsbl_EditGrpTab(bool flag) { view_.set_tab_controls_enabled(1, flag); }
    void EnblDsbl_CamTab(bool flag) { view_.set_tab_controls_enabled(2, flag); }
    void EnblDsbl_LightTab(bool flag) { view_.set_tab_controls_enabled(5, flag); }

    // Choosing an item: the change handling runs when the text differs from the one before.
    void ChooseObj(const std::string &text);
    void ChooseEditGeom(const std::string &text);
    void ChooseTrackPoint(const std::string &text);
    void ClearObj();
    void AddObjItem(const std::string &text);
    void cmbObj_Change();
    void cmbObjEditGeom_Change();
    void cmbTrackPoint_Change();
    // The handlers the widgets call (they report their errors).
    void cmbObj_Click();
    void cmbObjEditGeom_Click();
    void cmbTrackPoint_Click();
    // The track sub-mode combo emptied and filled with "Track" and message 6, showing "Track".
    void cmbTrackPoint_InitialSetup();
    // After a change of language: the items in the new language, the choice kept.
    void cmbTrackPoint_Refill();
    // Whether the combo shows the point sub-mode (message 6) or the whole track.
    bool is_track_point_sub_mode() const;

    // The selectors refilled by the main window's text pass: the three edit modes, none chosen.
    void SelectorsRefilled();
    void HideAllObjFrames();
    void HideAllEditGeomFrames();
    void frmEditGeom_SetGrpNameNColor();
    // "New Object" as the only item, the mode panels hidden, then chosen.
    void tabWorkspace_ResetGroupsTabToNewObj();

private:
    void repaint() {
        if (UpdateCameras) UpdateCameras();
    }
    void rebuild_welded();

    WorkspaceTabsView &view_;
    ShellWorldState &world_;
};

}  // namespace braxel
