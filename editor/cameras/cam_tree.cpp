/*
 * Keeps a keyed tree in step with the engine's cameras, tracks and backgrounds, and turns input on
 * that tree into changes of the selection. One table of kinds ties a selection type to its root,
 * key prefix and picture, and the key functions go through it in both directions. A left click
 * runs from NodeClick to click_root or click_child, which move the selected pair, repaint and run
 * the follow-up; HighlightSelection goes the other way and marks the node of the pair. Names live
 * both in the node's text and in the engine, so a rename writes both.
 */
#include "cameras/cam_tree.h"

#include "cameras/bkg_frame.h"
#include "cameras/cam_parts.h"
#include "engine/camera_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "groups/group_records.h"
#include "groups/group_tree.h"
#include "locale/locale_resources.h"
#include "markers/camera_markers.h"
#include "viewports/scene_camera_views.h"
#include "viewports/viewports.h"
#include "viewports/viewports_view.h"

namespace braxel {

namespace {
constexpr int kLeftPress = 1, kRightPress = 2, kKeyF2 = 113;
constexpr int kCameraLabel = 17;

// A new row also needs its own case in resolve and AfterLabelEdit, whose default branches take the
// kind for a background, and in click_child, whose default branch is the track's.
constexpr CamTreeKind kKinds[] = {
    {kEntityCamera, kCameraRootKey, "Camera", kCamImage, 22},
    {kEntityTrack, kTrackRootKey, "Track", "Track", 24},
    {kEntityBackground, kBackgroundRootKey, "Background", "Background", 23},
};
}  // namespace

const CamTreeKind *cam_tree_kind(int type) {
    for (const CamTreeKind &k : kKinds)
        if (k.type == type) return &k;
    return nullptr;
}

const CamTreeKind *cam_tree_root_kind(const std::string &key) {
    for (const CamTreeKind &k : kKinds)
        if (key == k.root) return &k;
    return nullptr;
}

// The prefix keeps entities of different kinds apart even when their handles are equal. A type
// outside the table gives an empty key, not an error.
std::string cam_tree_key(int type, std::uint32_t handle) {
    const CamTreeKind *k = cam_tree_kind(type);
    return k ? tree_key(k->prefix, handle) : std::string();
}

CamTree::CamTree(CamParts &parts) : p_(parts) {}

void CamTree::add_roots() {
    // The roots of a reset come camera, background, track; a fill's come camera, track, background.
    for (int type : {kEntityCamera, kEntityBackground, kEntityTrack}) {
        // The dereference relies on each of the three types having a row in the table.
        const CamTreeKind &k = *cam_tree_kind(type);
        nodes_.add("", k.root, message(k.root_message), kFolderImage);
    }
}

void CamTree::Reset() {
    trap("Form1", "trwCamTrackBK_Reset", [&] {
        nodes_.clear();
        add_roots();
    });
}

void CamTree::Populate() {
    trap("Form1", "trwCamTrackBK_Populate", [&] {
        nodes_.set_enabled(false);
        // The destructor enables the tree again on every way out, also when an engine or tree call
        // below raises.
        struct Enable {
            KeyedTree &t;
            ~Enable() { t.set_enabled(true); }
        } enable{nodes_};
        nodes_.clear();
        const CamTreeKind &cam = *cam_tree_kind(kEntityCamera);
        nodes_.add("", cam.root, message(cam.root_message), kFolderImage);
        for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c)) {
            // The marker is made before the save flag is tested, so the else branch has one to
            // hide. A camera with flag 0 thus ends with a hidden marker and no node.
            p_.markers.Add(c);
            if (engine::camera_save_flag(c) == 1) nodes_.add(cam.root, tree_key(cam.prefix, c), GetEntityName(c), cam.image);
            else p_.markers.HideUnhide(c, 1);
        }
        const CamTreeKind &trk = *cam_tree_kind(kEntityTrack);
        nodes_.add("", trk.root, message(trk.root_message), kFolderImage);
        for (std::uint32_t t = engine::track_first(); t; t = engine::track_next(t)) {
            // Unlike a camera's, this flag is written and not tested, so no track is left out of
            // the tree.
            engine::track_set_save_flag(t, 1);
            nodes_.add(trk.root, tree_key(trk.prefix, t), GetEntityName(t), trk.image);
        }
        const CamTreeKind &bkg = *cam_tree_kind(kEntityBackground);
        nodes_.add("", bkg.root, message(bkg.root_message), kFolderImage);
        for (std::uint32_t b = engine::background_first(); b; b = engine::background_next(b)) {
            engine::background_set_save_flag(b, 1);
            nodes_.add(bkg.root, tree_key(bkg.prefix, b), GetEntityName(b), bkg.image);
        }
    });
}

