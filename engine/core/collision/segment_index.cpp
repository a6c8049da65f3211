#include "core/collision/segment_index.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/bsp/bsp_node.h"
#include "core/frame/world_stamp.h"
#include "core/polygons/polygon.h"

namespace {

// The crossing test's slack around a polygon's box, and a margin far above the rounding of a
// crossing point (a few units in the last place of the segment's and the box's coordinates).
constexpr double crossing_slack = 0.01;
constexpr double relative_margin = 1e-9;
// Polygons in a leaf of the tree of boxes; below this depth nodes are cut at the median.
constexpr int leaf_size = 4;
constexpr int deepest_cut = 40;

// What the index takes from one polygon of the list.
struct entry {
    polygon *p;
    std::uint8_t box_valid, rotated;
    double box[6];
};

struct node {
    double box[6];
    int first, count;   // a leaf: order[first .. first + count)
    int left, right;    // an inner node: its children
};

struct index_state {
    const bsp_node *root = nullptr;  // the list the index was built from
    bool built = false;
    std::vector<entry> list;          // the list as indexed, in its order
    std::vector<int> always;          // places in the list of the candidates of every segment
    std::vector<double> padded;       // 6 per place: the box the segment must meet
    std::vector<int> order;           // places of the boxed polygons, leaf by leaf
    std::vector<node> nodes;          // nodes[0] is the top
    bsp_node *serving = nullptr;     // the list a holder serves
    vx_frame::world_stamp current;   // the world when the index was last found current
};

index_state ix;

double largest_magnitude(const double *v, int n) {
    double m = 0;
    for (int i = 0; i < n; ++i) m = std::max(m, std::fabs(v[i]));
    return m;
}

bool usable_box(const double *box) {
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(box[i])) return false;
    return box[0] <= box[3] && box[1] <= box[4] && box[2] <= box[5];
}

bool same_list(const bsp_node *root) {
    if (!ix.built || ix.root != root) return false;
    std::size_t i = 0;
    for (const polygon *p = root->polygons; p; p = p->next, ++i) {
        if (i == ix.list.size()) return false;
        const entry &e = ix.list[i];
        if (e.p != p || e.box_valid != p->box_valid || e.rotated != p->rotated ||
            std::memcmp(e.box, p->box, sizeof e.box) != 0)
            return false;
    }
    return i == ix.list.size();
}

// A segment a + t d, 0 <= t <= 1, with the reciprocals of its steps (0 where a step is 0).
struct segment {
    double a[3], d[3], inverse[3];
    double e;  // the margin every box is grown by for it
};

// The segment meets the box grown by its margin on every side; `entry` is where along it (0 .. 1).
bool meets(const segment &s, const double *box, double *entry) {
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const double lo = box[i] - s.e, hi = box[i + 3] + s.e;
        if (s.d[i] == 0) {
            if (s.a[i] < lo || s.a[i] > hi) return false;
            continue;
        }
        double ta = (lo - s.a[i]) * s.inverse[i], tb = (hi - s.a[i]) * s.inverse[i];
        if (ta > tb) std::swap(ta, tb);
        // A bound that is no number (a vanishing step) leaves the interval as it is.
        if (ta > t0) t0 = ta;
        if (tb < t1) t1 = tb;
        if (t0 > t1) return false;
    }
    *entry = t0;
    return true;
}

bool meets(const segment &s, const double *box) {
    double entry;
    return meets(s, box, &entry);
}

const double *padded_box(int place) { return &ix.padded[6 * static_cast<std::size_t>(place)]; }

double half_area(const double *box) {
    const double x = box[3] - box[0], y = box[4] - box[1], z = box[5] - box[2];
    return x * y + y * z + z * x;
}

void grow(double *box, const double *by) {
    for (int k = 0; k < 3; ++k) {
        box[k] = std::min(box[k], by[k]);
        box[k + 3] = std::max(box[k + 3], by[k + 3]);
    }
}

void empty_box(double *box) {
    for (int k = 0; k < 3; ++k) {
        box[k] = HUGE_VAL;
        box[k + 3] = -HUGE_VAL;
    }
}

