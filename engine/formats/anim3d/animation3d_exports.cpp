/*
 * Lets callers outside the engine find, edit, save and delete 3D animations through integer
 * handles. Each handle is resolved to its record by checked_record before use, and records go back
 * out as handles, with 0 standing for none. The world's animation list in world_lists is the
 * shared state that lookups and deletions work on, while questions about the model itself are
 * passed to the model and anim3d functions. Deletion has a fixed order: unlink from the world
 * list, drop the references held elsewhere, then free. The result for a bad handle differs between
 * exports, being 0, -1 or a null pointer.
 */
#include <string>

#include "core/frame/checks.h"
#include "core/log/report.h"
#include "core/records/intrusive_list.h"
#include "core/world/world_state.h"
#include "formats/anim3d/anim3d.h"
#include "vornix_impl_animation3d.h"

namespace {

animation3d *checked(vornix_handle h, const char *caller) { return checked_record<animation3d>(h, caller); }
// Accepts null, so an empty list, the end of a list and a failed lookup all come out as handle 0
// without a test in each export.
vornix_handle handle_of(const animation3d *a) { return a ? a->handle : 0; }

// Expects an animation that is already unlinked from the world list. The references in the dynamic
// objects and in last_animation3d are cleared while the record still exists; freeing first would
// leave them dangling.
void delete_animation(animation3d *a) {
    dynamic_forget_3D_animation(a);
    if (world_lists.last_animation3d == a) world_lists.last_animation3d = nullptr;
    free_anim3d(a);
}

}  // namespace

namespace vornix_impl {

vornix_handle VORNIX_3D_animation_get_first(const char *) { return handle_of(world_lists.animations3d); }

// Returns 0 both after the last animation and for a bad handle. When deleting during a walk, fetch
// the next handle before deleting the current one.
vornix_handle VORNIX_3D_animation_get_next(const char *export_name, vornix_handle h) {
    animation3d *a = checked(h, export_name);
    return a ? handle_of(a->next) : 0;
}

vornix_handle VORNIX_3D_animation_get_using_name(const char *, const char *name) {
    return handle_of(intrusive_list<animation3d>::find_by_name(world_lists.animations3d, name));
}

// The pointer leads into the record itself, so it must not be used once the animation is deleted.
const char *VORNIX_3D_animation_get_name(const char *export_name, vornix_handle h) {
    animation3d *a = checked(h, export_name);
    return a ? a->name : nullptr;
}

int VORNIX_3D_animation_delete(const char *export_name, vornix_handle h) {
    animation3d *a = checked(h, export_name);
    if (!a) return 0;
    // An animation missing from the world list is not freed and gives -1, whereas a bad handle
    // gives 0.
    if (anim3d_unlink(&world_lists.animations3d, a) != 0) return -1;
    delete_animation(a);
    return 0;
}

int VORNIX_3D_animation_delete_all(const char *) {
    // Takes the head again on each round, so the loop ends only because the unlink moves the head
    // on. No pointer to a freed record is carried over.
    while (animation3d *a = world_lists.animations3d) {
        anim3d_unlink(&world_lists.animations3d, a);
        delete_animation(a);
    }
    return 0;
}

vornix_handle VORNIX_3D_animation_create_for_editing(const char *export_name, const char *name, int triangles,
                                                     int frames) {
    // Zero counts are refused as well as negative ones, so the smallest model has one triangle in
    // one frame.
    if (!name || triangles <= 0 || frames <= 0) {
        reportf("%s: bad parameters\n", export_name);
        return 0;
    }
    animation3d *a = anim3d_create_for_editing(name, triangles, frames);
    if (!a) reportf("%s: no model of %d triangles in %d frames can be made\n", export_name, triangles, frames);
    return handle_of(a);
}

int VORNIX_3D_animation_finished_editing(const char *export_name, vornix_handle h) {
    animation3d *a = checked(h, export_name);
    if (!a) return -1;
    // Objects may play sequences that the rebuild replaces.
    for (const sequence3d *s = a->sequences; s; s = s->next) dynamic_forget_3D_sequence(s);
    return anim3d_rebuild_sequences(a);
}

const char *VORNIX_3D_animation_get_frame_name(const char *export_name, vornix_handle h, int frame) {
    animation3d *a = checked(h, export_name);
    std::string name;
    if (!a || !model_get_frame_name(a, frame, name)) return nullptr;
    // The local string dies on return, so the text is copied into a buffer inside the record. The
    // next call for the same animation overwrites it, so callers who need two names at once must
    // copy the first.
    jstrcpy(a->frame_name_text, sizeof a->frame_name_text, name.c_str());
    return a->frame_name_text;
}

int VORNIX_3D_animation_set_frame_name(const char *export_name, vornix_handle h, int frame, const char *name) {
    animation3d *a = checked(h, export_name);
    return a ? model_set_frame_name(a, frame, name) : 0;
}

int VORNIX_3D_animation_get_number_of_triangles(const char *export_name, vornix_handle h) {
    animation3d *a = checked(h, export_name);
    return a ? model_get_number_of_triangles(a) : 0;
}

int VORNIX_3D_animation_get_number_of_frames(const char *export_name, vornix_handle h) {
    animation3d *a = checked(h, export_name);
    return a ? model_get_number_of_frames(a) : 0;
}

// The [5] in the parameter is not enforced, as the array is passed as a plain pointer; the caller
// must provide room for five floats. With a bad handle the result is -1 and the array is left
// untouched.
int VORNIX_3D_animation_get_triangle_point(const char *export_name, vornix_handle h, int t, int c, int f,
                                           float point[5]) {
    animation3d *a = checked(h, export_name);
    return a ? model_get_triangle_point(a, t, c, f, point) : -1;
}

int VORNIX_3D_animation_get_triangle_xyz(const char *export_name, vornix_handle h, int t, int c, int f, float xyz[3]) {
    animation3d *a = checked(h, export_name);
    return a ? model_get_triangle_xyz(a, t, c, f, xyz) : -1;
}

// Reads three floats from xyz; the UV setter below reads two.
int VORNIX_3D_animation_set_triangle_xyz(const char *export_name, vornix_handle h, int t, int c, int f,
                                         const float xyz[3]) {
    animation3d *a = checked(h, export_name);
    return a ? model_set_triangle_xyz(a, t, c, f, xyz) : -1;
}

int VORNIX_3D_animation_set_triangle_bmp_uv(const char *export_name, vornix_handle h, int t, int c, int f,
                                            const float uv[2]) {
    animation3d *a = checked(h, export_name);
    return a ? model_set_triangle_uv(a, t, c, f, uv) : -1;
}

int VORNIX_3D_animation_save(const char *export_name, vornix_handle h, const char *path) {
    animation3d *a = checked(h, export_name);
    return a ? anim3d_save(a, path) : -1;
}

}  // namespace vornix_impl
