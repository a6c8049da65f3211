// The animation exports: each checks its handle, then calls the animation operations.
#include <cmath>

#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "vornix.h"

namespace {

// The animation behind a handle, or nullptr after the check's log line and box.
animation2d *checked_animation(vornix_handle handle, const char *export_name) {
    if (!check_handle(handle, export_name, VORNIX_KIND_ANIMATION)) return nullptr;
    return handle_table::find_as<animation2d>(handle, VORNIX_KIND_ANIMATION);
}

vornix_handle handle_of(const animation2d *a) { return a ? a->handle : 0; }

frame_item *item_at(animation2d *a, int code, int index) {
    frame_item *list = animation_get_view_list(a, code);
    return list ? animate_get_frame(list, index) : nullptr;
}

// Makes the item show the bitmap: its name and transparent index come along. 0, or -1.
int item_show_bitmap(frame_item *item, bitmap_texture *bitmap) {
    if (j_duplicate_name(&item->bitmap_name, bitmap_texture_get_name(bitmap)) != 0) return -1;
    item->bitmap = bitmap;
    item->transparent_index = bitmap_texture_get_transparent_index(bitmap);
    return 0;
}

int times_too_many(const char *export_name) {
    reportf("%s: times array is bigger than the number of frames !!\n", export_name);
    show_warning_box_with_caption("times array is bigger than the number of frames", export_name);
    return -1;
}

}  // namespace

vornix_handle VORNIX_animation_create(const char *name) noexcept {
    return handle_of(animation_create(name));
}

void VORNIX_animation_set_name(vornix_handle handle, const char *name) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_set_name");
    if (a) animation_set_name(world_globals.animations, a, name);
}

const char *VORNIX_animation_get_name(vornix_handle handle) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_get_name");
    return a ? a->name : nullptr;
}

vornix_handle VORNIX_animation_get_handle(const char *name) noexcept {
    return handle_of(animation_find_using_name(world_globals.animations, name));
}

vornix_handle VORNIX_animation_get_first_animation(void) noexcept { return handle_of(world_globals.animations); }

vornix_handle VORNIX_animation_get_next(vornix_handle handle) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_get_next");
    return a ? handle_of(a->next) : 0;
}

int VORNIX_animation_get_number_of_frames(vornix_handle handle) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_get_number_of_frames");
    return a ? a->frame_count : 0;
}

int VORNIX_animation_get_number_of_bitmaps(vornix_handle handle) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_get_number_of_bitmaps");
    if (!a) return 0;
    int n = 0;
    for (const frame_item *list : a->lists) n += count_items(list);
    return n;
}

int VORNIX_animation_get_all_bitmaps(vornix_handle handle, vornix_handle *bitmaps, int capacity) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_get_all_bitmaps");
    if (!a) return 0;
    const int total = VORNIX_animation_get_number_of_bitmaps(handle);
    if (!bitmaps || capacity < total) {
        reportf("VORNIX_animation_get_all_bitmaps: the array is NULL or holds fewer than %d handles\n", total);
        return -1;
    }
    int n = 0;
    for (int code = LIST_CODE_FRONT; code <= LIST_CODE_BACK; ++code)
        for (frame_item *item = animation_get_view_list(a, code); item; item = item->next)
            bitmaps[n++] = bitmap_texture_get_handle(item->bitmap);
    return n;
}

vornix_handle VORNIX_animation_get_bitmap(vornix_handle handle, int list_code, int index) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_get_bitmap");
    if (!a) return 0;
    frame_item *list = animation_get_view_list(a, list_code);
    if (!list && index >= 0) return 0;
    return bitmap_texture_get_handle(animate_get_real_texture_from_list(list, index));
}

const char *VORNIX_animation_get_frame_bitmap_name(vornix_handle handle, int list_code, int index) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_get_frame_bitmap_name");
    frame_item *item = a ? item_at(a, list_code, index) : nullptr;
    return item ? item->bitmap_name : nullptr;
}

int VORNIX_animation_get_frame_transparent_index(vornix_handle handle, int list_code, int index) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_get_frame_transparent_index");
    frame_item *item = a ? item_at(a, list_code, index) : nullptr;
    return item ? item->transparent_index : 0;
}

int VORNIX_animation_add_bitmap(vornix_handle handle, int list_code, vornix_handle bitmap_handle,
                                int index) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_add_bitmap");
    if (!a || !check_handle(bitmap_handle, "VORNIX_animation_add_bitmap", VORNIX_KIND_BITMAP)) return -1;
    frame_item **list = nullptr;
    animation_get_view_list(a, list_code, &list);
    if (!list) return -1;
    frame_item *item = init_frame_item();
    if (!item) return -1;
    if (item_show_bitmap(item, handle_table::find_as<bitmap_texture>(bitmap_handle, VORNIX_KIND_BITMAP)) != 0) {
        free_frame_item(item);
        return -1;
    }
    const int position = add_frame_item(list, item, index);
    if (position < 0) {
        free_frame_item(item);
        return -1;
    }
    animation_normalize_frames(a);
    return position;
}

