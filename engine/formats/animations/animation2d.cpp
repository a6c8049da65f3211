// The animation record, its frame lists, normalisation, speed, names and the choice of the bitmap
// for a viewing direction.
#include "formats/animations/animation2d.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/records/intrusive_list.h"
#include "core/records/new_record.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/animation_frames.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "formats/bitmaps/bitmap_texture.h"

namespace {

// Bounds the search for a free name, and with it the length of a suffix: "_99999" adds six
// characters.
constexpr int largest_name_suffix = 99999;

// cos 22.5 and cos 67.5 degrees: the borders between the five viewing directions.
constexpr double cos_22_5 = 0.923879532;
constexpr double cos_67_5 = 0.382683432;

// The lists are stored in the reverse order of their codes: LIST_CODE_BACK gives index 0 and
// LIST_CODE_FRONT the highest. Codes outside that range give -1. animation_find_bitmap_frame does
// the reverse conversion, so the two must change together.
int list_index_of_code(int code) {
    return code >= LIST_CODE_FRONT && code <= LIST_CODE_BACK ? LIST_CODE_BACK - code : -1;
}

// Relies on the rule that fillers stand behind all real items, and so stops at the first filler.
// The result is null for an empty list or one that begins with a filler.
frame_item *last_real_item(frame_item *list) {
    frame_item *last = nullptr;
    for (frame_item *item = list; item && !item->filler; item = item->next) last = item;
    return last;
}

frame_item *last_item(frame_item *list) {
    frame_item *last = list;
    while (last && last->next) last = last->next;
    return last;
}

// A filler that repeats `source`; nullptr when memory runs out.
frame_item *make_filler(const frame_item *source) {
    frame_item *filler = init_frame_item();
    if (!filler) return nullptr;
    filler->filler = 1;
    // The bitmap is shared with the source, but the name is copied, because free_frame_item frees
    // the name of each item and leaves the bitmap alone.
    filler->bitmap = source->bitmap;
    filler->transparent_index = source->transparent_index;
    filler->bitmap_name = j_strdup(source->bitmap_name);
    // A source without a name is no failure; only a name that could not be copied is.
    if (source->bitmap_name && !filler->bitmap_name) {
        free_frame_item(filler);
        return nullptr;
    }
    return filler;
}

// Cuts the list to `count` items or pads it with fillers of its last item. 0, or -1.
int frames_force_list_length(frame_item **list, int count) {
    if (count <= 0) {
        free_frame_item_list(*list);
        *list = nullptr;
        return 0;
    }
    // `at` points to the link that leads to the current item, so cutting at the head needs no
    // special case. With 5 items and a count of 3 it ends on the third item's link, and items 4
    // and 5 are freed.
    frame_item **at = list;
    int n = 0;
    while (*at && n < count) {
        at = &(*at)->next;
        ++n;
    }
    if (*at) {  // longer: the surplus goes
        free_frame_item_list(*at);
        *at = nullptr;
        return 0;
    }
    // A positive count needs a list with at least one item, since there must be something to
    // repeat. animation_normalize_frames skips empty lists before calling.
    frame_item *last = last_item(*list);
    for (; n < count; ++n) {
        // Fillers added before a failure stay linked, so after -1 the list is intact but may still
        // be too short.
        if (!last->bitmap) {
            reportf("frames_force_list_length: internal error\n");
            return -1;
        }
        frame_item *filler = make_filler(last);
        if (!filler) {
            reportf("frames_force_list_length: failed creating frame\n");
            return -1;
        }
        last->next = filler;
        last = filler;
    }
    return 0;
}

// Resizes both time arrays to `count`, keeping what is there and giving new frames 50. 0, or -1.
int resize_frame_times(animation2d *a, int count) {
    int *times = nullptr;
    double *exact = nullptr;
    // With a count of 0 both pointers stay null, and the record ends up without time arrays.
    if (count > 0) {
        times = static_cast<int *>(j_alloc(sizeof(int) * static_cast<std::size_t>(count)));
        exact = static_cast<double *>(j_alloc(sizeof(double) * static_cast<std::size_t>(count)));
        if (!times || !exact) {
            // One of the two allocations may have succeeded, so both are released. The record
            // still holds its old arrays and frame count.
            j_free(times);
            j_free(exact);
            reportf("animation_normalize_frames: failed to alloc mem\n");
            return -1;
        }
        for (int i = 0; i < count; ++i) {
            // Growing from 2 frames to 4 copies entries 0 and 1 and gives 2 and 3 the default.
            // Both old arrays must exist for anything to be kept, so the rounded and exact times
            // stay a pair.
            const bool kept = i < a->frame_count && a->frame_times && a->exact_frame_times;
            times[i] = kept ? a->frame_times[i] : default_frame_time;
            exact[i] = kept ? a->exact_frame_times[i] : default_frame_time;
        }
    }
    j_free(a->frame_times);
    j_free(a->exact_frame_times);
    a->frame_times = times;
    a->exact_frame_times = exact;
    a->frame_count = count;
    return 0;
}

// Tries the lists in the given order and takes the first that reaches the wanted frame. A list
// that is too short is passed over, but an item that is reached ends the search even if its bitmap
// is null.
bitmap_texture *first_in_order(animation2d *a, const int (&order)[LIST_COUNT], int frame) {
    for (int index : order) {
        frame_item *item = a->lists[index];
        for (int i = 0; item && i < frame; ++i) item = item->next;
        if (item) return item->bitmap;
    }
    return nullptr;
}

bool has_suffix_cut(const std::string &name, std::size_t *cut) {
    // Examined from the end over digits; the first character is never examined.
    std::size_t i = name.size();
    while (i > 1 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    // Requires at least one digit, an underscore before the digits and something before the
    // underscore. "walk_12" is cut at 4, leaving "walk"; "walk12", "walk_" and "_12" are left
    // whole.
    if (i == name.size() || i < 2 || name[i - 1] != '_') return false;
    *cut = i - 1;
    return true;
}

}  // namespace

// Writes the frame count even when the frame is out of range, so frame_count must not be null. A
// time of 0 means there is no such frame, as the speed functions keep times at 1 or more.
int animation_get_frame_time(const animation2d *a, int frame, int *frame_count) {
    *frame_count = a ? a->frame_count : 0;
    if (!a || !a->frame_times || frame < 0 || frame >= a->frame_count) return 0;
    return a->frame_times[frame];
}

animation2d *init_animation() {
    animation2d *a = new_record<animation2d>();
    if (!a) {
        reportf("init_animation: failed to alloc mem\n");
        return nullptr;
    }
    // animation_set_speed divides by this factor and refuses to work unless it is above 0.
    a->speed_factor = 1.0;
    return a;
}

frame_item *init_frame_item() {
    auto *item = static_cast<frame_item *>(j_alloc(sizeof(frame_item)));
    if (!item) {
        reportf("init_frame_item: failed to alloc mem\n");
        return nullptr;
    }
    item->created = 1;
    return item;
}

// The bitmap is not freed, since several items can point to the same one.
void free_frame_item(frame_item *item) {
    if (!item) return;
    j_free(item->bitmap_name);
    j_free(item);
}

void free_frame_item_list(frame_item *first) {
    while (first) {
        // The link must be read before the item that holds it is freed.
        frame_item *next = first->next;
        free_frame_item(first);
        first = next;
    }
}

void free_animation(animation2d *a) {
    if (!a) return;
    for (frame_item *&list : a->lists) {
        free_frame_item_list(list);
        list = nullptr;
    }
    j_free(a->name);
    j_free(a->frame_times);
    j_free(a->exact_frame_times);
    drop_record(a);
}

// Receives the head by value, so the caller's own pointer is not cleared and must not be used
// afterwards.
void free_animation_list(animation2d *first) { intrusive_list<animation2d>::free_all(&first, free_animation); }

// Unlinks without freeing; the animation then belongs to the caller.
int animation_remove_from_list(animation2d **list, animation2d *animation) {
    return intrusive_list<animation2d>::remove(list, animation) ? 0 : -1;
}

void animation_add_to_list_head(animation2d **list, animation2d *animation) {
    intrusive_list<animation2d>::push_front(list, animation);
}

animation2d *animation_find_using_name(animation2d *list, const char *name) {
    return intrusive_list<animation2d>::find_by_name(list, name);
}

// Rewrites the name in place, with size as the full buffer size including the terminator. On -1
// the buffer is unchanged. The string work can throw when memory runs out, and the handler turns
// that into -1 as well.
int animation_find_unique_name(animation2d *list, char *name, int size) try {
    if (!name || size < 1) return -1;
    if (!animation_find_using_name(list, name)) return 0;
    std::string base(name);
    std::size_t cut;
    // An old suffix is replaced rather than extended: if "walk_7" is taken, the search tries
    // "walk_2", "walk_3" and so on, and may settle on a number below 7.
    if (has_suffix_cut(base, &cut)) base.resize(cut);
    for (int suffix = 2; suffix <= largest_name_suffix; ++suffix) {
        const std::string candidate = base + "_" + std::to_string(suffix);
        if (animation_find_using_name(list, candidate.c_str())) continue;
        // Later suffixes are never shorter, so once one does not fit there is no point in going
        // on.
        if (static_cast<int>(candidate.size()) >= size) break;
        std::memcpy(name, candidate.c_str(), candidate.size() + 1);
        return 0;
    }
    reportf("animation_find_unique_name: very strange indeed !\n");
    return -1;
} catch (...) {
    return -1;
}

int animation_set_name(animation2d *list, animation2d *animation, const char *name) try {
    if (!animation) return -1;
    if (!name || !*name) {
        reportf("VORNIX_animation_set_name: can set an empty name\n");
        return -1;
    }
    std::string unique(name);
    // Makes room for a suffix, as the search writes into this buffer. Six characters are the most
    // it can add, so 16 leaves enough with the terminator. The name is copied before the old one
    // is freed, so the caller may even pass the animation's own name.
    unique.resize(unique.size() + 16, '\0');
    // The animation's own old name does not count against the new one (find_unique_name throws not).
    char *old = animation->name;
    animation->name = nullptr;
    const int found = animation_find_unique_name(list, unique.data(), static_cast<int>(unique.size()));
    // The old name is freed only once the new copy exists; on failure it is put back and the
    // animation stays as it was.
    if (found != 0 || !(animation->name = j_strdup(unique.c_str()))) {
        animation->name = old;
        return -1;
    }
    j_free(old);
    return 0;
} catch (...) {
    return -1;
}

// Through slot the caller gets the address of the list head, which allows inserting into a list
// that is still empty. A null return may just mean an empty list; a null in slot means a bad code
// or no animation.
frame_item *animation_get_view_list(animation2d *animation, int code, frame_item ***slot) {
    const int index = list_index_of_code(code);
    if (!animation || index < 0) {
        if (slot) *slot = nullptr;
        return nullptr;
    }
    if (slot) *slot = &animation->lists[index];
    return animation->lists[index];
}

int count_items(const frame_item *list) {
    int n = 0;
    for (; list; list = list->next) ++n;
    return n;
}

// Counts up to the first filler, while count_items counts the fillers too.
int count_real_items(const frame_item *list) {
    int n = 0;
    for (; list && !list->filler; list = list->next) ++n;
    return n;
}

// The index counts fillers as well, and one past the end gives null without a report.
frame_item *animate_get_frame(frame_item *list, int index) {
    if (index < 0) {
        reportf("animate_get_frame: frame_number<0 !!!\n");
        return nullptr;
    }
    for (int i = 0; list && i < index; ++i) list = list->next;
    return list;
}

bitmap_texture *animate_get_texture_from_list(frame_item *list, int index) {
    if (index < 0) {
        reportf("animate_get_texture_from_list: frame_number<0 !!!\n");
        return nullptr;
    }
    for (int i = 0; list && i < index; ++i) list = list->next;
    return list ? list->bitmap : nullptr;
}

// Unlike animate_get_texture_from_list, this stops at the fillers: with 2 real items and 1 filler,
// index 2 gives null here and the repeated bitmap there.
bitmap_texture *animate_get_real_texture_from_list(frame_item *list, int index) {
    if (index < 0) {
        reportf("animate_get_real_texture_from_list: frame_number<0 !!!\n");
        return nullptr;
    }
    for (int i = 0; list && !list->filler && i < index; ++i) list = list->next;
    return list && !list->filler ? list->bitmap : nullptr;
}

// Picks the bitmap by the angle between two unit vectors of three doubles, using their dot product
// as the cosine. Equal vectors give 1 and show the back, perpendicular ones give 0 and show the
// side, opposite ones give -1 and show the front.
bitmap_texture *animate_get_next_texture(animation2d *animation, int frame, const double *view,
                                         const double *facing) {
    if (!animation) {
        reportf("animate_get_next_texture: got a NULL animation !!!\n");
        return nullptr;
    }
    if (!view || !facing || frame < 0) return nullptr;
    double c = view[0] * facing[0] + view[1] * facing[1] + view[2] * facing[2];
    // Rounding can push the product of two unit vectors slightly past 1, so 1.00000005 is quietly
    // brought back to 1. Below -1 the same slack matters more, because the front is chosen only
    // for values of at least -1.
    if (c > 1.0000001) {
        reportf("animate_get_next_texture: cos_angle>1 !!!\n");
    } else if (c > 1) {
        c = 1;
    }
    if (c < -1.0000001) {
        reportf("animate_get_next_texture: cos_angle<-1 !!!\n");
    } else if (c < -1) {
        c = -1;
    }
    // Each order starts with the list that fits the direction and goes on to the others by
    // closeness. All five lists appear in each, so an animation with a single filled list can be
    // shown from any side.
    static constexpr int back[LIST_COUNT] = {LIST_BACK, LIST_BACK_SIDED, LIST_SIDE, LIST_FRONT_SIDED, LIST_FRONT};
    static constexpr int back_sided[LIST_COUNT] = {LIST_BACK_SIDED, LIST_BACK, LIST_SIDE, LIST_FRONT_SIDED,
                                                   LIST_FRONT};
    static constexpr int side[LIST_COUNT] = {LIST_SIDE, LIST_BACK_SIDED, LIST_FRONT_SIDED, LIST_BACK, LIST_FRONT};
    static constexpr int front_sided[LIST_COUNT] = {LIST_FRONT_SIDED, LIST_SIDE, LIST_FRONT, LIST_BACK_SIDED,
                                                    LIST_BACK};
    static constexpr int front[LIST_COUNT] = {LIST_FRONT, LIST_FRONT_SIDED, LIST_SIDE, LIST_BACK_SIDED, LIST_BACK};
    const int(*order)[LIST_COUNT] = nullptr;
    // The tests run from the highest border down, so each needs only its lower bound. A cosine of
    // 0.5, or 60 degrees, fails the first and passes the second, giving the order that starts with
    // LIST_BACK_SIDED.
    if (c > cos_22_5) order = &back;
    else if (c > cos_67_5) order = &back_sided;
    else if (c > -cos_67_5) order = &side;
    else if (c > -cos_22_5) order = &front_sided;
    else if (c >= -1) order = &front;
    else if (!std::isnan(c)) {
        reportf("animate_get_next_texture: cos_angle<-1 !!!\n");
        return nullptr;
    }
    if (!order) return nullptr;  // NaN matches no direction
    bitmap_texture *found = first_in_order(animation, *order, frame);
    if (!found) reportf("animate_get_next_texture: animation list is empty !!!\n");
    return found;
}

int animation_count_view_lists(const animation2d *animation) {
    if (!animation) return 0;
    int n = 0;
    for (const frame_item *list : animation->lists) n += list != nullptr;
    return n;
}

frame_item *animation_get_first_frame_list(animation2d *animation) {
    if (!animation) return nullptr;
    for (frame_item *list : animation->lists)
        if (list) return list;
    return nullptr;
}

// Items without a bitmap are passed over, so the result may come from a later frame or a later
// list.
bitmap_texture *animation_get_first_bitmap(animation2d *animation) {
    if (!animation) return nullptr;
    for (frame_item *list : animation->lists)
        for (frame_item *item = list; item; item = item->next)
            if (item->bitmap) return item->bitmap;
    return nullptr;
}

int frame_list_uses_bitmap(const frame_item *list, const bitmap_texture *bitmap) {
    // Without this test a null bitmap would match items that have none.
    if (!bitmap) return 0;
    // An item matches only if it also holds the transparent index the bitmap has now. The same
    // bitmap stored with another index does not count as used.
    const int transparent = bitmap_texture_get_transparent_index(bitmap);
    for (; list; list = list->next)
        if (list->bitmap == bitmap && list->transparent_index == transparent) return 1;
    return 0;
}

int animation_uses_bitmap(const animation2d *animation, const bitmap_texture *bitmap) {
    if (!animation) return 0;
    for (const frame_item *list : animation->lists)
        if (frame_list_uses_bitmap(list, bitmap)) return 1;
    return 0;
}

// Both outputs are optional and are written only on success. The index counts from the start of
// the list, and the first match in list order wins.
int animation_find_bitmap_frame(animation2d *animation, const bitmap_texture *bitmap, int *code, int *index) {
    if (!animation || !bitmap) return -1;
    const int transparent = bitmap_texture_get_transparent_index(bitmap);
    for (int l = 0; l < LIST_COUNT; ++l) {
        int i = 0;
        for (frame_item *item = animation->lists[l]; item; item = item->next, ++i) {
            if (item->bitmap != bitmap || item->transparent_index != transparent) continue;
            // Turns the list index back into its code, the reverse of list_index_of_code.
            if (code) *code = LIST_CODE_BACK - l;
            if (index) *index = i;
            return 0;
        }
    }
    return -1;
}

animation2d *animation_find_using_bitmap(animation2d *list, const bitmap_texture *bitmap) {
    for (animation2d *a = list; a; a = a->next)
        if (animation_uses_bitmap(a, bitmap)) return a;
    return nullptr;
}

int add_frame_item_as_last(frame_item **list, frame_item *item) {
    if (!list || !item) {
        reportf("add_frame_item_as_last: bad params\n");
        return -1;
    }
    frame_item **at = list;
    int position = 0;
    // Last means behind the last real item and before the fillers, which keeps the fillers at the
    // end. With 3 real items and 2 fillers, the new item lands at position 3. The frame count and
    // times do not change here; animation_normalize_frames brings them into line.
    while (*at && !(*at)->filler) {
        at = &(*at)->next;
        ++position;
    }
    item->next = *at;
    *at = item;
    return position;
}

int add_frame_item(frame_item **list, frame_item *item, int index) {
    if (!list || !item) {
        reportf("add_frame_item: bad params\n");
        return -1;
    }
    const int real = count_real_items(*list);
    // A negative index or one past the real items means append, so the result can differ from the
    // index that was asked for.
    if (index < 0 || index >= real) return add_frame_item_as_last(list, item);
    frame_item **at = list;
    for (int i = 0; i < index; ++i) {
        if (!*at) {
            reportf("add_frame_item: internal error\n");
            return -1;
        }
        at = &(*at)->next;
    }
    // The new item takes over the index, and the item that stood there moves back by one.
    item->next = *at;
    *at = item;
    return index;
}

// The index counts fillers too, and the item is freed, not handed back. The other lists and the
// frame times stay as they are until the animation is normalised.
int remove_frame_item(frame_item **list, int index) {
    if (!list || index < 0) return -1;
    frame_item **at = list;
    for (int i = 0; *at && i < index; ++i) at = &(*at)->next;
    if (!*at) return -1;
    frame_item *gone = *at;
    *at = gone->next;
    free_frame_item(gone);
    return 0;
}

// Brings all non-empty lists to the length of the longest run of real items. With 4 real items in
// one list and 2 in another, the second gets 2 fillers, while an empty list stays empty. As the
// count is the maximum, cutting a list can remove only fillers.
int animation_normalize_frames(animation2d *a) {
    if (!a) return -1;
    int count = 0;
    for (frame_item *&list : a->lists) {
        // A list left with fillers only has nothing real to repeat: it goes.
        if (list && count_real_items(list) == 0) {
            free_frame_item_list(list);
            list = nullptr;
        }
        const int real = count_real_items(list);
        if (real > count) count = real;
    }
    // The times are resized before the lists, so a failed allocation returns before any list is
    // cut or padded.
    if (count != a->frame_count && resize_frame_times(a, count) != 0) return -1;
    int result = 0;
    for (frame_item *&list : a->lists) {
        if (!list) continue;
        // A failure is remembered, but the remaining lists are still processed.
        if (frames_force_list_length(&list, count) != 0) result = -1;
        frame_item *real = last_real_item(list);
        if (!real) continue;
        // Fillers from an earlier pass may repeat an item that is no longer the last real one, for
        // instance after an append, so all of them are brought up to date.
        for (frame_item *filler = real->next; filler; filler = filler->next) {
            filler->bitmap = real->bitmap;
            filler->transparent_index = real->transparent_index;
        }
    }
    return result;
}

// The factor multiplies the frame times, so 2 makes each frame last twice as long and 0.5 half as
// long.
int animation_factor_speed(animation2d *a, double factor) {
    if (!a) return -1;
    // Written as a negated comparison so that NaN is refused too.
    if (!(factor > 0) || !std::isfinite(factor)) {
        reportf("animation_factor_speed: factor is <=0 !!!\n");
        return -1;
    }
    a->speed_factor *= factor;
    for (int i = 0; i < a->frame_count; ++i) {
        // Scaling works on the exact times so that rounding does not build up. A time of 5 halved
        // is 2.5 and shows as 3; doubling it again gives 5, where scaling the rounded value would
        // give 6.
        a->exact_frame_times[i] *= factor;
        const double rounded = std::floor(a->exact_frame_times[i] + 0.5);
        // The limits are applied before the cast, because converting a double beyond the range of
        // int is undefined. The lower limit keeps each frame at 1 or more.
        a->frame_times[i] = rounded < 1 ? 1 : rounded > 2147483647.0 ? 2147483647 : static_cast<int>(rounded);
    }
    return 0;
}

int animation_set_speed(animation2d *a, double speed) {
    if (!a) return -1;
    if (!(speed > 0) || !std::isfinite(speed)) {
        reportf("animation_set_speed: speed is <=0 !!!\n");
        return -1;
    }
    if (!(a->speed_factor > 0)) {
        reportf("animation_set_speed: internal error !!!\n");
        return -1;
    }
    // Sets an absolute value by applying only the missing ratio: going from 1.5 to 3 scales the
    // times by 2, and speed_factor ends at 3.
    return animation_factor_speed(a, speed / a->speed_factor);
}

int is_counterclockwise_xy(const double *a, const double *b) {
    if (!a || !b) return 0;
    // The sign of the cross product's z part tells the turn from a to b: (1,0) and (0,1) give 1,
    // so the result is 1. Swapped vectors give 0, and so do parallel ones. Only the first two
    // elements of each are read.
    return a[0] * b[1] - a[1] * b[0] > 0 ? 1 : 0;
}
