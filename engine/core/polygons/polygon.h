#pragma once
// The polygon record: a flat, normally convex face with its own list of points, filled with a
// bitmap or a colour. Every polygon is engine-owned and known to callers by its handle.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/polygons/point.h"
#include "core/polygons/polygon_rare.h"
#include "vornix_types.h"

struct group;
struct world_module;
struct dynamic_object;
struct animation2d;
struct bitmap_texture;

// Draw types.
constexpr int DRAW_TYPE_BITMAP = 3;
constexpr int DRAW_TYPE_TRANSPARENT_BITMAP = 7;
constexpr int DRAW_TYPE_COLOUR_FILL = 8;

// Orientation codes.
constexpr int ORIENTATION_NONE = 0;
constexpr int ORIENTATION_TOP = 1;
constexpr int ORIENTATION_BOTTOM = 2;
constexpr int ORIENTATION_FRONT = 4;
constexpr int ORIENTATION_BACK = 8;

// The layer_id of a polygon of the layers list.
constexpr int LAYER_POLYGON_ID = 10000000;
// Light diminution: internal units are the caller's value x 0.00024.
constexpr double LIGHT_DIMINUTION_UNIT = 0.00024;
// A valid polygon has at most this many points.
constexpr int MAX_POINTS_IN_POLYGON = VORNIX_MAX_POINTS_IN_POLYGON;

// What drawing reads comes first, in the first 128 bytes, and a record of the pool starts on a
// cache line: a large world's records are read from memory once per view, and these two lines are
// all of a polygon that a frame reads (the walk reads every polygon's first line and most of its
// second, the fill the rest of the second). The other fields follow by size, leaving no gaps: a
// record takes four lines. The fields that few polygons set live beside the record, in a side
// table (polygon_rare.h): has_rare says whether the polygon has an entry there.
struct polygon {
    double plane[4];  // unit normal towards the visible side, d = -(normal . first point)
    polygon *next;                  // module list (BSP node list; the editor-mode world walk)
    point *points;
    char *name;  // owned; NULL when unnamed
    struct group *group;
    int num_points;
    int brightness;  // truncated mean of the point levels
    int kind;  // VORNIX_KIND_POLYGON
    int transparent_index;  // -1 = none
    std::int16_t pixel;  // fill colour in the current 16-bit pixel format
    std::uint8_t blend_pass;
    std::uint8_t pvs_hidden;
    std::uint8_t rotated;  // 1: turns about z to face the camera
    std::uint8_t draw_type;
    std::uint8_t disabled;
    std::uint8_t has_animation;
    std::uint8_t uv_linear;
    std::uint8_t collisional;
    std::uint8_t has_rare;  // 1 while the polygon has an entry in the side table
    std::uint8_t patch_type;
    std::uint8_t translucent;
    // 1 while the polygon is one an export handed out in no list and nothing has linked it into a
    // list since: adding it to the world then needs no search of the world for it. The list routines
    // and the exports that link a caller's polygon clear it; copies never take it over.
    std::uint8_t loose;
    std::uint8_t fast_allocated;
    std::uint8_t box_valid;
    double light_diminution;  // internal units
    double fade_distance;
    bitmap_texture *bitmap;
    polygon *next_in_all;           // all-polygons list (the viewer-mode walk)
    // Eight bytes each.
    char *bitmap_name;  // owned
    world_module *module;
    double box[6];  // min x, y, z, max x, y, z
    double centre[3];
    // Four bytes each.
    int id;        // 1 + the polygon counter at creation
    int layer_id;  // id at creation; LAYER_POLYGON_ID for a layer polygon
    int pvs_word;
    int rgb[3];       // fill colour
    int min_brightness;
    // Its place in the world walk when the group membership index was built; the index alone
    // knows whether it still holds (core/groups/group_index.h).
    std::uint32_t walk_position;
    vornix_handle handle;
    // The handle of the last point of `points` when known, else 0: an append then needs no walk
    // of the list (a polygon may be given a million points one by one). It is checked before use.
    vornix_handle last_point;

