#pragma once
// Dynamic objects: the moving parts of a world. Each has a module of polygons of its own placed in
// the world by its transformation matrix (scale x total move), a name, a father in the object
// hierarchy, and the chase, track, physics and event settings that the motion layer follows. The
// world's dynamic object list owns its objects; an object owns its texts, its sub-objects and, unless
// it shares the module of the object it was copied from, its module.
#include <cstdint>

#include "vornix_types.h"

struct track;
struct camera;
struct group;
struct world_module;
struct bsp_node;
struct polygon;
struct animation2d;
struct animation3d;
struct sequence3d;
class groups_made_of_names;

// Control and object type numbers.
constexpr int CONTROL_PLAYER = 1;
constexpr int CONTROL_COMPUTER = 2;
constexpr int OBJECT_PLANE = 1;
constexpr int OBJECT_CAR = 2;
constexpr int OBJECT_CAR_BACK_WHEEL = 3;
constexpr int OBJECT_CAR_FRONT_WHEEL = 4;
// Space flags of moves and rotations.
constexpr int OBJECT_SPACE = 1;
constexpr int CAMERA_SPACE_OF_OBJECTS = 2;
// Events.
constexpr int EVENT_DELETE = 1;
constexpr int EVENT_DISABLE = 2;

struct dynamic_object {
    int kind = 0;  // VORNIX_KIND_OBJECT
    char *name = nullptr;
    char *type_name = nullptr;
    char *module_name = nullptr;
    dynamic_object *father = nullptr;
    char *father_name = nullptr;  // only between loading and the connection of fathers
    int disabled = 0;
    int control_type = CONTROL_PLAYER;
    int object_type = 0;
    char *track_name = nullptr;
    ::track *track = nullptr;
    double track_offset[3] = {0, 0, 0};
    int next_track_point = 1;
    double transformation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double total_move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double scale[3] = {1, 1, 1};
    double rotation_centre[3] = {0, 0, 0};
    double world_box_min[3] = {0, 0, 0};
    double world_box_max[3] = {0, 0, 0};
    world_module *module = nullptr;
    // The module whose root staged the object when a file was read (the main module's, or that of
    // a static placement), so that an editor-mode load hangs its group under that placement's group.
    const world_module *staged_in = nullptr;
    dynamic_object *node_next = nullptr;  // the BSP node lists and the staging lists
    dynamic_object *next = nullptr;       // the world list or a sub-object list
    dynamic_object *sub_objects = nullptr;
    bsp_node *bsp_node_of[2] = {nullptr, nullptr};
    std::uint32_t last_tick = 0;
    char *chased_name = nullptr;
    double chase_offset[3] = {0, 0, 0};
    char *chase_type_name = nullptr;
    double chase_softness = 0.1;
    camera *chased_camera = nullptr;
    dynamic_object *chased_object = nullptr;
    ::group *chased_group = nullptr;
    int chase_type = 0;
    double chase_distance = 0;
    int falling_from_track = 0;
    double falling_height = 0;
    double location_before_falling[3] = {0, 0, 0};
    int ignore_dynamic_while_falling = 0;
    double speed[3] = {0, 0, 0};
    double absolute_speed = 0;
    double absolute_force = 0;
    double force[3] = {0, 0, 0};
    double friction = 0;
    double elasticity = 0;
    double max_speed = 3.4028234663852886e38;
    double physics_rotation[3] = {0, 0, 0};
    int physics_rotation_space = 0;
    std::uint8_t collision_test_for_physics = 1;
    std::uint8_t collisional = 1;
    double distance_counter = 0;
    ::group *group = nullptr;
    double distance_to_camera = 0;
    std::uint32_t event_time = 0;
    int event = 0;
    std::uint8_t shares_module = 0;
    std::uint8_t manual_advance = 0;
    std::uint8_t interpolation_3d = 1;
    std::uint8_t frame_3d_up_to_date = 0;
    // Set when the 3D animation moved the polygons' points: the vertex normals are recomputed
    // before the object is next lit.
    std::uint8_t normals_pending = 0;
    animation3d *animation_3d = nullptr;
    sequence3d *sequence_3d = nullptr;
    sequence3d *next_sequence_3d = nullptr;
    int transition_duration = 0;
    int last_3d_frame = -1;
    int my_own_data = 0;
    double camera_location_in_object_space[3] = {0, 0, 0};
    std::uint8_t is_copy = 0;  // made by duplication: its sub-object list belongs to the source
    vornix_handle handle = 0;
};

