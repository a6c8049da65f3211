#pragma once
// The group record and the group tree. A group is a named set of polygons (each polygon names its
// group) with a father; NULL stands for the whole world, the root of the tree. The world's groups
// form one list, world_lists.groups, new groups first. Group names are unique through the
// world's name dictionary.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/bsp/walk.h"
#include "core/frame/handle_table.h"
#include "vornix_types.h"

struct group;
struct polygon;
struct point;
struct static_object;
struct dynamic_object;
struct bitmap_texture;

constexpr int GROUP_KIND = 1003;
// The largest float: the start of minimum searches and the unlimited physics speed.
constexpr double GROUP_FLOAT_MAX = 3.4028234663852886e38;
// Room for a group name while it is made unique (the terminator included).
constexpr int GROUP_NAME_BUFFER_SIZE = 1000;
// A longer given name is cut to this length, which leaves room for the largest number suffix
// ("_99999"), so that a long name can still be made unique.
constexpr int GROUP_NAME_MAX_LENGTH = GROUP_NAME_BUFFER_SIZE - 7;

// Automatic vertex-normal modes (the engine setting read by
// group_calculate_vertices_normals_by_mode); a value up to 180 is a smoothing angle in degrees.
constexpr int VERTEX_NORMALS_SMOOTH_180 = 1000;
constexpr int VERTEX_NORMALS_FLAT = 1001;
constexpr int VERTEX_NORMALS_KEEP = 1002;

// A count that moves forward whenever the world group list may have changed: a group pushed on
// it, taken out of it or freed with it, a father link set, the list set aside, replaced or freed.
// Never 0. A disabled flag leaves it. (group_index.cpp)
std::uint64_t group_list_change_count();
// Reports such a change.
void group_list_changed();

// A group's link to its father: the father's record and, beside it, the father's handle, set
// together on every assignment. Walks of a large tree ask for each group's father handle; read
// from the father's record that is one cache miss per group, read from here it is none.
struct group_father_link {
    group *to = nullptr;
    vornix_handle handle = 0;

    group_father_link &operator=(group *father);
    operator group *() const { return to; }
    group *operator->() const { return to; }
};

// The room for a name kept inside a group record (the terminator included).
constexpr int GROUP_SHORT_NAME_SIZE = 24;

struct group {
    // The fields a walk of the group list reads fill the record's first 64 bytes, which the
    // records' pool starts on a cache line: with a short name, a walk of a large list that reads
    // each group's links and name misses the cache once per group. The short name lies in the
    // middle of them, at least 32 bytes before the line's end: the string functions read a name
    // 32 bytes at a time, and a read past the end of the line would fetch the next one as well.
    int kind;                 // GROUP_KIND
    vornix_handle handle;     // this record's id in the handle table
    group *next;              // next group of the world group list
    char short_name[GROUP_SHORT_NAME_SIZE];
    group_father_link father; // NULL: directly under the world
    // Unique, registered in the name dictionary. It points at short_name when the name fits
    // there, else at a text of its own; set and freed only by the record functions below.
    char *name;
    char *base_name;          // the name as given before it was made unique; owned
    std::int32_t box_min[3];  // integer box of the polygons and sub-groups, after loading
    std::int32_t box_max[3];
    int dynamic;              // 1: the group stands for a dynamic object
    double axis_system[16];
    double accumulated_transform[16];
    char *object_type;        // owned; NULL stands for "regular"
    char *track_name;         // owned
    double track_offset[3];
    int control_number;
    double chase_distance;
    char *chase_name;         // owned
    double chase_offset[3];
    char *chase_type_name;    // owned
    double chase_softness;
    int falling;
    double falling_height;
    int falling_track_flag;
    double speed[3];
    double absolute_speed;
    double physics_force[3];
    double max_speed;
    double friction;
    double elasticity;
    double physics_rotation[3];  // radians about x, y, z
    int rotation_mode;
    int own_data;             // the caller's word
};

static_assert(offsetof(group, short_name) + 32 <= 64 && offsetof(group, base_name) == 64,
              "the fields a walk of the group list reads fill the record's first cache line");

