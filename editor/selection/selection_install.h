#pragma once
// Installs the selection's commands over the document's selection, with the workspace's tabs (the
// edit modes they read) and the selection's part in the viewports' input and paint.
namespace braxel {
class EditorContext;
void install_selection(EditorContext &ctx);
}  // namespace braxel
