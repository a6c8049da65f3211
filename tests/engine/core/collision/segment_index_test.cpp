// The polygons near a segment: the scan of an editor-mode list through its index of boxes finds
// what the scan of the whole list finds, hit for hit and point for point, on a world of many kinds
// of polygons, and takes a world changed since it was built as it is now.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <array>
#include <random>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/collision/collision.h"
#include "core/collision/segment_index.h"
#include "core/frame/export_guard.h"
#include "support/scene_fixture.h"

namespace {

class SegmentIndex : public vxtest::scene_test {
protected:
    struct answer {
        int result;
        polygon *hit;
        double point[3];
        bool operator==(const answer &o) const {
            return result == o.result && hit == o.hit && std::memcmp(point, o.point, sizeof point) == 0;
        }
    };
    static answer scan(bsp_node *root, const double *a, const double *b) {
        answer out{0, nullptr, {0, 0, 0}};
        out.result = is_movement_possible_editor_mode(root, a, b, &out.hit, out.point);
        return out;
    }
};

// Floor tiles, walls, tilted and vertical quads, long thin slivers, polygons that turn to face the
// viewer and polygons without a valid box, and segments of every kind: shadow rays that end on a
// polygon, segments along an axis, through corners and edges, of no length, and far outside.
TEST_F(SegmentIndex, TheNearPolygonsGiveTheWholeListsAnswer) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-50, 50), size(0.5, 12);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const double x = 10.0 * i - 50, y = 10.0 * j - 50;
            add({{x, y, 0}, {x, y + 10, 0}, {x + 10, y + 10, 0}, {x + 10, y, 0}});
        }
    std::vector<polygon *> others;
    for (int k = 0; k < 150; ++k) {
        const double x = place(random), y = place(random), z = place(random) / 2, s = size(random);
        const double tilt = place(random) / 50;
        polygon *p;
        switch (k % 5) {
        case 0: p = add({{x, y, z}, {x, y + s, z + tilt * s}, {x + s, y + s, z + tilt * s}, {x + s, y, z}}); break;
        case 1: p = add({{x, y, z}, {x, y, z + s}, {x, y + s, z + s}, {x, y + s, z}}); break;
        case 2: p = add({{x, y, z}, {x + 40, y + 0.01, z}, {x + 40, y + 0.02, z + 0.01}}); break;
        case 3: p = add({{x, y, z}, {x + s, y, z}, {x + s, y, z + s}, {x, y, z + s}}); break;
        default: p = add({{x, y, z}, {x + s, y + s, z}, {x, y + s, z + s}}); break;
        }
        if (k % 7 == 0) p->rotated = 1;
        if (k % 11 == 0) p->box_valid = 0;
        others.push_back(p);
    }
    bsp_node *root = world_lists.main_module->bsp_root;
    std::vector<std::pair<std::array<double, 3>, std::array<double, 3>>> segments;
    for (int k = 0; k < 3000; ++k) {
        std::array<double, 3> a{place(random), place(random), place(random)}, b{place(random), place(random), place(random)};
        switch (k % 7) {
        case 6: {  // across a wall just off its edge, where the crossing test's tolerance still takes it
            const polygon *w = others[5 * (random() % 30) + 1];
            a = {w->box[0] + 10, w->box[4] + 0.0005, (w->box[2] + w->box[5]) / 2}, b = a, b[0] -= 20;
            break;
        }
        case 0: b[2] = 0; break;                          // a shadow ray onto the floor
        case 1: b = a, b[0] += place(random); break;      // along x
        case 2: b = a; break;                             // no length
        case 3: a = {std::round(a[0] / 10) * 10 - 5, std::round(a[1] / 10) * 10 - 5, 30}, b = a, b[2] = -1; break;  // a corner
        case 4: a[0] += 1e6, b[0] += 1e6; break;          // far away
        default: break;
        }
        segments.push_back({a, b});
    }
    std::vector<answer> whole;
    for (const auto &[a, b] : segments) whole.push_back(scan(root, a.data(), b.data()));
    int hits = 0;
    {
        const segment_index_use near(root);
        for (std::size_t k = 0; k < segments.size(); ++k) {
            const answer indexed = scan(root, segments[k].first.data(), segments[k].second.data());
            ASSERT_TRUE(indexed == whole[k]) << "segment " << k;
            hits += indexed.result == MOVEMENT_BLOCKED;
        }
    }
    EXPECT_GT(hits, 250) << "the segments meet polygons";

    // Changed since: a polygon moved before a holder, or in the middle of its work, is found where
    // it is now (the move comes through an export, which moves the world's stamp).
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        polygon *p = others[static_cast<std::size_t>(3 + use)];
        auto move = [p] {
            for (point *q = p->points; q; q = q->next) q->z -= 30;
            polygon_calculate_values(p);
            vx_frame::note_export_change();
        };
        std::vector<answer> indexed;
        if (use == 0) move();
        {
            const segment_index_use near(root);
            scan(root, segments[0].first.data(), segments[0].second.data());
            if (use == 1) move();
            for (std::size_t k = 0; k < segments.size(); ++k)
                indexed.push_back(scan(root, segments[k].first.data(), segments[k].second.data()));
        }
        for (std::size_t k = 0; k < segments.size(); ++k)
            ASSERT_TRUE(indexed[k] == scan(root, segments[k].first.data(), segments[k].second.data())) << k;
    }
}

}  // namespace