// The disabled flag of every live group (1: the group and everything below it leave the enabled
// parts), kept apart from the records in one byte per id slot. The hiding commands flag every
// group of a large world at once: from the ids alone, the flags are written without fetching a
// single record, and the membership tests read them beside the father links they follow.
extern std::vector<std::uint8_t> group_disabled_by_slot;

// The flag of a group record that has its id (every group the engine makes has one).
inline std::uint8_t group_disabled(const group *g) {
    return group_disabled_by_slot[handle_table::slot_of(g->handle)];
}
// The flag by the id of a live group (the caller checked it).
inline std::uint8_t &group_disabled_of_id(vornix_handle id) { return group_disabled_by_slot[handle_table::slot_of(id)]; }
// Sets the flag of a group record that has its id, making room for it where its slot is new.
void group_set_disabled(group *g, std::uint8_t flag);

// The point every live group turns about (its rotate reference point), kept apart from the records
// in the same way, three doubles per id slot: the centre of a selection of every group of a large
// world reads one dense table instead of fetching each record. The address of a point holds until
// the next group is made.
struct group_point {
    double xyz[3];
};
extern std::vector<group_point> group_reference_point_by_slot;

inline double *group_reference_point(group *g) {
    return group_reference_point_by_slot[handle_table::slot_of(g->handle)].xyz;
}
inline const double *group_reference_point(const group *g) {
    return group_reference_point_by_slot[handle_table::slot_of(g->handle)].xyz;
}
// The point by the id of a live group (the caller checked it).
inline const double *group_reference_point_of_id(vornix_handle id) {
    return group_reference_point_by_slot[handle_table::slot_of(id)].xyz;
}

inline group_father_link &group_father_link::operator=(group *father) {
    group_list_changed();
    to = father;
    handle = father ? father->handle : 0;
    return *this;
}

// ---- records (group_record.cpp) ----

// A new group first in the list, its name made unique ("my door" twice gives my_door and
// my_door_2); NULL on failure.
group *group_create(group **list, const char *name);
// A group for a module placed by a static object: named after the module, pivot at the
// placement's location; NULL on failure.
group *group_create_using_object(group **list, static_object *object);
// NULL clears `dynamic` and returns 0. Otherwise the group stands for the object: it takes the
// unique form of the object's name and copies of its motion values; the object's control number.
int group_set_values_from_object(group *g, dynamic_object *object);
// Renames the group to the unique form of the name (blanks as '_', as group_create does: a name is
// one word in a world file); the old name leaves the dictionary. 0; -1 (name unchanged) for a NULL
// or empty name or no memory.
int group_set_name(group *g, const char *name);
// Gives the group a copy of `unique` as its name, a name the caller has just made unique in the
// dictionary (the old one left it); the base name stays. False, the name unchanged, when there is
// no memory for the copy.
bool group_take_registered_name(group *g, const char *unique);
// Removes the name from the dictionary, frees the texts, the handle and the record; a group to
// render that was this group is cleared.
void group_free_record(group *g);
// The first group of the list whose name equals the text without case; NULL when none.
group *group_find_using_name(group *list, const char *name);
// A copy of the whole record with its own texts and a unique form of the source's name, pushed
// first on the world group list; NULL on failure.
group *group_duplicate(group *source);

// ---- the tree (group_tree.cpp) ----

