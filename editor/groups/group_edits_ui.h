#pragma once
// The dialogs the group edits open: the colour dialog and the group properties dialog, both modal.
#include "groups/group_colour.h"

namespace braxel {

class GroupProperties;

class GroupEditsUi : public ColourChooser {
public:
    // Shows the dialog over the main window until it closes; the dialog loads itself from `logic`.
    virtual void show_group_properties(GroupProperties &logic) = 0;
};

}  // namespace braxel
