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

namespace {

// Switches the card as asked and shows on the button what the engine then uses, also when the switch
// fails with an error (the error goes on; a renderer the engine cannot name shows as software).
void switch_card(RenderTogglesView &view, bool on) {
    try {
        engine::use_3d_card(on ? 1 : 0);
    } catch (...) {
        bool used = false;
        try {
            used = engine::is_3d_card_used() == 1;
        } catch (...) {
        }
        view.set_tool_button("3D Card Toggle", used);
        throw;
    }
    view.set_tool_button("3D Card Toggle", engine::is_3d_card_used() == 1);
}

}  // namespace

void RenderToggles::Toggle3DCard() {
    trap("Form1", "Toggle3DCard", [&] {
        if (!world_loaded_) return;
        view_.dispatch_events_without_input();
        switch_card(view_, view_.tool_button("3D Card Toggle"));
        if (update_cameras_) update_cameras_();
    });
}

void RenderToggles::ReleaseCardButton() { view_.set_tool_button("3D Card Toggle", false); }

void RenderToggles::CardWhilePressed() {
    if (view_.tool_button("3D Card Toggle")) switch_card(view_, true);
}

}  // namespace braxel
