/*
 * Projects the edges of a group to the screen and draws them with GDI. BoundingBox measures the
 * group once in Initialize and turns the stored corner offsets at each Draw. Wireframe walks the
 * group's polygons, gathers projected edges in segments_, and lets flush() send them out whenever
 * a batch fills and once at the end.
 */
#include "geometry/painters.h"

#include <vxplatform/gdi.h>

#include "engine/entity_calls.h"
#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "geometry/draw_line.h"

namespace braxel {

namespace {
// Corner k: the signs of the half sizes along x, y, z.
constexpr int kCornerSigns[8][3] = {{1, 1, 1}, {1, -1, 1}, {-1, -1, 1}, {-1, 1, 1},
                                    {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}};
// The twelve edges in drawing order, by corner (from 1).
constexpr int kEdges[12][2] = {{1, 2}, {1, 4}, {1, 5}, {8, 5}, {8, 4}, {8, 7},
                               {3, 4}, {3, 7}, {3, 2}, {6, 2}, {6, 5}, {6, 7}};
}  // namespace

void BoundingBox::Initialize(std::uint32_t group) {
    BoundedGroup = group;
    engine::group_location(group, GroupLocation.data());
    engine::group_dimensions(group, GroupDimensions.data());
    // Each offset is half the dimensions with the corner's signs: a group of 4 x 2 x 6 has its
    // second corner at (2, -1, 3).
    for (int k = 0; k < 8; ++k)
        for (int a = 0; a < 3; ++a)
            CornerOffsets[static_cast<std::size_t>(k)][static_cast<std::size_t>(a)] =
                kCornerSigns[k][a] * GroupDimensions[static_cast<std::size_t>(a)] / 2;
}

void BoundingBox::Draw(std::uint32_t dc) {
    if (!BoundedGroup) return;
    for (std::size_t k = 0; k < 8; ++k) {
        maths::Vec3 w{0, 0, 0};
        engine::group_point_to_world_fast(BoundedGroup, CornerOffsets[k].data(), w.data());
        // The engine call supplies the turned offset, but the position is the one Initialize
        // stored, so a group that moved must be initialized again.
        maths::add_vector(w, GroupLocation);
        WorldCorners[k] = w;
    }
    for (const auto &e : kEdges)
        DrawEdge3D(WorldCorners[static_cast<std::size_t>(e[0] - 1)], WorldCorners[static_cast<std::size_t>(e[1] - 1)], dc);
}

void Wireframe::flush(std::uint32_t dc) {
    // An empty list makes no call and no batch entry, as at the final flush when nothing was
    // visible.
    if (segments_.empty()) return;
    std::vector<vxp::point> points;
    points.reserve(segments_.size() * 2);
    for (const auto &s : segments_) {
        points.push_back({s[0], s[1]});
        points.push_back({s[2], s[3]});
    }
    // Each segment is its own polyline of two points: three segments make six points and counts
    // {2, 2, 2}.
    std::vector<int> counts(segments_.size(), 2);
    vxp::poly_polyline(dc, points.data(), counts.data(), static_cast<int>(counts.size()));
    batches_.push_back(static_cast<int>(segments_.size()));
    segments_.clear();
}

void Wireframe::Draw(std::uint32_t group, std::uint32_t dc) {
    batches_.clear();
    segments_.clear();
    maths::Vec3 eye{0, 0, 0};
    engine::camera_location(engine::camera_current(), eye.data());
    auto append = [&](const maths::Vec3 &a, const maths::Vec3 &b) {
        int pa[2] = {0, 0}, pb[2] = {0, 0};
        int r = engine::edge_3d_to_2d(a.data(), b.data(), pa, pb);
        if (r == 1 || r == -1) return;
        segments_.push_back({pa[0], pa[1], pb[0], pb[1]});
    };
    for (std::uint32_t poly = engine::group_first_polygon(group); poly; poly = engine::group_next_polygon(group, poly)) {
        if (engine::polygon_is_disabled(poly) == 1) continue;
        double plane[4] = {0, 0, 0, 0};
        std::uint32_t point = engine::polygon_first_point(poly);
        engine::polygon_plane(poly, plane);
        // The eye behind the plane sees the polygon's back; on the plane still counts as in front.
        if (engine::plane_point_relation(plane, eye.data(), 0.0) == 2) continue;
        maths::Vec3 first{0, 0, 0}, cur{0, 0, 0}, next{0, 0, 0};
        engine::point_xyz(point, first.data());
        while (point) {
            // Tested before each append, and a pass adds at most one segment, so a batch never
            // exceeds kBatch: 20000 segments go out as 8191, 8191 and 3618.
            if (static_cast<int>(segments_.size()) == kBatch) flush(dc);
            engine::point_xyz(point, cur.data());
            std::uint32_t after = engine::point_next(point);
            // The last point closes the outline back to the first.
            if (!after) {
                append(cur, first);
                break;
            }
            engine::point_xyz(after, next.data());
            append(cur, next);
            point = after;
        }
    }
    flush(dc);
}

}  // namespace braxel
