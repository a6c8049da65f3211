#pragma once
// Installs the deletes of groups and multiple selections with their undo records (deletion,
// creation, replacement, polygon deletion), the colour button and Dynamic box of the edit tab with
// the fill record, and the group properties dialog's commands, over the group tree (installed before).
#include "groups/group_properties.h"

namespace braxel {
class EditorContext;
class EditorDocument;
class GroupTree;
class SelectionCommands;
void install_group_edits(EditorContext &ctx);
// What the group properties dialog uses of the editor: the tree's rename, the colour dialog, the
// selected group's box, the repaint and the selection's follow-up.
GroupPropertiesServices group_properties_services(EditorDocument &doc, GroupTree &tree, SelectionCommands &select,
                                                  ColourChooser *chooser);
}  // namespace braxel
