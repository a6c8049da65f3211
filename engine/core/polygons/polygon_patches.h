#pragma once
// Patches: polygons laid on a father polygon, slightly lifted off it and drawn after it. A father
// and its patches form one chain through `next_patch` (forward) and `patch_father` (the element
// before); patches of type 2 come before every other type. Shadow patches project a caster's
// outline and texture onto a receiver as seen from a light point.
#include "vornix_types.h"

struct polygon;
struct dynamic_object;

// The type of a square patch and of a patch attached with type 0.
constexpr int PATCH_TYPE_EASY = 2;
// Type selectors of the delete and group operations: every patch, and every patch of type 4 or more.
constexpr int PATCHES_ALL = 1;
constexpr int PATCHES_FROM_4 = 4;

// True when a patch of `patch_type` is selected by the selector `type` (1 all, 4 types >= 4, else
// exactly that type).
bool patch_type_selected(int patch_type, int type);

// Links the patch right after the chain element; a patch of type 0 becomes type 2. A patch put on
// a polygon of a dynamic object is carried into the object's space (its points are given in world
// space) and takes the element's plane.
void polygon_insert_patch_after(polygon *element, polygon *patch);
// Inserts the patch at its place in the father's chain; nothing when either is NULL.
void polygon_attach_patch(polygon *father, polygon *patch);
// Re-marks `blend_pass` along the chain of the element.
void polygon_update_patches_blending(polygon *element);
// Takes a patch out of its chain (its neighbours are joined, the marks recomputed); the record is
// left to the caller. Reports a broken chain.
void polygon_unlink_patch(polygon *patch);
// Stores the internal translucency code and re-marks the chain.
void polygon_set_translucent_code(polygon *poly, int code);
// Frees the patches of that type from the father's chain; a patch given as father changes
// nothing. The number freed.
int Polygon_delete_patches(polygon *father, int type);

// A new patch record with the values of `source`: its own id (also as layer id), no name, no
// points, no chain or family links, enabled, of the type given. NULL (reported) without memory.
polygon *new_patch_record(const polygon *source, int type);
// True when the polygon lies in a module's tree or the layers list (a patch never does).
bool polygon_is_in_world_lists(const polygon *p);

// Fills a new square patch: the bitmap or colour fills live above the world model.
using patch_fill = void (*)(polygon *patch, const void *context);
// A square patch of side 2 size on the father around the centre (NULL: the father's centre), its
// sides along the direction (NULL: x) and across it, lifted by the patches offset unless the father
// is itself a patch; filled by `fill`, named "patch" and attached. For a polygon of a dynamic
// object the centre is in world space. NULL on failure (reported).
polygon *polygon_add_patch_easy(polygon *father, const double *centre, double size, const double *direction,
                                patch_fill fill, const void *context);

// ---- shadow patches (polygon_shadows.cpp) ----

// The shadow of the caster on the receiver as seen from the light point, in world space, not
// attached; NULL when there is none.
polygon *polygon_add_shadow_patch_not_dynamic(const polygon *receiver, const polygon *caster, const double *light,
                                              int type);
// The same for polygons of dynamic objects too (computed in world space), attached to the receiver.
polygon *polygon_create_shadow_patch(polygon *receiver, polygon *caster, const double *light, int type);
// Over families: mode 3 every piece with every piece, 1 the receiver's pieces from the caster, 2
// the receiver from the caster's pieces. The last patch made.
polygon *polygon_add_shadow_patch_family(polygon *receiver, polygon *caster, const double *light, int type, int mode);

// ---- dynamic shadows ----

// Shadow patches made while the fast allocator is on are remembered here, so that they can all be
// dropped at once wherever they hang.
void remember_fast_patch(const polygon *patch);
// Unlinks and releases every fast patch still alive; the number dropped.
int drop_fast_patches();

