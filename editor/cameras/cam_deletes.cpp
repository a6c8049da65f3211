/*
 * Takes cameras, tracks and backgrounds out of the scene, puts them back, and frees the engine
 * objects. A Delete call runs the matching FakeDelete and then pushes an undo record that is given
 * just the type and handle, while ops() packs the same fake delete and undelete into callbacks.
 * Both directions meet in places_: remove_node notes where a node stood, and add_node uses that
 * note up when the node returns. The permanent deletes of cameras and tracks refuse an entity that
 * is live again, and clear what refers to it.
 */
#include "cameras/cam_deletes.h"

#include "cameras/bkg_frame.h"
#include "cameras/cam_parts.h"
#include "cameras/cam_tree.h"
#include "engine/camera_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "groups/camera_deletes.h"
#include "groups/delete_records.h"
#include "markers/camera_markers.h"

namespace braxel {

// The place is read before RemoveNode, because afterwards neither the index nor the follower can
// be looked up. With siblings A, B, C, taking out B keeps index 1 and next C; taking out C instead
// keeps index 2 and an empty next. Place holds a number and a string of its own, so it outlives
// the node.
void CamDeletes::remove_node(int type, std::uint32_t handle) {
    if (!p_.tree || !p_.tree->HasNode(type, handle)) return;
    KeyedTree &nodes = p_.tree->nodes();
    const std::string key = cam_tree_key(type, handle);
    const TreeNode &node = nodes.at(key);
    const ChildList &siblings = nodes.children(node.parent);
    Place place;
    place.index = nodes.place_of(key);
    if (place.index + 1 < siblings.size()) place.next = siblings[place.index + 1];
    // Assignment replaces an older place under the same key, so the latest removal counts.
    places_[key] = place;
    p_.tree->RemoveNode(type, handle);
}

// Does nothing when the node already stands. Otherwise a kept place decides where it goes, and
// without one AddNode picks the position.
void CamDeletes::add_node(int type, std::uint32_t handle) {
    if (!p_.tree || p_.tree->HasNode(type, handle)) return;
    const std::string key = cam_tree_key(type, handle);
    auto kept = places_.find(key);
    if (kept == places_.end()) {
        p_.tree->AddNode(type, handle);
        return;
    }
    const Place place = kept->second;
    // Copied first, then erased: the erase invalidates the iterator, and a used place must not
    // steer a later insertion.
    places_.erase(kept);
    // Before the node that followed it, where that one still stands under the root; else at its
    // old place (last when fewer nodes stand there now), as when nodes taken out together come
    // back first to last.
    std::size_t at = place.index;
    // Taking A and then B out of A, B, C keeps (0, next B) and (0, next C). Putting A back finds
    // no B, so index 0 is used and gives A, C. Putting B back finds C, now at 1, and gives A, B,
    // C.
    const TreeNode *next = place.next.empty() ? nullptr : p_.tree->nodes().find(place.next);
    if (next) {
        const ChildList &siblings = p_.tree->nodes().children(next->parent);
        // The size test has to precede the subscript. If the follower has moved up to the old
        // index, that index is right without a search: B taken from A, B, C leaves C at 1. If A
        // has gone too, index 1 is past the end and place_of gives 0.
        at = place.index < siblings.size() && siblings[place.index] == place.next ? place.index
                                                                                  : p_.tree->nodes().place_of(place.next);
    }
    p_.tree->InsertNode(type, handle, at);
}

// The record is told its entity before the push, so the history does not receive an empty one.
void CamDeletes::record_delete(int type, std::uint32_t handle) {
    UndoRecord record = p_.doc.undo().Records.make(kActionDelete);
    record->object_as<ActionDelete>()->SetDeletedEntity(type, handle);
    p_.doc.undo().Push(record);
}

void CamDeletes::DeleteCamera(std::uint32_t camera) {
    trap("Form1", "DeleteCamera", [&] {
        FakeDeleteCamera(camera);
        record_delete(kEntityCamera, camera);
    });
}

void CamDeletes::DeleteTrack(std::uint32_t track) {
    trap("Form1", "DeleteTrack", [&] {
        FakeDeleteTrack(track);
        record_delete(kEntityTrack, track);
    });
}

void CamDeletes::DeleteBkg(std::uint32_t background) {
    trap("Form1", "DeleteBkg", [&] {
        FakeDeleteBkg(background);
        record_delete(kEntityBackground, background);
    });
}

void CamDeletes::FakeDeleteCamera(std::uint32_t camera) {
    trap("Form1", "FakeDeleteCamera", [&] {
        // The braxel:: qualifier is needed: inside the class the bare name finds the member
        // function, which hides the free one that works on the markers.
        braxel::FakeDeleteCamera(p_.markers, camera);
        remove_node(kEntityCamera, camera);
    });
}

void CamDeletes::FakeDeleteTrack(std::uint32_t track) {
    trap("Form1", "FakeDeleteTrack", [&] {
        engine::track_set_save_flag(track, 0);
        remove_node(kEntityTrack, track);
        // The two types are cleared here but not the handles, so a reader has to test the type
        // before using a handle.
        p_.sel().CurrSelEntityType = kEntityNone;
        p_.sel().PrevSelEntityType = kEntityNone;
        if (p_.tree) p_.tree->nodes().select(kTrackRootKey);
        p_.panels().ResetCamWorkSpaceFrame();
        p_.follow_up();
        p_.repaint();
        p_.reset_track_points();
    });
}

void CamDeletes::FakeDeleteBkg(std::uint32_t background) {
    trap("Form1", "FakeDeleteBkg", [&] {
        // 0 puts no background in use; UnDeleteBkg passes the handle to put one back.
        engine::background_use(0);
        engine::background_set_save_flag(background, 0);
        remove_node(kEntityBackground, background);
        p_.sel().CurrSelEntityType = kEntityNone;
        p_.sel().PrevSelEntityType = kEntityNone;
        p_.panels().ResetCamWorkSpaceFrame();
        p_.follow_up();
        p_.repaint();
    });
}

void CamDeletes::UnDeleteCamera(std::uint32_t camera) {
    trap("Form1", "UnDeleteCamera", [&] {
        braxel::UnDeleteCamera(p_.markers, camera);
        add_node(kEntityCamera, camera);
        // A camera hidden when it went comes back shown.
        if (p_.tree) p_.tree->CamHide(camera, false);
    });
}

void CamDeletes::UnDeleteTrack(std::uint32_t track) {
    trap("Form1", "UnDeleteTrack", [&] {
        engine::track_set_save_flag(track, 1);
        add_node(kEntityTrack, track);
        // The node must be in the tree by now, since it is selected by its key. If add_node found
        // it already there, the selection works just the same.
        if (p_.tree) p_.tree->nodes().select(cam_tree_key(kEntityTrack, track));
        p_.panels().SetCamWorkspaceFrame(WorkspaceFrame::Track);
        p_.follow_up();
        p_.repaint();
        p_.reset_track_points();
    });
}

void CamDeletes::UnDeleteBkg(std::uint32_t background) {
    trap("Form1", "UnDeleteBkg", [&] {
        engine::background_use(background);
        engine::background_set_save_flag(background, 1);
        add_node(kEntityBackground, background);
        if (p_.tree) p_.tree->nodes().select(cam_tree_key(kEntityBackground, background));
        p_.panels().SetCamWorkspaceFrame(WorkspaceFrame::Background);
        // The panel shown is the restored background's, not what it showed before.
        if (p_.bkg_frame) {
            // The flag stands just while Fill writes, so code that looks at it can tell this
            // filling from other changes to the panel.
            p_.bkg_frame->FillingBkgFrame = true;
            p_.bkg_frame->Fill(background);
            p_.bkg_frame->FillingBkgFrame = false;
        }
        p_.follow_up();
        p_.repaint();
    });
}

void CamDeletes::DeleteCameraPermanently(std::uint32_t camera) {
    trap("Form1", "DeleteCameraPermanently", [&] {
        // is_camera comes first, so the save flag is not asked of a handle that is no camera. A
        // nonzero flag means the camera was brought back and must stay.
        if (!engine::is_camera(camera) || engine::camera_save_flag(camera) != 0) return;
        if (p_.tree && p_.tree->HasNode(kEntityCamera, camera)) return;
        // Read while the camera still exists; the search for its chasers below needs the name.
        std::string name = engine::entity_name(camera);
        // Qualified, as in FakeDeleteCamera, to reach the free function instead of this member.
        braxel::DeleteCameraPermanently(p_.markers, camera);
        // Chasers name what they chase: once no camera has the name, none keeps chasing it.
        if (name.empty() || engine::camera_by_name(name) != 0) return;
        // Reached when the name is free. If two cameras were called Camera01 and one went, the
        // other still answers to the name and its chasers are left alone.
        for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c))
            if (engine::camera_name_to_chase(c) == name) engine::camera_set_name_to_chase(c, nullptr);
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (engine::group_chased_name(g) == name) engine::group_set_name_to_chase(g, nullptr);
    });
}

