#include "groups/fill_records.h"

#include "engine/selection_calls.h"
#include "host/selection_state.h"

namespace braxel {

void register_fill_records(UndoRecordFactory &factory, const FillRecordHost &host) {
    const FillRecordHost *h = &host;
    factory.add(kActionApplyTexture, [h] { return std::make_unique<ActionApplyTextureToGrp>(*h); });
}

void unregister_fill_records(UndoRecordFactory &factory) { factory.add(kActionApplyTexture, nullptr); }

void ActionApplyTextureToGrp::SetSelToCurrSel(bool group_selection) {
    GroupMode = group_selection;
    Polygons.clear();
    auto take = [&](std::uint32_t p) {
        Previous prev;
        prev.polygon = p;
        prev.animation = engine::polygon_animation(p);
        prev.bitmap = engine::polygon_bitmap(p);
        engine::polygon_color(p, prev.red, prev.green, prev.blue);
        Polygons.push_back(prev);
    };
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
        if (prev.animation) {
            engine::polygon_set_animation(prev.polygon, prev.animation);
        } else if (prev.bitmap) {
            engine::polygon_set_bitmap_fill(prev.polygon, prev.bitmap);
        } else {
            engine::polygon_set_color_fill(prev.polygon, prev.red, prev.green, prev.blue);
            if (host_.ShowButtonColour) host_.ShowButtonColour(prev.red, prev.green, prev.blue);
        }
    }
}

void ActionApplyTextureToGrp::Redo() {
    for (const Previous &prev : Polygons) {
        if (!engine::is_polygon(prev.polygon)) continue;
        switch (NewFillType) {
        case kFillAnimation: engine::polygon_set_animation(prev.polygon, NewAnimation); break;
        case kFillBitmap: engine::polygon_set_bitmap_fill(prev.polygon, NewMap); break;
        case kFillColour:
            engine::polygon_set_color_fill(prev.polygon, NewColor[0], NewColor[1], NewColor[2]);
            if (host_.ShowButtonColour) host_.ShowButtonColour(NewColor[0], NewColor[1], NewColor[2]);
            break;
        default: break;
        }
    }
}

}  // namespace braxel
