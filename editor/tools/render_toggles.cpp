#include "tools/render_toggles.h"

#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"

namespace braxel {

void RenderToggles::ToggleWireframe() {
    trap("Form1", "ToggleWireframe", [&] {
        BndBoxMode = !BndBoxMode;
        // The button follows the mode with or without a world, so the two never disagree.
        view_.set_tool_button("Wireframe", !BndBoxMode);
        if (!world_loaded_) return;
        if (!BndBoxMode) view_.dispatch_events_without_input();
        if (update_cameras_) update_cameras_();
    });
}

void RenderToggles::Toggle3DCard() {
    trap("Form1", "Toggle3DCard", [&] {
        if (!world_loaded_) return;
        view_.dispatch_events_without_input();
        engine::use_3d_card(view_.tool_button("3D Card Toggle") ? 1 : 0);
        view_.set_tool_button("3D Card Toggle", engine::is_3d_card_used() == 1);
        if (update_cameras_) update_cameras_();
    });
}

void RenderToggles::ReleaseCardButton() { view_.set_tool_button("3D Card Toggle", false); }

void RenderToggles::CardWhilePressed() {
    if (!view_.tool_button("3D Card Toggle")) return;
    engine::use_3d_card(1);
    view_.set_tool_button("3D Card Toggle", engine::is_3d_card_used() == 1);
}

}  // namespace braxel
