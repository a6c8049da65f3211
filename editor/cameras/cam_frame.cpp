/*
 * Moves values between the camera panel's boxes and the engine, and lays out the panels and the
 * scroll strip. Filling notes the selected camera in shown_ and copies its values into the view;
 * the Changed handlers go the other way and write to the camera in shown_, not to the selection.
 * Places travel through places_: CamWorkspaceFrame_Resize stores them and CamScrollBar_Resize
 * reads the camera panel's, so the panel has to be placed before its strip is laid out.
 */
#include "cameras/cam_frame.h"

#include <algorithm>
#include <cmath>

#include "cameras/cam_parts.h"
#include "cameras/cam_tree.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "markers/camera_markers.h"
#include "viewports/scene_camera_views.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {
constexpr int kCamerasTab = 2;
constexpr double kBelowTabTwips = 100, kWindowShorterTwips = 300;

// One NaN or infinite component rejects the whole vector.
bool finite(const maths::Vec3 &v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
}  // namespace

// With the tree at top 0 and 4000 high in a tab of 12000, top is 4000, height is 12000 - 4000 -
// 100 = 7900 and the window is 7600.
FramePlace place_cam_frame(const CamTabGeometry &tab) {
    FramePlace p;
    p.top = tab.tree_top + tab.tree_height;
    p.left = tab.tree_left;
    p.height = tab.tab_height - p.top - kBelowTabTwips;
    p.window_height = p.height - kWindowShorterTwips;
    return p;
}

CamFrame::CamFrame(CamParts &parts, CamFrameView &view) : p_(parts), view_(view) {}

void CamFrame::CamWorkspaceFrame_Resize(WorkspaceFrame frame) {
    trap("Form1", "CamWorkspaceFrame_Resize", [&] {
        FramePlace place = place_cam_frame(view_.tab_geometry());
        places_[frame] = place;
        view_.place_frame(frame, place);
    });
}

void CamFrame::CamScrollBar_Resize() {
    trap("Form1", "CamScrollBar_Resize", [&] {
        // The subscript creates an all-zero place if the panel has not been placed yet.
        const FramePlace &cam = places_[WorkspaceFrame::Cam];
        // kContentTwips is the lower bound: a view that answers 0 gets 4515, one that needs 5000
        // gets 5000.
        strip_.Layout(cam.top, cam.height, std::max(kContentTwips, view_.content_height()), cam.window_height);
        view_.show_scroll(strip_, scroll_visible_);
    });
}

void CamFrame::SetCamScrollBar() {
    trap("Form1", "SetCamScrollBar", [&] {
        // Set before the layout, because CamScrollBar_Resize passes this flag on to the view.
        scroll_visible_ = true;
        CamScrollBar_Resize();
    });
}

void CamFrame::HideWorkSpCamScorllBar() {
    trap("Form1", "HideWorkSpCamScorllBar", [&] {
        scroll_visible_ = false;
        view_.show_scroll(strip_, false);
    });
}

void CamFrame::ScrollHandleMouseDown(int, double y) {
    trap_report("Form1", "imgCamScrollHandle_MouseDown", [&] { strip_.Press(y); });
}

void CamFrame::ScrollHandleMouseMove(int button, double y) {
    trap_report("Form1", "imgCamScrollHandle_MouseMove", [&] {
        // Moves with another button, or none, leave the strip alone; the press handler does not
        // look at the button.
        if (button != 1) return;
        strip_.Drag(button, y);
        view_.show_scroll(strip_, scroll_visible_);
    });
}

// Gives 0 for a selection of another kind, since its handle would not be a camera's.
std::uint32_t CamFrame::selected_camera() const {
    const SelectionState &s = p_.doc.selection();
    return s.CurrSelEntityType == kEntityCamera ? s.CurrSelEntityHandle : 0;
}

void CamFrame::SetCamWorkspaceFrame_Params() {
    trap("Form1", "SetCamWorkspaceFrame_Params", [&] {
        std::uint32_t c = selected_camera();
        if (!c) return;
        // A value typed into a box for the camera shown goes to that camera before the boxes show
        // another: filled over, it would be lost.
        if (shown_.record() && shown_.record() != c) view_.commit_focused_box();
        // From here on the Changed handlers write to c. The commit above must therefore come
        // first, or the value typed for the former camera would land in this one.
        shown_.fill(kEntityCamera, c);
        view_.set_value(CamField::FOV, engine::camera_zoom(c));
        view_.set_value(CamField::DistFromEye, engine::camera_distance_from_eye(c));
        maths::Vec3 loc{}, dir{};
        engine::camera_location(c, loc.data());
        engine::camera_direction(c, dir.data());
        // Relies on LocX to LocZ and DirX to DirZ being consecutive in CamField: i = 1 gives LocY
        // and DirY. Reordering the enum would send values to the wrong boxes.
        for (int i = 0; i < 3; ++i) {
            view_.set_value(static_cast<CamField>(static_cast<int>(CamField::LocX) + i), loc[i]);
            view_.set_value(static_cast<CamField>(static_cast<int>(CamField::DirX) + i), dir[i]);
        }
    });
}

