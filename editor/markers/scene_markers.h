#pragma once
// The markers of the scene cameras and lights, owned by the markers part. Before the engine draws
// a viewport, every marker is sized to the viewport's camera so that it keeps its size on screen.
#include <cstdint>

#include "geometry/maths.h"
#include "host/document_events.h"
#include "markers/camera_markers.h"
#include "markers/light_markers.h"

namespace braxel {

class Viewports;

class SceneMarkers {
public:
    // Acts on the document's lists when given, else on lists of its own; follows the viewports'
    // paints for as long as it lives.
    explicit SceneMarkers(Viewports &views, MarkerList *scene_cameras = nullptr, MarkerList *scene_lights = nullptr);
    SceneMarkers(const SceneMarkers &) = delete;
    SceneMarkers &operator=(const SceneMarkers &) = delete;

    CameraGrp CameraGrps;
    LightGrp LightGrps;

    // Sizes the markers to the current camera (the viewport about to be drawn).
    void ScaleSceneCameras();
    void ScaleSceneLights();
    double MarkerRelativeSize() const;

private:
    void scale_marker(MarkerSet &set, std::uint32_t marker, const maths::Vec3 &pos, double factor, bool guard);

    Subscription sized_;
};

}  // namespace braxel
