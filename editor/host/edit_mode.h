#pragma once
// What the workspace's selectors make the viewports edit: whole entities (the create-and-edit tab's
// "New Object"), the selected group's geometry as a whole, its points, its polygons, or its
// textures. The workspace's tabs say which one is in force; everyone else reads it from there.

namespace braxel {

enum EditMode : int {
    kEditModeNewObject = 0,
    kEditModeGeometry,   // "Edit Geometry" without a point or polygon sub-mode
    kEditModePoints,
    kEditModePolygons,
    kEditModeTexture,
};

}  // namespace braxel
