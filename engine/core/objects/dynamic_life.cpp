// Making, listing, finding, deleting dynamic objects, and their events.
#include <initializer_list>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/lights/light.h"
#include "core/log/report.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/records/intrusive_list.h"
#include "core/records/new_record.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "vxplatform/clock.h"

namespace {

using world_list = intrusive_list<dynamic_object>;
using node_list = intrusive_list<dynamic_object, &dynamic_object::node_next>;

// Takes the address of each owned text, so that one loop can free and clear them all. A new owned
// char * field in dynamic_object has to be added to this list, or it leaks.
void free_texts(dynamic_object *o) {
    for (char **field : {&o->module_name, &o->father_name, &o->type_name, &o->name, &o->track_name,
                         &o->chased_name, &o->chase_type_name}) {
        j_free(*field);
        *field = nullptr;
    }
}

// Visits both subtrees before the node's own polygons. A null owner is allowed and leaves the
// polygons without one, which dynamic_delete uses when no other object has the module.
void set_owner_in_tree(bsp_node *node, dynamic_object *owner) {
    if (!node) return;
    set_owner_in_tree(node->front, owner);
    set_owner_in_tree(node->back, owner);
    for (polygon *p = node->polygons; p; p = p->next) p->set_rare(&polygon_rare::owner, owner);
}

bool tree_holds_polygon(const bsp_node *node, const polygon *p) { return p && bsp_contains_polygon(node, p); }

// Clears references to `gone` held by the world's other records.
void forget_references_to(dynamic_object *gone) {
    // Reaches only records that are in the world's lists. dynamic_delete has already unlinked
    // `gone`, so its own fields are not touched here.
    for (camera *c = world_lists.cameras; c; c = c->next)
        if (c->chased_object == gone) c->chased_object = nullptr;
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) {
        if (o->chased_object == gone) o->chased_object = nullptr;
        // Sons of the deleted object become roots; they are not handed on to its father.
        if (o->father == gone) o->father = nullptr;
    }
    // Lights aimed at the object light the whole world instead (its polygons tell the lights as
    // they are freed).
    if (world_lists.lights) lights_forget_entity(gone->handle);
}

}  // namespace

dynamic_object *init_dynamic_object() {
    dynamic_object *o = new_record<dynamic_object>();
    if (!o) reportf("init_dynamic_object: failed to alloc mem\n");
    return o;
}

void (*dynamic_free_own_3D_sequences)(dynamic_object *o) = nullptr;

// Recursive through free_all, which is given this same function for the sub-objects. The module
// pointer is left alone, so a caller that wants the module gone must save it first, as
// dynamic_delete does.
void free_dynamic_object(dynamic_object *o) {
    if (!o) return;
    // A copy refers to the sub-objects of its source, which keeps owning them.
    if (!o->is_copy) world_list::free_all(&o->sub_objects, free_dynamic_object);
    o->sub_objects = nullptr;
    // Runs before the texts and the record are released, because the hook is handed the object
    // itself.
    if (dynamic_free_own_3D_sequences) dynamic_free_own_3D_sequences(o);
    free_texts(o);
    drop_record(o);
}

// The world_list functions link through `next` and the node_list ones through `node_next`. One
// object can therefore be in a list of each sort at once, but not in two lists of the same sort.
void free_dynamic_list(dynamic_object **head) { world_list::free_all(head, free_dynamic_object); }
void free_dynamic_node_list(dynamic_object **head) { node_list::free_all(head, free_dynamic_object); }
void dynamic_add_to_list(dynamic_object **head, dynamic_object *o) { world_list::push_front(head, o); }
void dynamic_add_to_node_list(dynamic_object **head, dynamic_object *o) { node_list::push_front(head, o); }
int dynamic_remove_from_list(dynamic_object **head, dynamic_object *o) { return world_list::remove(head, o) ? 0 : -1; }
int dynamic_remove_from_node_list(dynamic_object **head, dynamic_object *o) {
    return node_list::remove(head, o) ? 0 : -1;
}