void CamFrame::FillWhileTabShows() {
    if (p_.tabs().Tab == kCamerasTab) SetCamWorkspaceFrame_Params();
}

void CamFrame::sync_viewports(std::uint32_t camera) {
    if (p_.views) SyncViewportsOfCamera(*p_.views, camera);
}

void CamFrame::redraw_others(std::uint32_t camera) {
    if (p_.views) RedrawViewportsNotOfCamera(*p_.views, camera);
}

void CamFrame::LocationChanged() {
    trap_report("Form1", "spnCamLoc_Changed", [&] {
        std::uint32_t c = shown_.record();
        if (!c) return;
        // All three boxes are read whichever one changed, so the camera receives a complete
        // location.
        maths::Vec3 loc{view_.value(CamField::LocX), view_.value(CamField::LocY), view_.value(CamField::LocZ)};
        // Nothing is written and the world is not marked changed.
        if (!finite(loc)) return;
        engine::camera_set_location(c, loc.data());
        p_.markers.SetLocation(c, loc);
        p_.unrecorded_change();
        sync_viewports(c);
        redraw_others(c);
    });
}

void CamFrame::DirectionChanged() {
    trap_report("Form1", "spnCamDir_Changed", [&] {
        std::uint32_t c = shown_.record();
        if (!c) return;
        maths::Vec3 dir{view_.value(CamField::DirX), view_.value(CamField::DirY), view_.value(CamField::DirZ)};
        // A zero (or unreadable) direction is not sent: the boxes show the camera's again.
        if (finite(dir) && (dir[0] != 0 || dir[1] != 0 || dir[2] != 0)) {
            p_.markers.SetDirection(c, dir);
            p_.unrecorded_change();
        }
        // Read back whether or not the direction was sent. Boxes at 0, 0, 0 thus return to the
        // camera's own direction, and after an accepted one they show what the camera now holds.
        // Filling raises no Changed event, so this does not call itself again.
        engine::camera_direction(c, dir.data());
        for (int i = 0; i < 3; ++i) view_.set_value(static_cast<CamField>(static_cast<int>(CamField::DirX) + i), dir[i]);
        sync_viewports(c);
        redraw_others(c);
    });
}

// Shared by the two lens boxes. The setter is a plain function pointer, so the lambdas passed in
// must capture nothing, and its result is ignored. Viewports looking through the camera are
// updated; the others are not repainted, unlike after a change of location or direction.
void CamFrame::lens_changed(const char *handler, CamField field, int (*set)(std::uint32_t, double)) {
    trap_report("Form1", handler, [&] {
        std::uint32_t c = shown_.record();
        double v = view_.value(field);
        if (!c || !std::isfinite(v)) return;
        set(c, v);
        p_.unrecorded_change();
        sync_viewports(c);
    });
}

void CamFrame::FOVChanged() {
    lens_changed("spnFOV_Changed", CamField::FOV, [](std::uint32_t c, double v) {
        engine::camera_set_zoom(c, v);
        // Satisfies the setter's signature; lens_changed does not use it.
        return 0;
    });
}

void CamFrame::DistFromEyeChanged() {
    lens_changed("spnCamDistFrmEye_Changed", CamField::DistFromEye, [](std::uint32_t c, double v) {
        return engine::camera_set_distance_from_eye(c, v);
    });
}

void CamFrame::cmdCamEditChase_Click() {
    trap_report("Form1", "cmdCamEditChase_Click", [&] {
        if (EditChase) EditChase();
    });
}

void CamFrame::mnuCamTrkBkMenuSaveCurrent_Click() {
    trap_report("Form1", "mnuCamTrkBkMenuSaveCurrent_Click", [&] {
        CamTree *tree = p_.tree;
        if (!tree || !p_.views) return;
        const std::string &key = tree->nodes().selected();
        if (tree->TypeOfNode(key) != kEntityCamera) return;
        std::uint32_t target = tree->HandleOfKey(key);
        // The source is the scene camera of the focused viewport, the target that of the tree
        // node; the two may differ from the selected entity.
        std::uint32_t source = element(p_.views->ViewportCams, p_.views->PicBoxFocused).lngSceneCamera;
        maths::Vec3 loc{}, dir{};
        engine::camera_location(source, loc.data());
        engine::camera_set_location(target, loc.data());
        engine::camera_direction(source, dir.data());
        engine::camera_set_direction1(target, dir.data());
        engine::camera_set_zoom(target, engine::camera_zoom(source));
        engine::camera_set_distance_from_eye(target, engine::camera_distance_from_eye(source));
        // The markers get the same vectors that were read from the source, so marker and camera
        // agree.
        p_.markers.SetDirection(target, dir);
        p_.markers.SetLocation(target, loc);
        // The pair changes without a record and without the follow-up; the previous pair stays.
        p_.sel().CurrSelEntityType = kEntityCamera;
        p_.sel().CurrSelEntityHandle = target;
        p_.unrecorded_change();
        // Has to follow the change of selection, because the fill takes its camera from there.
        FillWhileTabShows();
        p_.repaint();
    });
}

}  // namespace braxel
