/*
 * Carries out the textures tab's commands on the node selected in the texture tree, changing the
 * engine first and then the tree, the preview and the views to match. Click handlers run their
 * bodies inside trap_report, and the helpers they call use trap. Applying a texture fills one undo
 * record before a polygon changes and pushes it afterwards; update and delete push no record and
 * tell the undo stack through unrecorded() instead. Since an unload or delete ends a handle, the
 * users of a bitmap or animation are dealt with or listed while that handle still identifies them.
 */
#include "textures/texture_commands.h"

#include <filesystem>
#include <unordered_set>

#include <vxplatform/messages.h>
#include <vxplatform/text_bounds.h>

#include "braxel_calls.h"
#include "engine/selection_calls.h"
#include "engine/texture_calls.h"
#include "errors/trail.h"
#include "groups/fill_records.h"
#include "host/editor_document.h"
#include "host/entity_kind.h"
#include "host/texture_map_editor_link.h"
#include "locale/locale_resources.h"
#include "support/file_paths.h"
#include "textures/bitmap_files.h"
#include "textures/texture_helpers.h"
#include "textures/texture_tree.h"
#include "undo/undo_stack.h"

namespace braxel {

namespace tex = engine::textures;

// The tests run in order and the first that fits gives the reason: a missing a.png is told as not
// existing, an a.png on disk as the wrong kind, and an a.bmp on disk as unreadable.
std::string BitmapLoadFailure(const std::string &file) {
    std::error_code ec;
    std::string reason;
    std::string extension = std::filesystem::path(file).extension().string();
    // The error_code form answers false instead of throwing, so a path that cannot be queried, or
    // that names a folder, is told as missing.
    if (!std::filesystem::is_regular_file(file, ec)) reason = "the file does not exist.";
    else if (!same_text_without_case(extension, ".bmp") && !same_text_without_case(extension, ".jpg"))
        reason = "only .bmp and .jpg pictures can be textures.";
    else reason = "its picture could not be read (the engine's log tells why).";
    return "The picture \"" + vxp::cut_path_for_box(file) + "\" was not loaded: " + reason;
}

namespace {

// One animation frame showing a bitmap: side, position, time.
struct FrameUse {
    std::uint32_t animation = 0;
    int side = 0, frame = 0;
};

}  // namespace

// The document may have no undo stack, and then there is nothing to mark.
void TextureCommands::unrecorded() {
    if (ActionUndoRedo_Stack *u = doc_.undo_stack()) u->MarkUnrecordedChange();
}

// Index 0 fills whole groups, either the selected one or those of a multiple selection; index 1
// fills the selected polygons of a single selected group. The order is check, capture, change,
// push: each early return leaves before the push, so a refused command puts nothing on the undo
// stack.
void TextureCommands::apply(int index) {
    UndoRecord record = doc_.undo().Records.make(kActionApplyTexture);
    // This can be null, so each use is guarded; the polygons are still filled when there is no
    // fill object to describe the change.
    auto *fill = record->object_as<ActionApplyTextureToGrp>();
    TextureNode kind = tree_.SelectedKind();
    if (kind != TextureNode::Bitmap && kind != TextureNode::Animation) return;
    const SelectionState &s = doc_.selection();
    std::vector<std::uint32_t> groups;
    if (index == 0) {
        if (s.CurrSelEntityType == kEntityGroup) groups.push_back(s.CurrSelEntityHandle);
        else if (s.CurrSelEntityType == kEntityMultiple) groups = s.CurrentSelection.Groups();
        if (groups.empty()) {
            InformationBox(message(38));
            return;
        }
    } else {
        if (s.CurrSelEntityType != kEntityGroup) {
            InformationBox(message(38));
            return;
        }
        if (s.NumOfSelPols() == 0) {
            InformationBox(message(39));
            return;
        }
    }
    // The record captures before anything changes, the very polygons the engine calls change.
    if (fill) {
        if (index == 0) fill->SetSelToGroups(groups);
        else fill->SetSelToCurrSel(false);
    }
    std::vector<std::uint32_t> polygons;
    if (index == 1) {
        polygons = s.SelPolsArray.items();
    } else {
        // A polygon met again through another group is kept once, at its first place: groups
        // holding 1, 2 and 2, 3 give 1, 2, 3.
        std::unordered_set<std::uint32_t> seen;
        for (std::uint32_t g : groups)
            for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p))
                if (seen.insert(p).second) polygons.push_back(p);
    }
    std::uint32_t h = tree_.SelectedHandle();
    if (kind == TextureNode::Bitmap) {
        if (fill) {
            fill->SetNewFillType(kFillBitmap);
            fill->SetNewMapHandle(h);
        }
        for (std::uint32_t p : polygons) engine::polygon_set_bitmap_fill(p, h);
    } else {
        if (fill) {
            fill->SetNewFillType(kFillAnimation);
            fill->SetNewAnimation(h);
        }
        for (std::uint32_t p : polygons) engine::polygon_set_animation(p, h);
    }
    doc_.repaint();
    // Pushed last, when the record holds both the captured polygons and the new fill.
    doc_.undo().Push(record);
}

