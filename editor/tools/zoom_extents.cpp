/*
 * Frames the selection, or the whole scene when nothing is selected, in one or all viewports, and
 * can also centre it without refitting the distance. ZoomExtentSingle aims the camera, sets its
 * distance to the world size, then runs fit twice; each pass gets the box from
 * GetSelObjsBoundingBx, projects its corners to pixels and rescales the viewing distance. Details
 * of the selection come from hooks that may be empty. The engine's current camera is shared state:
 * it is switched for the projection and set to the focused viewport's afterwards.
 */
#include "tools/zoom_extents.h"

#include <cmath>

#include <vxplatform/keys.h>
#include <vxplatform/windows.h>

#include "engine/engine_facade.h"
#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "host/status_services.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {

// These are compared with CurrSelEntityType, so they must keep the numbering used there.
constexpr int kNone = 0, kGroup = 1, kCamera = 2, kTrack = 3, kLight = 4, kMultiple = 6;

// An unwired hook answers false, 0 or the origin, so a missing editing part looks like one with
// nothing selected.
bool ask(const std::function<bool()> &f) { return f && f(); }
int count(const std::function<int()> &f) { return f ? f() : 0; }
maths::Vec3 centre(const std::function<maths::Vec3()> &f) { return f ? f() : maths::Vec3{0, 0, 0}; }

// The corners of a box in a fixed order: x, y, z each from the minimum (0) or the maximum (1).
constexpr int kCorners[8][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}};

}  // namespace

// The squared pixel distance is enough to compare corners; fit takes the root once at the end. The
// centre is halved in whole numbers: for 801 by 600 it is (400, 300), so the point (0, 0) gives
// 160000 + 90000 = 250000.
double GetSqrDistFrmCntrOfScreen(const std::array<int, 2> &pt, double width, double height) {
    std::int32_t cx = to_long(round_half_even(width)) / 2, cy = to_long(round_half_even(height)) / 2;
    double dx = static_cast<double>(pt[0]) - cx, dy = static_cast<double>(pt[1]) - cy;
    return dx * dx + dy * dy;
}

void ZoomExtents::ZoomExtentAll() {
    trap("Form1", "ZoomExtentAll", [&] {
        // With one viewport maximised, only the focused one is framed.
        if (views_.Layout.PicBoxMaximized) return ZoomExtentSingle(views_.PicBoxFocused);
        for (int i = 0; i < 4; ++i) ZoomExtentSingle(i);
    });
}

// Returns false and leaves the camera alone for types not listed, among them a single group and no
// selection, so the caller can choose the target.
bool ZoomExtents::aim_at_other(NavCamera &c, int type, std::uint32_t selected) {
    maths::Vec3 at{0, 0, 0};
    switch (type) {
    case kCamera: engine::camera_location(selected, at.data()); break;
    case kLight: engine::light_location(selected, at.data()); break;
    case kTrack: at = centre(Selection.TrackCenter); break;
    case kMultiple: at = centre(Selection.SelObjsAvgCenter); break;
    default: return false;
    }
    c.PointAtLoc(at);
    return true;
}

void ZoomExtents::aim(int index) {
    NavCamera &c = element(views_.ViewportCams, index);
    int type = world_.CurrSelEntityType;
    std::uint32_t selected = world_.CurrSelEntityHandle;
    // Point and polygon editing take precedence over the selection's type. With an editing mode on
    // but nothing picked in it, the whole group is the target; with no usable selection it is
    // group 0.
    if (ask(Selection.point_editing)) {
        if (count(Selection.NumOfSelPts) != 0) c.PointAtLoc(centre(Selection.SelPtsAvgCenter));
        else c.PointAtGrpLoc(selected);
    } else if (ask(Selection.polygon_editing)) {
        if (count(Selection.NumOfSelPols) != 0) c.PointAtLoc(centre(Selection.SelPolsAvgCenter));
        else c.PointAtGrpLoc(selected);
    } else if (type == kGroup) {
        c.PointAtGrpLoc(selected);
    } else if (!aim_at_other(c, type, selected)) {
        c.PointAtGrpLoc(0);
    }
}

