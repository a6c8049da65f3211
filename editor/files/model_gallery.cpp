/*
 * Shows the models folder on disk as a tree and carries out the folder and remove commands of its
 * context menu. Node keys are full paths, so a key serves directly as the file or folder to
 * preview, create in or delete. A right click stores its key in menu_node_, and the commands work
 * on that node, not on the selected one. Commands that change the disk then rebuild the whole tree
 * with RefreshGalleryTree, which walks the folders again from the root.
 */
#include "files/model_gallery.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "support/file_paths.h"
#include "vxplatform/messages.h"

namespace braxel {

namespace {

std::string lower(std::string text) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int box(int message_number, vxp::box_icon icon, vxp::box_buttons buttons) {
    vxp::box_request request;
    request.text = message(message_number);
    request.caption = app_locale().AppTitle;
    request.icon = icon;
    request.buttons = buttons;
    return vxp::show_box(request);
}

std::string extension_of(const std::string &path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot + 1);
}

// The name of a file without its extension.
std::string model_text(const std::string &name) {
    // Only the last extension goes: "house.v2.kelmar" is shown as "house.v2".
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string gallery_root(const std::string &program_folder) {
    // "/opt/app" and "/opt/app/" both give "/opt/app/Models".
    if (!program_folder.empty() && program_folder.back() == '/') return program_folder + "Models";
    return program_folder + "/Models";
}

bool is_model_file(const std::string &name) {
    std::string e = lower(extension_of(name));
    return e == "wld" || e == "kelmar";
}

// Replaces the extension, or appends one where the last path part has none: with ".jpg",
// "m/house.kelmar" gives "m/house.jpg" and "m.v2/house" gives "m.v2/house.jpg".
std::string with_extension(const std::string &path, const std::string &extension) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + extension;
    return path.substr(0, dot) + extension;
}

bool is_plain_file_name(const std::string &name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 keeps the null character in the set; without it the string would end at the
    // backslash. A null inside a name would cut the path short in system calls.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void sort_listing(std::vector<vxp::folder_entry> &entries) {
    std::sort(entries.begin(), entries.end(), [](const vxp::folder_entry &a, const vxp::folder_entry &b) {
        std::string la = lower(a.name), lb = lower(b.name);
        // Names that differ only in case are ordered by their exact bytes, "House" before "house",
        // so the listing order does not depend on how the disk returns them.
        return la != lb ? la < lb : a.name < b.name;
    });
}

ModelGallery::ModelGallery(std::string root, ModelGalleryView &view) : root_(std::move(root)), view_(view) {}

bool ModelGallery::is_model(const std::string &key) const {
    const TreeNode *n = nodes_.find(key);
    return n && n->image == kModelImage;
}

// Empty when nothing is selected or the selected node is a folder, so callers need only test for
// "".
std::string ModelGallery::selected_model() const {
    return is_model(nodes_.selected()) ? nodes_.selected() : std::string();
}

// Returns 0, or the errno of the failed listing. Entries with an empty name or a leading dot are
// left out, so hidden files and folders never reach the tree.
int ModelGallery::shown_listing(const std::string &folder, std::vector<vxp::folder_entry> &entries) {
    if (!vxp::list_folder(folder, entries)) return errno;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const vxp::folder_entry &f) { return f.name.empty() || f.name[0] == '.'; }),
                  entries.end());
    sort_listing(entries);
    return 0;
}

// True when the folder is one of those now being filled, from the root down to the current one. A
// path that cannot be resolved counts as a loop too, so a broken link is skipped rather than
// followed.
bool ModelGallery::loops_back(const std::string &folder) {
    std::string real = vxp::real_path(folder);
    if (real.empty()) return true;
    return std::find(walked_.begin(), walked_.end(), real) != walked_.end();
}

void ModelGallery::RefreshGalleryTree() {
    nodes_.clear();
    walked_.clear();
    try {
        nodes_.add("", root_, kGalleryRootText, kFolderImage);
        AddFolderContentsToTree(root_);
    } catch (...) {
        // The root that cannot be listed is made; the tree keeps what it holds.
        vxp::make_folder(root_);
    }
    // An error leaves the walk without its pop_back calls, so what remains is dropped here.
    walked_.clear();
}

void ModelGallery::AddFolderContentsToTree(const std::string &folder) {
    std::vector<vxp::folder_entry> entries;
    if (int e = shown_listing(folder, entries)) raise_error(76, error_text(e));
    std::string real = vxp::real_path(folder);
    // Real paths are kept, since a link's own path never equals its target's. With root/a/back
    // linking to root, "back" resolves to the root's entry and is skipped; a link to a sibling
    // folder is still followed.
    walked_.push_back(real.empty() ? folder : real);
    for (const vxp::folder_entry &entry : entries) {
        if (!entry.is_folder && !entry.links_to_folder) continue;
        // Saved models keep their pictures in such a folder; it is no gallery folder, and
        // AddFolder refuses the name too.
        if (lower(entry.name) == "bitmaps") continue;
        std::string path = folder + "/" + entry.name;
        // A link to a folder on its own path would be filled without end.
        if (entry.links_to_folder && loops_back(path)) continue;
        nodes_.add(folder, path, entry.name, kFolderImage);
        AddFolderContentsToTree(path);
    }
    walked_.pop_back();
    // Models are added after the subfolders, so folders come first under each node.
    AddModelFilesToTree(folder);
}