void TextureCommands::cmdTextureApplyToSel_Click(int index) {
    trap_report("Form1", "cmdTextureApplyToSel_Click", [&] { apply(index); });
}

void TextureCommands::cmdTextureUpdate_Click() {
    trap_report("Form1", "cmdTextureUpdate_Click", [&] {
        TextureNode kind = tree_.SelectedKind();
        if (kind == TextureNode::Bitmap || kind == TextureNode::Animation) mnuTextureUpdate_Click();
    });
}

void TextureCommands::mnuTextureNew_Click() {
    trap_report("Form1", "mnuTextureNew_Click", [&] {
        const std::string &key = tree_.nodes().selected();
        if (key == kMapRootKey) {
            std::string file = Files ? GetOpenedBitmapFile(*Files, false) : std::string();
            if (file.empty()) return;
            // A nonzero handle means the engine already holds this file with index -1, so the
            // command ends before a second node is added for it.
            if (tex::bitmap_handle(file, -1) != 0) return;
            std::uint32_t h = engine::bitmap_load(file, -1);
            if (h == 0) {
                InformationBox(BitmapLoadFailure(file));
                return;
            }
            tree_.AddBitmapNode(h);
            // The node must be in the tree before it can be selected by its key, and NodeClick
            // must follow the select because it acts on the selected node.
            tree_.nodes().select(map_key(h), true);
            tree_.NodeClick();
        } else if (key == kAnimationRootKey) {
            if (ShowAnimationEditor) ShowAnimationEditor(0, 0);
        }
    });
}

void TextureCommands::mnuTextureEdit_Click() {
    trap_report("Form1", "mnuTextureEdit_Click", [&] {
        if (tree_.SelectedKind() != TextureNode::Animation) return;
        // The preview stands still while the modal editor runs; its timer is started again after
        // the editor call has returned.
        tree_.StopPreview();
        if (ShowAnimationEditor) ShowAnimationEditor(1, tree_.SelectedHandle());
        // The next tick keeps it running only while an animation is selected on the tab.
        tree_.timer().start(100);
    });
}

// Works in three steps whose order matters: list the users of h, unload h and load the file again,
// then hand the new handle to the listed users. Once h is unloaded the users can no longer be
// found through it. The name and the transparent index are read from h beforehand for the same
// reason.
std::uint32_t TextureCommands::UpdateBitmap(std::uint32_t h) {
    return trap("Form1", "mnuTextureUpdate_Click", [&]() -> std::uint32_t {
        const std::string name = BitmapName(h);
        // The file a load of the name reads: an edited JPEG, not the older conversion beside it.
        std::string file = PictureFileOfName(name);
        if (file.empty()) {
            InformationBox(message(40));
            return 0;
        }
        // Every user of h: each polygon of the world once, each frame, each background.
        std::vector<std::uint32_t> polygons;
        // Polygons with an animation are left out even when their bitmap is h: they are served
        // through the animation's frames below, and a plain bitmap fill would be the wrong kind of
        // fill for them.
        for (std::uint32_t p = tex::polygon_first_of_world(); p; p = tex::polygon_next(p))
            if (engine::polygon_bitmap(p) == h && tex::polygon_animation_of(p) == 0) polygons.push_back(p);
        // The frames keep their items when the bitmap goes (their bitmap emptied): each real item
        // and each filler repeating it gets the reload at its place.
        int t = tex::bitmap_transparent_index(h);
        std::vector<FrameUse> frames;
        for (std::uint32_t a = tex::animation_first(); a; a = tex::animation_next(a)) {
            int n = tex::animation_frames(a);
            // Sides count from 1 and frames from 0, so an animation of 3 frames has 15 places to
            // test.
            for (int side = 1; side <= 5; ++side)
                for (int f = 0; f < n; ++f) {
                    std::uint32_t real = tex::animation_bitmap(a, side, f);
                    // A filler answers handle 0, so it is recognised by what it repeats. Name and
                    // transparent index must both match, because the same picture can be loaded
                    // with different indexes.
                    bool filler = real == 0 && tex::animation_frame_bitmap_name(a, side, f) == name &&
                                  tex::animation_frame_transparent_index(a, side, f) == t;
                    if (real == h || filler) frames.push_back({a, side, f});
                }
        }
        std::vector<std::uint32_t> backgrounds;
        for (std::uint32_t b = engine::background_first(); b; b = engine::background_next(b))
            if (engine::background_bitmap(b) == h) backgrounds.push_back(b);

        // Nothing has changed up to here, which is why the missing-file return above leaves all as
        // it was. From here on h is dead, and the code below uses h2 and the lists.
        tex::bitmap_unload(h);
        std::uint32_t h2 = engine::bitmap_load(file, t);
        if (h2 == 0) {
            // No bitmap to give back: the backgrounds that showed it go, as Delete does.
            for (std::uint32_t b : backgrounds) {
                engine::background_delete(b);
                if (BackgroundDeleted) BackgroundDeleted(b);
            }
            if (!backgrounds.empty()) unrecorded();
            return 0;
        }
        for (std::uint32_t p : polygons) engine::polygon_set_bitmap_fill(p, h2);
        for (const FrameUse &f : frames) tex::animation_set_bitmap(f.animation, f.side, f.frame, h2);
        for (std::uint32_t b : backgrounds) engine::background_set_bitmap(b, h2);
        unrecorded();
        return h2;
    });
}

