/*
 * Draws the marks of the current selection over a viewport that is being painted. Paint runs the
 * outline, the gizmo and the points in turn; each reads the selected type and handle from the
 * shared world state at that moment, so nothing is cached between paints. State owned elsewhere
 * (hidden marks, point editing, the gizmo itself) is asked through the hooks.
 */
#include "overlays/selection_overlays.h"

#include <vxplatform/gdi.h>

#include "engine/entity_calls.h"
#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "geometry/draw_line.h"
#include "host/status_services.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {
// These must equal the values stored in CurrSelEntityType; a mismatch would silently skip a
// branch.
constexpr int kEntityGroup = 1, kEntityCamera = 2, kEntityLight = 4, kEntityMultiple = 6;
}  // namespace

SelectionOverlays::SelectionOverlays(Viewports &views, ShellWorldState &world, const bool &bnd_box_mode,
                                     std::uint32_t white_pen, std::uint32_t blue_pen)
    : views_(views), world_(world), bnd_box_mode_(bnd_box_mode), white_pen_(white_pen), blue_pen_(blue_pen) {}

void SelectionOverlays::DrawBDBoxOrWire(int Index) {
    trap("Form1", "DrawBDBoxOrWire", [&] {
        std::uint32_t dc = views_.RenderDC;
        PenScope pen(dc, white_pen_);
        element(views_.ViewportCams, Index);
        int type = world_.CurrSelEntityType;
        std::uint32_t selected = world_.CurrSelEntityHandle;
        if (type == kEntityGroup && !ask(IsGrpHidden, selected)) {
            if (bnd_box_mode_) SelGrpBndBox.Draw(dc);
            else WireframeDrawer.Draw(selected, dc);
        } else if (type == kEntityMultiple) {
            // Every group of a multiple selection, hidden or not.
            if (bnd_box_mode_) {
                // Calling an empty std::function throws, so an unfilled hook is tested first and
                // draws no boxes.
                if (MultipleBoxes)
                    for (BoundingBox *box : MultipleBoxes()) box->Draw(dc);
            } else {
                // Wireframes walk SelectedGroups while boxes come from the hook, so both must name
                // the same groups for the two modes to outline the same selection.
                for (std::uint32_t group : world_.SelectedGroups) WireframeDrawer.Draw(group, dc);
            }
        }
    });
}

void SelectionOverlays::DrawGizmo(int Index) {
    trap("Form1", "DrawGizmo", [&] {
        std::uint32_t camera = element(views_.ViewportCams, Index).lngSceneCamera;
        int type = world_.CurrSelEntityType;
        std::uint32_t selected = world_.CurrSelEntityHandle;
        // Only these three kinds have a hidden test. Any other kind, even no selection, goes on to
        // GizmoDraw, which has to cope with it.
        if (type == kEntityGroup && ask(IsGrpHidden, selected)) return;
        if (type == kEntityCamera && ask(IsCamHidden, selected)) return;
        if (type == kEntityLight && ask(IsLightHidden, selected)) return;
        if (GizmoDraw) GizmoDraw(Index, selected, camera);
    });
}

void SelectionOverlays::DrawPoints(int Index) {
    trap("Form1", "DrawPoints", [&] {
        // Leaves before the camera is switched, so a paint without point editing does not change
        // the engine's current camera here.
        if (!PointEditing || !PointEditing() || world_.CurrSelEntityType != kEntityGroup) return;
        const int half = 2;
        // Has to come before the eye is read, because the location is asked of whichever camera is
        // current.
        engine::camera_set_current(element(views_.ViewportCams, Index).lngSceneCamera, views_.view().viewport_window(Index));
        maths::Vec3 eye{0, 0, 0};
        engine::camera_location(engine::camera_current(), eye.data());
        std::uint32_t dc = views_.RenderDC;
        PenScope pen(dc, blue_pen_);
        std::uint32_t group = world_.CurrSelEntityHandle;
        for (std::uint32_t poly = engine::group_first_polygon(group); poly; poly = engine::group_next_polygon(group, poly)) {
            double plane[4] = {0, 0, 0, 0};
            engine::polygon_plane(poly, plane);
            // The test is per polygon: when the eye's relation to the plane is 2, none of that
            // polygon's points are drawn from it.
            if (engine::plane_point_relation(plane, eye.data(), 0.0) == 2) continue;
            for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt)) {
                maths::Vec3 xyz{0, 0, 0};
                engine::point_xyz(pt, xyz.data());
                DrawPoint3D(xyz, dc, half);
            }
        }
    });
}

void SelectionOverlays::Paint(int Index) {
    DrawBDBoxOrWire(Index);
    DrawGizmo(Index);
    DrawPoints(Index);
}

}  // namespace braxel
