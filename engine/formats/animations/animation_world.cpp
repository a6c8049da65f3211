// Animations in the world: creating them in the world's list, counting and releasing the polygons
// that show them, deleting them.
#include <string>

#include "core/bsp/walk.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"

int animation_get_number_of_polygons_with_animation(const animation2d *animation) {
    if (!animation) return 0;
    int count = 0;
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next_including_patches(p))
        if (p->rare().anim == animation) ++count;
    return count;
}

void animation_detach_from_polygons(const animation2d *animation) {
    if (!animation) return;
    // Every polygon, not only the world walk's: layers and polygons in no list may show it too.
    for_every_polygon([animation](polygon *p) {
        if (p->rare().anim != animation) return;
        // The polygon keeps the bitmap it shows now, as a plain bitmap fill that a save writes by
        // its own name, so nothing points at the freed animation.
        p->set_rare(&polygon_rare::anim, nullptr);
        p->has_animation = 0;
        p->set_rare(&polygon_rare::animation_running, 0);
        p->set_rare(&polygon_rare::animation_frame, 0);
        polygon_set_bitmap_name(p, p->bitmap ? bitmap_texture_get_name(p->bitmap) : nullptr);
        if (p->bitmap) p->transparent_index = bitmap_texture_get_transparent_index(p->bitmap);
        polygon_update_draw_type(p);
        polygon_update_family(p);
    });
}

int animation_delete(animation2d *animation) {
    if (animation_remove_from_list(&world_lists.animations, animation) != 0) return -1;
    animation_detach_from_polygons(animation);
    free_animation(animation);
    return 0;
}

void animation_delete_all() {
    while (world_lists.animations) animation_delete(world_lists.animations);
}

animation2d *animation_create(const char *name) {
    animation2d *a = init_animation();
    if (!a) return nullptr;
    animation_set_name(world_lists.animations, a, name);
    animation_add_to_list_head(&world_lists.animations, a);
    return a;
}
