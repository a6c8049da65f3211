#pragma once
// Viewports that look through a scene camera: framing one on a camera, re-framing every viewport
// linked to the selected camera (by its label's tool tip), repainting the others; and two text
// helpers for entity names and numbered default names.
#include <cstdint>
#include <string>

namespace braxel {

class Viewports;

void SetViewportToSceneCamera(Viewports &views, std::uint32_t scene_camera, int index);
void SyncViewportsOfSelCamera(Viewports &views);
void RedrawViewportsNotOfSelCamera(Viewports &views);
// The same for a given camera, selected or not.
void SyncViewportsOfCamera(Viewports &views, std::uint32_t camera);
void RedrawViewportsNotOfCamera(Viewports &views, std::uint32_t camera);
// The entity's name through a 255-character buffer: at most 254 characters.
std::string GetEntityName(std::uint32_t entity);
std::string ZeroPadNumber(std::int32_t number, std::int32_t digits);

}  // namespace braxel
