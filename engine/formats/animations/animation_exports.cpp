// The animation exports: each checks its handle, then calls the animation operations.
#include <cmath>
#include <string>

#include "core/frame/checks.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "vornix_impl_animation.h"
#include "core/text/world_safe_name.h"

namespace {

// A null record becomes handle 0, so a failed creation, a failed lookup and the end of the list
// all look the same to the caller.
vornix_handle handle_of(const animation2d *a) { return a ? a->handle : 0; }

frame_item *item_at(animation2d *a, int code, int index) {
    frame_item *list = animation_get_view_list(a, code);
    return list ? animate_get_frame(list, index) : nullptr;
}

// Makes the item show the bitmap: its name and transparent index come along. 0, or -1.
int item_show_bitmap(frame_item *item, bitmap_texture *bitmap) {
    // The name copy is the step that can fail, so it comes first: after a failure the item still
    // has its old bitmap and transparent index.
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

// Uses count_items rather than count_real_items, so fillers are counted too; the total has to
// match the full list walk in VORNIX_animation_get_all_bitmaps.
int count_all_items(const animation2d *a) {
    int n = 0;
    for (const frame_item *list : a->lists) n += count_items(list);
    return n;
}

// Inserts a new item showing the bitmap at index of the list, then normalises. The position, or -1.
int add_bitmap(animation2d *a, int list_code, bitmap_texture *bitmap, int index) {
    // The address of the list head is needed because an insertion at the front, or into an empty
    // list, changes the head itself. It stays null for a code outside 1..5.
    frame_item **list = nullptr;
    animation_get_view_list(a, list_code, &list);
    if (!list) return -1;
    frame_item *item = init_frame_item();
    if (!item) return -1;
    // Until add_frame_item accepts it, the item belongs to this function, so both failure paths
    // below free it.
    if (item_show_bitmap(item, bitmap) != 0) {
        free_frame_item(item);
        return -1;
    }
    const int position = add_frame_item(list, item, index);
    if (position < 0) {
        free_frame_item(item);
        return -1;
    }
    // One list may now be longer than the others or than the time arrays; normalising brings
    // padding, frame count and frame times back in step. The position returned is the one found
    // before this step.
    animation_normalize_frames(a);
    return position;
}

}  // namespace

namespace vornix_impl {

vornix_handle VORNIX_animation_create(const char *, const char *name) {
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    return handle_of(animation_create(name));
}

void VORNIX_animation_set_name(const char *export_name, vornix_handle handle, const char *name) {
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    animation2d *a = checked_record<animation2d>(handle, export_name);
    if (a) animation_set_name(world_lists.animations, a, name);
}

// The pointer is the animation's own string, not a copy: the caller must not free it or use it
// after the animation is deleted.
const char *VORNIX_animation_get_name(const char *export_name, vornix_handle handle) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    return a ? a->name : nullptr;
}

vornix_handle VORNIX_animation_get_handle(const char *, const char *name) {
    return handle_of(animation_find_using_name(world_lists.animations, name));
}

vornix_handle VORNIX_animation_get_first_animation(const char *) { return handle_of(world_lists.animations); }

// A walk that deletes animations has to fetch the next handle first, because deletion frees the
// record that holds the link.
vornix_handle VORNIX_animation_get_next(const char *export_name, vornix_handle handle) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    return a ? handle_of(a->next) : 0;
}

int VORNIX_animation_get_number_of_frames(const char *export_name, vornix_handle handle) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    return a ? a->frame_count : 0;
}

int VORNIX_animation_get_number_of_bitmaps(const char *export_name, vornix_handle handle) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    return a ? count_all_items(a) : 0;
}

int VORNIX_animation_get_all_bitmaps(const char *export_name, vornix_handle handle, vornix_handle *bitmaps, int capacity) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    if (!a) return 0;
    const int total = count_all_items(a);
    // Nothing is written unless the whole result fits. The array must be non-null even when the
    // total is 0.
    if (!bitmaps || capacity < total) {
        reportf("%s: the array is NULL or holds fewer than %d handles\n", export_name, total);
        return -1;
    }
    int n = 0;
    // Goes by list code, FRONT to BACK, which is the reverse of the order in a->lists. With three
    // items in FRONT and three in BACK, handles 0..2 are the front ones and 3..5 the back ones.
    for (int code = LIST_CODE_FRONT; code <= LIST_CODE_BACK; ++code)
        for (frame_item *item = animation_get_view_list(a, code); item; item = item->next)
            bitmaps[n++] = bitmap_texture_get_handle(item->bitmap);
    return n;
}

vornix_handle VORNIX_animation_get_bitmap(const char *export_name, vornix_handle handle, int list_code, int index) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    if (!a) return 0;
    frame_item *list = animation_get_view_list(a, list_code);
    if (!list && index >= 0) return 0;
    return bitmap_texture_get_handle(animate_get_real_texture_from_list(list, index));
}

// The string belongs to the frame item, so it must not be kept past a call that removes the frame
// or gives it another bitmap.
const char *VORNIX_animation_get_frame_bitmap_name(const char *export_name, vornix_handle handle, int list_code, int index) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    frame_item *item = a ? item_at(a, list_code, index) : nullptr;
    return item ? item->bitmap_name : nullptr;
}

// -1 means no transparent index. 0 is returned for a missing frame as well as for a real index 0.
int VORNIX_animation_get_frame_transparent_index(const char *export_name, vornix_handle handle, int list_code, int index) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    frame_item *item = a ? item_at(a, list_code, index) : nullptr;
    return item ? item->transparent_index : 0;
}