void CamDeletes::DeleteTrackPermanently(std::uint32_t track) {
    trap("Form1", "DeleteTrackPermanently", [&] {
        if (!engine::is_track(track) || engine::track_save_flag(track) != 0) return;
        if (p_.tree && p_.tree->HasNode(kEntityTrack, track)) return;
        // Nothing stays on the track that goes.
        for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c))
            if (engine::camera_track(c) == track) engine::camera_set_track(c, 0);
        // Groups are compared by track handle but released through the name, null meaning no
        // track. Both loops run before track_delete, while the handle still denotes the track.
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (engine::group_track(g) == track) engine::group_set_track_name(g, nullptr);
        engine::track_delete(track);
    });
}

void CamDeletes::DeleteBkgPermanently(std::uint32_t background) {
    trap("Form1", "DeleteBkgPermanently", [&] {
        // Unlike the camera and track versions, this does not ask for a save flag of 0, so it also
        // frees a background that is still in use by the scene.
        if (!engine::is_background(background)) return;
        remove_node(kEntityBackground, background);
        engine::background_delete(background);
    });
}

// Builds the callbacks for one kind. They capture this object, or the tree pointer as it is now,
// so both must outlive the returned table. Without a tree, rename is left unset; a type not listed
// below gets rename at most.
EntityKindOps CamDeletes::ops(int type) {
    EntityKindOps ops;
    CamTree *tree = p_.tree;
    if (tree)
        ops.rename = [tree, type](std::uint32_t h, const std::string &name) { tree->RenameEntity(type, h, name); };
    switch (type) {
    case kEntityCamera:
        ops.fake_delete = [this](std::uint32_t h) { FakeDeleteCamera(h); };
        // The second argument belongs to the callback's common signature and is ignored here.
        ops.undelete = [this](std::uint32_t h, std::uint32_t) { UnDeleteCamera(h); };
        ops.delete_for_good = [this](std::uint32_t h) { DeleteCameraPermanently(h); };
        break;
    case kEntityTrack:
        ops.fake_delete = [this](std::uint32_t h) { FakeDeleteTrack(h); };
        ops.undelete = [this](std::uint32_t h, std::uint32_t) { UnDeleteTrack(h); };
        ops.delete_for_good = [this](std::uint32_t h) { DeleteTrackPermanently(h); };
        break;
    // delete_for_good is left unset for this kind, so whoever uses the table has to allow for
    // that.
    case kEntityBackground:
        ops.fake_delete = [this](std::uint32_t h) { FakeDeleteBkg(h); };
        ops.undelete = [this](std::uint32_t h, std::uint32_t) { UnDeleteBkg(h); };
        break;
    default: break;
    }
    return ops;
}

}  // namespace braxel
