#pragma once
// Installs the markers of the scene cameras and lights over the document's lists (nothing in a
// window without viewports).
namespace braxel {
class EditorContext;
void install_markers(EditorContext &ctx);
}  // namespace braxel