int VORNIX_animation_set_bitmap(vornix_handle handle, int list_code, int index, vornix_handle bitmap_handle) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_set_bitmap");
    if (!a || !check_handle(bitmap_handle, "VORNIX_animation_set_bitmap", VORNIX_KIND_BITMAP)) return -1;
    frame_item *item = item_at(a, list_code, index);
    if (!item) return -1;
    return item_show_bitmap(item, handle_table::find_as<bitmap_texture>(bitmap_handle, VORNIX_KIND_BITMAP));
}

int VORNIX_animation_remove_bitmap(vornix_handle handle, int list_code, int index) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_remove_bitmap");
    if (!a) return -1;
    frame_item **list = nullptr;
    animation_get_view_list(a, list_code, &list);
    if (!list || remove_frame_item(list, index) != 0) return -1;
    animation_normalize_frames(a);
    return 0;
}

int VORNIX_animation_get_times(vornix_handle handle, int *times, int count) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_get_times");
    if (!a || !times || count < 0) return -1;
    if (count > a->frame_count) return times_too_many("VORNIX_animation_get_times");
    for (int i = 0; i < count; ++i) times[i] = a->frame_times[i];
    return 0;
}

int VORNIX_animation_set_times(vornix_handle handle, int *times, int count) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_set_times");
    if (!a || !times || count < 0) return -1;
    if (count > a->frame_count) return times_too_many("VORNIX_animation_set_times");
    for (int i = 0; i < count; ++i) {
        a->frame_times[i] = times[i];
        a->exact_frame_times[i] = times[i];
    }
    return 0;
}

int VORNIX_animation_get_frame_time(vornix_handle handle, int index) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_get_frame_time");
    if (!a || index < 0 || index >= a->frame_count) return 0;
    return a->frame_times[index];
}

int VORNIX_animation_set_frame_time(vornix_handle handle, int index, int time) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_set_frame_time");
    if (!a || index < 0 || index >= a->frame_count) return -1;
    a->frame_times[index] = time;
    a->exact_frame_times[index] = time;
    return 0;
}

int VORNIX_animation_factor_speed(vornix_handle handle, double factor) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_factor_speed");
    if (a) animation_factor_speed(a, factor);
    return 0;
}

int VORNIX_animation_set_speed(vornix_handle handle, double speed) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_set_speed");
    if (a) animation_set_speed(a, speed);
    return 0;
}

int VORNIX_animation_set_save_flag(vornix_handle handle, int flag) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_set_save_flag");
    if (!a) return 0;
    if (flag == 0 || flag == 1) a->save_flag = flag;
    else show_warning_box("VORNIX_animation_set_save_flag: bad arguments\n");
    return a->save_flag;
}

int VORNIX_animation_get_save_flag(vornix_handle handle) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_get_save_flag");
    return a ? a->save_flag : 0;
}

int VORNIX_animation_is_part_of_the_last_world(vornix_handle handle) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_is_part_of_the_last_world");
    return a ? a->part_of_last_world : 0;
}

int VORNIX_animation_get_number_of_polygons_with_animation(vornix_handle handle) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_get_number_of_polygons_with_animation");
    return a ? animation_get_number_of_polygons_with_animation(a) : 0;
}

vornix_handle VORNIX_animation_duplicate(vornix_handle handle, const char *name) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_duplicate");
    if (!a) return 0;
    animation2d *copy = animation_create(name);
    if (!copy) return 0;
    for (int code = LIST_CODE_FRONT; code <= LIST_CODE_BACK; ++code) {
        frame_item *list = animation_get_view_list(a, code);
        for (int i = 0; i < a->frame_count; ++i) {
            bitmap_texture *b = list ? animate_get_real_texture_from_list(list, i) : nullptr;
            if (b) VORNIX_animation_add_bitmap(copy->handle, code, bitmap_texture_get_handle(b), i);
        }
    }
    for (int i = 0; i < copy->frame_count && i < a->frame_count; ++i) {
        copy->frame_times[i] = a->frame_times[i];
        copy->exact_frame_times[i] = a->exact_frame_times[i];
    }
    return copy->handle;
}

void VORNIX_animation_delete(vornix_handle handle) noexcept {
    animation2d *a = checked_animation(handle, "VORNIX_animation_delete");
    if (a && animation_delete(a) != 0) reportf("VORNIX_animation_delete: an error occurred\n");
}

void VORNIX_animation_delete_all(void) noexcept { animation_delete_all(); }
