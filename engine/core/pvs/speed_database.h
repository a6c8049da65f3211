#pragma once
// The visibility speed database: for viewpoints recorded in the leaves of the main BSP tree, a bit
// string of the polygons drawn from there (bit i, least significant first in byte i / 8, stands for
// the polygon numbered i in the tree's in-order). Every frame the record nearest to the camera in
// the camera's leaf hides the polygons that were never seen from it.

struct bsp_node;
struct polygon;

// One viewpoint. The bit string follows the record in the same allocation.
struct pvs_record {
    float x = 0, y = 0, z = 0;
    unsigned char *bits = nullptr;
    pvs_record *next = nullptr;
};

// A new record at the point with a zeroed string of `string_size` bytes; NULL (reported) without
// memory.
pvs_record *pvs_new_record(const double *point, int string_size);
void pvs_free_record_list(pvs_record *list);
// Frees the records of one node (both sides) and zeroes its counts.
void pvs_free_node_records(bsp_node *node);
// Frees the records of every node of the tree.
void pvs_free_tree_records(bsp_node *root);

// Numbers the nodes (pvs node id) and the polygons (pvs index) of the tree in order, front subtree,
// node, back subtree, from 0. Returns the number of polygons.
int pvs_number_tree(bsp_node *root);
// The nodes of the tree in their in-order (as pvs_number_tree numbers them).
int pvs_count_nodes(const bsp_node *root);

// Pushes the record onto the front list of the node, or onto its back list when the point lies
// strictly behind the node's plane.
void pvs_add_record_to_node(bsp_node *node, pvs_record *record, const double *point);
// The record of the point's leaf side nearest to it (the first of equal ones); NULL without one.
pvs_record *pvs_get_nearest_record(bsp_node *root, const double *point);
// Its bit string, or NULL.
unsigned char *pvs_get_visibility_string(bsp_node *root, const double *point);

// While building: sets the polygon's bit when the string is given and the polygon belongs to the
// main module.
void pvs_mark_polygon_seen(unsigned char *string, const polygon *p);

// Every frame while a database is enabled: applies the record nearest to the point (the camera's
// location), or switches hiding off when the point's leaf side has none.
void pvs_update_for_location(const double *point);

// Frees the polygon table and switches the database off (the records go with their nodes).
void pvs_release_database();

