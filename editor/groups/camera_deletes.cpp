#include "groups/camera_deletes.h"

#include "engine/selection_calls.h"
#include "errors/trail.h"
#include "markers/camera_markers.h"

namespace braxel {

void FakeDeleteCamera(CameraGrp &markers, std::uint32_t camera) {
    trap("Form1", "FakeDeleteCamera", [&] {
        markers.HideUnhide(camera, 1);
        engine::camera_set_save_flag(camera, 0);
        // The node of the cameras tree is taken by the cameras part, whose entry replaces this one.
    });
}

void UnDeleteCamera(CameraGrp &markers, std::uint32_t camera) {
    trap("Form1", "UnDeleteCamera", [&] {
        markers.HideUnhide(camera, 0);
        engine::camera_set_save_flag(camera, 1);
        // The node of the cameras tree comes back through the cameras part's entry.
    });
}

void DeleteCameraPermanently(CameraGrp &markers, std::uint32_t camera) {
    trap("Form1", "DeleteCameraPermanently", [&] {
        if (!engine::is_camera(camera) || engine::camera_save_flag(camera) != 0) return;
        markers.Remove(camera);
        engine::camera_delete(camera);
    });
}

EntityKindOps camera_kind_ops(CameraGrp &markers) {
    EntityKindOps ops;
    ops.fake_delete = [&markers](std::uint32_t c) { FakeDeleteCamera(markers, c); };
    ops.undelete = [&markers](std::uint32_t c, std::uint32_t) { UnDeleteCamera(markers, c); };
    ops.delete_for_good = [&markers](std::uint32_t c) { DeleteCameraPermanently(markers, c); };
    return ops;
}

}  // namespace braxel
