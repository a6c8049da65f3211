#pragma once
// The model gallery: the world files kept in a tree of folders under `<program folder>/Models`,
// shown by the File tab's model tree (trwModel) with the picture of the chosen model in the preview
// box. Its folder and model commands work on the node under the pointer when the context menu
// opened. Everything goes through the platform's checked file steps; the widgets are reached
// through ModelGalleryView.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <vxplatform/file_steps.h>

#include "host/keyed_tree.h"

namespace braxel {

constexpr const char *kGalleryRootText = "MODELS";
constexpr const char *kModelImage = "Gallery";
// The preview box, in screen pixels, and its 2-pixel sunken border: the no-preview picture fills
// the inside.
constexpr int kPreviewBoxPixels = 128;
constexpr int kPreviewBorderPixels = 2;
constexpr int kNoPreviewPixels = kPreviewBoxPixels - 2 * kPreviewBorderPixels;

// The gallery's folder beside the program.
std::string gallery_root(const std::string &program_folder);
// True for "wld" and "kelmar" (any case) after the last ".".
bool is_model_file(const std::string &name);
// The path with the text after its last "." replaced by `extension` (with its dot; added when the
// path has none).
std::string with_extension(const std::string &path, const std::string &extension);
// A name the gallery may make as one entry of a folder: not empty, not "." or "..", without "/",
// "\" or NUL.
bool is_plain_file_name(const std::string &name);

// Entries of a listing sorted as the tree shows them: without regard to ASCII case, then by bytes.
void sort_listing(std::vector<vxp::folder_entry> &entries);

// The context menu's entries, in their order.
enum GalleryMenuItem { kMenuAdd, kMenuAddFolder, kMenuDeleteFolder, kMenuRemove };
using GalleryMenu = std::array<bool, 4>;  // shown, by GalleryMenuItem

class ModelGalleryView {
public:
    virtual ~ModelGalleryView() = default;
    // The tree's widget, or nullptr.
    virtual KeyedTreeView *tree_view() { return nullptr; }
    // The preview box's platform window (its inner area), where a model's preview is drawn.
    virtual std::uint32_t preview_window() { return 0; }
    // The text typed into an input box with `prompt`; "" on Cancel.
    virtual std::string input_box(const std::string &prompt) = 0;
    // The preview box shows the picture read from the file by its content; false (the box left
    // empty) when the file cannot be read or holds no picture.
    virtual bool show_preview_file(const std::string &path) = 0;
    virtual void show_no_preview() = 0;
    virtual void clear_preview() = 0;
    // The context menu with the given entries shown, at the pointer, modal.
    virtual void popup_menu(const GalleryMenu &shown) = 0;
};

class ModelGallery {
public:
    ModelGallery(std::string root, ModelGalleryView &view);
    ModelGallery(const ModelGallery &) = delete;
    ModelGallery &operator=(const ModelGallery &) = delete;

    const std::string &root() const { return root_; }
    KeyedTree &nodes() { return nodes_; }
    const KeyedTree &nodes() const { return nodes_; }

    // The tree filled again from the disk; the root folder is made when it cannot be listed.
    void RefreshGalleryTree();
    void AddFolderContentsToTree(const std::string &folder);
    void AddModelFilesToTree(const std::string &folder);
    void ShowModelPreview(const std::string &key);

    bool is_root(const std::string &key) const { return key == root_; }
    bool is_model(const std::string &key) const;
    // The selected node when it is a model, else "".
    std::string selected_model() const;

    // The tree's input.
    void trwModel_Expand(const std::string &key);
    void trwModel_Collapse(const std::string &key);
    // A released button (2: the right one) over the node `key` ("" over empty space).
    void trwModel_MouseUp(int button, const std::string &key);
    void trwModel_NodeClick(const std::string &key);
    // The entries of the context menu for a node.
    GalleryMenu menu_for(const std::string &key) const;
    const std::string &menu_node() const { return menu_node_; }
    void set_menu_node(const std::string &key) { menu_node_ = key; }

    // The menu's folder and model commands.
    void mnuModelGalleryAddFolder_Click();
    void mnuModelGalleryDeleteFolder_Click();
    void mnuModelGalleryRemove_Click();
    void DeleteFolderAndAllItsContents(const std::string &path);
    void DeleteFilesFromFolder(const std::string &path);

private:
    // The folder's entries sorted, without the hidden ones (a leading ".").
    int shown_listing(const std::string &folder, std::vector<vxp::folder_entry> &entries);
    // Whether the folder (a link) resolves to the root or to a folder on the way to it.
    bool loops_back(const std::string &folder);

    std::string root_;
    ModelGalleryView &view_;
    KeyedTree nodes_;
    std::string menu_node_;
    std::vector<std::string> walked_;  // the real paths of the folders being filled
};

}  // namespace braxel
