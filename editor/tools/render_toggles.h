#pragma once
// The Misc band's two switches: selected groups outlined by boxes or wireframes, and the engine's
// software or 3D-card renderer. Each keeps its check button showing what is in force.
#include <functional>
#include <string>

namespace braxel {

class RenderTogglesView {
public:
    virtual ~RenderTogglesView() = default;
    // The pressed state of a check button of the toolbar, by key ("Wireframe", "3D Card Toggle").
    virtual bool tool_button(const std::string &key) = 0;
    virtual void set_tool_button(const std::string &key, bool pressed) = 0;
    // Lets the window draw the button; takes no user input, so no command runs in between.
    virtual void dispatch_events_without_input() = 0;
};

class RenderToggles {
public:
    RenderToggles(RenderTogglesView &view, const bool &world_loaded, std::function<void()> update_cameras)
        : view_(view), world_loaded_(world_loaded), update_cameras_(std::move(update_cameras)) {}

    bool BndBoxMode = true;

    void ToggleWireframe();
    // Starts or leaves the 3D card as the button asks, then shows on the button what the engine
    // uses: a card that cannot start, or a switch that fails with an error, leaves it released.
    void Toggle3DCard();
    // Opening or starting a world: the button is released first, and the card started afterwards
    // only while it is still pressed (the button again shows what the engine uses).
    void ReleaseCardButton();
    void CardWhilePressed();

private:
    RenderTogglesView &view_;
    const bool &world_loaded_;
    std::function<void()> update_cameras_;
};

}  // namespace braxel