// ---- records and lists (dynamic_life.cpp) ----

// A new record with the defaults; NULL (reported) without memory.
dynamic_object *init_dynamic_object();
// Frees the owned sub-objects, the texts, the object's own 3D sequences and the record (not the
// module).
void free_dynamic_object(dynamic_object *o);
// Frees the 3D sequences an object owns (its transitions), told by the 3D animations above this
// layer; nullptr until the first such sequence exists.
extern void (*dynamic_free_own_3D_sequences)(dynamic_object *o);
void free_dynamic_list(dynamic_object **head);
void free_dynamic_node_list(dynamic_object **head);
void dynamic_add_to_list(dynamic_object **head, dynamic_object *o);
void dynamic_add_to_node_list(dynamic_object **head, dynamic_object *o);
// 0; -1 when the list is empty or does not hold o.
int dynamic_remove_from_list(dynamic_object **head, dynamic_object *o);
int dynamic_remove_from_node_list(dynamic_object **head, dynamic_object *o);
dynamic_object *dynamic_get_by_index(dynamic_object *head, int n);
dynamic_object *dynamic_find_using_name(dynamic_object *head, const char *name);
dynamic_object *dynamic_find_using_module_name(dynamic_object *head, const char *name);
// Replaces an owned text by a copy of `text` (NULL clears it): 0, or -1 without memory.
int dynamic_set_text(char **field, const char *text);

// An object named `name` with an empty module of its own (made unique among the modules), at the
// head of the world list; NULL (everything freed) on failure.
dynamic_object *dynamic_create_empty(const char *name);
// A record (not in any list, without a module) standing for a group marked dynamic: named after
// the group, placed at its centre of mass, with the group's motion settings; the chase type name
// rewritten from its code. `centre`, when given, is the group's centre of mass already known to
// the caller. NULL on failure.
dynamic_object *dynamic_create_from_group(const group *g, const double *centre = nullptr);
// Deletes a world object: clears every reference to it (chasers, sons, lights, the player, the
// marked polygon, copies that share its sub-objects) and frees its module unless it shares one.
// -1 (nothing done, reported under `caller`) for an object that is not in the world list.
int dynamic_delete(dynamic_object *o, const char *caller = "dynamic_delete");
// Objects (and their sub-objects) following the track, or chasing or made for the group, forget
// it; NULL stands for every track.
void dynamic_forget_track(const track *t);
void dynamic_forget_group(const group *g);
void dynamic_forget_camera(const camera *c);
// Fires the due events of every object (delete or disable).
void dynamic_do_event();
// Every polygon of the tree gets `o` as its owner.
void set_bsp_polygons_dynamic_object(dynamic_object *o, bsp_node *root);
// The first object of the world list with the control type PLAYER, or NULL.
dynamic_object *dynamic_first_player(dynamic_object *head);

// ---- placement (dynamic_placement.cpp) ----