dynamic_object *dynamic_get_by_index(dynamic_object *head, int n) {
    if (n < 0) return nullptr;
    // Counts n down along the list: with n = 2 the third object is reached when n is 0. A list
    // that is too short falls through to null.
    for (; head; head = head->next, --n)
        if (n == 0) return head;
    return nullptr;
}

dynamic_object *dynamic_find_using_name(dynamic_object *head, const char *name) {
    return world_list::find_by_name(head, name);
}

dynamic_object *dynamic_find_using_module_name(dynamic_object *head, const char *name) {
    if (!name) return nullptr;
    // Objects without a module name are passed over before the comparison.
    return world_list::find_if(head, [name](const dynamic_object *o) {
        return o->module_name && jstricmp(o->module_name, name) == 0;
    });
}

int dynamic_set_text(char **field, const char *text) {
    if (!text) {
        // Clearing always reports success; only the copy below can give -1.
        j_free(*field);
        *field = nullptr;
        return 0;
    }
    return jstrcpy_with_allocating(field, text) ? 0 : -1;
}

void set_bsp_polygons_dynamic_object(dynamic_object *o, bsp_node *root) { set_owner_in_tree(root, o); }

dynamic_object *dynamic_first_player(dynamic_object *head) {
    // CONTROL_PLAYER is also the default of control_type, so a new object counts as a player until
    // its type is changed.
    return world_list::find_if(head, [](const dynamic_object *o) { return o->control_type == CONTROL_PLAYER; });
}

// Everything that can fail is done before the module or the object enters a world list, so a
// failure leaves the world as it was.
dynamic_object *dynamic_create_empty(const char *name) {
    dynamic_object *o = init_dynamic_object();
    if (!o) return nullptr;
    world_module *m = init_module();
    // The root stays null when there is no module, so the single test of `root` below covers both
    // allocations.
    bsp_node *root = m ? init_bsp_node() : nullptr;
    char module_name[module_name_capacity + 1];
    // The module name is worked out in this buffer. The object keeps the name it was asked for,
    // which may differ from the unique one; a null name leaves the object unnamed and starts the
    // module's from an empty text.
    jstrcpy(module_name, sizeof module_name, name ? name : "");
    if (!root || module_find_unique_name(world_lists.modules, module_name) != 0 ||
        dynamic_set_text(&o->name, name) != 0 || dynamic_set_text(&m->name, module_name) != 0 ||
        dynamic_set_text(&o->module_name, module_name) != 0) {
        if (m) {
            // The root belongs to nobody until now; it is hung on the module, possibly as null, so
            // that it goes with it.
            m->bsp_root = root;
            free_module(m);
        }
        free_dynamic_object(o);
        return nullptr;
    }
    m->bsp_root = root;
    m->used_by_dynamic_object = 1;
    module_add_to_list(&world_lists.modules, m);
    o->module = m;
    dynamic_add_to_list(&world_lists.dynamic_objects, o);
    return o;
}

