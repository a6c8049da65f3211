/*
 * Keeps the fill each polygon had before a change and the one new fill given to them all, so the
 * change can be taken back and made again. A caller sets the new fill and captures the polygons
 * before it touches them, because the capture reads their present fills from the engine. Undo then
 * walks the captured list giving each polygon its own old fill, and Redo walks the same list with
 * the new one.
 */
#include "groups/fill_records.h"

#include <unordered_set>

#include "engine/selection_calls.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "host/selection_state.h"

namespace braxel {

void register_fill_records(UndoRecordFactory &factory, const FillRecordHost &host) {
    // The maker keeps the host's address and every record a reference to it, so the host must
    // outlive both.
    const FillRecordHost *h = &host;
    factory.add(kActionApplyTexture, [h] { return std::make_unique<ActionApplyTextureToGrp>(*h); });
}

void unregister_fill_records(UndoRecordFactory &factory) { factory.add(kActionApplyTexture, nullptr); }

namespace {

namespace tex = engine::textures;

// The bitmap of the handle while it still is the bitmap of that name and index, else the one of
// that name and index the world holds now (0: none).
std::uint32_t live_bitmap(std::uint32_t bitmap, const std::string &name, int index) {
    // The handle alone is not enough: if it now names a bitmap with another name or transparent
    // index, it is dropped and the lookup below decides. A bitmap kept with index 3 whose handle
    // now reports index 5 is looked up again by name and 3.
    if (bitmap && tex::is_bitmap(bitmap) && engine::entity_name(bitmap, 255) == name &&
        tex::bitmap_transparent_index(bitmap) == index)
        return bitmap;
    if (name.empty()) return 0;
    return tex::bitmap_handle(name, index);
}

}  // namespace

void ActionApplyTextureToGrp::SetNewMapHandle(std::uint32_t bitmap) {
    NewMap = bitmap;
    // Name and index are read now, while the bitmap exists; after it is gone the handle could no
    // longer give them.
    NewMapName = bitmap ? engine::entity_name(bitmap, 255) : std::string();
    NewMapIndex = bitmap ? tex::bitmap_transparent_index(bitmap) : -1;
}

void ActionApplyTextureToGrp::take(std::uint32_t p) {
    Previous prev;
    prev.polygon = p;
    prev.animation = engine::polygon_animation(p);
    prev.bitmap = engine::polygon_bitmap(p);
    if (prev.bitmap) {
        prev.bitmap_name = engine::entity_name(prev.bitmap, 255);
        prev.bitmap_index = tex::bitmap_transparent_index(prev.bitmap);
    }
    // The colour is kept even for a polygon with a bitmap or animation, since it is Undo's last
    // resort.
    engine::polygon_color(p, prev.red, prev.green, prev.blue);
    Polygons.push_back(prev);
}

void ActionApplyTextureToGrp::SetSelToGroups(const std::vector<std::uint32_t> &groups) {
    GroupMode = true;
    Group = groups.empty() ? 0 : groups.front();
    Polygons.clear();
    // The list may hold a group and also its sub-group, whose polygons the father's walk meets
    // too. Without the set such a polygon would be captured twice.
    std::unordered_set<std::uint32_t> seen;
    for (std::uint32_t g : groups)
        for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p))
            if (seen.insert(p).second) take(p);
}

void ActionApplyTextureToGrp::SetSelToCurrSel(bool group_selection) {
    GroupMode = group_selection;
    Polygons.clear();
    auto take = [this](std::uint32_t p) { this->take(p); };
    if (group_selection) {
        Group = host_.selection->CurrSelEntityHandle;
        for (std::uint32_t p = engine::group_first_polygon(Group); p; p = engine::group_next_polygon(Group, p)) take(p);
    } else {
        for (std::uint32_t p : host_.selection->SelPolsArray.items()) take(p);
    }
}

void ActionApplyTextureToGrp::Undo() {
    for (const Previous &prev : Polygons) {
        // A polygon destroyed since is passed over.
        if (!engine::is_polygon(prev.polygon)) continue;
        // A deleted animation falls back to the bitmap, a bitmap gone to the colour.
        std::uint32_t bitmap = prev.bitmap ? live_bitmap(prev.bitmap, prev.bitmap_name, prev.bitmap_index) : 0;
        if (prev.animation && tex::is_animation(prev.animation)) {
            engine::polygon_set_animation(prev.polygon, prev.animation);
        } else if (bitmap) {
            engine::polygon_set_bitmap_fill(prev.polygon, bitmap);
        } else {
            engine::polygon_set_color_fill(prev.polygon, prev.red, prev.green, prev.blue);
            if (host_.ShowButtonColour) host_.ShowButtonColour(prev.red, prev.green, prev.blue);
        }
    }
}

void ActionApplyTextureToGrp::Redo() {
    // A new fill gone from the world is given to nobody.
    std::uint32_t bitmap = NewFillType == kFillBitmap ? live_bitmap(NewMap, NewMapName, NewMapIndex) : 0;
    // Leaving before the loop keeps every polygon as it is, rather than handing the engine a zero
    // bitmap.
    if (NewFillType == kFillBitmap && !bitmap) return;
    if (NewFillType == kFillAnimation && !tex::is_animation(NewAnimation)) return;
    for (const Previous &prev : Polygons) {
        if (!engine::is_polygon(prev.polygon)) continue;
        switch (NewFillType) {
        case kFillAnimation: engine::polygon_set_animation(prev.polygon, NewAnimation); break;
        case kFillBitmap: engine::polygon_set_bitmap_fill(prev.polygon, bitmap); break;
        case kFillColour:
            engine::polygon_set_color_fill(prev.polygon, NewColor[0], NewColor[1], NewColor[2]);
            if (host_.ShowButtonColour) host_.ShowButtonColour(NewColor[0], NewColor[1], NewColor[2]);
            break;
        default: break;
        }
    }
}

}  // namespace braxel
