/*
 * Creates, copies, lists and frees static objects. Each object owns its module name, while the
 * module, group and dynamic object it points to are left alone by free_object. Objects are built
 * in place in memory from j_alloc, so they must be released through free_object and not with
 * delete. Lists link through the object's single next field, so an object can hang in only one at
 * a time.
 */
#include "core/bsp/static_object.h"

#include <new>

#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/memory/alloc.h"
#include "core/records/intrusive_list.h"

namespace {

static_object *new_object(const char *failure_text) {
    void *memory = j_alloc(sizeof(static_object));
    if (!memory) {
        if (report_switch) report_error(1, failure_text);
        return nullptr;
    }
    return new (memory) static_object{};
}

}  // namespace

static_object *init_object() { return new_object("init_object: failed to alloc mem\n"); }

static_object *init_object_using_group(struct group *g) {
    static_object *object = new_object("init_object_using_group: failed to alloc mem\n");
    // Without a group the result is a plain object: no name and an identity matrix.
    if (!object || !g) return object;
    if (g->name) {
        object->module_name = j_strdup(g->name);
        if (!object->module_name) {
            free_object(object);
            if (report_switch) report_error(1, "init_object_using_group: failed to alloc mem\n");
            return nullptr;
        }
    }
    double centre[3];
    group_get_center_of_mass(g, centre);
    set_mat_translation(object->matrix, centre[0], centre[1], centre[2]);
    return object;
}

static_object *duplicate_object(const static_object *object, const double *matrix) {
    if (!object) return nullptr;
    static_object *copy = init_object();
    if (!copy) {
        if (report_switch) report_error(1, "duplicate_object: init_object failed\n");
        return nullptr;
    }
    *copy = *object;
    // The assignment also copied the source's link and name pointer. Both are cleared before the
    // name is duplicated, otherwise the failure path would free a string the source still owns.
    copy->next = nullptr;
    copy->module_name = nullptr;
    if (object->module_name && !(copy->module_name = j_strdup(object->module_name))) {
        free_object(copy);
        if (report_switch) report_error(1, "duplicate_object: init_object failed\n");
        return nullptr;
    }
    // Only the matrix changes; the box stays as copied from the source.
    if (matrix) mul_mat_in_place(copy->matrix, matrix);
    return copy;
}

void free_object(static_object *object) {
    if (!object) return;
    j_free(object->module_name);
    j_free(object);
}

void free_object_list(static_object *list) {
    while (list) {
        static_object *next = list->next;
        free_object(list);
        list = next;
    }
}

void object_add_to_list(static_object **list, static_object *object) {
    intrusive_list<static_object>::push_front(list, object);
}

int extract_object(static_object **list, static_object *object) {
    return intrusive_list<static_object>::remove(list, object) ? 0 : -1;
}

int object_set_module_name(static_object *object, const char *name) {
    if (!object) return -1;
    char *copy = nullptr;
    // Duplicated before the old name is freed, so a failure keeps the old one and `name` may even
    // be the object's current name. A null name clears it.
    if (name && !(copy = j_strdup(name))) {
        if (report_switch) report_error(2, "object_set_module_name: cant alloc mem\n");
        return -1;
    }
    j_free(object->module_name);
    object->module_name = copy;
    return 0;
}
