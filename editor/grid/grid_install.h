#pragma once
// Installs the construction grid of each viewport (nothing in a window without viewports).
namespace braxel {
class EditorContext;
void install_grid(EditorContext &ctx);
// The start-up grid and snap preferences applied to every grid.
void apply_grid_preferences(EditorContext &ctx);
}  // namespace braxel