    // The rarely set fields: the polygon's entry, or the defaults when it has none.
    const polygon_rare &rare() const { return has_rare ? polygon_rare_entry(this) : polygon_rare_defaults; }
    // The entry to write to, made (with the defaults) on first need.
    polygon_rare &rare_to_write() { return has_rare ? polygon_rare_entry(this) : polygon_rare_make(this); }
    // Sets one rarely set field; the default given to a polygon without an entry makes none (the
    // value is compared as the field will hold it).
    template <class T, class V>
    void set_rare(T polygon_rare::*field, const V &value) {
        if (!has_rare && polygon_rare_defaults.*field == static_cast<T>(value)) return;
        rare_to_write().*field = value;
    }
};
static_assert(sizeof(polygon) <= 256, "a polygon record takes four cache lines");

// ---- life cycle (polygon_life.cpp) ----
polygon *init_poly();
void reset_polygon_counters();
void free_polygon(polygon *poly);
void polygon_free_record(polygon *poly);
void polygon_list_free(polygon *first);
int polygon_copy_values(polygon *destination, const polygon *source);
polygon *duplicate_polygon(const polygon *source);
polygon *duplicate_polygon_mat(const polygon *source, const double *matrix);

// ---- names and fills (polygon_names.cpp) ----
int polygon_set_name(polygon *poly, const char *name);
int polygon_set_bitmap_name(polygon *poly, const char *name);
int polygon_update_draw_type(polygon *poly);
// The draw type a bitmap gives the polygons showing it (7 with a transparent index, else 3), told by
// the bitmaps table above this layer (the engine's wiring hands it in at the start).
extern int (*polygon_bitmap_draw_type)(const bitmap_texture *bitmap);
// Makes the polygon show the bitmap (its name, transparent index and draw type follow), and the
// palette index of the bitmap's texel at (u, v) (1.0 = one side of the bitmap); told by the bitmaps
// table above this layer like the draw type.
extern void (*polygon_bitmap_fill)(polygon *poly, bitmap_texture *bitmap);
extern int (*polygon_bitmap_index_at)(const bitmap_texture *bitmap, double u, double v);
// 1 when the 2D animation shows the bitmap, told by the animations above this layer (handed in by
// the engine's wiring).
extern int (*animation_shows_bitmap)(const animation2d *animation, const bitmap_texture *bitmap);
// Orientation keywords; the text form is copied into `buffer` of `buffer_size` bytes.
int convert_orientation_string_to_number(const char *text);
char *convert_orientation_number_to_string(int code, char *buffer, int buffer_size);
// The first polygon of the world walk named `name` (case-insensitive); unnamed polygons and a NULL
// name never match.
polygon *polygon_find_using_name(const char *name);

// ---- point list (polygon_points.cpp) ----
// 0, -1 for a NULL polygon or no memory. `values` holds the eight doubles in index order.
int polygon_add_point(polygon *poly, const double *values);
// The same, giving the new last point (NULL on failure).
point *polygon_append_point(polygon *poly, const double *values);
int polygon_add_point_to_head(polygon *poly, const double *values);
point *polygon_remove_point(polygon *poly, point *p);
point *polygon_get_nth_point(const polygon *poly, int n);
int polygon_add_point_copy(polygon *poly, const point *source);
int polygon_add_point_from_clip_point(polygon *poly, const double *clip_point, const double *normal);
void clip_point_from_point(double *clip_point, const point *p);
// The split-point form: the clip values, then the three normal bytes.
void split_point_from_point(double *split_point, const point *p);
point *polygon_get_point_with_max_coord(const polygon *poly, int index);
point *polygon_get_point_with_min_coord(const polygon *poly, int index);
point *polygon_get_middle_point_by_coord(const polygon *poly, int index, const point *a, const point *b);
void polygon_shift_points_coord(polygon *poly, int index, double delta);

