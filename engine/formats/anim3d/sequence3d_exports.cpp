/*
 * Lets callers outside the engine list, time and play the sequences of a 3D animation through
 * handles. Sequences live in a list owned by their animation, so exports that search, delete or
 * duplicate take the animation's handle too, while the rest need only the sequence's. Playback
 * state such as speed, pause, direction, position and laps is kept in the sequence record itself,
 * so objects that play the same sequence share it. Simple fields are read and written here, and
 * changes that involve timing go through the sequence3d functions. Before a sequence is freed, the
 * dynamic objects are made to forget it.
 */
#include "core/frame/checks.h"
#include "core/records/intrusive_list.h"
#include "formats/anim3d/anim3d.h"
#include "vornix_impl_sequence3d.h"

namespace {

sequence3d *checked(vornix_handle h, const char *caller) { return checked_record<sequence3d>(h, caller); }
vornix_handle handle_of(const sequence3d *s) { return s ? s->handle : 0; }

}  // namespace

namespace vornix_impl {

// An animation without sequences gives 0, just as a bad handle does.
vornix_handle VORNIX_3D_sequence_get_first(const char *export_name, vornix_handle animation) {
    animation3d *a = checked_record<animation3d>(animation, export_name);
    return a ? handle_of(a->sequences) : 0;
}

vornix_handle VORNIX_3D_sequence_get_next(const char *export_name, vornix_handle h) {
    sequence3d *s = checked(h, export_name);
    return s ? handle_of(s->next) : 0;
}

// The search covers this animation's list only, so sequences of different animations may bear the
// same name.
vornix_handle VORNIX_3D_sequence_get_using_name(const char *export_name, vornix_handle animation, const char *name) {
    animation3d *a = checked_record<animation3d>(animation, export_name);
    return a ? handle_of(intrusive_list<sequence3d>::find_by_name(a->sequences, name)) : 0;
}

const char *VORNIX_3D_sequence_get_name(const char *export_name, vornix_handle h) {
    sequence3d *s = checked(h, export_name);
    return s ? s->name : nullptr;
}

int VORNIX_3D_sequence_delete(const char *export_name, vornix_handle animation, vornix_handle h) {
    animation3d *a = checked_record<animation3d>(animation, "VORNIX_3D_sequence_delete_all");
    sequence3d *s = a ? checked(h, export_name) : nullptr;
    if (!s) return 0;
    // This also checks ownership: a valid sequence of another animation is not in this list, so
    // the result is -1 and nothing is freed.
    if (sequence3d_unlink(&a->sequences, s) != 0) return -1;
    // The objects must let go while the record still exists, as the next line frees it.
    dynamic_forget_3D_sequence(s);
    free_sequence3d(s);
    return 0;
}

int VORNIX_3D_sequence_delete_all(const char *export_name, vornix_handle animation) {
    animation3d *a = checked_record<animation3d>(animation, export_name);
    if (!a) return 0;
    // The walk reads the next links, so it has to finish before the list is freed.
    for (const sequence3d *s = a->sequences; s; s = s->next) dynamic_forget_3D_sequence(s);
    free_sequence3d_list(&a->sequences);
    return 0;
}

vornix_handle VORNIX_3D_sequence_duplicate(const char *export_name, vornix_handle animation, vornix_handle h,
                                           const char *name) {
    animation3d *a = checked_record<animation3d>(animation, export_name);
    sequence3d *s = a ? checked(h, export_name) : nullptr;
    // A duplicate that could not be made comes back as null and turns into handle 0.
    return s ? handle_of(sequence3d_duplicate(a, s, name)) : 0;
}

int VORNIX_3D_sequence_get_number_of_frames(const char *export_name, vornix_handle h) {
    sequence3d *s = checked(h, export_name);
    return s ? s->frame_count : 0;
}

int VORNIX_3D_sequence_get_frame_duration(const char *export_name, vornix_handle h, int index) {
    sequence3d *s = checked(h, export_name);
    // Valid indices run from 0 to frame_count - 1, so a sequence of 4 frames accepts 0 to 3. The
    // result -1 cannot be mistaken for a duration, because the setter refuses negative values.
    if (!s || index < 0 || index >= s->frame_count || !s->durations) return -1;
    return s->durations[index];
}

int VORNIX_3D_sequence_set_frame_duration(const char *export_name, vornix_handle h, int index, int ms) {
    sequence3d *s = checked(h, export_name);
    if (!s || index < 0 || index >= s->frame_count || !s->durations || ms < 0) return -1;
    s->durations[index] = ms;
    // total_duration is a stored sum and must follow each change of a duration. With 50, 100, 50
    // and frame 1 set to 200, it goes from 200 to 300.
    s->total_duration = sequence3d_sum_durations(s->durations, s->frame_count);
    return 0;
}

double VORNIX_3D_sequence_get_speed(const char *export_name, vornix_handle h) {
    sequence3d *s = checked(h, export_name);
    return s ? s->speed : 0.0;
}

int VORNIX_3D_sequence_set_speed(const char *export_name, vornix_handle h, double speed) {
    sequence3d *s = checked(h, export_name);
    return s ? sequence3d_set_speed(s, speed) : 0;
}

int VORNIX_3D_sequence_is_cyclic(const char *export_name, vornix_handle h) {
    sequence3d *s = checked(h, export_name);
    return s ? s->cyclic : 0;
}

int VORNIX_3D_sequence_set_cyclic(const char *export_name, vornix_handle h, int flag) {
    sequence3d *s = checked(h, export_name);
    if (!s) return 0;
    s->cyclic = static_cast<std::uint8_t>(flag);
    // Returns the stored byte, not the int that was passed in.
    return s->cyclic;
}

// The result is 0 whether or not the handle was valid, so it tells the caller nothing.
int VORNIX_3D_sequence_set_current_frame(const char *export_name, vornix_handle h, double position) {
    sequence3d *s = checked(h, export_name);
    if (s) sequence3d_set_current_position(s, position);
    return 0;
}

double VORNIX_3D_sequence_get_current_frame(const char *export_name, vornix_handle h) {
    sequence3d *s = checked(h, export_name);
    return s ? sequence3d_get_position_in_sequence(s) : 0.0;
}

int VORNIX_3D_sequence_pause(const char *export_name, vornix_handle h) {
    sequence3d *s = checked(h, export_name);
    // Only the flag changes; the position stays in the record, and playing again starts from it.
    if (s) s->paused = 1;
    return 0;
}

int VORNIX_3D_sequence_play(const char *export_name, vornix_handle h) {
    sequence3d *s = checked(h, export_name);
    if (!s) return 0;
    s->paused = 0;
    // Resuming sets the position to its present value through the same function that serves jumps.
    // The lap count is saved around that call, so a pause does not cost the laps already counted.
    const int laps = s->laps;
    sequence3d_set_current_position(s, s->position);
    s->laps = laps;
    return 0;
}

int VORNIX_3D_sequence_is_paused(const char *export_name, vornix_handle h) {
    sequence3d *s = checked(h, export_name);
    return s ? s->paused : 0;
}

int VORNIX_3D_sequence_backwards_play(const char *export_name, vornix_handle h, int flag) {
    sequence3d *s = checked(h, export_name);
    // The change of direction is left to sequence3d_set_backwards, unlike the pause flag, which is
    // written directly.
    return s ? sequence3d_set_backwards(s, flag) : 0;
}

int VORNIX_3D_sequence_is_backwards(const char *export_name, vornix_handle h) {
    sequence3d *s = checked(h, export_name);
    return s ? s->backwards : 0;
}

int VORNIX_3D_sequence_get_number_of_laps(const char *export_name, vornix_handle h) {
    sequence3d *s = checked(h, export_name);
    return s ? s->laps : 0;
}

}  // namespace vornix_impl
