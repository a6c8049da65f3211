// The patch chain: inserting and attaching, the blending-pass marks, unlinking and deleting, and
// the square patch.
#include "core/polygons/polygon_patches.h"

#include <cmath>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/log/report.h"
#include "core/polygons/point_moves.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "core/colour/brightness.h"

namespace {

// The first element of the chain the element lies in.
polygon *top_father(polygon *element) {
    // patch_father leads to the element just before, not straight to the father, so the climb goes
    // step by step. An unlinked patch is its own top.
    polygon *top = element;
    while (top->patch_type != 0 && top->rare().patch_father) top = top->rare().patch_father;
    return top;
}

bool is_opaque(const polygon *p) { return p->translucent == 0; }

// The chain element after which a patch of this type goes: the last of the run of type-2
// patches right after the father for a type-2 patch, else the last element of the chain.
polygon *insertion_point(polygon *father, int type) {
    polygon *at = father;
    // With the chain father, easy A, type-4 B, a new easy patch goes after A and a new type-4
    // patch after B.
    if (type == PATCH_TYPE_EASY) {
        while (at->rare().next_patch && at->rare().next_patch->patch_type == PATCH_TYPE_EASY)
            at = at->rare().next_patch;
        return at;
    }
    while (at->rare().next_patch) at = at->rare().next_patch;
    return at;
}


}  // namespace

// Makes an unattached patch with the source's values, then resets what must be its own: layer,
// name, family links, type and marks. The caller links it into a chain or frees it.
polygon *new_patch_record(const polygon *source, int type) {
    polygon *patch = init_poly();
    if (!patch) {
        reportf("polygon_add_patch_easy: init_polygon failed\n");
        return nullptr;
    }
    polygon_copy_values(patch, source);
    patch->layer_id = patch->id;
    polygon_set_name(patch, nullptr);
    patch->set_rare(&polygon_rare::family_head, nullptr);
    patch->set_rare(&polygon_rare::family_next, nullptr);
    patch->patch_type = static_cast<std::uint8_t>(type);
    patch->disabled = 0;
    patch->blend_pass = 0;
    return patch;
}

bool polygon_is_in_world_lists(const polygon *p) {
    for (world_module *m = world_lists.modules; m; m = m->next)
        if (bsp_contains_polygon(m->bsp_root, p)) return true;
    for (const polygon *q = world_lists.layers; q; q = q->next)
        if (q == p) return true;
    return false;
}

// PATCHES_FROM_4 takes type 4 and above; a value other than the two special ones must match the
// type exactly.
bool patch_type_selected(int patch_type, int type) {
    if (type == PATCHES_ALL) return true;
    if (type == PATCHES_FROM_4) return patch_type >= 4;
    return patch_type == type;
}

// Links the patch directly behind the element, whatever its type; polygon_attach_patch picks the
// element that keeps the chain's order. For an element of a dynamic object it also rewrites the
// patch's points, so they must still be in world space.
void polygon_insert_patch_after(polygon *element, polygon *patch) {
    if (!element || !patch) return;
    patch->set_rare(&polygon_rare::next_patch, element->rare().next_patch);
    patch->set_rare(&polygon_rare::patch_father, element);
    element->set_rare(&polygon_rare::next_patch, patch);
    if (patch->rare().next_patch) patch->rare().next_patch->rare_to_write().patch_father = patch;
    // Type 0 marks the top of a chain: left at 0, the patch would stop top_father and be refused
    // by polygon_unlink_patch.
    if (patch->patch_type == 0) patch->patch_type = PATCH_TYPE_EASY;
    if (dynamic_object *owner = element->rare().owner) {
        // Points are given in world space: the patch joins its father in the object's space.
        double inverse[16];
        if (invert_mat(inverse, owner->transformation) == 0) {
            note_point_positions_changed();
            for (point *q = patch->points; q; q = q->next) {
                double at[3] = {q->x, q->y, q->z};
                mul_vec_mat2(at, inverse);
                q->x = at[0];
                q->y = at[1];
                q->z = at[2];
            }
        }
        patch->set_rare(&polygon_rare::owner, owner);
        patch->module = element->module;
        // The element's plane replaces the one the patch came with, and the box is worked out
        // again because the points have just moved into the object's space.
        copy_plane(patch->plane, element->plane);
        polygon_calculate_bounding_box(patch, 1);
    }
    polygon_update_patches_blending(patch);
}

