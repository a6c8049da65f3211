/*
 * Gives a viewport's camera the pose of a scene camera by rebuilding that pose as an orbit: a
 * look-at point ahead of the camera, two angles, a distance, a zoom and a roll. A viewport is
 * linked to a scene camera by its label's tool tip alone, which is compared with the entity's
 * name, so two cameras of one name match the same viewports.
 */
#include "viewports/scene_camera_views.h"

#include <cmath>

#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "host/status_services.h"
#include "viewports/entity_helpers.h"
#include "viewports/viewports.h"

namespace braxel {

using maths::Vec3;

void SetViewportToSceneCamera(Viewports &views, std::uint32_t scene_camera, int index) {
    NavCamera &c = element(views.ViewportCams, index);
    std::uint32_t e = c.lngSceneCamera;
    double W = views.Env.WorldSize;
    Vec3 P{}, D{};
    engine::camera_location(scene_camera, P.data());
    engine::camera_direction(scene_camera, D.data());
    engine::camera_set_direction(e, 1, 0, 0);
    Vec3 L;
    // The look-at point lies half a world size ahead, 500 units for W = 1000. Initialize below
    // gets the same W * 0.5 as its distance, so the orbit leads back to the scene camera's own
    // position.
    for (int i = 0; i < 3; ++i) L[i] = P[i] + W * D[i] * 0.5;
    c.PointAtLoc(L);
    Vec3 v;
    maths::sub_vector(L, P, v);
    double r = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    double H = maths::Atn2(v[0], v[1]) - maths::kPi;
    double V = maths::kPi - maths::Atn2(r, v[2]);
    engine::camera_set_zoom(e, round_half_even(engine::camera_zoom(scene_camera)));
    engine::camera_set_distance_from_eye(e, engine::camera_distance_from_eye(scene_camera));
    c.Initialize(W * 0.5, H, V);
    c.SetLookAtOffset(0, 0);
    Vec3 x{}, y{}, z{};
    engine::camera_axis_system(scene_camera, x.data(), y.data(), z.data());
    // The angle between the camera's y axis and the plane z = 0 is converted from degrees to
    // radians. It must be set before Update, which places the camera.
    c.RollAngle = maths::GetAngleBetwPlaneAndVector({0, 0, 1, 0}, y) * maths::kPi / 180;
    c.Update();
    views.UpdateCamerasSingle(index);
}

void SyncViewportsOfSelCamera(Viewports &views) { SyncViewportsOfCamera(views, views.world().CurrSelEntityHandle); }

void RedrawViewportsNotOfSelCamera(Viewports &views) { RedrawViewportsNotOfCamera(views, views.world().CurrSelEntityHandle); }

void SyncViewportsOfCamera(Viewports &views, std::uint32_t camera) {
    std::string name = GetEntityName(camera);
    for (int i = 0; i < 4; ++i) {
        std::string tip = views.view().label_tip(i);
        // An empty tip means no link; without that test an unnamed camera would take over each
        // unlinked viewport.
        if (!tip.empty() && tip == name) SetViewportToSceneCamera(views, camera, i);
    }
}

void RedrawViewportsNotOfCamera(Viewports &views, std::uint32_t camera) {
    std::string name = GetEntityName(camera);
    for (int i = 0; i < 4; ++i) {
        std::string tip = views.view().label_tip(i);
        if (tip.empty() || tip != name) views.UpdateCamerasSingle(i);
    }
}

std::string GetEntityName(std::uint32_t entity) { return TrimAtNull(engine::entity_name(entity, 255)); }

std::string ZeroPadNumber(std::int32_t number, std::int32_t digits) {
    std::string text = std::to_string(number);
    // Pads 7 to "007" for three digits; a longer number such as 1234 is kept whole.
    if (static_cast<std::int32_t>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

}  // namespace braxel