void dynamic_rebuild_transformation(dynamic_object *o);
void dynamic_get_location(const dynamic_object *o, double *out);
void dynamic_set_location(dynamic_object *o, const double *p);
void dynamic_get_direction(const dynamic_object *o, double *out);
void dynamic_set_direction(dynamic_object *o, const double *d);
void dynamic_set_axis_system(dynamic_object *o, const double *x, const double *y, const double *z);
void dynamic_get_axis_system(const dynamic_object *o, double *x, double *y, double *z);
double dynamic_get_cos_pitch(const dynamic_object *o);
double dynamic_get_cos_bank(const dynamic_object *o);
double dynamic_get_cos_head(const dynamic_object *o);
void dynamic_move(dynamic_object *o, const double *v, int space);
void dynamic_get_move_target(const dynamic_object *o, const double *v, int space, double *out);
void dynamic_rotate_x(dynamic_object *o, double radians, int space);
void dynamic_rotate_y(dynamic_object *o, double radians, int space);
void dynamic_rotate_z(dynamic_object *o, double radians, int space);
void dynamic_rotate_by_matrix(dynamic_object *o, const double *r, int space);
void dynamic_set_speed(dynamic_object *o, const double *v);
void dynamic_set_force(dynamic_object *o, const double *v);
void dynamic_set_absolute_speed(dynamic_object *o, double a);
void dynamic_set_absolute_force(dynamic_object *o, double a);
// Splits the transformation matrix into the total move matrix (unit axes) and the scale.
void dynamic_set_total_move_mat_and_(dynamic_object *o);
// The module root's second box carried through the transformation matrix; 0 and a zero box
// without a module.
int dynamic_get_world_box(const dynamic_object *o, double *box);
// Airplane angles, degrees.
double dynamic_get_heading_angle(const dynamic_object *o);
double dynamic_get_bank_angle(const dynamic_object *o);
void dynamic_set_bank_angle(dynamic_object *o, double degrees);

// ---- hierarchy (dynamic_tree.cpp) ----

int dynamic_set_father(dynamic_object *o, dynamic_object *f);
int dynamic_is_included_in(const dynamic_object *a, const dynamic_object *b);
dynamic_object *dynamic_get_first_son(dynamic_object *o);
dynamic_object *dynamic_get_next_son(dynamic_object *o, dynamic_object *s);
dynamic_object *dynamic_get_first_direct_son(dynamic_object *o);
dynamic_object *dynamic_get_next_direct_son(dynamic_object *o, dynamic_object *s);
int dynamic_get_center_of_tree(dynamic_object *o, double *out);

// ---- tracks (dynamic_tree.cpp) ----

int dynamic_get_next_track_point_index(const dynamic_object *o);
void dynamic_update_track_target(dynamic_object *o);
// The track update of the exports: for a track chase, the target and the next point again.
void dynamic_track_update(dynamic_object *o);

// ---- the world's objects after a load (dynamic_world.cpp) ----

// Moves the objects staged in the dynamic-object list 0 of the root nodes (and of the modules their
// static objects place) into *list, with their matrices split into axes and scale.
void collect_dynamic_objects(bsp_node *root, dynamic_object **list, int index);
void connect_dynamic_objects_to_fathers(dynamic_object *head);
// Every object's track by name; each missing track is reported and the others are still
// connected. 0, or -1 when any was missing.
int connect_tracks_to_dynamic_objects(dynamic_object *head);
// Chase targets of objects by name; -1 when any was not found.
int connect_chase_objects(dynamic_object *head);
// Every chase of the world (of a camera, an object, or a group standing for an object) that names
// a record a group was made of takes the name of that group, unless the name reaches an object or a
// camera, which the chase's lookup tries first (see groups_made_of_names). A group whose name a
// camera or an object bears is numbered away from it first, so that the chase reaches the group.
void chases_follow_groups(const groups_made_of_names &made);
void mark_modules_used_by_dynamic_objects(world_module *modules, dynamic_object *head);
void dynamic_clear_bsp_lists(dynamic_object *head, int index);
void dynamic_insert_all_into_bsp(bsp_node *root, dynamic_object *head, int index);
// The digest's object steps before the immersion of modules: collection, fathers, tracks, chase
// targets and the player.
void digest_collect_dynamic_objects();
// After the all-polygons list is rebuilt: polygon owners, then insertion into the main tree.
void digest_place_dynamic_objects();
