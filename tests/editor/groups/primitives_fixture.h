#pragma once
// The primitive builders on an empty loaded world, with the new groups handed to a recording sink
// and the colours drawn from a seeded source; the faces of a new group read back from the engine
// in the order they were built.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/support/viewports_fixture.h"
#include "engine/world_calls.h"
#include "groups/new_object_panel.h"
#include "groups/primitives/primitives.h"

namespace braxel::test {

using Vec = std::array<double, 3>;

struct FacePoint {
    Vec at, normal;
    std::array<double, 2> uv;
};

struct Face {
    std::uint32_t handle = 0;
    std::string name;
    std::vector<FacePoint> points;
};

class RecordingSink : public GroupCreatedSink {
public:
    void GroupCreated(std::uint32_t group, const std::string &name) override { created.emplace_back(group, name); }
    std::vector<std::pair<std::uint32_t, std::string>> created;
};

inline Vec sub(const Vec &a, const Vec &b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec cross(const Vec &a, const Vec &b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double dot(const Vec &a, const Vec &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

class PrimitivesTest : public ViewportsTest {
protected:
    static constexpr std::uint32_t kSeed = 20261213;

    PrimitivesTest() {
        EXPECT_TRUE(worlds->LoadWorld(fixture("empty.wld")));
        root = world.RootGroup;
    }

    // The group's faces, the first built first.
    static std::vector<Face> faces(std::uint32_t group) {
        std::vector<Face> out;
        for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p)) {
            Face f;
            f.handle = p;
            f.name = engine::polygon_name(p);
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
                FacePoint fp{};
                engine::point_xyz(pt, fp.at.data());
                engine::point_normal(pt, fp.normal.data());
                engine::point_bitmap_xy(pt, fp.uv.data());
                f.points.push_back(fp);
            }
            out.insert(out.begin(), std::move(f));
        }
        return out;
    }
    // A fresh group name no builder will take.
    std::uint32_t group_named(const std::string &name) {
        std::uint32_t g = engine::group_create(name);
        engine::group_set_father(g, root);
        return g;
    }

    std::uint32_t root = 0;
    RecordingSink sink;
    PrimitiveColours colours{kSeed};
    PrimitiveBuilders builders{world, colours, sink};
};

}  // namespace braxel::test