// The nodes over order[first, first + count): split where the boxes of the two sides have the least
// area for their polygons (a segment meets a box about in proportion to its area), among a few
// places along each axis of the boxes' centres; deep down, at the median, so that the tree stays
// shallow whatever the places.
int build_node(int first, int count, int depth) {
    node n{};
    n.first = first;
    n.count = count;
    n.left = n.right = -1;
    empty_box(n.box);
    double centres[6];
    empty_box(centres);
    for (int i = first; i < first + count; ++i) {
        const double *b = padded_box(ix.order[static_cast<std::size_t>(i)]);
        grow(n.box, b);
        const double c[6] = {b[0] + b[3], b[1] + b[4], b[2] + b[5], b[0] + b[3], b[1] + b[4], b[2] + b[5]};
        grow(centres, c);
    }
    const int at = static_cast<int>(ix.nodes.size());
    ix.nodes.push_back(n);
    if (count <= leaf_size) return at;

    constexpr int bins = 12;
    int best_axis = -1;
    double best_cost = static_cast<double>(count) * half_area(n.box), best_cut = 0;
    for (int axis = 0; axis < 3 && depth < deepest_cut; ++axis) {
        const double lo = centres[axis], hi = centres[axis + 3];
        if (!(hi > lo)) continue;
        int in[bins] = {};
        double boxes[bins][6];
        for (auto &b : boxes) empty_box(b);
        auto bin_of = [&](int place) {
            const double *b = padded_box(place);
            const int k = static_cast<int>((b[axis] + b[axis + 3] - lo) / (hi - lo) * bins);
            return std::clamp(k, 0, bins - 1);
        };
        for (int i = first; i < first + count; ++i) {
            const int place = ix.order[static_cast<std::size_t>(i)];
            const int k = bin_of(place);
            ++in[k];
            grow(boxes[k], padded_box(place));
        }
        // The areas from the right, then each cut from the left.
        double right_area[bins];
        int right_count[bins];
        double box[6];
        empty_box(box);
        int below = 0;
        for (int k = bins - 1; k > 0; --k) {
            grow(box, boxes[k]);
            below += in[k];
            right_area[k] = below ? half_area(box) : 0;
            right_count[k] = below;
        }
        empty_box(box);
        int left = 0;
        for (int k = 0; k < bins - 1; ++k) {
            grow(box, boxes[k]);
            left += in[k];
            const int right = right_count[k + 1];
            if (left == 0 || right == 0) continue;
            const double cost = left * half_area(box) + right * right_area[k + 1];
            if (cost < best_cost) {
                best_cost = cost;
                best_axis = axis;
                best_cut = lo + (hi - lo) * (k + 1) / bins;
            }
        }
    }
    int half;
    if (best_axis >= 0) {
        const auto middle = std::partition(ix.order.begin() + first, ix.order.begin() + first + count, [&](int place) {
            const double *b = padded_box(place);
            return b[best_axis] + b[best_axis + 3] < best_cut;
        });
        half = static_cast<int>(middle - (ix.order.begin() + first));
    } else {
        half = 0;
    }
    if (half == 0 || half == count) {
        // No cut that pays: the median of the centres along the longest side.
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (centres[k + 3] - centres[k] > centres[axis + 3] - centres[axis]) axis = k;
        half = count / 2;
        std::nth_element(ix.order.begin() + first, ix.order.begin() + first + half, ix.order.begin() + first + count,
                         [&](int a, int b) {
                             return padded_box(a)[axis] + padded_box(a)[axis + 3] < padded_box(b)[axis] + padded_box(b)[axis + 3];
                         });
    }
    const int left = build_node(first, half, depth + 1);
    const int right = build_node(first + half, count - half, depth + 1);
    ix.nodes[static_cast<std::size_t>(at)].left = left;
    ix.nodes[static_cast<std::size_t>(at)].right = right;
    ix.nodes[static_cast<std::size_t>(at)].count = 0;
    return at;
}

void build(const bsp_node *root) {
    ix.root = root;
    ix.built = true;
    ix.list.clear();
    ix.always.clear();
    ix.padded.clear();
    ix.order.clear();
    ix.nodes.clear();
    for (polygon *p = root->polygons; p; p = p->next) {
        entry e{p, p->box_valid, p->rotated, {}};
        std::memcpy(e.box, p->box, sizeof e.box);
        const int place = static_cast<int>(ix.list.size());
        ix.list.push_back(e);
        const bool boxed = e.box_valid && !e.rotated && usable_box(e.box);
        const double pad = crossing_slack + relative_margin * (1 + largest_magnitude(e.box, 6));
        for (int k = 0; k < 6; ++k) ix.padded.push_back(boxed ? e.box[k] + (k < 3 ? -pad : pad) : 0);
        if (boxed) ix.order.push_back(place);
        else ix.always.push_back(place);
    }
    if (!ix.order.empty()) build_node(0, static_cast<int>(ix.order.size()), 0);
}

}  // namespace

segment_index_use::segment_index_use(bsp_node *root) : previous_(ix.serving) { ix.serving = root; }

segment_index_use::~segment_index_use() { ix.serving = previous_; }

bool segment_index_prepare(const bsp_node *root) {
    if (!root || root != ix.serving) return false;
    if (ix.root != root || !ix.current.still_current()) {
        if (!same_list(root)) build(root);
        ix.current = vx_frame::world_stamp::now();
    }
    return true;
}

bool segment_index_visit(const bsp_node *root, const double *start, const double *end, std::vector<int> &stack,
                         bool (*visit)(void *context, int place, polygon *p), void *context) {
    if (!root || root != ix.serving || ix.root != root || !ix.built || !ix.current.still_current()) return false;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(start[i]) || !std::isfinite(end[i])) return false;
    segment seg{};
    for (int i = 0; i < 3; ++i) {
        seg.a[i] = start[i];
        seg.d[i] = end[i] - start[i];
        seg.inverse[i] = seg.d[i] != 0 ? 1 / seg.d[i] : 0;
    }
    seg.e = relative_margin * (1 + std::max(largest_magnitude(start, 3), largest_magnitude(end, 3)));
    for (int place : ix.always)
        if (visit(context, place, ix.list[static_cast<std::size_t>(place)].p)) return true;
    if (ix.nodes.empty() || !meets(seg, ix.nodes[0].box)) return true;
    // Near to far from the start, roughly: of two children the segment meets, the one it enters
    // first is visited first, so that a question the first crossing decides is decided soon.
    stack.assign(1, 0);
    while (!stack.empty()) {
        const node &n = ix.nodes[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        if (n.count == 0) {
            double left_entry, right_entry;
            const bool left = meets(seg, ix.nodes[static_cast<std::size_t>(n.left)].box, &left_entry);
            const bool right = meets(seg, ix.nodes[static_cast<std::size_t>(n.right)].box, &right_entry);
            if (left && right && left_entry > right_entry) {
                stack.push_back(n.left);
                stack.push_back(n.right);
            } else {
                if (right) stack.push_back(n.right);
                if (left) stack.push_back(n.left);
            }
            continue;
        }
        for (int i = n.first; i < n.first + n.count; ++i) {
            const int place = ix.order[static_cast<std::size_t>(i)];
            if (meets(seg, padded_box(place)) && visit(context, place, ix.list[static_cast<std::size_t>(place)].p))
                return true;
        }
    }
    return true;
}
