// The follow-up of every change of selected entity: the point and polygon selections emptied, the
// panel of the old kind left, the panel of the new kind filled, the status bar refreshed.
#include <vxplatform/keys.h>

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "overlays/painters.h"
#include "selection/selection_commands.h"
#include "shell/status_services.h"
#include "shell/workspace_tabs.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {
constexpr int kNewObject = 3, kEditGeometry = 4, kEditTexture = 5, kMultiple = 29, kNone = 30;
}  // namespace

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
        bool unchanged = prev == curr && (curr == entityMultiple ? SelectionsAreEqual(s_.PreviousSelection, s_.CurrentSelection)
                                                                  : s_.PrevSelEntityHandle == s_.CurrSelEntityHandle);
        if (!unchanged) {
            s_.ClearPointsAndPolygons();
            // LATER(group tree, cameras, lights): treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected
            switch (prev) {
            case entityGroup: tabs_.tabWorkspace_ResetGroupsTabToNewObj(); break;
            case entityCamera:
                if (curr != entityCamera) panels.set_frame_visible(WorkspaceFrame::Cam, false);
                panels.HideWorkSpCamScorllBar();
                break;
            case entityTrack:
                if (curr != entityTrack) panels.set_frame_visible(WorkspaceFrame::Track, false);
                break;
            case entityLight:
                view_.set_light_scroll_bar(false);
                if (curr != entityLight) panels.set_frame_visible(WorkspaceFrame::Light, false);
                break;
            case entityBackground:
                if (curr != entityBackground) panels.set_frame_visible(WorkspaceFrame::Background, false);
                break;
            default: break;
            }
            std::uint32_t h = s_.CurrSelEntityHandle;
            switch (curr) {
            case entityNone: panels.set_group_name_box(false, ""); break;
            case entityGroup: {
                panels.set_group_name_box(true, engine::entity_name(h));
                group_box_.Initialize(h);
                tabs_.frmEditGeom_SetGrpNameNColor();
                view_.set_selected_polygon_name(message(kNone));
                tabs_.ClearObj();
                tabs_.AddObjItem(message(kNewObject));
                tabs_.AddObjItem(message(kEditGeometry));
                tabs_.AddObjItem(message(kEditTexture));
                tabs_.ChooseObj(message(kNewObject));
                view_.set_dynamic_check(engine::group_is_static(h) != 1);
                s_.CurrentSelection.Reset();
                s_.CurrentSelection.AddGrpHandles(h);
                if (vxp::async_key_state(vxp::key_control) < 0 && vxp::async_key_state(vxp::key_shift) < 0) {
                    NavCamera &cam = element(views_.ViewportCams, views_.PicBoxFocused);
                    cam.SetLookAtOffset(0, 0);
                    cam.PointAtGrp(h);
                    cam.Update();
                    views_.UpdateCamerasSingle(views_.PicBoxFocused);
                }
                panels.frmEditgrp_Resize();
                panels.SetGrpScrollBar();
                break;
            }
            case entityCamera:
                // LATER(cameras): SetCamWorkspaceFrame_Params fills the camera panel
                if (panels.frame_visible(WorkspaceFrame::Cam)) return;
                panels.SetCamWorkspaceFrame(WorkspaceFrame::Cam);
                panels.SetCamScrollBar();
                views_.UpdateCameras();
                break;
            case entityTrack: panels.SetCamWorkspaceFrame(WorkspaceFrame::Track); break;
            case entityLight:
                // LATER(lights): frmLight_SetParameters fills the light panel
                panels.set_frame_visible(WorkspaceFrame::Light, true);
                break;
            case entityBackground: s_.CurrentSelection.Reset(); break;
            case entityMultiple:
                panels.set_group_name_box(false, message(kMultiple));
                ComputeSelObjsAvgCenter();
                break;
            default: break;
            }
            // LATER(plug-in host): InformPluginsOfSelectedEntityChange
        }
        // LATER(groups): mnuGroup_ShowOnlyRelavant
        status_.UpdateStatusBar();
    });
}

}  // namespace braxel
