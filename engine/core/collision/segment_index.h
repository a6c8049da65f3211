#pragma once
// The polygons of an editor-mode tree's list that a segment may cross, without testing them all:
// a tree of boxes over the polygons' own bounding boxes. A polygon with a valid box is crossed only
// where the segment meets the box (the crossing test refuses a point of its plane outside the box
// and its slack), so a segment that comes nowhere near the box cannot cross it; a polygon without
// a valid box, and one that turns to face the camera, is a candidate for every segment. The
// candidates come in the list's order, so that a scan of them meets the crossings in the order a
// scan of the whole list meets them.
//
// The index serves while a holder (segment_index_use) lives, for the one list it was asked for.
// It is built when first prepared and kept for the next holder. While the world has not changed
// since the index was last found current (core/frame/world_stamp.h), it is taken as it is; else
// preparing compares it with the list (one pass: the same polygons in the same order with the same
// boxes and kinds) and builds it again on any difference. So a change in the middle of a holder's
// work (a host's call from a progress report) is in the segments asked after the next preparing;
// a segment asked before it scans the whole list.
#include <vector>

struct bsp_node;
struct polygon;

class segment_index_use {
public:
    explicit segment_index_use(bsp_node *root);
    ~segment_index_use();
    segment_index_use(const segment_index_use &) = delete;
    segment_index_use &operator=(const segment_index_use &) = delete;

private:
    bsp_node *previous_;
};

// Builds the index of root's list, or finds the one it has still current, when a holder serves that
// list: true. The calling thread asks before the segments of a piece of work (and again after
// anything may have changed the world); segment_index_visit then only reads.
bool segment_index_prepare(const bsp_node *root);
// Calls visit(context, place, polygon) for every candidate of the segment among the polygons of
// root's list (place: the polygon's place in the list), in no set order, until visit answers true:
// true. False, with nothing visited, when no holder serves that list, the index was not prepared
// since the world last changed, or the segment's ends are no numbers: the caller tests the whole
// list. It reads the index and writes only `stack` (the nodes to visit, kept by the caller from
// segment to segment), so threads may ask at once while nothing changes the world.
bool segment_index_visit(const bsp_node *root, const double *start, const double *end, std::vector<int> &stack,
                         bool (*visit)(void *context, int place, polygon *p), void *context);