void polygon_attach_patch(polygon *father, polygon *patch) {
    if (!father || !patch) return;
    // An untyped patch counts as easy already here, otherwise it would be placed at the chain's
    // end instead of among the easy ones.
    const int type = patch->patch_type == 0 ? PATCH_TYPE_EASY : patch->patch_type;
    polygon_insert_patch_after(insertion_point(father, type), patch);
}

// Works out the marks of the whole chain from whichever element is given. For opaque, translucent,
// translucent, opaque, translucent, the fourth and fifth elements get blend_pass 1. The top is
// never marked here, as it belongs to one of the two runs skipped first.
void polygon_update_patches_blending(polygon *element) {
    if (!element) return;
    polygon *top = top_father(element);
    if (!top->rare().next_patch) return;
    bool see_through_before_opaque = false;
    for (polygon *p = top; p->rare().next_patch; p = p->rare().next_patch)
        if (!is_opaque(p) && is_opaque(p->rare().next_patch)) see_through_before_opaque = true;
    if (!see_through_before_opaque) {
        for (polygon *p = top; p; p = p->rare().next_patch)
            if (is_opaque(p)) p->blend_pass = 0;
        return;
    }
    // Everything from the first opaque element that follows the first translucent run is drawn
    // in the blending pass, over the translucent elements below it.
    polygon *p = top;
    while (p && is_opaque(p)) p = p->rare().next_patch;
    while (p && !is_opaque(p)) p = p->rare().next_patch;
    for (; p; p = p->rare().next_patch) p->blend_pass = 1;
}

// Joins the neighbours to each other and leaves the patch alone with its type, so it can be
// attached again. A type-0 polygon is left as it is, since it heads its chain. The record is not
// freed here.
void polygon_unlink_patch(polygon *patch) {
    if (!patch || patch->patch_type == 0) return;
    polygon *previous = patch->rare().patch_father;
    polygon *next = patch->rare().next_patch;
    if (!previous) {
        reportf("free_polygon: internal error. a patch polygon without a father\n");
    } else {
        previous->set_rare(&polygon_rare::next_patch, next);
    }
    if (next) {
        if (next->rare().patch_father != patch) reportf("free_polygon: internal error. patch link list is bad\n");
        next->set_rare(&polygon_rare::patch_father, previous);
    }
    patch->set_rare(&polygon_rare::next_patch, nullptr);
    patch->set_rare(&polygon_rare::patch_father, nullptr);
    // The marks are refreshed through the previous element, as the patch itself no longer reaches
    // the chain.
    if (previous) polygon_update_patches_blending(previous);
}

void polygon_set_translucent_code(polygon *poly, int code) {
    if (!poly) return;
    poly->translucent = static_cast<std::uint8_t>(code);
    // One changed code can move the start of the blending pass, so the other elements' marks are
    // worked out again too.
    polygon_update_patches_blending(poly);
}

// Frees the patches of the chosen type and returns how many; given a patch instead of a type-0
// polygon, it does nothing and returns 0.
int Polygon_delete_patches(polygon *father, int type) {
    if (!father || father->patch_type != 0) return 0;
    int freed = 0;
    polygon *p = father->rare().next_patch;
    while (p) {
        // Read before the patch is unlinked and freed, as both lose the link.
        polygon *next = p->rare().next_patch;
        if (!patch_type_selected(p->patch_type, type)) {
            p = next;
            continue;
        }
        if (!p->rare().patch_father) {
            reportf("Polygon_delete_patches: very weired. a patch without a father\n");
            p = next;
            continue;
        }
        // Unlinking comes first, so that no neighbour keeps pointing at a freed record.
        polygon_unlink_patch(p);
        polygon_free_record(p);
        ++freed;
        p = next;
    }
    return freed;
}

