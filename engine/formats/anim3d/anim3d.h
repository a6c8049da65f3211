#pragma once
// 3D animations: a triangle model with one vertex set per frame, read from an MD2 model file or
// from the engine's own anim3d file, and played on dynamic objects by sequences (runs of model
// frames, each shown for a number of milliseconds). The model is kept in memory exactly as its
// file holds it; the accessors below read and write it in either layout.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vornix_types.h"

struct polygon;
struct dynamic_object;

struct frame3d {
    int kind = 0;  // VORNIX_KIND_3D_FRAME
    frame3d *next = nullptr;
    char *name = nullptr;
    vornix_handle handle = 0;
};

struct sequence3d {
    int kind = 0;  // VORNIX_KIND_3D_SEQUENCE
    sequence3d *next = nullptr;
    int *frame_indices = nullptr;  // model frame of each sequence frame
    int *durations = nullptr;      // milliseconds of each sequence frame
    int total_duration = 0;
    std::uint32_t start_tick = 0;  // clock value at which the current lap started; 0 = stopped
    int frame_count = 0;
    char *name = nullptr;
    double speed = 1.0;  // every duration is multiplied by it
    std::uint8_t cyclic = 1;
    std::uint8_t paused = 0;
    std::uint8_t backwards = 0;
    std::uint8_t is_transition = 0;
    std::uint8_t from_frame_names = 0;
    std::uint8_t temporary = 1;  // belongs to no animation: freed by the object that plays it
    double position = 0;         // last position computed or set (frame index plus fraction)
    int laps = 0;
    vornix_handle handle = 0;
};

struct animation3d {
    int kind = 0;  // VORNIX_KIND_3D_ANIMATION
    animation3d *next = nullptr;
    char *name = nullptr;
    char *file_name = nullptr;  // without folder and extension
    char *source_path = nullptr;  // the path it was loaded from: a load of the same file reuses it
    unsigned char *model = nullptr;
    long long file_time = 0;
    int model_size = 0;
    int frame_count = 0;
    frame3d *frames = nullptr;
    sequence3d *sequences = nullptr;
    double centre[3] = {0, 0, 0};  // of frame 0's box; taken off every point
    char frame_name_text[17] = {};  // the last frame name handed out
    vornix_handle handle = 0;
};

// ---- the model in memory (anim3d_model.cpp) ----

constexpr int ANIM3D_HEADER_SIZE = 48;
constexpr int ANIM3D_CORNER_FLOATS = 5;
constexpr int ANIM3D_TRIANGLE_BYTES = 3 * ANIM3D_CORNER_FLOATS * 4;
constexpr int MD2_HEADER_SIZE = 68;

// True when the bytes are a whole model of either layout whose counts, sizes, blocks and indices
// all lie inside them; `why` then names the first fault.
bool model_is_sound(const unsigned char *model, std::size_t size, std::string &why);
bool model_is_anim3d(const unsigned char *model);
int model_get_number_of_triangles(const animation3d *a);
int model_get_number_of_frames(const animation3d *a);
// The frame's name (at most 16 characters); false for a bad index.
bool model_get_frame_name(const animation3d *a, int frame, std::string &out);
int model_set_frame_name(animation3d *a, int frame, const char *name);
// x, y, z, u, v of a corner: 0, or -1 for a bad index.
int model_get_triangle_point(const animation3d *a, int triangle, int corner, int frame, float *out);
int model_get_triangle_xyz(const animation3d *a, int triangle, int corner, int frame, float *out);
int model_set_triangle_xyz(animation3d *a, int triangle, int corner, int frame, const float *xyz);
int model_set_triangle_uv(animation3d *a, int triangle, int corner, int frame, const float *uv);
// A zero-filled anim3d model of that many triangles and frames, named (at most 16 characters);
// NULL for a negative triangle count, no frame, or a size that does not fit. `size` receives its
// bytes.
unsigned char *anim3d_model_create(const char *name, int triangles, int frames, int *size);
// The box of every corner of frame 0: min x, y, z, max x, y, z.
void md2_get_bounding_box(const animation3d *a, double *box);

// ---- records and lists (anim3d_records.cpp) ----