void ModelGallery::AddModelFilesToTree(const std::string &folder) {
    std::vector<vxp::folder_entry> entries;
    // A folder that can no longer be listed simply gets no models; the walk goes on.
    if (shown_listing(folder, entries)) return;
    for (const vxp::folder_entry &entry : entries) {
        if (entry.is_folder || entry.links_to_folder || !is_model_file(entry.name)) continue;
        std::string path = folder + "/" + entry.name;
        try {
            nodes_.add(folder, path, model_text(entry.name), kModelImage);
        } catch (...) {
            // A file that cannot be added is skipped.
        }
    }
}

// A folder or unknown key empties the preview; a model without a readable picture gets the "no
// preview" display instead.
void ModelGallery::ShowModelPreview(const std::string &key) {
    if (!is_model(key)) {
        view_.clear_preview();
        return;
    }
    if (view_.show_preview_file(with_extension(key, ".jpg"))) return;
    view_.clear_preview();
    view_.show_no_preview();
}

void ModelGallery::trwModel_Expand(const std::string &key) {
    trap_report("Form1", "trwModel_Expand", [&] { nodes_.set_image(key, kFolderOpenImage); });
}

void ModelGallery::trwModel_Collapse(const std::string &key) {
    trap_report("Form1", "trwModel_Collapse", [&] { nodes_.set_image(key, kFolderImage); });
}

// The root is tested first, so it gets its own menu. Any other key that is not a model is treated
// as a folder, even one the tree lacks, so the caller checks that the node exists.
GalleryMenu ModelGallery::menu_for(const std::string &key) const {
    if (is_root(key)) return {false, true, false, false};
    if (is_model(key)) return {false, false, false, true};
    return {true, true, true, false};
}

void ModelGallery::trwModel_MouseUp(int button, const std::string &key) {
    trap_report("Form1", "trwModel_MouseUp", [&] {
        if (button != 2 || key.empty() || !nodes_.contains(key)) return;
        // Set before the menu opens, because the chosen command reads it.
        menu_node_ = key;
        view_.popup_menu(menu_for(key));
    });
}

void ModelGallery::trwModel_NodeClick(const std::string &key) {
    trap_report("Form1", "trwModel_NodeClick", [&] {
        nodes_.select(key);
        ShowModelPreview(key);
    });
}

void ModelGallery::mnuModelGalleryAddFolder_Click() {
    trap_report("Form1", "mnuModelGalleryAddFolder_Click", [&] {
        std::string name = view_.input_box(message(66));
        if (name.empty()) return;
        // A name that is not one plain entry would make a folder elsewhere, or none.
        if (lower(name) == "bitmaps" || !is_plain_file_name(name)) {
            box(67, vxp::box_icon::none, vxp::box_buttons::ok);
            return;
        }
        std::string path = menu_node_ + "/" + name;
        std::vector<vxp::folder_entry> entries;
        // A listing that succeeds means the folder is already there; its entries are not used.
        if (vxp::list_folder(path, entries)) {
            box(68, vxp::box_icon::information, vxp::box_buttons::ok);
            return;
        }
        vxp::make_folder(path);
        // The new folder has no node until the tree is rebuilt, so the refresh must come before
        // the select.
        RefreshGalleryTree();
        nodes_.select(path, true);
    });
}

void ModelGallery::mnuModelGalleryDeleteFolder_Click() {
    trap_report("Form1", "mnuModelGalleryDeleteFolder_Click", [&] {
        if (box(69, vxp::box_icon::error, vxp::box_buttons::ok_cancel) != vxp::box_ok) return;
        DeleteFolderAndAllItsContents(menu_node_);
        RefreshGalleryTree();
    });
}

// Works from the bottom up: subfolders first, then the files, then the folder itself once it has
// been emptied. The listing is unfiltered, so hidden entries and bitmaps folders that the tree
// does not show are deleted as well.
void ModelGallery::DeleteFolderAndAllItsContents(const std::string &path) {
    trap("Form1", "DeleteFolderAndAllItsContents", [&] {
        std::vector<vxp::folder_entry> entries;
        if (!vxp::list_folder(path, entries)) raise_error(76, error_text(errno));
        // Only real folders are entered: a link goes as a link, whatever it points to.
        for (const vxp::folder_entry &entry : entries)
            if (entry.is_folder) DeleteFolderAndAllItsContents(path + "/" + entry.name);
        DeleteFilesFromFolder(path);
        vxp::remove_folder(path);
    });
}

// Removes everything that is not a real folder, links to folders included; the caller has already
// dealt with the real ones.
void ModelGallery::DeleteFilesFromFolder(const std::string &path) {
    trap("Form1", "DeleteFilesFromFolder", [&] {
        std::vector<vxp::folder_entry> entries;
        if (!vxp::list_folder(path, entries)) raise_error(76, error_text(errno));
        for (const vxp::folder_entry &entry : entries)
            if (!entry.is_folder) vxp::remove_file(path + "/" + entry.name);
    });
}

void ModelGallery::mnuModelGalleryRemove_Click() {
    try {
        if (box(70, vxp::box_icon::error, vxp::box_buttons::ok_cancel) != vxp::box_ok) return;
    } catch (...) {
        // If the question itself fails, nobody has agreed, so nothing is deleted.
        return;
    }
    // From here every step runs whatever the one before did.
    vxp::remove_file(menu_node_);
    // Takes the picture stored beside the model: "house.kelmar" goes together with "house.jpg".
    vxp::remove_file(with_extension(menu_node_, ".jpg"));
    RefreshGalleryTree();
    view_.clear_preview();
}

}  // namespace braxel