void ZoomExtents::GetSelObjsBoundingBx(Box &box) {
    trap("Form1", "GetSelObjsBoundingBx", [&] {
        // Ctrl held by itself asks for the box of group 0 whatever is selected. Alt and Shift must
        // be up because the zoom shortcuts are Ctrl+Alt+Z and Ctrl+Shift+Z, which would otherwise
        // force this case each time.
        bool ctrl_alone = vxp::async_key_state(vxp::key_control) < 0 && vxp::async_key_state(vxp::key_alt) >= 0 &&
                          vxp::async_key_state(vxp::key_shift) >= 0;
        if (ctrl_alone) {
            engine::group_bounding_box(0, box.data());
            return;
        }
        bool points = ask(Selection.point_editing), polygons = !points && ask(Selection.polygon_editing);
        // An editing mode with nothing picked falls through to the box of the selected entity.
        if ((points && count(Selection.NumOfSelPts) != 0) || (polygons && count(Selection.NumOfSelPols) != 0)) {
            if (Selection.edit_points_box) box = Selection.edit_points_box();
            return;
        }
        int type = world_.CurrSelEntityType;
        std::uint32_t selected = world_.CurrSelEntityHandle;
        if (type == kGroup) {
            engine::group_bounding_box(selected, box.data());
        } else if (type == kTrack || type == kMultiple) {
            if (Selection.selection_box) Selection.selection_box(type, selected, box);
        } else if (engine::number_of_polygons(world_.RootGroup) > 0) {
            // Reached for cameras, lights and no selection. In a world without polygons the box is
            // not written, so the zero box passed in by ZoomExtentSingle makes fit give up.
            engine::group_bounding_box(0, box.data());
        }
    });
}

// Finds the corner furthest from the viewport's centre and scales the distance by three times its
// share of the window's diagonal. For 800 by 600 the diagonal is 1000; a corner 250 pixels out
// gives 0.25 * 3, so a distance of 400 becomes 300. A corner at a third of the diagonal leaves the
// distance unchanged.
bool ZoomExtents::fit(int index, Box &box, bool second_pass) {
    NavCamera &c = element(views_.ViewportCams, index);
    GetSelObjsBoundingBx(box);
    // The box holds its minimum in 0 to 2 and its maximum in 3 to 5. The three differences share
    // one sign, so they cannot cancel out, and a flat box still passes if one side has length.
    if (round_half_even((box[0] - box[3]) + (box[1] - box[4]) + (box[2] - box[5]), 6) == 0) return false;
    double best = 0;
    bool found = false;
    for (const auto &k : kCorners) {
        double p[3] = {box[static_cast<std::size_t>(3 * k[0])], box[static_cast<std::size_t>(1 + 3 * k[1])],
                       box[static_cast<std::size_t>(2 + 3 * k[2])]};
        int px[2] = {0, 0};
        int r = engine::point_3d_to_2d(p, px);
        vxp::window_state w;
        vxp::get_window(views_.view().viewport_window(index), w);
        double d = GetSqrDistFrmCntrOfScreen({px[0], px[1]}, w.width, w.height);
        // Corners whose projection returns -1 are left out of the comparison.
        if (d > best && r != -1) {
            best = d;
            found = true;
        }
    }
    if (second_pass && !found) return false;
    vxp::window_state w;
    vxp::get_window(views_.view().viewport_window(index), w);
    double diagonal2 = static_cast<double>(w.width) * w.width + static_cast<double>(w.height) * w.height;
    // A window of no size would make the ratio below divide by zero.
    if (diagonal2 == 0) return false;
    // Keeps the new distance from becoming zero, from which no later scaling could bring it back.
    if (best == 0) best = 0.01;
    double ratio = std::sqrt(best) / std::sqrt(diagonal2);
    c.dblViewingDistance = c.dblViewingDistance * ratio * 3;
    c.ReSetCamDistFrmEye();
    c.Update();
    return true;
}

