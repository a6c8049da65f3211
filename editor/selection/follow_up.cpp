// The follow-up of every change of selected entity: the point and polygon selections emptied, the
// panel of the old kind left, the panel of the new kind filled, the status bar refreshed.
#include <vxplatform/keys.h>

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "host/document_events.h"
#include "locale/locale_resources.h"
#include "geometry/painters.h"
#include "selection/selection_commands.h"
#include "host/status_services.h"
#include "host/workspace_tabs.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {
// Numbers of the texts fetched through message(): the three entries of the object list, the group
// box's text for a multiple selection, and the polygon name shown when a group is newly selected.
constexpr int kNewObject = 3, kEditGeometry = 4, kEditTexture = 5, kMultiple = 29, kNone = 30;
}  // namespace

// Switches the light frame and its scroll bar together, so that the two agree after the call.
void SelectionCommands::set_light_panel(bool visible) {
    tabs_.view().set_frame_visible(WorkspaceFrame::Light, visible);
    view_.set_light_scroll_bar(visible);
}

void SelectionCommands::ThingsToDoOnSelectedEntityChange() {
    trap("Form1", "ThingsToDoOnSelectedEntityChange", [&] {
        WorkspaceTabsView &panels = tabs_.view();
        view_.set_light_scroll_bar(true);
        panels.set_frame_visible(WorkspaceFrame::Light, false);
        int prev = s_.PrevSelEntityType, curr = s_.CurrSelEntityType;
        // A multiple selection is compared by its contents, the other kinds by handle. Going from
        // group 12 to group 15 is thus a change although the type stays the same, and the group
        // panel is filled again.
        bool unchanged = prev == curr && (curr == kEntityMultiple ? SelectionsAreEqual(s_.PreviousSelection, s_.CurrentSelection)
                                                                  : s_.PrevSelEntityHandle == s_.CurrSelEntityHandle);
        if (!unchanged) {
            // Emptied before selection_changed is published, so subscribers do not find points or
            // polygons of the former entity still selected.
            s_.ClearPointsAndPolygons();
            switch (prev) {
            case kEntityGroup: tabs_.tabWorkspace_ResetGroupsTabToNewObj(); break;
            case kEntityCamera:
                // From one camera to another the frame stays visible, which the camera case of the
                // second switch tests for.
                if (curr != kEntityCamera) panels.set_frame_visible(WorkspaceFrame::Cam, false);
                panels.HideWorkSpCamScorllBar();
                break;
            case kEntityTrack:
                if (curr != kEntityTrack) panels.set_frame_visible(WorkspaceFrame::Track, false);
                break;
            case kEntityLight:
                view_.set_light_scroll_bar(false);
                if (curr != kEntityLight) panels.set_frame_visible(WorkspaceFrame::Light, false);
                break;
            case kEntityBackground:
                if (curr != kEntityBackground) panels.set_frame_visible(WorkspaceFrame::Background, false);
                break;
            default: break;
            }
            // The outline, the gizmo and the other overlays follow the new selection.
            if (events_) events_->selection_changed.publish();
            std::uint32_t h = s_.CurrSelEntityHandle;
            switch (curr) {
            case kEntityNone: panels.set_group_name_box(false, ""); break;
            case kEntityGroup: {
                panels.set_group_name_box(true, engine::entity_name(h));
                tabs_.frmEditGeom_SetGrpNameNColor();
                view_.set_selected_polygon_name(message(kNone));
                // The list is emptied before its three entries are added, or they would pile up at
                // each new group; the choice comes after them because it names one of them.
                tabs_.ClearObj();
                tabs_.AddObjItem(message(kNewObject));
                tabs_.AddObjItem(message(kEditGeometry));
                tabs_.AddObjItem(message(kEditTexture));
                tabs_.ChooseObj(message(kNewObject));
                // The box is ticked for every answer but 1, so only a group reported as static
                // clears it.
                view_.set_dynamic_check(engine::group_is_static(h) != 1);
                // Reset first, so that the current selection holds this one group and nothing from
                // before.
                s_.CurrentSelection.Reset();
                s_.CurrentSelection.AddGrpHandles(h);
                // A negative key state means that the key is down at this moment. Only with Ctrl
                // and Shift both held does the focused viewport's camera turn to the group.
                if (vxp::async_key_state(vxp::key_control) < 0 && vxp::async_key_state(vxp::key_shift) < 0) {
                    NavCamera &cam = element(views_.ViewportCams, views_.PicBoxFocused);
                    // The look-at offset is cleared before the camera is aimed, so that an earlier
                    // offset does not carry over to this group.
                    cam.SetLookAtOffset(0, 0);
                    cam.PointAtGrp(h);
                    cam.Update();
                    views_.UpdateCamerasSingle(views_.PicBoxFocused);
                }
                panels.frmEditgrp_Resize();
                panels.SetGrpScrollBar();
                break;
            }
            case kEntityCamera:
                // The frame can still be showing when the previous entity was a camera too. This
                // return ends the whole lambda, not just the switch.
                if (panels.frame_visible(WorkspaceFrame::Cam)) return;
                panels.SetCamWorkspaceFrame(WorkspaceFrame::Cam);
                panels.SetCamScrollBar();
                views_.UpdateCameras();
                break;
            case kEntityTrack: panels.SetCamWorkspaceFrame(WorkspaceFrame::Track); break;
            case kEntityLight:
                panels.set_frame_visible(WorkspaceFrame::Light, true);
                break;
            // The background leaves the selection list empty: no handle is added for it.
            case kEntityBackground: s_.CurrentSelection.Reset(); break;
            case kEntityMultiple:
                panels.set_group_name_box(false, message(kMultiple));
                ComputeSelObjsAvgCenter();
                break;
            default: break;
            }
        }
        // Outside the test for a change, so reselecting the same entity refreshes the status bar
        // as well.
        status_.UpdateStatusBar();
    });
}

}  // namespace braxel

namespace braxel {

void SelectionCommands::PolygonsReselected() {
    // Without an event hub there is nobody to tell, and the call does nothing.
    if (events_) events_->polygons_reselected.publish();
}

bool SelectionCommands::TextureEditorLoaded() const {
    bool loaded = false;
    // The question goes out as an event with `loaded` as its argument, for a subscriber to set. It
    // starts false, which is the answer when there is no event hub.
    if (events_) events_->texture_editor_asked.publish(loaded);
    return loaded;
}

}  // namespace braxel
