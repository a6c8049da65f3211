// Polygons handed to a caller outside every list (made by create, duplicate, join or split): the
// world frees those that were never added to it, so a caller that drops one leaks nothing.
#include <vector>

#include "core/frame/handle_table.h"
#include "core/polygons/polygon.h"

namespace {

// Handles, not pointers: a polygon added to the world and freed there is simply no longer live.
std::vector<vornix_handle> loose_handles;

void forget_dead_handles() {
    std::erase_if(loose_handles, [](vornix_handle h) { return lookup<polygon>(h) == nullptr; });
}

}  // namespace

void polygon_keep_loose(polygon *poly) {
    if (!poly) return;
    poly->loose = 1;
    // Dead handles are dropped now and then, so a long session of made-and-added polygons does not
    // grow the list without end.
    if (loose_handles.size() >= 1024 && loose_handles.size() == loose_handles.capacity()) forget_dead_handles();
    loose_handles.push_back(poly->handle);
}

void free_loose_polygons(bool keep_listed) {
    // Called after every list of the world was freed: a polygon still live here is in none of them,
    // except, while another world is set aside (a world being added is loaded beside the current
    // one), a polygon added to a list since it was made: that list is the set-aside world's, and
    // the polygon stays (its handle too, for that world's own close).
    std::vector<vornix_handle> kept;
    for (vornix_handle h : loose_handles) {
        polygon *poly = lookup<polygon>(h);
        if (!poly) continue;
        if (keep_listed && !poly->loose) kept.push_back(h);
        else free_polygon(poly);
    }
    loose_handles = std::move(kept);
    loose_handles.shrink_to_fit();
}

void for_each_loose_polygon(void (*visit)(polygon *poly, void *context), void *context) {
    // A polygon added to a list since is no longer loose: its list reaches it.
    for (vornix_handle h : loose_handles)
        if (polygon *poly = lookup<polygon>(h); poly && poly->loose) visit(poly, context);
}
