#pragma once
// The gizmos of the four viewports as the Move, Rotate and Scale tools. Each tool sends a press,
// the moves and the release on a viewport to that viewport's gizmo with its own tool mode; a drag
// keeps the tool of its press. The presses and releases of the other tools reach the gizmo too:
// its drag state follows every button, whatever the tool.
#include <array>
#include <functional>
#include <memory>

#include "gizmo/transform_gizmo.h"
#include "viewports/viewport_tool.h"

namespace braxel {

class Viewports;

class TransformTools {
public:
    TransformTools(TransformWorld &world, GizmoSurface &surface);
    ~TransformTools();
    TransformTools(const TransformTools &) = delete;
    TransformTools &operator=(const TransformTools &) = delete;

    TransformGizmo &gizmo(int viewport);
    // A button went down on a gizmo and has not come up.
    bool dragging() const;
    // The hover feedback of the three tools: the gizmo drawn onto the focused viewport, the move
    // passed on to its gizmo, the pointer chosen. Without it the move goes to the gizmo alone.
    std::function<void(const PointerEvent &)> hover_feedback;

    // The Move, Rotate and Scale tools set for their modes, and the gizmo told of every other press.
    void install(Viewports &views);
    void uninstall(Viewports &views);

private:
    class Tool;
    class OtherTools;

    TransformWorld &world_;
    std::array<std::unique_ptr<TransformGizmo>, 4> gizmos_;
    std::array<std::unique_ptr<Tool>, 3> tools_;
    std::unique_ptr<OtherTools> others_;
};

}  // namespace braxel
