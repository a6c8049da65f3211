#pragma once
// The lights tree (trwLight): the root "LIGHT" and one node per scene light, keyed "Light" and the
// engine handle, labelled with the name the engine stores. A load or an added world fills it whole
// (and makes the light markers); the menu's commands and the hiding keep it in step node by node.
// A light is hidden exactly when its node shows "Light Invisible".
#include <cstdint>
#include <functional>
#include <string>

#include "host/keyed_tree.h"

namespace braxel {

class EditorDocument;
class SelectionCommands;
class LightGrp;

constexpr const char *kLightRootKey = "LIGHT";
constexpr const char *kLightKeyPrefix = "Light";
constexpr const char *kLightImage = "Light";
constexpr const char *kLightHiddenImage = "Light Invisible";

std::string light_key(std::uint32_t light);

class LightTree {
public:
    LightTree(EditorDocument &doc, SelectionCommands &select, LightGrp &markers);
    LightTree(const LightTree &) = delete;
    LightTree &operator=(const LightTree &) = delete;

    KeyedTree &nodes() { return nodes_; }
    const KeyedTree &nodes() const { return nodes_; }
    LightGrp &markers() { return markers_; }

    // The context menu at the pointer (its items made to fit first), set by the install.
    std::function<void()> PopupMenu;
    // The light panel filled from a light (none: no panel).
    std::function<void(std::uint32_t light)> FillPanel;

    // The root alone.
    void Reset();
    // The tree and the light markers from the engine's light list: every light gets an omni
    // marker; a light whose save flag is not 1 gets no node and a hidden marker. An engine without
    // the save-flag export logs a warning and leaves the root alone.
    void Populate();

    bool HasNode(std::uint32_t light) const { return nodes_.contains(light_key(light)); }
    // The light's node, last under the root, labelled with its stored name; a key held already
    // raises duplicate-key.
    void AddNode(std::uint32_t light);
    // A missing node raises element-not-found.
    void RemoveNode(std::uint32_t light);
    // The light of a child's key (0 for the root or another key).
    std::uint32_t HandleOfKey(const std::string &key) const;
    // The lights listed, in the tree's order.
    std::vector<std::uint32_t> Lights() const;

    // Raises element-not-found for a light without a node.
    bool IsLightHidden(std::uint32_t light) const;
    // The same, false without a node.
    bool LightHidden(std::uint32_t light) const;
    // The node's image; a light without a node raises element-not-found.
    void SetHiddenImage(std::uint32_t light, bool hidden);

    // The selected node and the bold mark follow the selection.
    void HighlightSelection();

    // Input.
    void NodeClick(const std::string &key);
    void Collapse(const std::string &key);
    void Expand(const std::string &key);
    void KeyDown(int key_code);
    // A button released over the tree: the right one (2) pops the menu while a world is loaded.
    void MouseUp(int button);
    struct LabelEditResult {
        bool cancel = false;
        std::string label;
    };
    // An in-place edit of the selected node's label ended with `text`.
    LabelEditResult AfterLabelEdit(const std::string &text);
    // The rename of a record: the engine's name, and the node's label from what it stored.
    void RenameLight(std::uint32_t light, const std::string &name);

private:
    void click_root();
    void click_light(std::uint32_t light);

    EditorDocument &doc_;
    SelectionCommands &select_;
    LightGrp &markers_;
    KeyedTree nodes_;
};

}  // namespace braxel