// The order matters: unlink the object, clear what points at it, free the record, and only then
// deal with the module. The polygons of that module may still be needed by other objects.
int dynamic_delete(dynamic_object *o, const char *caller) {
    if (!o) return -1;
    // The removal doubles as the membership test. Being first, it also keeps the later searches
    // for a player, a copy or an heir from finding the object that is going.
    if (dynamic_remove_from_list(&world_lists.dynamic_objects, o) != 0) {
        // A sub-object belongs to its owner's module tree and is freed with its owner.
        reportf("%s: the object is not in the world's list of objects (a sub-object cannot be deleted)\n", caller);
        return -1;
    }
    if (bsp_node *node = o->bsp_node_of[0]) {
        // The node's lists are dropped whole instead of being relinked, so other objects in them
        // leave as well.
        node->dynamic_objects[0] = nullptr;
        node->dynamic_objects[1] = nullptr;
    }
    forget_references_to(o);
    // Copies refer to the sub-objects of the object they were copied from, never owning them.
    if (!o->is_copy && o->sub_objects) {
        // Copies are recognised by holding the very same list pointer. This must come before the
        // object is freed, since that frees the sub-objects they share.
        for (dynamic_object *c = world_lists.dynamic_objects; c; c = c->next)
            if (c->is_copy && c->sub_objects == o->sub_objects) c->sub_objects = nullptr;
    }
    // The object is already off the list, so this finds another player or gives null.
    if (world_lists.player_object == o) world_lists.player_object = dynamic_first_player(world_lists.dynamic_objects);
    world_module *m = o->module;
    if (world_lists.marked_polygon && m && tree_holds_polygon(m->bsp_root, world_lists.marked_polygon))
        world_lists.marked_polygon = nullptr;
    // Saved, like the module pointer above, because the record is gone after the next line.
    const bool shares = o->shares_module;
    free_dynamic_object(o);
    if (!m) return 0;
    // The polygons go to the first remaining user of the module.
    dynamic_object *heir = world_list::find_if(world_lists.dynamic_objects,
                                               [m](const dynamic_object *r) { return r->module == m; });
    // Done even when the module survives, since its polygons may still name the freed object as
    // owner. Without an heir the owner becomes null.
    set_owner_in_tree(m->bsp_root, heir);
    // An object that shares its module leaves it to the remaining users.
    if (shares) return 0;
    if (module_remove_from_list(&world_lists.modules, m) != 0) reportf("dynamic_delete: extract_module failed\n");
    // Any object still using the module loses its pointer before the module is freed. Such an
    // object then has no geometry, and dynamic_get_world_box answers 0 for it.
    for (dynamic_object *r = world_lists.dynamic_objects; r; r = r->next) {
        if (r->module != m) continue;
        reportf("dynamic_delete: warning, there are other object that use the polygons of this deleted object\n");
        r->module = nullptr;
        if (r->bsp_node_of[0]) {
            r->bsp_node_of[0]->dynamic_objects[0] = nullptr;
            r->bsp_node_of[0]->dynamic_objects[1] = nullptr;
        }
    }
    free_module(m);
    // Comes after the module has left the list and been freed, so that the rebuilt list is made
    // from what remains.
    rebuild_all_polygons_list();
    return 0;
}

void dynamic_do_event() {
    const std::uint32_t now = vxp::tick_count();
    for (dynamic_object *o = world_lists.dynamic_objects; o;) {
        dynamic_object *next = o->next;  // the object may go
        // A time of 0 means that no event is set. With event_time 5000, the event fires on the
        // first call whose tick count is 5000 or more, not exactly at 5000.
        if (o->event_time != 0 && now >= o->event_time) {
            if (o->event == EVENT_DELETE) {
                // Deleting may clear other objects' links, never the successor's membership.
                dynamic_delete(o, "dynamic_do_event");
            } else if (o->event == EVENT_DISABLE) {
                o->disabled = 1;
            } else {
                reportf("dynamic_do_event: unknown event\n");
            }
        }
        o = next;
    }
}

void dynamic_forget_track(const track *t) {
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) {
        // A null `t` makes the test true for each object. Only the pointers are cleared; the track
        // names stay. Sub-objects are visited one level deep.
        if (!t || o->track == t) o->track = nullptr;
        for (dynamic_object *s = o->sub_objects; s; s = s->next)
            if (!t || s->track == t) s->track = nullptr;
    }
}

// Null is no wildcard here, unlike in dynamic_forget_track: it would match only fields that are
// already null.
void dynamic_forget_group(const group *g) {
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) {
        if (o->chased_group == g) o->chased_group = nullptr;
        if (o->group == g) o->group = nullptr;
    }
}

void dynamic_forget_camera(const camera *c) {
    for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next)
        if (o->chased_camera == c) o->chased_camera = nullptr;
}
