#pragma once
// The cameras, tracks and backgrounds tree: three roots ("CAMERA", "TRACK", "BACKGROUND") and one
// node per scene camera, track and background, keyed by the kind word and the engine handle,
// labelled with the entity's name. A load fills it whole (and makes the camera markers); commands
// keep it in step node by node. Its input is handled here: clicks (the last pressed button
// decides), label edits, F2, the right button's menu, collapsing and expanding.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/keyed_tree.h"

namespace braxel {

class CamParts;

constexpr const char *kCameraRootKey = "CAMERA";
constexpr const char *kTrackRootKey = "TRACK";
constexpr const char *kBackgroundRootKey = "BACKGROUND";
constexpr const char *kCamImage = "Cam";
constexpr const char *kCamHiddenImage = "Cam Invisible";

// What the tree knows of each of its kinds (2 camera, 3 track, 5 background).
struct CamTreeKind {
    int type;
    const char *root;    // the root's key
    const char *prefix;  // the kind word of the children's keys
    const char *image;   // the children's image
    int root_message;    // the root's label
};
// The kind of a selection type, or nullptr for any other type.
const CamTreeKind *cam_tree_kind(int type);
// The kind whose root has the key, or nullptr.
const CamTreeKind *cam_tree_root_kind(const std::string &key);
// The kind of a child's key (its root's kind by the key's parent), or nullptr.
std::string cam_tree_key(int type, std::uint32_t handle);

class CamTree {
public:
    explicit CamTree(CamParts &parts);
    CamTree(const CamTree &) = delete;
    CamTree &operator=(const CamTree &) = delete;

    KeyedTree &nodes() { return nodes_; }
    const KeyedTree &nodes() const { return nodes_; }

    // The context menu shown at the pointer (its items made to fit first), set by the install.
    std::function<void()> PopupMenu;

    // The three roots alone (the world unloaded).
    void Reset();
    // The tree from the engine's lists: every camera gets its marker (a camera whose save flag is
    // not 1 gets no node and a hidden marker); every track and background is listed with its save
    // flag set to 1. The caller has emptied the camera markers first.
    void Populate();

    // Nodes of single entities (kinds 2, 3, 5). AddNode appends the node last under its root with
    // the entity's name and the kind's image; a key held already raises duplicate-key. RemoveNode
    // takes it; a missing key raises element-not-found.
    bool HasNode(int type, std::uint32_t handle) const { return nodes_.contains(cam_tree_key(type, handle)); }
    void AddNode(int type, std::uint32_t handle);
    // The same at `place` under the root (past the last: last).
    void InsertNode(int type, std::uint32_t handle, std::size_t place);
    void RemoveNode(int type, std::uint32_t handle);
    // The entity of a child node's key (0 for a root or another key).
    std::uint32_t HandleOfKey(const std::string &key) const;
    // The selection type of a node (2, 3, 5 for a child, 0 for a root or an unknown key).
    int TypeOfNode(const std::string &key) const;

    // Hidden cameras: the node's image. IsCamHidden raises element-not-found for a camera without
    // a node; CamHidden answers false for one.
    bool IsCamHidden(std::uint32_t camera) const;
    bool CamHidden(std::uint32_t camera) const;
    void CamHide(std::uint32_t camera, bool hidden);

    // The selected node and the bold mark follow the selection: the previous entity's node plain,
    // the current one's selected, bold and shown.
    void HighlightSelection();

    // Input.
    void MouseDown(int button) { CamTrackBKMouseButton = button; }
    void MouseUp(int button);
    // A click on a node, or a node the keyboard selected (the last pressed button decides).
    void NodeClick(const std::string &key);
    void Collapse(const std::string &key);
    void Expand(const std::string &key);
    void KeyDown(int key_code);
    struct LabelEditResult {
        bool cancel = false;
        std::string label;
    };
    // An in-place edit of the selected node's label ended with `text`.
    LabelEditResult AfterLabelEdit(const std::string &text);

    // The rename of a record: the node's text and the engine's name.
    void RenameEntity(int type, std::uint32_t handle, const std::string &name);

    // The last mouse button pressed on the tree (1 left, 2 right, 4 middle; 0 before any).
    int CamTrackBKMouseButton = 0;

private:
    void add_roots();
    void click_root();
    void click_child(const CamTreeKind &kind, const TreeNode &node);
    std::uint32_t resolve(const CamTreeKind &kind, const TreeNode &node) const;

    CamParts &p_;
    KeyedTree nodes_;
};

}  // namespace braxel
