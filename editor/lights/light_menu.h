#pragma once
// The lights tree's context menu: which of its six items are offered for the selected node, and
// the commands it owns, New (CreateLight, also behind Create > Light) and Delete, a reversible
// delete that the records undo and redo. Deleted lights stay in the engine, unsaved, disabled and
// with their names taken, until the world goes.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "groups/entity_kind_ops.h"

namespace braxel {

class EditorDocument;
class SelectionCommands;
class LightTree;

class LightMenuView {
public:
    virtual ~LightMenuView() = default;
    virtual void set_item_visible(const std::string &name, bool visible) = 0;
    virtual bool item_visible(const std::string &name) = 0;
};

class RecordingLightMenuView : public LightMenuView {
public:
    void set_item_visible(const std::string &name, bool visible) override { visible_[name] = visible; }
    bool item_visible(const std::string &name) override {
        auto found = visible_.find(name);
        return found == visible_.end() || found->second;
    }
    std::map<std::string, bool> visible_;
};

// The kinds of light CreateLight makes.
constexpr int kOmniLight = 0, kDirectionalLight = 1;
// The engine's type bits of a light.
constexpr int kLightTypeDefault = 58, kLightTypeDirectional = 1;

class LightMenu {
public:
    LightMenu(EditorDocument &doc, SelectionCommands &select, LightTree &tree, LightMenuView &view);
    LightMenu(const LightMenu &) = delete;
    LightMenu &operator=(const LightMenu &) = delete;

    // The items for the tree's selected node: the root offers New, Hide All and Show All; a light
    // Delete and Hide or Unhide by its hidden image.
    void mnuLightMenu_HideObsoleteItems();
    // The same before the menu pops up over a viewport; false (reported) when it cannot be shown.
    bool PrepareViewportPopup();
    void mnuLightMenuNew_Click();
    void mnuLightMenuDelete_Click();

    // A new light at the origin (kOmniLight or kDirectionalLight) lighting the whole world, its
    // marker and node made, selected and recorded. Returns it.
    std::uint32_t CreateLight(int kind);
    std::string GetNewLightName() const;

    // Taken out and recorded.
    void DeleteLight(std::uint32_t light);
    // Out of the scene: marker hidden, save flag 0, disabled, node gone; the on/off state it had
    // is kept for UnDeleteLight.
    void FakeDeleteLight(std::uint32_t light);
    // Back: marker shown, save flag 1, on or off as when deleted, node last under the root.
    void UnDeleteLight(std::uint32_t light);

    // The kinds' table entry of lights (deletes, undeletes, renames; never freed).
    EntityKindOps ops();

private:
    EditorDocument &doc_;
    SelectionCommands &select_;
    LightTree &tree_;
    LightMenuView &view_;
    std::unordered_map<std::uint32_t, bool> was_disabled_;
};

}  // namespace braxel
