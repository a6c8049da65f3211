// The shadow exports: which polygons receive and which cast follows from the kinds of the two
// entities; every pair goes to the shadow-patch builders.
#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/bsp/walk.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/groups/group_patches.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_patches.h"
#include "core/profiler/profiler.h"
#include "vornix_impl_shadow.h"

namespace {

// Resolves a receiver and a caster handle to a group, polygon or object, and sends the pair to the
// patch builder that fits the two kinds. Both creating exports share create_shadow; the dynamic
// one wraps it in fast allocation mode and returns the measured time. Patches made in that mode
// are later dropped together by the deleting export. A missing light, or a handle that resolves to
// nothing usable, means no patches are made.
enum class shadow_kind { none, group, polygon, object };

// The kind tells which pointer is set. A group kind with a null g stands for the whole world, so g
// must not be dereferenced on the strength of the kind alone.
struct shadow_entity {
    shadow_kind kind = shadow_kind::none;
    group *g = nullptr;
    polygon *p = nullptr;
    dynamic_object *o = nullptr;
};

// NULL is the whole world; an object counts only with a module of its own to draw.
shadow_entity entity_of(vornix_handle h) {
    shadow_entity e;
    if (!h) {
        e.kind = shadow_kind::group;
        return e;
    }
    switch (handle_table::kind_of(h)) {
    case VORNIX_KIND_GROUP:
        // A failed lookup leaves the kind at none, which makes create_shadow return without work.
        e.g = lookup<group>(h);
        if (e.g) e.kind = shadow_kind::group;
        break;
    case VORNIX_KIND_POLYGON:
        e.p = lookup<polygon>(h);
        if (e.p) e.kind = shadow_kind::polygon;
        break;
    case VORNIX_KIND_OBJECT:
        e.o = lookup<dynamic_object>(h);
        // This test is what lets tree_of follow module and bsp_root without checks of its own.
        if (e.o && e.o->module && e.o->module->bsp_root) e.kind = shadow_kind::object;
        break;
    default:
        break;
    }
    return e;
}

// Every world polygon whose group lies in g, disabled parts included.
template <typename Visit>
void for_each_in_group(const group *g, Visit visit) {
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        if (group_is_groupA_included_in_groupB(p->group, g)) visit(p);
}

template <typename Visit>
void for_each_piece(polygon *p, Visit visit) {
    if (!p->rare().family_head) {
        visit(p);
        return;
    }
    // The walk starts at the family's head, so it covers the whole family whichever piece was
    // passed in. The next link is read after the visit, so a visitor must not unlink or free the
    // piece.
    for (polygon *piece = p->rare().family_head; piece; piece = piece->rare().family_next) visit(piece);
}

bsp_node *tree_of(const dynamic_object *o) { return o->module->bsp_root; }

void create_shadow(vornix_handle receiver, vornix_handle caster, const double *l, int t) {
    const shadow_entity r = entity_of(receiver), c = entity_of(caster);
    using k = shadow_kind;
    if (r.kind == k::none || c.kind == k::none) return;
    if (r.kind == k::group) {
        if (c.kind == k::group) {
            group_add_shadow_patches(r.g, c.g, l, t);
        } else if (c.kind == k::polygon) {
            // The builder's last argument varies with the pair: 2 when looping over a receiving
            // group, 1 when looping over a casting group, and 3 for two single polygons.
            for (polygon *p = group_get_first_polygon(r.g); p; p = group_get_next_polygon(r.g, p))
                polygon_add_shadow_patch_family(p, c.p, l, t, 2);
        } else {
            for_each_in_group(r.g, [&](polygon *p) { bsp_add_shadow_patches_from_tree(c.o, tree_of(c.o), p, l, t); });
        }
    } else if (r.kind == k::polygon) {
        if (c.kind == k::group) {
            for_each_in_group(c.g, [&](polygon *p) { polygon_add_shadow_patch_family(r.p, p, l, t, 1); });
        } else if (c.kind == k::polygon) {
            polygon_add_shadow_patch_family(r.p, c.p, l, t, 3);
        } else {
            // The tree builders take one polygon at a time, so a split polygon is handed over
            // piece by piece; the polygon-to-polygon builder gets the polygon itself.
            for_each_piece(r.p, [&](polygon *p) { bsp_add_shadow_patches_from_tree(c.o, tree_of(c.o), p, l, t); });
        }
    } else {
        if (c.kind == k::group) {
            for_each_in_group(c.g, [&](polygon *p) { bsp_add_shadow_patches_on_tree(r.o, tree_of(r.o), p, l, t); });
        } else if (c.kind == k::polygon) {
            for_each_piece(c.p, [&](polygon *p) { bsp_add_shadow_patches_on_tree(r.o, tree_of(r.o), p, l, t); });
        } else {
            bsp_add_shadow_patches_between_trees(r.o, tree_of(r.o), tree_of(c.o), l, t);
        }
    }
}

}  // namespace

namespace vornix_impl {

void VORNIX_engine_create_shadow(const char *, vornix_handle receiver, vornix_handle caster, const double light[3],
                                 int patch_type) {
    if (!light) return;
    create_shadow(receiver, caster, light, patch_type);
}

double VORNIX_engine_create_dynamic_shadow(const char *, vornix_handle receiver, vornix_handle caster,
                                           const double light[3], int patch_type) {
    if (!light) return 0.0;
    static const char chunk_name[] = "VORNIX_engine_create_shadow";
    const int chunk = start_measuring(find_chunk_by_name(chunk_name), chunk_name);
    // The mode in force is remembered so that a caller already in fast allocation mode stays in
    // it; only a call that switched it on switches it off.
    const int was_fast = is_fast_alloc_mode();
    begin_fast_alloc();
    create_shadow(receiver, caster, light, patch_type);
    if (!was_fast) end_fast_alloc();
    // Without a valid chunk nothing was measured and the time is 0; a negative reading is also
    // returned as 0.
    const long long elapsed = chunk >= 0 ? end_measuring(chunk) : 0;
    return static_cast<double>(elapsed < 0 ? 0 : elapsed);
}

int VORNIX_engine_delete_dynamic_shadows(const char *) {
    // Every fast patch leaves its chain and gives its handle back before its block is reused.
    drop_fast_patches();
    return recycle_big_blocks() ? 1 : 0;
}

}  // namespace vornix_impl