// ---- derived values (polygon_values.cpp) ----
int calculate_poly_normal(polygon *poly);
int calculate_poly_plane(polygon *poly);
int calculate_poly_plane_quietly(polygon *poly);
void polygon_calculate_bounding_box(polygon *poly, int with_centre);
// The box and centre polygon_calculate_bounding_box(poly, 1) would store, the polygon left as it is.
void polygon_bounding_box_of(const polygon *poly, double *box, double *centre);
void polygon_calculate_brightness(polygon *poly);
void polygon_calculate_fade_distance(polygon *poly);
int polygon_calculate_values(polygon *poly);
int polygon_get_plane_in_world_space(const polygon *poly, const dynamic_object *object, double *plane);

// ---- bitmap coordinates (polygon_bitmap.cpp) ----
int poly_rotate_texture(polygon *poly);
int polygon_set_bitmap_rotation(polygon *poly, int steps);
void polygon_mirror_horizontal_bitmap(polygon *poly);
void polygon_mirror_vertical_bitmap(polygon *poly);
void get_polygon_min_bm_x(const polygon *poly, double *out);
void get_polygon_min_bm_y(const polygon *poly, double *out);
void get_polygon_max_bm_y(const polygon *poly, double *out);
double get_polygon_list_max_x(polygon *first);
double get_polygon_list_min_x(polygon *first);
double get_polygon_list_max_y(polygon *first);
double get_polygon_list_min_y(polygon *first);
double get_polygon_list_max_z(polygon *first);
double get_polygon_list_min_z(polygon *first);
int polygon_protect_against_zero_coord(polygon *poly, int index, int fix);
int polygon_protect_texture_coords(polygon *poly, int fix);
int polygon_initialize_texture_coords_of_first_three_points(polygon *poly, int index);

// ---- animation and family (polygon_family.cpp) ----
int polygon_advance_animation_frame(polygon *poly);
void polygon_update_family(polygon *poly);
int add_polygon_family_list(polygon **family_head, polygon *piece);
int polygon_remove_from_family_list(polygon **family_head, polygon *piece);

// ---- polygon lists (polygon_lists.cpp) ----
int polygon_add_to_list(polygon **head, polygon *poly);
int polygon_add_to_all_polygons_list(polygon **head, polygon *poly);
int polygon_add_to_list_by_bitmap(polygon **head, polygon *poly);
int polygon_append_to_list(polygon **head, polygon **tail, polygon *poly);
polygon *polygon_list_pop(polygon **head);
int polygon_list_count(const polygon *first);
// Takes one polygon out of a list without walking it: the routines of this file keep, for the
// module list last searched and for the all-polygons list, the polygon before each one (built by one
// walk when first needed and kept current by every routine here). -1 when the list does not hold it.
int polygon_remove_from_list(polygon **head, polygon *poly);
int polygon_remove_from_all_polygons_list(polygon **head, polygon *poly);
// The lists' kept predecessors are dropped (and found again by one walk when next needed): for the
// list at `head`, or for every list when `head` is NULL. Anything that relinks a list outside these
// routines reports it, most through the group membership reports (core/groups/group_index.h).
void polygon_list_places_forget(polygon *const *head);
// The polygon is about to be freed: predecessors kept for it are dropped.
void polygon_list_places_freed(const polygon *poly);
// Many polygons out of one list in a single pass (removing them one by one walks the list for
// each): the count removed.
int polygon_remove_all_of_from_list(polygon **head, const std::unordered_set<const polygon *> &gone);
int polygon_remove_all_of_from_all_polygons_list(polygon **head, const std::unordered_set<const polygon *> &gone);
// Groups the list by bitmap name (see polygon_add_to_list_by_bitmap); the list in its new order
// goes into `order` too when given.
int polygon_list_sort_by_bitmap(polygon **head, std::vector<polygon *> *order = nullptr);

