/*
 * Turns a choice of tab or selector item into enabled controls, visible panels and a redraw. The
 * Choose functions store the new text and call a Click handler, which runs the matching Change
 * handler; that one reads the stored text back to pick the panel. The mode is worked out on demand
 * by comparing those texts with the message table, so the texts have to be refilled when the
 * language changes. Entering an edit mode that works on polygons or texture also rebuilds the
 * welded points of the selected entity.
 */
#include "host/workspace_tabs.h"

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "host/entity_kind.h"
#include "locale/locale_resources.h"
#include "host/status_services.h"

namespace braxel {

namespace {
// Message numbers of the selector items; they serve both as the items' text and as the test of
// which item is chosen.
constexpr int kNewObject = 3, kEditGeometry = 4, kEditTexture = 5, kPoint = 6, kPolygon = 10;
}  // namespace

bool WorkspaceTabs::is_new_object() const { return ObjText == message(kNewObject); }
bool WorkspaceTabs::is_edit_geometry() const { return ObjText == message(kEditGeometry); }
bool WorkspaceTabs::is_edit_texture() const { return ObjText == message(kEditTexture); }
bool WorkspaceTabs::is_point_sub_mode() const { return EditGeomText == message(kPoint); }
bool WorkspaceTabs::is_polygon_sub_mode() const { return EditGeomText == message(kPolygon); }
// All three tests are needed: EditGeomText keeps its value when the tab or ObjText changes, so the
// sub-mode text alone does not tell that points are being edited.
bool WorkspaceTabs::point_mode() const { return Tab == 1 && is_edit_geometry() && is_point_sub_mode(); }
bool WorkspaceTabs::polygon_mode() const { return Tab == 1 && is_edit_geometry() && is_polygon_sub_mode(); }

// With Tab 1, ObjText equal to message 4 and EditGeomText empty, this gives kEditModeGeometry;
// with EditGeomText equal to message 6 it gives kEditModePoints. The same texts with Tab 2 give
// kEditModeNewObject, as does an empty ObjText on tab 1.
EditMode WorkspaceTabs::edit_mode() const {
    if (Tab != 1) return kEditModeNewObject;
    if (is_edit_texture()) return kEditModeTexture;
    if (!is_edit_geometry()) return kEditModeNewObject;
    if (is_point_sub_mode()) return kEditModePoints;
    return is_polygon_sub_mode() ? kEditModePolygons : kEditModeGeometry;
}

void WorkspaceTabs::ResetControls() {
    trap("Form1", "ResetControls", [&] {
        ChooseObj(message(kNewObject));
        Tab = 0;
        view_.show_tab(0);
        tabWorkspace_Click();
    });
}

void WorkspaceTabs::SelectTab(int tab) {
    Tab = tab;
    // Showing the tab runs no handler, so the tab change has to be called explicitly afterwards.
    view_.show_tab(tab);
    tabWorkspace_Click();
}

void WorkspaceTabs::DisableAllTabs() {
    trap("Form1", "DisableAllTabs", [&] {
        EnblDsbl_CamTab(false);
        EnblDsbl_EditGrpTab(false);
        EnblDsbl_GrpTab(false);
        EnblDsbl_LightTab(false);
    });
}

// Everything is disabled first and then only the current tab's controls are enabled, so a tab
// without a case here, such as 3, leaves all four sets disabled.
void WorkspaceTabs::tabWorkspace_Click() {
    trap_report("Form1", "tabWorkspace_Click", [&] {
        DisableAllTabs();
        bool group = world_.CurrSelEntityType == kEntityGroup;
        switch (Tab) {
        case 0:
            EnblDsbl_GrpTab(true);
            // A group without a node in the tree is simply not shown.
            if (group) view_.focus_group_node(world_.CurrSelEntityHandle);
            break;
        case 1:
            EnblDsbl_EditGrpTab(true);
            // Emptying the text makes the ChooseObj below see a change and run its handler even if
            // "New Object" was chosen before. An edit mode picked earlier is therefore dropped
            // each time this tab is entered.
            ClearObj();
            AddObjItem(message(kNewObject));
            if (group) {
                AddObjItem(message(kEditGeometry));
                AddObjItem(message(kEditTexture));
            }
            ChooseObj(message(kNewObject));
            break;
        case 2:
            EnblDsbl_CamTab(true);
            if (world_.CurrSelEntityType == kEntityCamera) {
                if (FillCamPanel) FillCamPanel();
                view_.SetCamWorkspaceFrame(WorkspaceFrame::Cam);
                view_.SetCamScrollBar();
            } else {
                view_.ResetCamWorkSpaceFrame();
                view_.HideWorkSpCamScorllBar();
            }
            break;
        case 5:
            EnblDsbl_LightTab(true);
            break;
        default:
            break;
        }
        repaint();
    });
}

void WorkspaceTabs::ClearObj() {
    ObjItems.clear();
    ObjText.clear();
    view_.set_obj_items(ObjItems);
}

// Sets the state only: no handler runs and the view is not called. With both texts empty, the next
// choice counts as a change even if it names the item chosen before.
void WorkspaceTabs::SelectorsRefilled() {
    ObjItems = {message(3), message(4), message(5)};
    ObjText.clear();
    EditGeomText.clear();
}

void WorkspaceTabs::AddObjItem(const std::string &text) {
    ObjItems.push_back(text);
    view_.set_obj_items(ObjItems);
}

void WorkspaceTabs::ChooseObj(const std::string &text) {
    if (text == ObjText) return;
    // Stored before the handler runs, because cmbObj_Change reads ObjText to decide which panel to
    // show.
    ObjText = text;
    view_.show_obj_text(text);
    cmbObj_Click();
}

void WorkspaceTabs::ChooseEditGeom(const std::string &text) {
    if (text == EditGeomText) return;
    EditGeomText = text;
    view_.show_edit_geom_text(text);
    cmbObjEditGeom_Click();
}

void WorkspaceTabs::ChooseTrackPoint(const std::string &text) {
    if (text == TrackPointText) return;
    TrackPointText = text;
    cmbTrackPoint_Click();
}

void WorkspaceTabs::rebuild_welded() {
    // The callback is optional; calling an empty std::function would throw.
    if (BuildWeldedPointsList) BuildWeldedPointsList(world_.CurrSelEntityHandle);
}

// A text that matches no mode leaves the panels as they are, but the layout and the redraw still
// run.
void WorkspaceTabs::cmbObj_Change() {
    trap("Form1", "cmbObj_Change", [&] {
        auto show = [&](WorkspaceFrame f) {
            view_.place_frame_top(f, 10);
            HideAllObjFrames();
            view_.set_frame_visible(f, true);
        };
        if (is_edit_geometry()) {
            show(WorkspaceFrame::EditGeom);
            // Under geometry only the polygon sub-mode needs the welded sets here; switching to it
            // later rebuilds them in cmbObjEditGeom_Change.
            if (is_polygon_sub_mode()) rebuild_welded();
        } else if (is_edit_texture()) {
            show(WorkspaceFrame::EditTexture);
            rebuild_welded();
        } else if (is_new_object()) {
            show(WorkspaceFrame::NewObj);
        }
        view_.frmEditgrp_Resize();
        view_.SetGrpScrollBar();
        repaint();
    });
}

void WorkspaceTabs::cmbObjEditGeom_Change() {
    trap("Form1", "cmbObjEditGeom_Change", [&] {
        auto show = [&](WorkspaceFrame f) {
            view_.place_below_sub_mode_selector(f);
            HideAllEditGeomFrames();
            view_.set_frame_visible(f, true);
        };
        if (is_point_sub_mode()) {
            show(WorkspaceFrame::EditGeomPt);
        } else if (is_polygon_sub_mode()) {
            show(WorkspaceFrame::EditGeomPol);
            rebuild_welded();
        }
        repaint();
    });
}

void WorkspaceTabs::cmbTrackPoint_Change() {
    trap("Form1", "cmbTrackPoint_Change", [&] {
        view_.set_frame_visible(WorkspaceFrame::TrackPoint, TrackPointText == message(kPoint));
        repaint();
    });
}

void WorkspaceTabs::cmbTrackPoint_InitialSetup() {
    trap("Form1", "cmbTrackPoint_InitialSetup", [&] {
        TrackPointItems = {kTrackItemText, message(kPoint)};
        TrackPointText = kTrackItemText;
    });
}

// The old choice is tested against the fixed "Track" text because message 6 already reads in the
// new language and would no longer match it. An empty text becomes "Track". The text is assigned
// directly, so no handler runs and nothing is redrawn.
void WorkspaceTabs::cmbTrackPoint_Refill() {
    // Any text but "Track" was the point item in the language before.
    bool points = !TrackPointText.empty() && TrackPointText != kTrackItemText;
    TrackPointItems = {kTrackItemText, message(kPoint)};
    TrackPointText = points ? message(kPoint) : kTrackItemText;
}

bool WorkspaceTabs::is_track_point_sub_mode() const { return TrackPointText == message(kPoint); }

void WorkspaceTabs::cmbObj_Click() {
    trap_report("Form1", "cmbObj_Click", [&] { cmbObj_Change(); });
}
void WorkspaceTabs::cmbObjEditGeom_Click() {
    trap_report("Form1", "cmbObjEditGeom_Click", [&] { cmbObjEditGeom_Change(); });
}
void WorkspaceTabs::cmbTrackPoint_Click() {
    trap_report("Form1", "cmbTrackPoint_Click", [&] { cmbTrackPoint_Change(); });
}

void WorkspaceTabs::HideAllObjFrames() {
    trap("Form1", "HideAllObjFrames", [&] {
        view_.set_frame_visible(WorkspaceFrame::EditGeom, false);
        view_.set_frame_visible(WorkspaceFrame::EditTexture, false);
        view_.set_frame_visible(WorkspaceFrame::NewObj, false);
    });
}

void WorkspaceTabs::HideAllEditGeomFrames() {
    trap("Form1", "HideAllEditGeomFrames", [&] {
        view_.set_frame_visible(WorkspaceFrame::EditGeomPol, false);
        view_.set_frame_visible(WorkspaceFrame::EditGeomPt, false);
        view_.set_frame_visible(WorkspaceFrame::EditTexture, false);
    });
}

// The colour shown is that of the group's first polygon. A group without polygons gets its name
// shown while the colour stays as it was.
void WorkspaceTabs::frmEditGeom_SetGrpNameNColor() {
    trap("Form1", "frmEditGeom_SetGrpNameNColor", [&] {
        if (world_.CurrSelEntityType != kEntityGroup) return;
        std::uint32_t group = world_.CurrSelEntityHandle;
        view_.set_group_name_box(true, engine::entity_name(group));
        std::uint32_t first = engine::group_first_polygon(group);
        if (!first) return;
        int r = 0, g = 0, b = 0;
        engine::polygon_color(first, r, g, b);
        view_.set_group_colour(r, g, b);
    });
}

void WorkspaceTabs::tabWorkspace_ResetGroupsTabToNewObj() {
    trap("Form1", "tabWorkspace_ResetGroupsTabToNewObj", [&] {
        // Clearing first also empties ObjText, so the ChooseObj at the end runs its handler and
        // brings back the new-object panel that HideAllObjFrames has just hidden.
        ClearObj();
        AddObjItem(message(kNewObject));
        HideAllObjFrames();
        ChooseObj(message(kNewObject));
    });
}

}  // namespace braxel
