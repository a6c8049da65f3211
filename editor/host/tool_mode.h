#pragma once
// The tool in force in the viewports, in the order of the Placement band's buttons (button index =
// mode + 1). The viewports, the tools, the gizmo and the transforms all read this one list.

namespace braxel {

enum ToolModeValue : int {
    kToolSelect = 0,
    kToolMove,
    kToolRotate,
    kToolScale,
    kToolPan,
    kToolRevolve,
    kToolZoom,
    kToolMoveCamera,
    kToolRollCamera,
    kToolAlign,
};

}  // namespace braxel
