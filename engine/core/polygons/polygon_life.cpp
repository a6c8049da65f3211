// Making, copying and freeing polygons.
#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "core/frame/handle_table.h"
#include "core/groups/group_index.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/memory/alloc.h"
#include "core/polygons/point_moves.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_patches.h"
#include "core/polygons/polygon_placing.h"
#include "core/records/drop_count.h"
#include "core/lights/light.h"
#include "core/world/world_state.h"
#include "core/records/pooled_record.h"
#include "core/colour/pixel16.h"

namespace {

// Ids restart at 1 for every world.
int polygon_counter = 0;

// A record on a cache line of its own: see polygon.h.
record_pool &polygons_pool() { return pool_of<polygon, 64>(); }

void free_points(polygon *poly) {
    point *p = poly->points;
    while (p) {
        point *next = p->next;
        point_free(p);
        p = next;
    }
    poly->points = nullptr;
    poly->last_point = 0;
    poly->num_points = 0;
}

// What a copied point gives up (its alpha and fog), and its position and normal through `matrix`
// when given.
void place_copied_point(point *added, const double *matrix) {
    added->alpha = 0;
    added->fog = 0;
    if (!matrix) return;
    double position[3] = {added->x, added->y, added->z};
    mul_vec_mat3(position, position, matrix);
    added->x = position[0];
    added->y = position[1];
    added->z = position[2];
    // A point without a normal keeps none: turned, a zero normal stays zero (or not a number),
    // which normalize_vector refuses.
    if (!added->normal[0] && !added->normal[1] && !added->normal[2]) return;
    double normal[3] = {double(added->normal[0]), double(added->normal[1]), double(added->normal[2])};
    rotate_vec_by_mat(normal, matrix);
    if (normalize_vector(normal) == 0) point_set_normal(added, normal);
}

// Re-creates every point of `source` in `copy`, each position through `transform` when given.
int copy_points(polygon *copy, const polygon *source, const double *matrix) {
    point *last = nullptr;
    for (const point *p = source->points; p; p = p->next) {
        if (polygon_add_point_copy(copy, p) != 0) return -1;
        last = last ? last->next : copy->points;
        place_copied_point(last, matrix);
    }
    return 0;
}

// The texts a polygon owns, each listed once: freeing, detaching and copying a polygon all go
// through this list, so a text added here can never end up shared by a copy and freed twice.
// (The second bitmap name, a rarely set field, is owned by the polygon's side-table entry.)
constexpr char *polygon::*owned_texts[] = {&polygon::name, &polygon::bitmap_name};

void free_owned_fields(polygon *poly) {
    for (char *polygon::*text : owned_texts) poly->*text = static_cast<char *>(j_free(poly->*text));
}

// Gives `copy` its own copy of every owned text of `source` (a failed copy leaves NULL).
void copy_owned_fields(polygon *copy, const polygon *source) {
    for (char *polygon::*text : owned_texts) copy->*text = j_strdup(source->*text);
}

// Clears what a copy must never share with its source: lists, patches, family and names.
void detach_copy(polygon *copy) {
    copy->points = nullptr;
    copy->last_point = 0;
    copy->num_points = 0;
    copy->next = nullptr;
    copy->next_in_all = nullptr;
    copy->set_rare(&polygon_rare::next_in_vertex_buffer, nullptr);
    copy->set_rare(&polygon_rare::next_patch, nullptr);
    copy->set_rare(&polygon_rare::patch_father, nullptr);
    for (char *polygon::*text : owned_texts) copy->*text = nullptr;
}

}  // namespace

polygon *init_poly() {
    polygon *poly = new_pooled_record<polygon>(polygons_pool());
    if (!poly) {
        reportf("init_poly: failed to alloc mem\n");
        return nullptr;
    }
    poly->fast_allocated = is_in_fast_blocks(poly) ? 1 : 0;
    poly->id = poly->layer_id = ++polygon_counter;
    poly->collisional = 1;
    set_plane(poly->plane, 1, 0, 0, 0);
    poly->rgb[0] = 128;
    poly->rgb[1] = 150;
    poly->rgb[2] = 128;
    poly->pixel = static_cast<std::int16_t>(convert_rgb_to_pixel16(128, 150, 128));
    poly->light_diminution = 40 * LIGHT_DIMINUTION_UNIT;
    poly->transparent_index = -1;
    poly->draw_type = DRAW_TYPE_COLOUR_FILL;
    poly->uv_linear = 1;
    // The rarely set fields' defaults (animation running, reflection, release save, filtering)
    // are the side table's (polygon_rare.h).
    return poly;
}

void reset_polygon_counters() { polygon_counter = 0; }

void polygon_free_record(polygon *poly) {
    if (!poly) return;
    note_point_positions_changed();  // its points go with it
    // The group membership index must not keep a freed polygon.
    group_membership_polygon_changed(poly);
    polygon_list_places_freed(poly);
    // Nothing of the world may keep pointing at a freed polygon.
    if (world_lists.marked_polygon == poly) world_lists.marked_polygon = nullptr;
    if (world_lists.lights) lights_forget_entity(poly->handle);
    polygon_rare_drop(poly);
    if (poly->fast_allocated) {
        if (poly->patch_type != 0 && render_settings.fast_patch_count > 0) --render_settings.fast_patch_count;
        // The memory goes with the fast allocator's blocks; only the ids are given back here.
        for (point *p = poly->points; p; p = p->next) handle_table::release(p->handle);
        handle_table::release(poly->handle);
        return;
    }
    free_owned_fields(poly);
    free_points(poly);
    drop_pooled_record(polygons_pool(), poly);
}

