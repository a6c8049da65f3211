// Taking textures out of the table: every reference to a texture is dropped before it goes, so
// nothing is left pointing at freed memory. And the use counts that decide what is unused.
#include <unordered_set>

#include "core/bsp/walk.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/records/intrusive_list.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bitmaps/bitmaps_index.h"

namespace {

// A polygon uses a bitmap it shows with the bitmap's own transparent index, as second bitmap, or
// through its animation.
bool polygon_uses(const polygon *p, const bitmap_texture *t) {
    return (p->bitmap == t && p->transparent_index == t->image.transparent_index) || p->rare().second_bitmap == t ||
           (p->rare().anim && animation_uses_bitmap(p->rare().anim, t));
}

// What the polygons use, as polygon_uses tells it, gathered in one walk: a table of thousands of
// light maps, each used by one polygon, would otherwise walk the polygons once per bitmap.
struct polygons_use {
    std::unordered_set<const bitmap_texture *> shown;  // with its own transparent index, or as second bitmap
    std::unordered_set<const animation2d *> animations;

    polygons_use() {
        for_every_polygon([this](const polygon *p) {
            if (p->bitmap && p->transparent_index == p->bitmap->image.transparent_index) shown.insert(p->bitmap);
            if (const bitmap_texture *second = p->rare().second_bitmap) shown.insert(second);
            if (const animation2d *a = p->rare().anim) animations.insert(a);
        });
    }
    bool of(const bitmap_texture *t) const {
        if (shown.count(t)) return true;
        for (const animation2d *a : animations)
            if (animation_uses_bitmap(a, t)) return true;
        return false;
    }
};

// What shows the bitmap no longer names it either, so that a save writes what is shown: a
// polygon's bitmap name (an animated polygon's name is its animation's and stays), a second
// bitmap's name, a frame's. A name whose bitmap was never found (its file missing) stays.
void drop_references(bitmap_texture *t) {
    for_every_polygon([t](polygon *p) {
        bool changed = false;
        if (p->bitmap == t) {
            p->bitmap = nullptr;
            if (!p->has_animation) polygon_set_bitmap_name(p, nullptr);
            changed = true;
        }
        if (p->rare().second_bitmap == t) {
            p->set_rare(&polygon_rare::second_bitmap, nullptr);
            j_duplicate_name(&p->rare_to_write().second_bitmap_name, nullptr);
        }
        if (changed) {
            polygon_update_draw_type(p);
            polygon_update_family(p);
        }
    });
    for (animation2d *a = world_lists.animations; a; a = a->next)
        for (frame_item *list : a->lists)
            for (frame_item *item = list; item; item = item->next)
                if (item->bitmap == t) {
                    item->bitmap = nullptr;
                    j_duplicate_name(&item->bitmap_name, nullptr);
                }
    if (background_bitmaps.drop) background_bitmaps.drop(t);
    // The card's texture goes with the bitmap, and no card copy or source is left pointing at it.
    if (card_textures.release) card_textures.release(t);
    if (t->source_bitmap && t->source_bitmap->card_copy == t) t->source_bitmap->card_copy = nullptr;
    if (t->card_copy && t->card_copy->source_bitmap == t) t->card_copy->source_bitmap = nullptr;
    t->source_bitmap = nullptr;
    t->card_copy = nullptr;
}

bool in_table(bitmap_texture *const *table, const bitmap_texture *t) {
    return intrusive_list<bitmap_texture>::find_if(*table, [t](const bitmap_texture *at) { return at == t; });
}

}  // namespace

bitmap_texture *bitmap_texture_extract(bitmap_texture **table, bitmap_texture *t) {
    if (!table || !t || !in_table(table, t)) {
        reportf("bitmap_texture_extract: Internal error\n");
        return nullptr;
    }
    drop_references(t);
    bitmaps_index_unlinking(table, t);
    intrusive_list<bitmap_texture>::remove(table, t);
    return t;
}

int bitmap_texture_delete(bitmap_texture **table, bitmap_texture *t) {
    if (!table || !t || !in_table(table, t)) return -1;
    if (t->source_bitmap) t->source_bitmap->card_copy = nullptr;
    if (bitmap_texture *copy = t->card_copy) {
        t->card_copy = nullptr;
        copy->source_bitmap = nullptr;
        if (bitmap_texture_delete(table, copy) != 0) {
            write_engine_log_text("bitmap_texture_delete: errors in deleting bitmap");
            write_engine_log_text(copy->image.name ? copy->image.name : "");
            write_engine_log_text("\n");
        }
    }
    if (bitmap_texture_extract(table, t) != t) {
        reportf("bitmap_texture_delete: internal error\n");
        return -1;
    }
    bitmap_texture_free(t);
    return 0;
}

int bitmap_texture_delete_all(bitmap_texture **table) {
    if (!table) return -1;
    int result = 0;
    while (*table)
        if (bitmap_texture_delete(table, *table) != 0) result = -1, *table = (*table)->next;
    return result;
}

int unload_unused_bitmaps(bitmap_texture **table) {
    if (!table) return 0;
    int deleted = 0;
    // Beyond the polygons the count export walks, any polygon anywhere keeps its bitmaps. (A bitmap
    // deleted below is one no polygon uses: what the polygons use stays as it was gathered.)
    const polygons_use polygons;
    bitmap_texture *t = *table;
    while (t) {
        bitmap_texture *next = t->next;
        const bool used = polygons.of(t) || bitmap_count_animations_using(t) || bitmap_count_backgrounds_using(t);
        // A card copy goes with its source.
        const bool goes = !used && !t->source_bitmap;
        if (goes && bitmap_texture_delete(table, t) == 0) ++deleted;
        t = next;
        // The delete may have taken `next` along as a card copy: start over from the head then.
        // (Looked at only after a delete: a walk of the table for each of its bitmaps would cost a
        // lit level's load the square of its light maps.)
        if (goes && t && !in_table(table, t)) t = *table;
    }
    return deleted;
}

int bitmap_count_polygons_using(const bitmap_texture *t) {
    if (!t) return 0;
    int count = 0;
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        if (polygon_uses(p, t)) ++count;
    return count;
}

int bitmap_count_animations_using(const bitmap_texture *t) {
    int count = 0;
    for (const animation2d *a = world_lists.animations; a; a = a->next) count += animation_uses_bitmap(a, t);
    return count;
}

background_bitmap_hooks background_bitmaps{};

int bitmap_count_backgrounds_using(const bitmap_texture *t) {
    return background_bitmaps.count_using ? background_bitmaps.count_using(t, false) : 0;
}
