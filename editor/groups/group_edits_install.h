#pragma once
// Installs the deletes of groups and multiple selections with their undo records (deletion,
// creation, replacement, polygon deletion), the colour button and Dynamic box of the edit tab with
// the fill record, and the group properties dialog's commands, over the group tree (installed before).
namespace braxel {
class EditorContext;
void install_group_edits(EditorContext &ctx);
}  // namespace braxel
