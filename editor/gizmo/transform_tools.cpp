/*
 * Routes pointer events from the viewports to one TransformGizmo per viewport. Three Tool objects
 * cover modes 1 to 3 and are set on the Viewports by install(); a single OtherTools object goes
 * into EveryPress and passes on the presses made in the remaining modes, so a press reaches its
 * gizmo by one path. The tools hold a reference to TransformTools and reach the gizmos through it,
 * so uninstall() has to run before this object goes if the Viewports lives on.
 */
#include "gizmo/transform_tools.h"

#include "errors/runtime.h"
#include "viewports/nav_camera.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {
constexpr int kFirstTransformMode = 1, kLastTransformMode = 3;
bool transform_mode(int mode) { return mode >= kFirstTransformMode && mode <= kLastTransformMode; }
}  // namespace

class TransformTools::Tool : public ViewportTool {
public:
    Tool(TransformTools &tools, int mode) : tools_(tools), mode_(mode) {}
    void press(const PointerEvent &e) override { tools_.gizmo(e.viewport).MouseDown(e, mode_); }
    // With hover_feedback set the gizmo's MouseMove is not called here, so that function has to
    // pass the move on itself. hover() shares this path, the middle button test included.
    void move(const PointerEvent &e) override {
        // The middle button navigates.
        if (e.button == kMiddleButton) return;
        if (tools_.hover_feedback) tools_.hover_feedback(e);
        else tools_.gizmo(e.viewport).MouseMove(e);
    }
    void hover(const PointerEvent &e) override { move(e); }
    void release(const PointerEvent &e) override { tools_.gizmo(e.viewport).MouseUp(e); }

private:
    TransformTools &tools_;
    int mode_;
};

// The presses and releases of the tools of the other modes: the gizmo keeps its drag state, and a
// release ends what the press began (the whole track's centre, the status readout).
class TransformTools::OtherTools : public ViewportTool {
public:
    explicit OtherTools(TransformTools &tools) : tools_(tools) {}
    void press(const PointerEvent &e) override {
        // Remembers per viewport whether this press went to the gizmo. ToolMode may change before
        // the release, so release() goes by this flag and not by the mode.
        bool &mine = element(pressed_, e.viewport);
        mine = !transform_mode(tools_.world_.ToolMode);
        if (mine) tools_.gizmo(e.viewport).MouseDown(e, tools_.world_.ToolMode);
    }
    void release(const PointerEvent &e) override {
        bool &mine = element(pressed_, e.viewport);
        if (!mine) return;
        mine = false;
        tools_.gizmo(e.viewport).MouseUp(e);
    }

private:
    TransformTools &tools_;
    std::array<bool, 4> pressed_{};
};

TransformTools::TransformTools(TransformWorld &world, GizmoSurface &surface) : world_(world) {
    for (auto &g : gizmos_) g = std::make_unique<TransformGizmo>(world, surface);
    for (int mode = kFirstTransformMode; mode <= kLastTransformMode; ++mode)
        tools_[static_cast<std::size_t>(mode - kFirstTransformMode)] = std::make_unique<Tool>(*this, mode);
    others_ = std::make_unique<OtherTools>(*this);
}

TransformTools::~TransformTools() = default;

TransformGizmo &TransformTools::gizmo(int viewport) { return *element(gizmos_, viewport); }

bool TransformTools::dragging() const {
    for (const auto &g : gizmos_)
        if (g->Dragging) return true;
    return false;
}

void TransformTools::install(Viewports &views) {
    for (int mode = kFirstTransformMode; mode <= kLastTransformMode; ++mode)
        views.set_tool(mode, tools_[static_cast<std::size_t>(mode - kFirstTransformMode)].get());
    views.EveryPress = others_.get();
}

void TransformTools::uninstall(Viewports &views) {
    for (int mode = kFirstTransformMode; mode <= kLastTransformMode; ++mode)
        if (views.tool(mode) == tools_[static_cast<std::size_t>(mode - kFirstTransformMode)].get())
            views.set_tool(mode, nullptr);
    if (views.EveryPress == others_.get()) views.EveryPress = nullptr;
}

}  // namespace braxel
