/*
 * Decides which items the tree's context menu shows and carries out New and Delete. New goes by
 * the selected root; cameras and backgrounds get a free default name and the save flag, then pass
 * through created(), which adds the node, selects it and pushes the undo record. Delete reads type
 * and handle from the selected node's key, leaves the removal and its record to CamDeletes, and
 * then clears the selection. The menu handlers use the tree without testing for it, so it has to
 * exist first.
 */
#include "cameras/cam_menu.h"

#include <vxplatform/messages.h>

#include "cameras/bkg_frame.h"
#include "cameras/cam_deletes.h"
#include "cameras/cam_parts.h"
#include "cameras/cam_tree.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "groups/delete_records.h"
#include "locale/locale_resources.h"
#include "markers/camera_markers.h"
#include "viewports/scene_camera_views.h"

namespace braxel {

namespace {
constexpr int kFailedLoadingBitmap = 109;

// The first free default name: the prefix and a counter from 1, at least two digits.
template <class Known>
std::string first_free(const char *prefix, Known known) {
    // Counting starts at 1 on each call, so gaps are filled: with Camera01 and Camera03 taken, the
    // result is Camera02. After 99 the number simply grows to three digits.
    for (std::int32_t n = 1;; ++n) {
        std::string candidate = prefix + ZeroPadNumber(n, 2);
        // known returns a handle, and 0 means that nothing bears the name.
        if (known(candidate) == 0) return candidate;
    }
}
}  // namespace

std::string CamMenu::GetNewCamName() const {
    return trap("Form1", "GetNewCamName", [] { return first_free("Camera", [](const std::string &n) { return engine::camera_by_name(n); }); });
}

std::string CamMenu::GetNewBkName() const {
    return trap("Form1", "GetNewBkName", [] { return first_free("Background", [](const std::string &n) { return engine::background_by_name(n); }); });
}

std::string CamMenu::GetNewTrkName() const {
    return trap("Form1", "GetNewTrkName", [] { return first_free("Track", [](const std::string &n) { return engine::track_by_name(n); }); });
}

void CamMenu::mnuCamTrkBkMenu_HideObsoleteItems() {
    trap("Form1", "mnuCamTrkBkMenu_HideObsoleteItems", [&] {
        CamTree &tree = *p_.tree;
        const TreeNode &n = tree.nodes().at(tree.nodes().selected());
        // Roots are the nodes without a parent. They offer New, the nodes below them Delete.
        bool root = n.parent.empty();
        view_.set_item_visible("mnuCamTrkBkMenuNew", root);
        view_.set_item_visible("mnuCamTrkBkMenuDelete", !root);
        // The five camera items are hidden first, so what an earlier opening showed does not
        // linger; the branches below turn on those that apply.
        for (const char *item : {"mnuCamTrkBkMenuShowAll", "mnuCamTrkBkMenuHideAll", "mnuCamTrkBkMenuHide",
                                 "mnuCamTrkBkMenuUnhide", "mnuCamTrkBkMenuSaveCurrent"})
            view_.set_item_visible(item, false);
        if (n.key == kCameraRootKey) {
            view_.set_item_visible("mnuCamTrkBkMenuShowAll", true);
            view_.set_item_visible("mnuCamTrkBkMenuHideAll", true);
        }
        // Track and background nodes stop here with Delete alone.
        if (root || n.parent != kCameraRootKey) return;
        // Hide and Unhide exclude each other, so one of them shows for a camera.
        bool hidden = tree.IsCamHidden(tree.HandleOfKey(n.key));
        view_.set_item_visible("mnuCamTrkBkMenuHide", !hidden);
        view_.set_item_visible("mnuCamTrkBkMenuUnhide", hidden);
        view_.set_item_visible("mnuCamTrkBkMenuSaveCurrent", true);
    });
}

bool CamMenu::PrepareViewportPopup() {
    bool ready = false;
    trap_report("Form1", "picWin_MouseUp", [&] {
        mnuCamTrkBkMenu_HideObsoleteItems();
        // Reached only if the items were set without an error; otherwise the caller gets false.
        ready = true;
    });
    return ready;
}

void CamMenu::mnuCamTrkBkMenuNew_Click() {
    trap_report("Form1", "mnuCamTrkBkMenuNew_Click", [&] {
        // A copy, because creating an entity selects another node while the key is still being
        // compared.
        const std::string key = p_.tree->nodes().selected();
        if (key == kCameraRootKey) CreateNewCam();
        else if (key == kTrackRootKey) CreateNewTrack();
        else if (key == kBackgroundRootKey) CreateNewBackground();
        p_.follow_up();
    });
}

void CamMenu::follow_up() { p_.follow_up(); }

// Called once the engine object is complete. The node has to be added before it can be selected by
// key, and the record is pushed last, when tree and selection already show the new entity.
void CamMenu::created(int type, std::uint32_t handle) {
    p_.tree->AddNode(type, handle);
    p_.select_pair(type, handle);
    p_.tree->nodes().select(cam_tree_key(type, handle));
    p_.repaint();
    UndoRecord record = p_.doc.undo().Records.make(kActionCreate);
    record->object_as<ActionCreate>()->SetCreatedEntity(type, handle);
    p_.doc.undo().Push(record);
}

std::uint32_t CamMenu::CreateNewCam() {
    return trap("Form1", "CreateNewCam", [&]() -> std::uint32_t {
        std::string name = GetNewCamName();
        std::uint32_t camera = engine::camera_create(name);
        // Leaves before the tree, the selection or the history is touched.
        if (!camera) return 0;
        engine::camera_set_save_flag(camera, 1);
        // Before created(), which repaints, so the new marker is there to be drawn.
        p_.markers.Add(camera);
        created(kEntityCamera, camera);
        return camera;
    });
}

void CamMenu::CreateNewTrack() {
    trap("Form1", "CreateNewTrack", [&] {
        if (ShowCreateTrackDialog) ShowCreateTrackDialog();
        // Asked after the dialog has returned, so the answer can reflect what was chosen in it. A
        // callback that is not set skips its step. No record is pushed here.
        if (CustomTrackMode && CustomTrackMode() && StartCustomTrack) StartCustomTrack();
    });
}

std::uint32_t CamMenu::CreateNewBackground() {
    return trap("Form1", "CreateNewBackground", [&]() -> std::uint32_t {
        std::string name = GetNewBkName();
        // A missing chooser counts as a cancelled choice: the empty name returns 0 without a
        // message.
        std::string file = Chooser ? Chooser->GetOpenedBitmapFile(false) : std::string();
        if (file.empty()) return 0;
        std::uint32_t bitmap = engine::bitmap_load(file, -1);
        // No background is tried without a bitmap, so a failed load and a failed creation end in
        // the same message.
        std::uint32_t background = bitmap ? engine::background_create(name, bitmap) : 0;
        if (!background) {
            vxp::box_request box;
            box.text = message(kFailedLoadingBitmap);
            box.caption = app_locale().AppTitle;
            box.icon = vxp::box_icon::information;
            vxp::show_box(box);
            return 0;
        }
        engine::background_set_save_flag(background, 1);
        engine::background_set_bottom(background, -5500.0);
        engine::background_set_bottom_intensity(background, 0.0);
        engine::background_set_distance(background, 30000.0);
        engine::background_set_intensity_step(background, 0.3);
        // Put in use after its settings, so it is not used with the values it was created with.
        engine::background_use(background);
        created(kEntityBackground, background);
        return background;
    });
}

void CamMenu::mnuCamTrkBkMenuDelete_Click() {
    trap_report("Form1", "mnuCamTrkBkMenuDelete_Click", [&] {
        CamTree &tree = *p_.tree;
        const std::string key = tree.nodes().selected();
        // The entity of the node's own key, whatever its label says.
        int type = tree.TypeOfNode(key);
        std::uint32_t h = tree.HandleOfKey(key);
        SelectionState &s = p_.sel();
        if (type != kEntityNone) {
            // If the node is not the current selection, it is selected and that gets its own
            // record ahead of the delete's. Undoing then steps back over the delete first and the
            // selection second.
            if (s.CurrSelEntityType != type || s.CurrSelEntityHandle != h) {
                p_.select_pair(type, h);
                p_.select.PushEntityRecord();
            }
            CamDeletes &d = *p_.deletes;
            // Stays null for a track, because FakeDeleteTrack has already selected the track root.
            const char *root = nullptr;
            switch (type) {
            case kEntityCamera:
                d.DeleteCamera(h);
                root = kCameraRootKey;
                break;
            case kEntityTrack: d.DeleteTrack(h); break;
            // Backgrounds: kEntityNone was excluded above, and cameras and tracks have their own
            // cases.
            default:
                d.DeleteBkg(h);
                root = kBackgroundRootKey;
                break;
            }
            if (root) {
                tree.nodes().select(root);
                tree.NodeClick(root);
                tree.nodes().set_image(root, kFolderImage);
            }
        }
        // Cleared after NodeClick, so a selection made by that click does not remain. This also
        // runs when a root was selected and nothing was deleted.
        s.PrevSelEntityType = kEntityNone;
        s.CurrSelEntityType = kEntityNone;
        p_.follow_up();
        p_.repaint();
    });
}

}  // namespace braxel
