/*
 * Rebuilds the tree of bitmaps and animations from the engine's lists and drives the preview from
 * the selected node. A node's key is a prefix plus the engine's handle and its parent tells bitmap
 * from animation, so a selection leads back to its handle without a second table. NodeClick starts
 * an animation's preview, and Tick carries it on from the public Preview fields, setting the timer
 * anew with the time of the frame just shown.
 */
#include "textures/texture_tree.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include <vxplatform/messages.h>

#include "engine/engine_facade.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "support/file_paths.h"

namespace braxel {

namespace tex = engine::textures;

std::string map_key(std::uint32_t bitmap) { return tree_key(kMapPrefix, bitmap); }
std::string animation_key(std::uint32_t animation) { return tree_key(kAnimationPrefix, animation); }

std::string TextureTree::BitmapText(std::uint32_t bitmap, FolderListings *listings) {
    return NameText(BitmapName(bitmap), listings);
}

// Only a RunError falls back to the path's last element; any other exception goes on to the
// caller.
std::string TextureTree::NameText(const std::string &name, FolderListings *listings) {
    try {
        return BitmapFileTitle(name, listings);
    } catch (const RunError &) {
        // A file gone, or a picture of another kind: the name's last element.
        return GetFileNameFromPath(name);
    }
}

// The roots must be there before any child, since fill and the two Add functions reach them by
// key.
void TextureTree::Reset() {
    nodes_.clear();
    nodes_.add("", kMapRootKey, message(36), kFolderImage);
    nodes_.add("", kAnimationRootKey, message(37), kFolderImage);
}

void TextureTree::fill() {
    Reset();
    // The frame bitmaps first: a bitmap an animation shows gets no node (the same as adding it and
    // removing it again, without reading its file).
    std::unordered_set<std::uint32_t> frames;
    // Handles and names are kept aside here, so the animation nodes can be added after the maps
    // without a second walk of the engine's list.
    std::vector<std::pair<std::uint32_t, std::string>> animations;
    for (std::uint32_t a = tex::animation_first(); a; a = tex::animation_next(a)) {
        // A listed animation is saved with the world, used by a polygon or not (one read from a
        // world file comes without the flag, and an unused one would be lost at the next save).
        tex::animation_set_save_flag(a, 1);
        animations.emplace_back(a, engine::entity_name(a, 255));
        int n = tex::animation_frames(a);
        // Sides count from 1 and frames from 0: an animation of 3 frames is asked for 5 x 3 = 15
        // bitmaps. A zero handle is an empty place and stays out of the set.
        for (int side = 1; side <= 5; ++side)
            for (int frame = 0; frame < n; ++frame)
                if (std::uint32_t b = tex::animation_bitmap(a, side, frame)) frames.insert(b);
    }
    FolderListings listings;  // the bitmaps' folders, each read once
    const TreeNode *maps = nodes_.find(kMapRootKey);
    for (std::uint32_t b = tex::bitmap_first(); b; b = tex::bitmap_next(b)) {
        if (frames.count(b)) continue;
        std::string name = BitmapName(b);
        // A bitmap is left out only when the mark stands after the first character, as behind a
        // folder: "maps/LIGHTMAP_1.bmp" is skipped, while a bare "LIGHTMAP_1.bmp", found at 0,
        // gets its node. The match minds upper and lower case.
        std::size_t at = name.find("LIGHTMAP_");
        if (at != std::string::npos && at != 0) continue;
        nodes_.add_child(maps, map_key(b), NameText(name, &listings), kTextureImage);
    }
    const TreeNode *anims = nodes_.find(kAnimationRootKey);
    for (const auto &[a, name] : animations) nodes_.add_child(anims, animation_key(a), name, kTextureImage);
}

void TextureTree::Populate() {
    try {
        fill();
        view_.set_picture({});
    } catch (...) {
        // Whatever was thrown is turned into a RunError first, so one path handles all kinds. A
        // missing element ends quietly; any other error shows its number on the box's second line.
        // Nodes added before the failure stay in the tree.
        RunError e = current_as_run_error();
        if (e.number == err::element_not_found) return;
        vxp::box_request box;
        box.text = "Internal Error 901" + std::string(1, '\n') + std::to_string(e.number);
        box.caption = app_locale().AppTitle;
        vxp::show_box(box);
    }
}

TextureNode TextureTree::SelectedKind() const {
    const TreeNode *n = nodes_.find(nodes_.selected());
    if (!n) return TextureNode::None;
    // Only the roots have no parent. Reset makes just two of them, so a child that is not under
    // the map root counts as an animation.
    if (n->parent.empty()) return TextureNode::Root;
    return n->parent == kMapRootKey ? TextureNode::Bitmap : TextureNode::Animation;
}

// Strips the prefix that belongs to the node's kind; a key that yields no handle gives 0, the same
// as no selection.
std::uint32_t TextureTree::SelectedHandle() const {
    switch (SelectedKind()) {
    case TextureNode::Bitmap: return key_handle(nodes_.selected(), kMapPrefix).value_or(0);
    case TextureNode::Animation: return key_handle(nodes_.selected(), kAnimationPrefix).value_or(0);
    default: return 0;
    }
}

void TextureTree::AddBitmapNode(std::uint32_t bitmap) {
    nodes_.add(kMapRootKey, map_key(bitmap), BitmapText(bitmap), kTextureImage);
}

void TextureTree::AddAnimationNode(std::uint32_t animation, const std::string &text) {
    nodes_.add(kAnimationRootKey, animation_key(animation), text, kTextureImage);
}

void TextureTree::ClearPreview() {
    view_.set_picture({});
    view_.set_label("");
}

void TextureTree::NodeClick() {
    switch (SelectedKind()) {
    // Neither this case nor the bitmap one stops the timer. The next Tick finds the selected node
    // outside the animation root and stops it.
    case TextureNode::Root:
        ClearPreview();
        for (const char *b : {kApplyToGroupButton, kApplyToPolygonsButton, kUpdateButton}) view_.set_button_enabled(b, false);
        break;
    case TextureNode::Bitmap:
        ShowBitmapPreview(SelectedHandle(), view_);
        for (const char *b : {kApplyToGroupButton, kApplyToPolygonsButton, kUpdateButton}) view_.set_button_enabled(b, true);
        break;
    case TextureNode::Animation:
        PreviewAnimation(SelectedHandle());
        view_.set_button_enabled(kApplyToGroupButton, true);
        view_.set_button_enabled(kApplyToPolygonsButton, true);
        view_.set_button_enabled(kUpdateButton, false);
        break;
    case TextureNode::None: break;
    }
}

void TextureTree::PreviewAnimation(std::uint32_t animation) {
    trap("Form1", "PreviewAnimation", [&] {
        // The first frame of side 1 decides whether there is a preview at all.
        std::uint32_t b = tex::animation_bitmap(animation, 1, 0);
        if (b == 0) {
            // Nothing to show: a preview of another animation stops and is cleared.
            if (timer_.running()) {
                timer_.stop();
                ClearPreview();
            }
            return;
        }
        ShowBitmapPreview(b, view_);
        PreviewAnim = animation;
        PreviewFrame = 0;
        PreviewView = 1;
        PreviewFrameCount = tex::animation_frames(animation);
        // Views are the bitmaps divided by the frames, a half going to the even number: 8 bitmaps
        // in 4 frames give 2 views, and 10 in 4 (2.5) also give 2. Without frames the count is 0,
        // which avoids the division and makes Tick stop.
        PreviewViewCount = PreviewFrameCount > 0
                               ? to_long(round_half_even(static_cast<double>(tex::animation_bitmaps(animation)) / PreviewFrameCount))
                               : 0;
        // Ten milliseconds to each unit of frame time, so 12 becomes 120 ms. A time of zero or
        // less leaves the first frame standing.
        int interval = tex::animation_frame_time(animation, 0) * 10;
        if (interval > 0) timer_.start(interval);
        else timer_.stop();
    });
}

int TextureTree::Tick() {
    // Here 0 does not mean the preview stopped: the timer and the frame counters are left
    // untouched.
    if (engine::call_depth() > 0) return 0;  // the preview waits for the engine call under way
    const TreeNode *n = nodes_.find(nodes_.selected());
    if (!n || n->parent != kAnimationRootKey || view_.workspace_tab() != kTexturesTab || PreviewFrameCount <= 0 ||
        PreviewViewCount <= 0) {
        timer_.stop();
        return 0;
    }
    // With 4 frames, the step from frame 3 gives 4, which is past the last, so frame 0 of the next
    // view follows. A view past the last is brought back to 1 in the loop below.
    ++PreviewFrame;
    if (PreviewFrame > PreviewFrameCount - 1) {
        PreviewFrame = 0;
        ++PreviewView;
    }
    // Each view once at most: a frame no view shows ends the preview.
    std::uint32_t b = 0;
    // The frame stays fixed while views without a bitmap for it are passed over. With 3 views, an
    // empty view 3 moves on to 4, which the next try turns into 1.
    for (int tries = 0; tries < PreviewViewCount && !b; ++tries) {
        if (PreviewView > PreviewViewCount) PreviewView = 1;
        b = tex::animation_bitmap(PreviewAnim, PreviewView, PreviewFrame);
        if (!b) ++PreviewView;
    }
    if (!b) {
        timer_.stop();
        return 0;
    }
    ShowBitmapPreview(b, view_);
    int interval = tex::animation_frame_time(PreviewAnim, PreviewFrame) * 10;
    if (interval <= 0) {
        timer_.stop();
        return 0;
    }
    timer_.start(interval);
    return interval;
}

// The menu's items are set before it pops up, so it opens with those that fit the selected node.
void TextureTree::MouseUp(int button) {
    if (button != 2) return;
    TextureNode kind = SelectedKind();
    if (kind == TextureNode::None) return;
    view_.set_menu_item_visible("mnuTextureNew", kind == TextureNode::Root);
    view_.set_menu_item_visible("mnuTextureDelete", kind != TextureNode::Root);
    view_.set_menu_item_visible("mnuTextureEdit", kind == TextureNode::Animation);
    view_.set_menu_item_visible("mnuTextureUpdate", kind == TextureNode::Bitmap);
    view_.popup_menu();
}

std::string TextureTree::AfterLabelEdit(const std::string &key) const {
    const TreeNode *n = nodes_.find(key);
    return n ? n->text : std::string();
}

void TextureTree::Collapse(const std::string &key) {
    if (nodes_.contains(key)) nodes_.set_image(key, kFolderImage);
}

void TextureTree::Expand(const std::string &key) {
    if (nodes_.contains(key)) nodes_.set_image(key, kFolderOpenImage);
}

}  // namespace braxel