int VORNIX_animation_add_bitmap(const char *export_name, vornix_handle handle, int list_code, vornix_handle bitmap_handle,
                                int index) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    bitmap_texture *bitmap = a ? checked_record<bitmap_texture>(bitmap_handle, export_name) : nullptr;
    return bitmap ? add_bitmap(a, list_code, bitmap, index) : -1;
}

int VORNIX_animation_set_bitmap(const char *export_name, vornix_handle handle, int list_code, int index, vornix_handle bitmap_handle) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    bitmap_texture *bitmap = a ? checked_record<bitmap_texture>(bitmap_handle, export_name) : nullptr;
    if (!bitmap) return -1;
    frame_item *item = item_at(a, list_code, index);
    if (!item) return -1;
    return item_show_bitmap(item, bitmap);
}

int VORNIX_animation_remove_bitmap(const char *export_name, vornix_handle handle, int list_code, int index) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    if (!a) return -1;
    frame_item **list = nullptr;
    animation_get_view_list(a, list_code, &list);
    if (!list || remove_frame_item(list, index) != 0) return -1;
    // The longest list may have become shorter, so padding and frame count are worked out again.
    animation_normalize_frames(a);
    return 0;
}

int VORNIX_animation_get_times(const char *export_name, vornix_handle handle, int *times, int count) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    if (!a || !times || count < 0) return -1;
    // A smaller count is fine and covers the first frames; a larger one would run past
    // frame_times, which has frame_count entries.
    if (count > a->frame_count) return times_too_many(export_name);
    for (int i = 0; i < count; ++i) times[i] = a->frame_times[i];
    return 0;
}

int VORNIX_animation_set_times(const char *export_name, vornix_handle handle, const int *times, int count) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    if (!a || !times || count < 0) return -1;
    if (count > a->frame_count) return times_too_many(export_name);
    // exact_frame_times holds the same times before rounding, so both arrays must be written
    // together: a time of 40 is stored as 40 and 40.0. Frames from count on keep their times.
    for (int i = 0; i < count; ++i) {
        a->frame_times[i] = times[i];
        a->exact_frame_times[i] = times[i];
    }
    return 0;
}

int VORNIX_animation_get_frame_time(const char *export_name, vornix_handle handle, int index) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    if (!a || index < 0 || index >= a->frame_count) return 0;
    return a->frame_times[index];
}

int VORNIX_animation_set_frame_time(const char *export_name, vornix_handle handle, int index, int time) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    if (!a || index < 0 || index >= a->frame_count) return -1;
    a->frame_times[index] = time;
    a->exact_frame_times[index] = time;
    return 0;
}

int VORNIX_animation_factor_speed(const char *export_name, vornix_handle handle, double factor) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    if (a) animation_factor_speed(a, factor);
    return 0;
}

int VORNIX_animation_set_speed(const char *export_name, vornix_handle handle, double speed) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    if (a) animation_set_speed(a, speed);
    return 0;
}

int VORNIX_animation_set_save_flag(const char *export_name, vornix_handle handle, int flag) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    if (!a) return 0;
    // Values other than 0 and 1 leave the flag as it was; the return value is the flag now in
    // force.
    if (flag == 0 || flag == 1) a->save_flag = flag;
    else show_warning_box((std::string(export_name) + ": bad arguments\n").c_str());
    return a->save_flag;
}

int VORNIX_animation_get_save_flag(const char *export_name, vornix_handle handle) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    return a ? a->save_flag : 0;
}

int VORNIX_animation_is_part_of_the_last_world(const char *export_name, vornix_handle handle) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    return a ? a->part_of_last_world : 0;
}

// Counts the polygons of the world walk with patches. Deletion detaches from a wider set that
// includes layers and polygons in no list, so 0 here does not prove that nothing shows the
// animation.
int VORNIX_animation_get_number_of_polygons_with_animation(const char *export_name, vornix_handle handle) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    return a ? animation_get_number_of_polygons_with_animation(a) : 0;
}

vornix_handle VORNIX_animation_duplicate(const char *export_name, vornix_handle handle, const char *name) {
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    animation2d *a = checked_record<animation2d>(handle, export_name);
    if (!a) return 0;
    // The copy is a normal new animation at the head of the list. Bitmaps and frame times are
    // carried over below; the speed factor and save flag stay as animation_create left them.
    animation2d *copy = animation_create(name);
    if (!copy) return 0;
    for (int code = LIST_CODE_FRONT; code <= LIST_CODE_BACK; ++code) {
        frame_item *list = animation_get_view_list(a, code);
        for (int i = 0; i < a->frame_count; ++i) {
            bitmap_texture *b = list ? animate_get_real_texture_from_list(list, i) : nullptr;
            if (b) add_bitmap(copy, code, b, i);
        }
    }
    // Has to come after the bitmaps: adding them creates the frames, which normalising gives
    // default_frame_time. Source times 100 and 200 would otherwise come out as 50 and 50. The
    // double bound covers a copy whose frame count differs from the source's.
    for (int i = 0; i < copy->frame_count && i < a->frame_count; ++i) {
        copy->frame_times[i] = a->frame_times[i];
        copy->exact_frame_times[i] = a->exact_frame_times[i];
    }
    return copy->handle;
}

void VORNIX_animation_delete(const char *export_name, vornix_handle handle) {
    animation2d *a = checked_record<animation2d>(handle, export_name);
    // animation_delete unlinks first, then turns the polygons to a plain fill with their current
    // bitmap, then frees; it gives -1 when the animation is not in the world's list.
    if (a && animation_delete(a) != 0) reportf("%s: an error occurred\n", export_name);
}

void VORNIX_animation_delete_all(const char *) { animation_delete_all(); }

}  // namespace vornix_impl
