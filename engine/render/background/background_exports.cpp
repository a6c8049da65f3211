/*
 * Turns calls made with handles into work on the backgrounds held in world_lists. A handle goes
 * through checked_record together with the name of the calling export, and a call that gets no
 * record ends with its failure value. Otherwise the call reads or writes the record's fields
 * itself or passes the work to the functions of background.h. The list head and current_background
 * are shared state: the current one may point into the list, so the deleting calls must keep the
 * two in step.
 */
#include <string>

#include "core/frame/checks.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "render/background/background.h"
#include "vornix_impl_background.h"
#include "core/text/world_safe_name.h"

namespace vornix_impl {

// The bitmap is checked before anything is created, so a bad bitmap handle leaves the list as it
// was. An answer of 0 means either that or a failed creation. The name finally stored can differ
// from the one asked for, since creation makes it unique in the list, so callers should keep the
// handle.
vornix_handle VORNIX_background_create(const char *export_name, const char *name, vornix_handle bitmap_handle) {
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    bitmap_texture *bitmap = checked_record<bitmap_texture>(bitmap_handle, export_name);
    if (!bitmap) return 0;
    background *b = background_create(&world_lists.backgrounds, name, bitmap);
    return b ? b->handle : 0;
}

vornix_handle VORNIX_background_get_handle(const char *, const char *name) {
    background *b = background_find_using_name(world_lists.backgrounds, name);
    return b ? b->handle : 0;
}

vornix_handle VORNIX_background_get_first_background(const char *) {
    return world_lists.backgrounds ? world_lists.backgrounds->handle : 0;
}

// Answers 0 both at the end of the list and for a handle without a record, so a walk over the list
// stops in either case. Fetch the next handle before deleting the present background.
vornix_handle VORNIX_background_get_next(const char *export_name, vornix_handle handle) {
    background *b = checked_record<background>(handle, export_name);
    return b && b->next ? b->next->handle : 0;
}

// Handle 0 deselects on purpose, while a nonzero handle that fails the check leaves the current
// background as it was.
void VORNIX_background_use(const char *export_name, vornix_handle handle) {
    if (handle == 0) {
        world_lists.current_background = nullptr;
        return;
    }
    if (background *b = checked_record<background>(handle, export_name)) world_lists.current_background = b;
}

vornix_handle VORNIX_background_get_current_background(const char *) {
    return world_lists.current_background ? world_lists.current_background->handle : 0;
}

// The order matters: the record is unlinked first, then dropped as the current background, and
// freed last, so neither the list nor current_background is left pointing at freed memory. If
// unlinking fails, nothing is freed.
int VORNIX_background_delete(const char *export_name, vornix_handle handle) {
    background *b = checked_record<background>(handle, export_name);
    if (!b) return -1;
    if (background_remove_from_list(&world_lists.backgrounds, b) != 0) {
        reportf("%s: Couldnt find the given background inside the engine\n", export_name);
        return -1;
    }
    if (world_lists.current_background == b) world_lists.current_background = nullptr;
    free_background(b);
    return 0;
}

// The whole chain is freed at once, so both shared pointers must be cleared afterwards; the
// current background may have been one of the freed records.
int VORNIX_background_delete_all(const char *) {
    free_background_list(world_lists.backgrounds);
    world_lists.backgrounds = nullptr;
    world_lists.current_background = nullptr;
    return 0;
}

// The pointer leads to the string owned by the record, not to a copy, so it must not be used after
// the background is deleted.
const char *VORNIX_background_get_name(const char *export_name, vornix_handle handle) {
    background *b = checked_record<background>(handle, export_name);
    return b ? b->name : nullptr;
}

// Answers 1 for success and 0 for failure, as the setters for bottom, name and bitmap do. The
// setters for bottom_intensity and intensity_step answer 0 and -1 instead, so their results can't
// be tested alike.
int VORNIX_background_set_distance(const char *export_name, vornix_handle handle, double distance) {
    background *b = checked_record<background>(handle, export_name);
    if (!b) return 0;
    b->distance = distance;
    return 1;
}

// A result of 0.0 can be a stored distance or the sign of a bad handle; the other getters of
// doubles here share this.
double VORNIX_background_get_distance(const char *export_name, vornix_handle handle) {
    background *b = checked_record<background>(handle, export_name);
    return b ? b->distance : 0.0;
}

int VORNIX_background_set_bottom(const char *export_name, vornix_handle handle, double bottom) {
    background *b = checked_record<background>(handle, export_name);
    if (!b) return 0;
    b->bottom = bottom;
    return 1;
}

double VORNIX_background_get_bottom(const char *export_name, vornix_handle handle) {
    background *b = checked_record<background>(handle, export_name);
    return b ? b->bottom : 0.0;
}

int VORNIX_background_set_name(const char *export_name, vornix_handle handle, const char *name) {
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    background *b = checked_record<background>(handle, export_name);
    if (!b || !name) return 0;
    // j_duplicate_name answers 0 for success, which is turned round here into the export's 1.
    return j_duplicate_name(&b->name, name) == 0 ? 1 : 0;
}

// Looks at the first frame of the animation, not at current_frame, so the answer does not change
// while drawing steps through the frames.
vornix_handle VORNIX_background_get_bitmap(const char *export_name, vornix_handle handle) {
    background *b = checked_record<background>(handle, export_name);
    return b && b->frames && b->frames->bitmap ? b->frames->bitmap->handle : 0;
}

int VORNIX_background_set_bitmap(const char *export_name, vornix_handle handle, vornix_handle bitmap_handle) {
    background *b = checked_record<background>(handle, export_name);
    if (!b) return 0;
    bitmap_texture *bitmap = checked_record<bitmap_texture>(bitmap_handle, export_name);
    if (!bitmap) return 0;
    // The internal step answers 0 for success; the export keeps 0 for failure only.
    return background_set_bitmap(b, bitmap) == 0 ? 1 : 0;
}

const char *VORNIX_background_get_bitmap_name(const char *export_name, vornix_handle handle) {
    background *b = checked_record<background>(handle, export_name);
    return b && b->frames ? b->frames->bitmap_name : nullptr;
}

int VORNIX_background_set_bottom_intensity(const char *export_name, vornix_handle handle, double intensity) {
    background *b = checked_record<background>(handle, export_name);
    if (!b) return -1;
    b->bottom_intensity = intensity;
    return 0;
}

double VORNIX_background_get_bottom_intensity(const char *export_name, vornix_handle handle) {
    background *b = checked_record<background>(handle, export_name);
    return b ? b->bottom_intensity : 0.0;
}

int VORNIX_background_set_intensity_step(const char *export_name, vornix_handle handle, double step) {
    background *b = checked_record<background>(handle, export_name);
    if (!b) return -1;
    b->intensity_step = step;
    return 0;
}

double VORNIX_background_get_intensity_step(const char *export_name, vornix_handle handle) {
    background *b = checked_record<background>(handle, export_name);
    return b ? b->intensity_step : 0.0;
}

// The answer is the flag itself, so 0 can mean a cleared flag or a bad handle. A background with
// flag 0 is still written by output_backgrounds when it is the current one or when everything is
// written.
int VORNIX_background_set_save_flag(const char *export_name, vornix_handle handle, int flag) {
    background *b = checked_record<background>(handle, export_name);
    if (!b) return 0;
    // Other values, such as 2, leave the stored flag untouched, and the call answers what the
    // warning box returns.
    if (flag != 0 && flag != 1)
        return show_warning_box((std::string(export_name) + ": yes_no_flag is not YES and not NO\n").c_str());
    b->save_flag = flag;
    return flag;
}

int VORNIX_background_get_save_flag(const char *export_name, vornix_handle handle) {
    background *b = checked_record<background>(handle, export_name);
    return b ? b->save_flag : 0;
}

}  // namespace vornix_impl