// ---- geometry: tests (polygon_geometry.cpp) ----
int is_point_inside_polygon(const double *p, const polygon *poly, double tolerance);
int is_point_inside_polygon_concave(const double *p, const polygon *poly);
int get_plane_poly_relations(const double *plane, const polygon *poly, double tolerance);
int are_all_points_behind_plane(const double *plane, const double *clip_points, int count);
int polygon_are_all_points_on_plane(const polygon *poly, double tolerance);
int polygon_make_coplanner(polygon *poly, double tolerance);
int is_poly_convex(const polygon *poly);
int polygon_are_bitmap_cords_ok(polygon *poly, int index, int fix);
int polygon_auto_correct_coordinates(polygon *poly);
// The same against the plane the polygon holds, for a reader that has just computed it (and only
// reported a failure): 1 with the mode off; else 1 when u, v, u2, v2 and brightness pass.
int polygon_auto_correct_coordinates_on_plane(polygon *poly);
int polygon_is_valid(polygon *poly);
int does_poly_has_redandent_points(const polygon *poly, double tolerance, int *count);
int remove_polys_redandent_points(polygon *poly, double tolerance);
int polygon_get_texture_coords_equations(double *u_equation, double *v_equation, const polygon *poly, int index);
int polygon_are_texture_coords_linear(const polygon *poly);
int polygon_intersect_line_segment(const double *start, const double *end, const polygon *poly, double *out);
int do_polygons_intersect(const polygon *p, const polygon *q, double tolerance, double *out);

// ---- geometry: join and split (polygon_split_join.cpp) ----
int polygons_count_shared_points(const polygon *a, const polygon *b, double tolerance);
polygon *join_polygons(const polygon *a, const polygon *b, double tolerance);
// The join pass (polygon_join_pass.cpp): the number of joins, -1 for a NULL head.
int optimize_polygon_list(polygon **head, struct group *group, double tolerance);
// Points within `tolerance` of the plane go to both pieces. A caller that classified the polygon as
// spanning with a smaller tolerance passes it, else a polygon that barely spans would come out whole
// in both pieces.
constexpr double split_polygon_tolerance = 0.1;
int split_polygon(polygon *source, const double *plane, polygon *front, polygon *back, int family,
                  double tolerance = split_polygon_tolerance);
int match_bitmap_cords(const polygon *reference, polygon *target);

// ---- geometry: axes and transforms (polygon_transform.cpp) ----
// Axes are three unit vectors of three doubles each.
int polygon_get_axis_system(const polygon *poly, double *axis0, double *axis1, double *axis2);
int polygon_get_mutual_axis_systems(const polygon *p, const polygon *q, double *p_axes, double *q_axes);
int polygon_get_direction_axis_systems(const polygon *poly, const double *direction, double *poly_axes,
                                       double *direction_axes);
int polygon_rotate_mat_to_match_referance_polygon(const polygon *p, const polygon *q, double *matrix);
int polygon_flip_visible_side(polygon *poly);
int polygon_transform(polygon *poly, const double *centre, const double *matrix);
// axis 0 x, 1 y, 2 z.
int polygon_rotate_about_axis(polygon *poly, const double *centre, int axis, double radians);
int polygon_set_location(polygon *poly, const double *from, const double *to);
int polygon_move(polygon *poly, const double *offset);

// ---- polygons outside every list (polygon_loose.cpp) ----
// Remembers a polygon handed out in no list and marks it loose; free_loose_polygons frees every such
// polygon that is still live (call it after the world's lists are freed: then it is in none of them);
// with `keep_listed`, one added to a list since stays (a world set aside holds it).
void polygon_keep_loose(polygon *poly);
void free_loose_polygons(bool keep_listed = false);
// Calls visit on every polygon that is loose now (handed out and in no list yet).
void for_each_loose_polygon(void (*visit)(polygon *poly, void *context), void *context);

// ---- planar bitmap coordinates (polygon_wrap.cpp) ----
// Maps a bitmap over the rectangle min..max (x, y) of the x-y plane: u = repeat_y (y - min y) / dy,
// v = repeat_x (x - min x) / dx. The caller has checked that the repeats are positive and the
// rectangle not empty.
void polygon_wrap_bitmap_coords(polygon *poly, double repeat_x, double repeat_y, const double *min, const double *max);