// Unlinks the group; its polygons and sub-groups go to its father. The group, NULL when absent.
group *group_extract(group **list, group *g);
// Extracts and frees one group (its polygons stay), or with NULL every group of the list; 0 or -1.
int group_delete(group **list, group *g);
// Deletes every group of the list (the world unload frees world_lists.groups with it);
// -1 when a deletion failed.
int group_list_free(group **list);
// Sets the father; a new father that lies below the group (a cycle) is refused: the old father
// stays and the result is -1; else 0.
int group_set_father(group *g, group *father);
// The same for a group just made, which has no sub-groups yet: no father can lie below it, so the
// walk up that looks for a loop is left out (placements nested thousands deep each make one).
void group_set_father_of_new_group(group *g, group *father);
// Membership: A lies in the enabled parts of B when the father chain from A reaches B before any
// disabled group (A and B included); B NULL is the whole world. 1 / 0.
int group_is_groupA_included_in_enabled_parts_of_groupB(const group *a, const group *b);
// A lies in B (all parts) when B is NULL, A itself or an ancestor of A. 1 / 0.
int group_is_groupA_included_in_groupB(const group *a, const group *b);
// The groups from `first` to the end of its list in B's enabled parts, plus 1 when B is NULL.
int group_count_included_groups(const group *first, const group *b);

// ---- polygons of a group (group_polygons.cpp) ----

// The world walk restricted to the group's enabled parts.
polygon *group_get_first_polygon(const group *g);
polygon *group_get_next_polygon(const group *g, polygon *p);
// World polygons in the group, all parts.
int group_count_polygons(const group *g);
int group_count_polygons_in_enabled_parts(const group *g);
int group_count_points_in_enabled_parts(const group *g);
// The first polygon of the group itself with that orientation, else the first in its enabled
// parts; NULL.
polygon *group_get_polygon_by_orientation(const group *g, int orientation);
int group_has_rotated_polygon(const group *g);
int group_is_bitmap_used(const group *g, const bitmap_texture *bitmap);
// Intersecting polygon pairs of A and B; a group against its own ancestor counts 0.
int group_count_intersections(const group *a, const group *b);

// ---- copies (group_copy.cpp) ----

// A copy of the group with father `father`, of its sub-groups and of its own polygons (pushed on
// the main module's root list).
group *group_duplicate_tree(group *g, group *father);
// The same with every polygon cut into the triangles (p0, p[k-1], p[k]).
group *group_duplicate_tree_triangled(group *g, group *father);

// ---- boxes, centres, axes, signature (group_geometry.cpp) ----

// Box of the enabled polygons in the group's enabled parts: min x, y, z, max x, y, z.
void group_get_bounding_box(const group *g, double *box);
void group_get_center_of_mass(const group *g, double *centre);
// The same for a group (not the world) from its polygons in all parts, given in world-walk order:
// those in its enabled parts count.
void group_get_center_of_mass_of(const group *g, polygon *const *members, int count, double *centre);
// After loading: the integer boxes and reference points of all groups, the world box and centre;
// the walk's polygons taken from `order` when given (see polygon_walk_order).
void calculate_groups_and_world_bounding_boxes(const polygon_walk_order *order = nullptr);
int group_calculate_axis_system(group *g);
void group_set_speed(group *g, const double *speed);
void group_set_absolute_speed(group *g, double absolute_speed);
// (polygons, points, sum of coordinates, weighted sum): changes when the geometry changes.
void group_get_geometry_signature(const group *g, double *signature);

// ---- moving, turning and scaling (group_transform.cpp) ----

// The point a group turns about: its reference point, the world's centre for NULL.
const double *group_pivot(const group *g);
// Turns the group with M: a real group's accumulated transform := accumulated x M; every polygon of
// the main module's root list in its enabled parts is transformed about the pivot, and every group
// in its enabled parts (itself included) has its reference point turned about the pivot.
void group_turn(group *g, const double *m);
// Moves every root-list polygon of the group (all parts) by the offset and adds it to the reference
// points of the groups in the enabled parts. 0 (nothing without a main module).
int group_move_by(group *g, const double *offset);
// Transforms every root-list polygon that has a group lying in g (all parts) with M about g's
// centre of mass; polygons directly in the world and reference points stay.
void group_scale_about_centre(group *g, const double *m);

// ---- vertex normals (group_normals.cpp) ----

void group_calculate_vertices_normals_by_mode(const group *g);
void group_set_flat_vertex_normals(const group *g);
void group_smooth_vertex_normals(const group *g, double max_angle_degrees);
// Smooth normals over a module-linked polygon list (3D animations).
void group_calculate_vertices_normals(polygon *first);