void ZoomExtents::ZoomExtentSingle(int index) {
    trap("Form1", "ZoomExtentSingle", [&] {
        if (!world_.WorldLoaded) return;
        // These early returns come before any camera is changed, so an empty group or a viewport
        // showing a scene camera stays as it was.
        if (world_.CurrSelEntityType == kGroup && engine::number_of_polygons(world_.CurrSelEntityHandle) == 0) return;
        if (element(views_.ViewCodes, index) == kViewCamera) return;
        NavCamera &c = element(views_.ViewportCams, index);
        // point_3d_to_2d is given no camera, so this viewport's camera must be current before fit
        // projects the corners.
        engine::camera_set_current(c.lngSceneCamera, views_.view().viewport_window(index));
        // Whichever way the framing ends, the focused viewport's camera is current afterwards.
        struct Restore {
            Viewports &v;
            ~Restore() {
                // An exception leaving a destructor ends the program, so errors from the engine
                // stop here.
                try {
                    engine::camera_set_current(v.ViewportCams[static_cast<std::size_t>(v.PicBoxFocused)].lngSceneCamera,
                                               v.view().viewport_window(v.PicBoxFocused));
                } catch (...) {
                }
            }
        } restore{views_};
        // Saved before aim moves the look-at point, so that a failed first pass can undo
        // everything.
        const maths::Vec3 look_at = c.LookAtPoint;
        const double distance = c.dblViewingDistance, vertical = c.VerticalOffset, horizontal = c.HorizontalOffset;
        aim(index);
        c.dblViewingDistance = views_.Env.WorldSize;
        c.SetLookAtOffset(0, 0);
        c.Update();
        Box box{0, 0, 0, 0, 0, 0};
        if (!fit(index, box, false)) {
            // Nothing to frame (a world without polygons) or a window of no size: the camera goes
            // back to where it was. Left at the world size, an axis view's camera would stand at its
            // own distance from the eye, which then cuts through the grid and what is made later.
            c.LookAtPoint = look_at;
            c.dblViewingDistance = distance;
            c.SetLookAtOffset(vertical, horizontal);
            c.Update();
            return;
        }
        // The first pass changed the distance, and in a perspective view pixel offsets do not
        // scale evenly with it, so a second pass measures again from the nearer estimate.
        if (!fit(index, box, true)) return;
        views_.UpdateCamerasSingle(index);
    });
}

void ZoomExtents::CenterObjInView() {
    trap("Form1", "CenterObjInView", [&] {
        if (!world_.WorldLoaded) return;
        NavCamera &c = element(views_.ViewportCams, views_.PicBoxFocused);
        int type = world_.CurrSelEntityType;
        std::uint32_t selected = world_.CurrSelEntityHandle;
        // With no selection this aim at group 0 stands, since aim_at_other further down ignores
        // that type.
        if (type == kNone) c.PointAtGrp(0);
        if (type == kGroup) {
            if (ask(Selection.point_editing) && count(Selection.NumOfSelPts) != 0) c.PointAtLoc(centre(Selection.SelPtsAvgCenter));
            else if (ask(Selection.polygon_editing) && count(Selection.NumOfSelPols) != 0)
                c.PointAtLoc(centre(Selection.SelPolsAvgCenter));
            else c.PointAtGrp(selected);
        } else {
            aim_at_other(c, type, selected);
        }
        // Clears any panning offset, which would keep the target away from the middle. The viewing
        // distance is not assigned here.
        c.SetLookAtOffset(0, 0);
        c.Update();
        views_.UpdateCamerasSingle(views_.PicBoxFocused);
    });
}

}  // namespace braxel
