#pragma once
// Scene cameras taken out of the scene and put back, as a multiple delete and the deletion and
// creation records do it: a deleted camera keeps its record, loses its marker and its save flag.
#include <cstdint>

#include "groups/entity_kind_ops.h"

namespace braxel {

class CameraGrp;

void FakeDeleteCamera(CameraGrp &markers, std::uint32_t camera);
void UnDeleteCamera(CameraGrp &markers, std::uint32_t camera);
// The marker and the camera destroyed, when the camera still stands deleted (alive, unsaved).
void DeleteCameraPermanently(CameraGrp &markers, std::uint32_t camera);

// The camera's entry of the kinds' table made of the three (no rename).
EntityKindOps camera_kind_ops(CameraGrp &markers);

}  // namespace braxel
