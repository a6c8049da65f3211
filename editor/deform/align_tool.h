#pragma once
// The align tool: in force while the Align button of the tool band is pressed, whatever the tool
// mode. Its hover shows whether the pointer is over something that can be a target; a left
// release over a group, camera or light opens the align dialog for it; its press does nothing.
#include <cstdint>
#include <functional>

#include "viewports/viewport_tool.h"

namespace braxel {

class AlignDialog;
class SelectionCommands;
class ToolModes;
class ToolsView;
struct DeformWorld;

// The Align button is the tenth of the tool band.
constexpr int kAlignButton = 10;

class AlignTool : public ViewportTool {
public:
    AlignTool(DeformWorld &world, SelectionCommands &select, ToolModes &tools, ToolsView &buttons, AlignDialog &dialog)
        : w_(world), select_(select), tools_(tools), buttons_(buttons), dialog_(dialog) {}

    // Shows the dialog modal (the window's part); the tests run it through the logic.
    std::function<void(AlignDialog &)> show_dialog;

    bool pressed() const;
    // Starts or re-checks the align mode (the button's click and Alt+L).
    void AlignObjects();
    void AlignObjects_MouseMove(int button, float x, float y);
    void AlignObjects_MouseUp(int button, float x, float y);

    void hover(const PointerEvent &e) override { AlignObjects_MouseMove(e.button, e.x, e.y); }
    void move(const PointerEvent &e) override { AlignObjects_MouseMove(e.button, e.x, e.y); }
    void release(const PointerEvent &e) override { AlignObjects_MouseUp(e.button, e.x, e.y); }

private:
    int clicked(float x, float y);
    DeformWorld &w_;
    SelectionCommands &select_;
    ToolModes &tools_;
    ToolsView &buttons_;
    AlignDialog &dialog_;
};

}  // namespace braxel
