#pragma once
// Installs the tool modes, the rendering switches, the keyboard shortcuts, the toolbar's clicks and
// the zoom commands of the viewports (nothing in a window without viewports).
namespace braxel {
class EditorContext;
void install_tools(EditorContext &ctx);
}  // namespace braxel