void free_polygon(polygon *poly) {
    if (!poly) return;
    ++dropped_record_count;
    if (poly->patch_type == 0) {
        polygon *patch = poly->rare().next_patch;
        while (patch) {
            polygon *next = patch->rare().next_patch;
            polygon_free_record(patch);
            patch = next;
        }
        polygon_free_record(poly);
        return;
    }
    polygon_unlink_patch(poly);  // the chain closes over it and is marked anew
    polygon_free_record(poly);
}

namespace {

// A list this long is freed in the order of its records in memory.
constexpr int list_length_freed_in_memory_order = 256;

// Frees a long list (a world's) in the order its records lie in memory, which is the order their
// points, names and table entries were made in: a list sorted by bitmap visits its records far
// apart, each one a wait on memory. A list holding a patch (whose father frees it with its chain)
// is left to the walk in list order, as is a short one. False when nothing was freed.
bool free_long_list_in_memory_order(polygon *first) {
    const polygon *p = first;
    for (int n = 0; n < list_length_freed_in_memory_order; ++n, p = p->next)
        if (!p) return false;
    std::vector<polygon *> order;
    try {
        for (polygon *q = first; q; q = q->next) order.push_back(q);
    } catch (const std::bad_alloc &) {
        return false;
    }
    std::sort(order.begin(), order.end(), std::less<>());
    // Patches are looked for in memory order, before anything is freed: the walk in list order
    // reads only each record's link, where a read of the patch type, farther on in the record,
    // was a second wait on memory for every record.
    for (const polygon *q : order)
        if (q->patch_type != 0) return false;
    for (polygon *q : order) free_polygon(q);
    return true;
}

}  // namespace

void polygon_list_free(polygon *first) {
    if (free_long_list_in_memory_order(first)) return;
    while (first) {
        polygon *next = first->next;
        free_polygon(first);
        first = next;
    }
}

int polygon_copy_values(polygon *destination, const polygon *source) {
    if (!destination || !source) return 0;
    // The destination may be a polygon of the world whose group is about to change.
    group_membership_polygon_changed(destination);
    if (destination == source) return 0;  // already the source's values
    const int id = destination->id;
    const vornix_handle handle = destination->handle;
    point *points = destination->points;
    const vornix_handle last_point = destination->last_point;
    const int num_points = destination->num_points;
    polygon old_texts{};
    for (char *polygon::*text : owned_texts) old_texts.*text = destination->*text;
    // Where the record's memory came from, and whether it is in a list, are the destination's own.
    const std::uint8_t fast = destination->fast_allocated;
    const std::uint8_t loose = destination->loose;
    const std::uint32_t walk_position = destination->walk_position;
    // The destination's rare fields are the source's from now on (their own copy of the text).
    polygon_rare_drop(destination);
    std::memcpy(static_cast<void *>(destination), source, sizeof(polygon));
    polygon_rare_copy(destination, source);
    destination->fast_allocated = fast;
    destination->loose = loose;
    destination->walk_position = walk_position;
    destination->id = id;
    destination->handle = handle;
    destination->points = points;
    destination->last_point = last_point;
    destination->num_points = num_points;
    destination->next = nullptr;
    destination->next_in_all = nullptr;
    destination->set_rare(&polygon_rare::next_patch, nullptr);
    destination->set_rare(&polygon_rare::patch_father, nullptr);
    copy_owned_fields(destination, source);
    free_owned_fields(&old_texts);
    return 0;
}

static polygon *duplicate_with(const polygon *source, const double *matrix, const char *caller) {
    polygon *copy = init_poly();
    if (!copy) {
        reportf("%s: init_polygon failed\n", caller);
        return nullptr;
    }
    const int id = copy->id;
    const vornix_handle handle = copy->handle;
    const std::uint8_t fast = copy->fast_allocated;
    std::memcpy(static_cast<void *>(copy), source, sizeof(polygon));
    polygon_rare_copy(copy, source);
    copy->id = id;
    copy->handle = handle;
    copy->fast_allocated = fast;
    copy->loose = 0;  // a new polygon; the caller that hands it out loose marks it
    detach_copy(copy);
    // A copy belongs to no family: its links would outlive the pieces they name.
    copy->set_rare(&polygon_rare::family_head, nullptr);
    copy->set_rare(&polygon_rare::family_next, nullptr);
    copy_owned_fields(copy, source);
    if (copy_points(copy, source, matrix) != 0) {
        free_polygon(copy);
        return nullptr;
    }
    return copy;
}

polygon *duplicate_polygon(const polygon *source) {
    if (!source) return nullptr;
    return duplicate_with(source, nullptr, "duplicate_polygon");
}

polygon *duplicate_polygon_mat(const polygon *source, const double *matrix) {
    if (!source || !matrix) return nullptr;
    polygon *copy = duplicate_with(source, matrix, "duplicate_polygon_mat");
    if (!copy) return nullptr;
    calculate_poly_plane(copy);
    polygon_calculate_bounding_box(copy, 1);
    return copy;
}

bool polygon_can_be_placed_as_copy(const polygon *poly) {
    if (!poly || poly->patch_type != 0 || poly->fast_allocated) return false;
    const polygon_rare &rare = poly->rare();
    return !rare.next_patch && !rare.patch_father && !rare.family_head && !rare.family_next;
}

void polygon_place_as_copy_mat(polygon *poly, const double *matrix) {
    if (!poly || !matrix) return;
    poly->id = poly->layer_id = ++polygon_counter;
    poly->next = nullptr;
    poly->next_in_all = nullptr;
    poly->set_rare(&polygon_rare::next_in_vertex_buffer, nullptr);
    for (point *p = poly->points; p; p = p->next) place_copied_point(p, matrix);
    calculate_poly_plane(poly);
    polygon_calculate_bounding_box(poly, 1);
}