// Lays a square with sides of twice the size on the father's plane and attaches it. A given centre
// and direction are in world space; without them the father's centre and the x axis serve. Returns
// the patch, or NULL with nothing attached.
polygon *polygon_add_patch_easy(polygon *father, const double *centre, double size, const double *direction,
                                patch_fill fill, const void *context) {
    if (!father) return nullptr;
    // A polygon of a dynamic object is worked on in world space; attaching brings the patch back
    // into the object's space.
    const dynamic_object *owner = father->rare().owner;
    double n[4];
    if (polygon_get_plane_in_world_space(father, owner, n) != 0) copy_plane(n, father->plane);
    double q[3];
    if (centre) {
        copy_vec(q, centre);
    } else {
        // The father's centre is worked out with its box, so an outdated box is renewed before the
        // centre is read.
        if (!father->box_valid) polygon_calculate_bounding_box(father, 1);
        copy_vec(q, father->centre);
        if (owner) mul_vec_mat2(q, owner->transformation);
    }
    // The lift along the normal is for a patch on a type-0 polygon; one put on another patch gets
    // no further lift.
    if (father->patch_type == 0) {
        double lift[3];
        mul_vec_scalar(lift, n, render_settings.patches_offset);
        add_vec(q, lift);
    }
    double d[3] = {1, 0, 0};
    if (direction) copy_vec(d, direction);
    if (normalize_vector(d) != 0) set_vec(d, 1, 0, 0);
    double a[3], b[3];
    cross_product(a, d, n);
    // The cases drop a small component of the normal, so the vector cannot come out near zero: a
    // normal of 0 0 1 gives 0 1 0.
    if (normalize_vector(a) != 0) {
        // The direction runs along the normal: any vector across the normal will do.
        if (std::fabs(n[2]) < std::fabs(n[0]) && std::fabs(n[2]) < std::fabs(n[1])) set_vec(a, n[1], -n[0], 0);
        else if (std::fabs(n[1]) < std::fabs(n[0])) set_vec(a, n[2], 0, -n[0]);
        else set_vec(a, 0, n[2], -n[1]);
        if (normalize_vector(a) != 0) {
            reportf("polygon_add_patch_easy: failed, internal error\n");
            return nullptr;
        }
    }
    // b is the part of the direction that lies in the plane, and a runs across it. With normal 0 0
    // 1 and direction 1 0 0, a is 0 -1 0 and b is 1 0 0.
    cross_product(b, n, a);
    mul_vec_scalar(a, a, size);
    mul_vec_scalar(b, b, size);

    polygon *patch = new_patch_record(father, PATCH_TYPE_EASY);
    if (!patch) return nullptr;
    patch->translucent = 0;
    const double level = convert_light_intensity_to_palette_index(100, 8);
    const struct {
        double sb, sa, u, v;
    } corners[] = {{1, 1, 1, 0}, {-1, 1, 1, 1}, {-1, -1, 0, 1}, {1, -1, 0, 0}};
    // u grows along a and v falls along b. With those axes, size 2 and a centre at the origin, the
    // first corner is 2 -2 0 with u 1, v 0.
    for (const auto &c : corners) {
        double values[8];
        for (int i = 0; i < 3; ++i) values[i] = q[i] + c.sb * b[i] + c.sa * a[i];
        values[3] = c.u;
        values[4] = c.v;
        values[5] = level;
        values[6] = c.u;
        values[7] = c.v;
        if (polygon_add_point(patch, values) != 0) {
            free_polygon(patch);
            return nullptr;
        }
    }
    // The fill sees the four corners still in world space. It runs before attaching, so a
    // translucent code it sets counts in the blending marks; the name and plane set below replace
    // any it gave.
    if (fill) fill(patch, context);
    polygon_set_name(patch, "patch");
    copy_plane(patch->plane, n);
    polygon_calculate_bounding_box(patch, patch->rotated ? 0 : 1);
    polygon_attach_patch(father, patch);
    return patch;
}