animation3d *init_anim3d();
frame3d *init_frame3d();
sequence3d *init_seq3d();
animation3d *anim3d_add(animation3d **list, const char *name);
frame3d *frame3d_add(frame3d **list, const char *name);
sequence3d *sequence3d_add(sequence3d **list, const char *name);
void free_anim3d(animation3d *a);
void free_anim3d_list(animation3d **list);
void free_sequence3d(sequence3d *s);
void free_sequence3d_list(sequence3d **list);
void free_frame3d_list(frame3d **list);
// The sum of a sequence's frame durations; a sum beyond the int range stays at the largest int.
int sequence3d_sum_durations(const int *durations, int count);
// 0, or -1 when the list does not hold the record (the record's link is cleared when unlinked).
int anim3d_unlink(animation3d **list, animation3d *a);
int sequence3d_unlink(sequence3d **list, sequence3d *s);
// 1 when the extension is md2 or anim3d, without case.
int is_anim3d_file_name(const char *path);

// ---- loading and editing (anim3d_load.cpp) ----

// Reads the model (or takes the loaded animation of the same path and file time) and fills *list with
// the polygons of its first frame. The animation, or NULL when the file is missing or not a sound
// model (nothing is then added).
animation3d *anim3d_load_md2_file(const char *path, polygon **list);
animation3d *anim3d_create_for_editing(const char *name, int triangles, int frames);
// The frames list from the model, then the sequences from the frame names; 0 or -1.
int anim3d_rebuild_sequences(animation3d *a);
int anim3d_create_sequences_list(animation3d *a);
// One polygon per triangle of frame `frame`, in triangle order, pushed on *list; 0 or -1.
int anim3d_create_polygon_list(animation3d *a, int frame, polygon **list);
// Writes the animation as an anim3d file: the path's extension becomes "anim3d". 0 or -1.
int anim3d_save(animation3d *a, const char *path);

// ---- playback (anim3d_clock.cpp) ----

double sequence3d_get_position_in_sequence(sequence3d *s);
// 0; -1 for a position out of range (nothing changes).
int sequence3d_set_current_position(sequence3d *s, double position);
// The weight of f1 (ceil - position), with the model frames at the floor and ceiling.
double sequence3d_get_interpulation_factor(sequence3d *s, int *f1, int *f2);
int sequence3d_set_backwards(sequence3d *s, int flag);
int sequence3d_set_speed(sequence3d *s, double speed);
sequence3d *sequence3d_duplicate(animation3d *a, const sequence3d *s, const char *name);

// ---- the frame update (anim3d_frame_update.cpp) ----

// Moves the points of the list's polygons (one per triangle, in triangle order) to the sequence's
// current position. Mode 0 shows the floor frame and does nothing while it stays; other modes
// interpolate. Allocates nothing. 0, or -1.
int anim3d_update_polygon_list_to_frame(animation3d *a, sequence3d *s, polygon *list, int mode, int *last_frame);
// The renderer's per-frame call for a drawn object: brings its polygons to its sequence's current
// frame once per frame. 0 (also for an object without 3D animation), or -1.
int dynamic_update_3D_animation_frame(dynamic_object *o);

// ---- objects playing sequences (anim3d_objects.cpp) ----

int dynamic_set_3D_sequence(dynamic_object *o, sequence3d *s);
int dynamic_set_3D_sequence_with_transition(dynamic_object *o, sequence3d *target, int duration);
// The per-frame switch: a waiting sequence replaces the current one once that finished a lap.
void dynamic_switch_3D_sequence_when_finished(dynamic_object *o);
// Objects of the world that play the animation or the sequence forget it (a temporary sequence
// they play instead is freed), before it goes.
void dynamic_forget_3D_animation(const animation3d *a);
void dynamic_forget_3D_sequence(const sequence3d *s);
// Frees the temporary sequences of every object of the list (at world close).
void dynamic_free_temporary_3D_sequences(dynamic_object *list);
// Gives the object the animation: its module tree is replaced by one root holding the polygons of
// frame 0, and it plays the first sequence. NULL clears the animation. 0 or -1.
int dynamic_set_3D_animation(dynamic_object *o, animation3d *a);