void TextureCommands::mnuTextureUpdate_Click() {
    trap_report("Form1", "mnuTextureUpdate_Click", [&] {
        if (tree_.SelectedKind() != TextureNode::Bitmap) return;
        std::uint32_t h = tree_.SelectedHandle();
        // A copy of the key, still needed to remove the old node after the update.
        std::string key = tree_.nodes().selected();
        // UpdateBitmap answers 0 both for a missing file and for a failed reload, so the file is
        // looked up separately. With no file the old bitmap is still loaded and its node stays;
        // after a failed reload the node goes and none replaces it.
        bool file_found = !PictureFileOfName(BitmapName(h)).empty();
        std::uint32_t h2 = UpdateBitmap(h);
        if (!file_found) return;
        tree_.nodes().remove(key);
        if (h2) tree_.AddBitmapNode(h2);
        doc_.repaint();
    });
}

// Must run before the animation is deleted, while polygons can still be matched to its handle. The
// walk stays valid because it changes fills and not the list of polygons.
void TextureCommands::RemoveAnimFrmAllPolsUsingIt(std::uint32_t animation) {
    trap("Form1", "RemoveAnimFrmAllPolsUsingIt", [&] {
        for (std::uint32_t p = tex::polygon_first_of_world(); p; p = tex::polygon_next(p))
            if (tex::polygon_animation_of(p) == animation)
                engine::polygon_set_color_fill(p, kLostAnimationRed, kLostAnimationGreen, kLostAnimationBlue);
    });
}

std::vector<std::uint32_t> TextureCommands::DeleteBKGusingMap(std::uint32_t bitmap) {
    return trap("Form1", "DeleteBKGusingMap", [&] {
        std::vector<std::uint32_t> gone;
        std::uint32_t b = engine::background_first();
        while (b) {
            // Read before the delete, since the list cannot be followed from a deleted background.
            std::uint32_t next = engine::background_next(b);
            if (engine::background_bitmap(b) == bitmap) {
                engine::background_delete(b);
                gone.push_back(b);
                // The engine has already deleted b, so the callback can use the handle to find its
                // own entry but not to ask the engine about it.
                if (BackgroundDeleted) BackgroundDeleted(b);
            }
            b = next;
        }
        return gone;
    });
}

void TextureCommands::mnuTextureDelete_Click() {
    trap_report("Form1", "mnuTextureDelete_Click", [&] {
        TextureNode kind = tree_.SelectedKind();
        std::uint32_t h = tree_.SelectedHandle();
        if (kind == TextureNode::Bitmap) {
            int answer = InformationBox("This will remove textures from polygons using this bitmap. Also, any backgrounds using this "
                             "bitmap will be deleted. Do you wish to continue?",
                             true);
            // No and Cancel both leave everything in place. On Yes the backgrounds go first, while
            // they can still be found by the bitmap they show.
            if (answer == vxp::box_yes) {
                DeleteBKGusingMap(h);
                tex::bitmap_unload(h);
                tree_.nodes().remove(map_key(h));
                tree_.ClearPreview();
                unrecorded();
            }
            if (tree_.nodes().children(kMapRootKey).empty()) tree_.nodes().set_image(kMapRootKey, kFolderImage);
        } else if (kind == TextureNode::Animation) {
            RemoveAnimFrmAllPolsUsingIt(h);
            tex::animation_delete(h);
            tree_.nodes().remove(animation_key(h));
            // Without this the preview would go on stepping through an animation that has been
            // deleted.
            tree_.StopPreview();
            tree_.ClearPreview();
            if (tree_.nodes().children(kAnimationRootKey).empty())
                tree_.nodes().set_image(kAnimationRootKey, kFolderImage);
            unrecorded();
        }
        doc_.repaint();
    });
}

void TextureCommands::cmdEditTexture_Click() {
    trap_report("Form1", "cmdEditTexture_Click", [&] {
        // A client height of 0 is taken as a minimized window, which needs restoring and not just
        // showing. TextureMapEditor's ClientHeight also loads its form when it is not loaded yet.
        if (link_.ClientHeight() != 0) link_.Show();
        else link_.Restore();
    });
}

}  // namespace braxel
