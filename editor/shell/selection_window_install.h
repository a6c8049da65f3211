#pragma once
// Installs the selection window's logic over the trees and the selection (installed before it):
// its entries from the group tree's top level and the children of the camera tree's "CAMERA" node
// and of the light tree's "LIGHT" node (found when the window lists them, as those parts are
// installed after it; without them, the engine's saved cameras and lights), its attach through the
// group tree and the re-parenting record, and the viewport pop-up's Camera item.
#include <cstdint>
#include <vector>

#include "selection/selection_window.h"

namespace braxel {

class EditorContext;
class EditorDocument;
class GroupTree;
class SelectionCommands;

// The sources the window takes from the trees that exist.
class TreeSelectionSources : public SelectionWindowSources {
public:
    TreeSelectionSources(EditorContext &ctx, GroupTree *tree, SelectionCommands &select);
    std::vector<ListedEntity> groups() override;
    std::vector<ListedEntity> cameras() override;
    std::vector<ListedEntity> lights() override;
    void highlight_group(std::uint32_t group) override;
    void attach(std::uint32_t target, const std::vector<std::uint32_t> &children) override;

private:
    EditorContext &ctx_;
    EditorDocument &doc_;
    GroupTree *tree_;
    SelectionCommands &select_;
};

SelectionWindow *install_selection_window(EditorContext &ctx, SelectionWindowView *view);

// The gallery's drops set the selected group's box (the two parts do not include each other).
void link_gallery_records(EditorContext &ctx);

}  // namespace braxel
