#include "selection/select_tool.h"

#include "selection/selection_commands.h"

namespace braxel {

void SelectTool::move(const PointerEvent &e) { commands_.MouseMove(e.button, e.x, e.y, e.keys); }

void SelectTool::release(const PointerEvent &e) { commands_.MouseUp(e.viewport, e.button, e.keys); }

}  // namespace braxel
