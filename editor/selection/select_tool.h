#pragma once
// The Select tool: a drag draws the selection band, a release selects what lies under the pointer
// or inside the band (the selection's commands decide what by the edit mode), adding with Ctrl
// and taking away with Shift held with the event.
#include "viewports/viewport_tool.h"

namespace braxel {

class SelectionCommands;

class SelectTool : public ViewportTool {
public:
    explicit SelectTool(SelectionCommands &commands) : commands_(commands) {}
    void move(const PointerEvent &e) override;
    void hover(const PointerEvent &e) override { move(e); }
    void release(const PointerEvent &e) override;

private:
    SelectionCommands &commands_;
};

}  // namespace braxel