void CamTree::AddNode(int type, std::uint32_t handle) {
    const CamTreeKind *k = cam_tree_kind(type);
    if (!k) return;
    // The label is read from the engine now, so the entity must already exist there under its
    // final name.
    nodes_.add(k->root, tree_key(k->prefix, handle), GetEntityName(handle), k->image);
}

void CamTree::InsertNode(int type, std::uint32_t handle, std::size_t place) {
    const CamTreeKind *k = cam_tree_kind(type);
    if (!k) return;
    nodes_.insert(k->root, place, tree_key(k->prefix, handle), GetEntityName(handle), k->image);
}

void CamTree::RemoveNode(int type, std::uint32_t handle) { nodes_.remove(cam_tree_key(type, handle)); }

// Both the parent and the key must fit: a node under "TRACK" answers 3 only if its key also yields
// a handle after the track prefix.
int CamTree::TypeOfNode(const std::string &key) const {
    const TreeNode *n = nodes_.find(key);
    if (!n || n->parent.empty()) return kEntityNone;
    const CamTreeKind *k = cam_tree_root_kind(n->parent);
    return k && key_handle(key, k->prefix) ? k->type : kEntityNone;
}

std::uint32_t CamTree::HandleOfKey(const std::string &key) const {
    int type = TypeOfNode(key);
    if (type == kEntityNone) return 0;
    // The test above leaves only types of the table, so the kind is not null here.
    return key_handle(key, cam_tree_kind(type)->prefix).value_or(0);
}

bool CamTree::IsCamHidden(std::uint32_t camera) const {
    return trap("Form1", "IsCamHidden", [&] { return nodes_.at(cam_tree_key(kEntityCamera, camera)).image == kCamHiddenImage; });
}

bool CamTree::CamHidden(std::uint32_t camera) const {
    const TreeNode *n = nodes_.find(cam_tree_key(kEntityCamera, camera));
    return n && n->image == kCamHiddenImage;
}

// The picture is the stored state that IsCamHidden and CamHidden read back, so a camera without a
// node cannot be marked. Populate adds nodes with the plain picture, which clears earlier marks.
void CamTree::CamHide(std::uint32_t camera, bool hidden) {
    std::string key = cam_tree_key(kEntityCamera, camera);
    if (nodes_.contains(key)) nodes_.set_image(key, hidden ? kCamHiddenImage : kCamImage);
}

void CamTree::HighlightSelection() {
    const SelectionState &s = p_.doc.selection();
    // The old node is made plain before the current one is made bold, so a pair equal to the
    // previous one still ends bold. After a click on a root the current type is none, and no node
    // is marked.
    if (cam_tree_kind(s.PrevSelEntityType)) {
        std::string key = cam_tree_key(s.PrevSelEntityType, s.PrevSelEntityHandle);
        if (nodes_.contains(key)) nodes_.set_bold(key, false);
    }
    if (cam_tree_kind(s.CurrSelEntityType)) {
        std::string key = cam_tree_key(s.CurrSelEntityType, s.CurrSelEntityHandle);
        if (nodes_.contains(key)) {
            nodes_.select(key, true);
            nodes_.set_bold(key, true);
        }
    }
}

void CamTree::MouseUp(int button) {
    if (button == kRightPress && PopupMenu) PopupMenu();
}

void CamTree::KeyDown(int key_code) {
    if (key_code == kKeyF2 && !nodes_.selected().empty()) nodes_.start_edit(nodes_.selected());
}

// Only the roots have children to show or fold, and folder pictures.
void CamTree::Collapse(const std::string &key) {
    // Folding counts as a click: if the left button was pressed last, folding a root also clears
    // the selection through click_root.
    NodeClick(key);
    if (cam_tree_root_kind(key)) nodes_.set_image(key, kFolderImage);
}

void CamTree::Expand(const std::string &key) {
    if (cam_tree_root_kind(key)) nodes_.set_image(key, kFolderOpenImage);
}

// The label is looked up before the key is used, so it has to match the engine's name;
// AfterLabelEdit and RenameEntity change the two together for this reason.
std::uint32_t CamTree::resolve(const CamTreeKind &kind, const TreeNode &node) const {
    std::uint32_t h = 0;
    switch (kind.type) {
    case kEntityCamera: h = engine::camera_by_name(node.text); break;
    case kEntityTrack: h = engine::track_by_name(node.text); break;
    default: h = engine::background_by_name(node.text); break;
    }
    // A text that finds nothing (a blank label, an empty name) selects the node's own entity.
    return h ? h : key_handle(node.key, kind.prefix).value_or(0);
}

void CamTree::click_root() {
    WorkspaceTabsView &panels = p_.panels();
    panels.ResetCamWorkSpaceFrame();
    panels.HideWorkSpCamScorllBar();
    p_.sel().SetPrevSelEntityToCurrSelEntity();
    // Only the type is cleared and the handle keeps its value, so readers must test the type
    // first.
    p_.sel().CurrSelEntityType = kEntityNone;
    p_.repaint();
    p_.follow_up();
}

