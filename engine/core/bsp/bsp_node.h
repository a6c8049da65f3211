#pragma once
#include <vector>
// The nodes of a module's BSP tree. A node splits space by its plane: a point with a positive value
// lies in front. It owns the polygons of its list (linked through the polygon's `next`) and the
// static objects of its object list; the dynamic objects of its two per-frame lists belong to the
// world's dynamic-object list.

struct polygon;
struct static_object;
struct dynamic_object;
struct bitmap_texture;
struct pvs_record;

// The plane of a node that splits nothing: every point of a world lies in front of it.
constexpr double no_split_plane_d = 3.4028234663852886e38;

struct bsp_node {
    double plane[4] = {0, 0, 1, no_split_plane_d};  // a, b, c, d
    polygon *polygons = nullptr;
    static_object *objects = nullptr;
    dynamic_object *dynamic_objects[2] = {nullptr, nullptr};  // per insertion index 0 and 1
    bsp_node *parent = nullptr;
    bsp_node *front = nullptr;
    bsp_node *back = nullptr;
    double box_min[3] = {0, 0, 0};
    double box_max[3] = {0, 0, 0};
    double second_box_min[3] = {0, 0, 0};
    double second_box_max[3] = {0, 0, 0};
    double max_fade_distance = 0;
    int box_test = 0;  // 1 with a child, an object or two polygons or more
    unsigned char node_visible = 0;
    unsigned char node_inside = 0;
    int save_index = 0;  // pre-order number of the binary world format
    pvs_record *pvs_front_records = nullptr;
    pvs_record *pvs_back_records = nullptr;
    unsigned char pvs_hidden = 0;
    int pvs_node_id = 0;  // in-order number of the visibility files
    int pvs_front_count = 0;
    int pvs_back_count = 0;
    int dynamic_count = 0;
};

// ---- records ----

// A new node that splits nothing; NULL (reported) when it cannot be allocated.
bsp_node *init_bsp_node();
// Frees the node's polygons and its static objects, then the node.
void free_bsp_node(bsp_node *node);
// Frees a whole tree, children first.
void bsp_free_tree(bsp_node *root);
// Pushes the object onto the node's object list.
void bsp_node_add_object(bsp_node *node, static_object *object);
// Puts the polygon right after the first polygon of the node that shows the same bitmap, or at the
// head when none does, so that the renderers change textures as seldom as possible.
void bsp_node_add_polygon(bsp_node *node, polygon *p);

// ---- walks (every walk accepts a NULL root) ----

int bsp_count_nodes(const bsp_node *root);
int bsp_count_polygons(const bsp_node *root);
// The same counts including, recursively, the trees of the modules of the static objects.
int bsp_count_nodes_with_objects(const bsp_node *root);
int bsp_count_polygons_with_objects(const bsp_node *root);
// Numbers the nodes (node, back, front) from `first`; returns the next free number.
int bsp_set_nodes_index(bsp_node *root, int first);
// Detaches every node list (back, front, node) and prepends it whole to *list.
void bsp_collect_polygons(bsp_node *root, polygon **list);
// Writes every polygon (front, back, node) into array from array[*count] on, counting in *count.
// The caller sizes the array by bsp_count_polygons.
void bsp_get_all_polygons(const bsp_node *root, polygon **array, int *count);
// The first polygon named `name` (without case), node list first; with a NULL name the first met.
polygon *bsp_find_polygon_by_name(const bsp_node *root, const char *name);
int bsp_contains_polygon(const bsp_node *root, const polygon *p);
void bsp_set_bitmap_fill(bsp_node *root, bitmap_texture *bitmap);
void bsp_update_polygons_fade_distance(bsp_node *root);
// Replaces every polygon of more than n points by a fan of triangles.
void bsp_limit_num_of_points(bsp_node *root, int n);
// The node count; *max_depth and *min_depth the longest and the shortest way down (0 when empty).
int bsp_get_depths(const bsp_node *root, int *max_depth, int *min_depth);
// The node whose region holds the point.
bsp_node *bsp_find_leaf_for_point(bsp_node *root, const double *point);

// The polygon after p in its node's list.
polygon *bsp_next_in_node(const polygon *p);
// Calls visit(polygon *) for every polygon of the tree: back subtree, front subtree, then the node's
// list. The visitor must not unlink the polygon it is given.
template <typename Visit>
void bsp_visit_polygons(bsp_node *root, Visit &&visit) {
    if (!root) return;
    bsp_visit_polygons(root->back, visit);
    bsp_visit_polygons(root->front, visit);
    for (polygon *p = root->polygons; p;) {
        polygon *next = bsp_next_in_node(p);
        visit(p);
        p = next;
    }
}
// Stores in every node the largest fade distance below it; returns the root's.
double set_bsp_nodes_visibility(bsp_node *root);
// Stores in every node (and static object) the box of everything below it.
void bsp_calculate_bounding_boxes(bsp_node *root);
// The same boxes, taken from the polygons' own boxes where those are known to hold (a polygon that
// turns to face the camera has a wider box, and one whose box was never computed has none): for a
// tree whose polygons were all made or moved since their boxes were last computed, as a load's.
void bsp_calculate_bounding_boxes_from_polygon_boxes(bsp_node *root);
// For a root without children or objects whose list `order` holds in order (a loaded editor-mode
// world's): the fade distances of its polygons, its box as
// bsp_calculate_bounding_boxes_from_polygon_boxes gives it and its largest fade distance as
// set_bsp_nodes_visibility does, in one walk over the array.
void bsp_prepare_flat_root(bsp_node *root, const std::vector<polygon *> &order);
// A deep copy of the tree's nodes and polygons (not its objects nor visibility records); the copied
// polygons join the all-polygons list. NULL for a NULL root or when no node can be allocated.
bsp_node *bsp_duplicate(const bsp_node *root);

// ---- shadow walks ----

void bsp_add_shadow_patches_on_tree(dynamic_object *owner, bsp_node *root, polygon *p, const double *point, int n);
void bsp_add_shadow_patches_from_tree(dynamic_object *owner, bsp_node *root, polygon *p, const double *point, int n);
void bsp_add_shadow_patches_between_trees(dynamic_object *owner, bsp_node *root, bsp_node *other_root,
                                          const double *point, int n);
