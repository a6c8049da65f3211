#include "markers/scene_markers.h"

#include <cmath>

#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "prefs/preferences.h"
#include "viewports/viewports.h"

namespace braxel {

SceneMarkers::SceneMarkers(Viewports &views, MarkerList *scene_cameras, MarkerList *scene_lights)
    : CameraGrps(views.Env.WorldSize, scene_cameras), LightGrps(views.Env.WorldSize, scene_lights) {
    sized_ = views.BeforeRender.subscribe([this](int) {
        ScaleSceneCameras();
        ScaleSceneLights();
    });
}

double SceneMarkers::MarkerRelativeSize() const {
    // Held to the preference's range: a divisor of 51 - size stays between 1 and 50.
    double size = app_prefs().CamLightObjRelativeSize;
    if (!std::isfinite(size) || size < 1) return 1;
    return size > 50 ? 50 : size;
}

// Scales one marker so that its z extent becomes `factor` times the half view at its distance.
void SceneMarkers::scale_marker(MarkerSet &set, std::uint32_t marker, const maths::Vec3 &pos, double factor, bool guard) {
    std::uint32_t current = engine::camera_current();
    double zoom = engine::camera_zoom(current);
    maths::Vec3 eye{};
    engine::camera_location(current, eye.data());
    double d = engine::distance(pos.data(), eye.data());
    double size = d * std::tan(zoom / 2 * maths::kPi / 180) / (51 - MarkerRelativeSize()) * factor;
    const double extent = set.marker_z_extent(marker);
    // A marker without a z extent (or one the engine no longer knows) keeps its size.
    if (!(extent > 0) || !std::isfinite(extent)) return;
    double f = size / extent;
    if (!std::isfinite(f) || f == 0) return;
    // A factor that rounds to 0 would shrink the marker for good.
    if (guard && round_half_even(f, 3) == 0) return;
    set.resize_marker(marker, f);
}

void SceneMarkers::ScaleSceneCameras() {
    trap("Form1", "ScaleSceneCameras", [&] {
        for (int i = 1; i <= CameraGrps.TotalCamGrps(); ++i) {
            std::uint32_t cam = CameraGrps.GetCam_UsingIndex(i);
            if (engine::camera_current() == cam) continue;
            std::uint32_t marker = CameraGrps.GetCamGrp_UsingIndex(i);
            if (engine::group_is_disabled(marker) != 0) continue;
            trap("Form1", "ScaleSceneCam", [&] {
                maths::Vec3 pos{};
                engine::camera_location(cam, pos.data());
                scale_marker(CameraGrps, marker, pos, 1.0, true);
            });
        }
    });
}

void SceneMarkers::ScaleSceneLights() {
    trap("Form1", "ScaleSceneLights", [&] {
        for (int i = 1; i <= LightGrps.TotalLightGrps(); ++i) {
            std::uint32_t marker = LightGrps.GetLightGrp_UsingIndex(i);
            if (engine::group_is_disabled(marker) != 0) continue;
            std::uint32_t light = LightGrps.GetLight_UsingIndex(i);
            trap("Form1", "ScaleSceneLight", [&] {
                maths::Vec3 pos{};
                engine::light_location(light, pos.data());
                scale_marker(LightGrps, marker, pos, 0.8, true);
            });
        }
    });
}

}  // namespace braxel
