#pragma once
// Installs the four viewports in a window that has their widgets (none otherwise).
namespace braxel {
class EditorContext;
class Viewports;
Viewports *install_viewports(EditorContext &ctx);
}  // namespace braxel
