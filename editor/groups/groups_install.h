#pragma once
// Installs the group tree, the Group menu and the group context menu with their commands and undo
// records, over the selection (installed before it).
namespace braxel {
class EditorContext;
void install_groups(EditorContext &ctx);
}  // namespace braxel
