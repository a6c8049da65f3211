// The corner pass (several corners per instruction) against the one-point routines it stands in for:
// the same verdict and the same bits, in both of its builds, for every kind of camera.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/camera/camera.h"
#include "core/frame/handle_table.h"
#include "core/math/vector.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "render/pipeline/polygon_corners.h"
#include "render/pipeline/polygon_pipeline.h"
#include "render/renderer_state.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix.h"

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Deterministic values spread over the view and well past its edges.
struct sequence {
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    double next(double low, double high) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return low + (high - low) * static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

class Corners : public vxtest::world_test {
protected:
    void SetUp() override { ASSERT_EQ(VORNIX_engine_load_world(nullptr, "", "", 4), 0); }
    void TearDown() override {
        allow_wide_corners(true);
        world_test::TearDown();
    }
    camera *make_camera(bool parallel) {
        vornix_handle h = VORNIX_camera_create(parallel ? "parallel" : "perspective");
        const double at[3] = {0, 0, 0}, towards[3] = {-100, 30, -20};
        VORNIX_camera_set_location1(h, at);
        VORNIX_camera_point_at(h, towards[0], towards[1], towards[2]);
        if (parallel) VORNIX_camera_set_parallel_projection(h, 400, 300);
        camera *c = lookup<camera>(h);
        camera_set_size(c, 320, 240);
        camera_update_frustum(c);
        return c;
    }
};

// Every verdict of the pass must be the one the one-point routines reach, and every value it makes
// must equal theirs bit for bit.
TEST_F(Corners, ThePassSaysWhatTheOnePointRoutinesSay) {
    struct Case {
        const char *name;
        bool parallel;
        bool culling_depth;  // a sixth plane
        bool projective;     // a world-to-camera matrix with a projective column
    } cases[] = {
        {"perspective", false, false, false},
        {"perspective with a culling depth", false, true, false},
        {"parallel", true, false, false},
        {"parallel with a culling depth", true, true, false},
        {"projective matrix", false, false, true},
    };
    for (const Case &c : cases)
        for (bool wide : {false, true}) {
            allow_wide_corners(wide);
            const std::string name = std::string(c.name) + (wide_corners_in_use() ? " (wide)" : " (narrow)");
            camera *cam = make_camera(c.parallel);
            cam->has_culling_depth = c.culling_depth ? 1 : 0;
            cam->culling_depth = 90;
            if (c.projective) cam->world_to_camera[15] = 1.0000001;
            corner_view view;
            prepare_corner_view(view, cam);
            std::map<corner_verdict, int> seen_verdicts;
            sequence random;
            for (int trial = 0; trial < 3000; ++trial) {
                static const int sizes[] = {3, 4, 4, 4, 5, 7, 8, 16, 17};
                const int size = sizes[trial % 9];
                // Small polygons about a centre anywhere from behind the eye to far ahead.
                const double centre[3] = {random.next(-160, 20), random.next(-120, 120), random.next(-90, 90)};
                const double spread = trial % 3 == 0 ? 40 : 0.4;
                polygon *p = init_poly();
                p->fade_distance = 1e6;
                for (int i = 0; i < size; ++i) {
                    const double values[8] = {centre[0] + random.next(-spread, spread),
                                              centre[1] + random.next(-spread, spread),
                                              centre[2] + random.next(-spread, spread), 0, 0, 8.5, 0, 0};
                    polygon_add_point(p, values);
                }
                const double *planes[FRUSTUM_PLANES + 1];
                double fade_plane[4];
                const int plane_count = view_planes_of(p, cam, planes, fade_plane);
                polygon_corners world, seen;
                alignas(32) double sx[polygon_corners::capacity], sy[polygon_corners::capacity];
                const corner_verdict verdict =
                    pass_corners(p->points, world, view, fade_plane_of(p, cam, fade_plane), seen, sx, sy);
                ++seen_verdicts[verdict];
                if (size > polygon_corners::capacity) {
                    EXPECT_EQ(verdict, corner_verdict::too_many) << name;
                    free_polygon(p);
                    continue;
                }
                std::vector<double> clip(static_cast<std::size_t>(size) * CLIP_POINT_SIZE);
                int n = 0;
                for (point *q = p->points; q; q = q->next) clip_point_from_point(clip.data() + CLIP_POINT_SIZE * n++, q);
                const int side = view_outcode(clip.data(), CLIP_POINT_SIZE, n, planes, plane_count);
                if (side != VIEW_INSIDE) {
                    EXPECT_EQ(verdict, side == VIEW_OUTSIDE ? corner_verdict::outside : corner_verdict::crossing)
                        << name << " trial " << trial;
                    free_polygon(p);
                    continue;
                }
                std::vector<double> camera_points(3 * static_cast<std::size_t>(n)), screen(2 * static_cast<std::size_t>(n));
                transform_points_to_camera_space(clip.data(), n, camera_points.data(), cam->world_to_camera);
                vxtest::report_capture reports;
                const int projected = project_points(camera_points.data(), n, screen.data(), cam);
                if (c.projective || projected == -1) {
                    EXPECT_EQ(verdict, corner_verdict::inside) << name << " trial " << trial;
                } else {
                    EXPECT_EQ(verdict, covers_no_row(screen.data(), n) ? corner_verdict::no_row : corner_verdict::projected)
                        << name << " trial " << trial;
                    for (int i = 0; i < n; ++i) {
                        EXPECT_TRUE(same_bits(seen.x[i], camera_points[3 * i]) && same_bits(seen.y[i], camera_points[3 * i + 1]) &&
                                    same_bits(seen.z[i], camera_points[3 * i + 2]))
                            << name << " trial " << trial << " corner " << i;
                        EXPECT_TRUE(same_bits(sx[i], screen[2 * i]) && same_bits(sy[i], screen[2 * i + 1]))
                            << name << " trial " << trial << " corner " << i;
                    }
                }
                free_polygon(p);
            }
            // The trials reach every verdict the camera can give.
            for (corner_verdict v : {corner_verdict::too_many, corner_verdict::outside, corner_verdict::crossing})
                EXPECT_GT(seen_verdicts[v], 0) << name << " verdict " << static_cast<int>(v);
            if (c.projective) {
                EXPECT_GT(seen_verdicts[corner_verdict::inside], 0) << name;
            } else {
                EXPECT_GT(seen_verdicts[corner_verdict::projected], 0) << name;
                EXPECT_GT(seen_verdicts[corner_verdict::no_row], 0) << name;
            }
        }
}

// A corner counts as in front of a plane only more than a millionth before it, as in the clip: the
// pass must follow that rule at its edge too, where random values never fall.
TEST_F(Corners, EdgeValuesFollowTheOnePointRules) {
    camera *cam = make_camera(true);
    struct Case {
        const char *name;
        double offset;  // of two corners from the plane
        corner_verdict verdict;
    } cases[] = {
        {"on the plane", 0, corner_verdict::outside},
        {"a millionth in front of it", 1e-6, corner_verdict::outside},
        {"just past a millionth", 2e-6, corner_verdict::crossing},
    };
    for (bool wide : {false, true}) {
        allow_wide_corners(wide);
        for (const Case &c : cases) {
            // The plane x = 0 (positive side x > 0) first, then planes everything lies in front of,
            // and a quad in the first whose two corners are moved by the offset: the quad lies in the
            // plane, or half of it just in front.
            corner_view view;
            prepare_corner_view(view, cam);
            for (int k = 0; k < FRUSTUM_PLANES; ++k)
                for (int i = 0; i < 4; ++i)
                    for (double &value : view.planes[k][i]) value = k == 0 ? (i == 0 ? 1 : 0) : (i == 3 ? 1 : 0);
            polygon *p = init_poly();
            const double corners[4][2] = {{0, 0}, {c.offset, 0}, {c.offset, 1}, {0, 1}};
            for (const auto &xy : corners) {
                const double values[8] = {xy[0], xy[1], 0, 0, 0, 8.5, 0, 0};
                polygon_add_point(p, values);
            }
            polygon_corners world, seen;
            alignas(32) double sx[polygon_corners::capacity], sy[polygon_corners::capacity];
            EXPECT_EQ(pass_corners(p->points, world, view, nullptr, seen, sx, sy), c.verdict) << c.name;
            free_polygon(p);
        }
    }
}

}  // namespace
