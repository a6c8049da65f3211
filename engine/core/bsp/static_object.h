#pragma once
// A static object places one module inside another: it names the module, carries the placement
// matrix and the box of the placed module, and hangs in a BSP node's object list. It owns its module
// name but not the module.

struct world_module;
struct group;
struct dynamic_object;

struct static_object {
    char *module_name = nullptr;
    double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double box_min[3] = {0, 0, 0};
    double box_max[3] = {0, 0, 0};
    world_module *module = nullptr;
    static_object *next = nullptr;
    struct group *group = nullptr;  // made while objects are immersed with groups
    struct dynamic_object *dynamic_object = nullptr;  // the dynamic object it stands for
};

static_object *init_object();
// A new object named after the group and placed at its centre of mass.
static_object *init_object_using_group(struct group *g);
// A copy with its own module name and no link, whose matrix is followed by `matrix`.
static_object *duplicate_object(const static_object *object, const double *matrix);
void free_object(static_object *object);
void free_object_list(static_object *list);
void object_add_to_list(static_object **list, static_object *object);
// 0, or -1 when the list is empty or the object is not in it.
int extract_object(static_object **list, static_object *object);
// 0, or -1 (warning) when the copy cannot be allocated; the old name is kept then.
int object_set_module_name(static_object *object, const char *name);