void CamTree::click_child(const CamTreeKind &kind, const TreeNode &node) {
    SelectionState &s = p_.sel();
    WorkspaceTabsView &panels = p_.panels();
    if (kind.type != kEntityCamera) {
        // The panel is switched before the early return below, so a click on the track or
        // background already selected still brings its panel back.
        panels.SetCamWorkspaceFrame(kind.type == kEntityTrack ? WorkspaceFrame::Track : WorkspaceFrame::Background);
        panels.HideWorkSpCamScorllBar();
    }
    std::uint32_t h = resolve(kind, node);
    // A repeated click on the selected entity ends here and pushes no second record.
    if (s.CurrSelEntityType == kind.type && s.CurrSelEntityHandle == h) return;
    p_.select_pair(kind.type, h);
    switch (kind.type) {
    case kEntityCamera:
        if (Viewports *v = p_.views) {
            int focused = v->PicBoxFocused;
            SetViewportToSceneCamera(*v, h, focused);
            v->view().set_label(focused, message(kCameraLabel));
            v->view().set_label_tip(focused, node.text);
        }
        break;
    case kEntityBackground:
        if (p_.bkg_frame) p_.bkg_frame->SetBackGndFrameFilling();
        engine::background_use(h);
        break;
    // Only tracks get here; the points picked so far belonged to the track selected before.
    default: p_.reset_track_points(); break;
    }
    p_.repaint();
    // The record is made before the follow-up, so the point and polygon selections it clears
    // come back on undo.
    p_.select.PushEntityRecord();
    p_.follow_up();
}

void CamTree::NodeClick(const std::string &key) {
    trap_report("Form1", "trwCamTrackBK_NodeClick", [&] {
        // The field holds the last press, not the current state: a right click leaves the
        // selection alone, while a node chosen by keyboard after a left press counts as clicked.
        if (CamTrackBKMouseButton != kLeftPress) return;
        const TreeNode &node = nodes_.at(key);
        if (node.parent.empty()) {
            if (cam_tree_root_kind(key)) click_root();
            return;
        }
        const CamTreeKind *kind = cam_tree_root_kind(node.parent);
        if (kind) click_child(*kind, node);
    });
}

CamTree::LabelEditResult CamTree::AfterLabelEdit(const std::string &text) {
    LabelEditResult result;
    trap_report("Form1", "trwCamTrackBK_AfterLabelEdit", [&] {
        const TreeNode &node = nodes_.at(nodes_.selected());
        result.label = node.text;
        if (text.empty()) {
            result.cancel = true;
            return;
        }
        if (node.parent.empty()) {
            // A root takes its key as text, such as "CAMERA", whatever was typed, and no record is
            // made.
            nodes_.set_text(node.key, node.key);
            result.label = node.key;
            return;
        }
        int type = TypeOfNode(node.key);
        std::uint32_t h = HandleOfKey(node.key);
        if (type == kEntityNone) return;
        std::string name = cut_name(trim_blanks(text));
        std::string key = node.key;
        nodes_.set_text(key, name);
        result.label = name;
        UndoRecord record = p_.doc.undo().Records.make(kActionRenameEntity);
        auto *rename = record->object_as<ActionRenameEntity>();
        // The old name is read before the engine gets the new one; read later, both names in the
        // record would be the same.
        rename->SetPrevName(GetEntityName(h));
        switch (type) {
        case kEntityCamera: engine::camera_set_name(h, name); break;
        case kEntityTrack: engine::track_set_name(h, name); break;
        default: engine::background_set_name(h, name); break;
        }
        rename->SetEntityRenamed(type, h);
        rename->SetNewName(name);
        // Pushed last, when the record holds the type, the handle and both names.
        p_.doc.undo().Push(record);
    });
    return result;
}

// Pushes no record itself. A handle that no longer names a live entity is ignored, and a camera
// without a node still gets its engine name.
void CamTree::RenameEntity(int type, std::uint32_t handle, const std::string &name) {
    bool live = type == kEntityCamera ? engine::is_camera(handle) : type == kEntityTrack ? engine::is_track(handle)
                                                                                         : engine::is_background(handle);
    if (!live) return;
    std::string key = cam_tree_key(type, handle);
    if (nodes_.contains(key)) nodes_.set_text(key, name);
    switch (type) {
    case kEntityCamera: engine::camera_set_name(handle, name); break;
    case kEntityTrack: engine::track_set_name(handle, name); break;
    case kEntityBackground: engine::background_set_name(handle, name); break;
    default: break;
    }
    // Told last, when the tree and the engine both hold the new name.
    if (p_.bkg_frame && type == kEntityBackground) p_.bkg_frame->NameChanged(handle);
}

}  // namespace braxel
