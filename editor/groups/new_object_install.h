#pragma once
// Installs the primitive builders and the New Object panel: the builders made (released with the
// parts at unload), the panel's list filled, the panel following language changes, and the Create
// menu's Standard Groups commands. A new group is selected through the selection's follow-up.
#include <cstdint>
#include <string>

#include "groups/primitives/primitives.h"

namespace braxel {

class EditorContext;
class EditorDocument;
class GroupTree;
class SelectionCommands;

// What follows a build in the editor: the group's tree node (at the top level, with the nodes of
// its subgroups), then the group selected (the previous selection kept as the previous entity),
// the follow-up (which refreshes the status bar) and a repaint.
class SelectCreatedGroup : public GroupCreatedSink {
public:
    SelectCreatedGroup(EditorDocument &doc, SelectionCommands &select, GroupTree *tree)
        : doc_(doc), select_(select), tree_(tree) {}
    void GroupCreated(std::uint32_t group, const std::string &name) override;

private:
    EditorDocument &doc_;
    SelectionCommands &select_;
    GroupTree *tree_;
};

void install_new_object(EditorContext &ctx);

}  // namespace braxel
