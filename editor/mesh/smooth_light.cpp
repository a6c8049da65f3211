#include "mesh/smooth_light.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <unordered_map>

#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "host/editor_document.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "host/welded_points.h"

namespace braxel {

namespace {

struct Entry {
    PointOfPolygon at;
    maths::Vec3 xyz;
};

// Exact coordinates as a key: -0 reads as +0 (adding +0 does it), so both are one position.
struct PositionKey {
    std::array<std::uint64_t, 3> bits;
    bool operator==(const PositionKey &) const = default;
};
struct PositionHash {
    std::size_t operator()(const PositionKey &k) const noexcept {
        std::uint64_t h = k.bits[0] * 0x9E3779B97F4A7C15ull;
        h ^= k.bits[1] + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= k.bits[2] + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

bool has_nan(const maths::Vec3 &p) { return std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2]); }

PositionKey key_of(const maths::Vec3 &p) {
    return {{std::bit_cast<std::uint64_t>(p[0] + 0.0), std::bit_cast<std::uint64_t>(p[1] + 0.0),
             std::bit_cast<std::uint64_t>(p[2] + 0.0)}};
}

template <class F>
void for_each_point(std::uint32_t polygon, F &&f) {
    for (std::uint32_t pt = engine::polygon_first_point(polygon); pt != 0; pt = engine::point_next(pt)) f(pt);
}

bool zero_normal(const std::array<double, 4> &plane) { return plane[0] == 0 && plane[1] == 0 && plane[2] == 0; }

}  // namespace

std::vector<CoincidentSet> BuildWeldedPtsOfPols(const std::vector<std::uint32_t> &polygons, const maths::Vec3 &centre) {
    std::array<std::vector<Entry>, 8> buckets;
    for (std::uint32_t polygon : polygons)
        for_each_point(polygon, [&](std::uint32_t pt) {
            Entry e{{pt, polygon}, {0, 0, 0}};
            engine::point_xyz(pt, e.xyz.data());
            buckets[static_cast<std::size_t>(octant_bucket(e.xyz, centre) - 1)].push_back(e);
        });
    // Equal positions share a bucket, so a set opened in one bucket takes only that bucket's points:
    // one index for all buckets, walked in bucket order, gives the sets in the bucket-by-bucket order.
    std::vector<CoincidentSet> sets;
    std::unordered_map<PositionKey, std::size_t, PositionHash> index;
    for (const std::vector<Entry> &bucket : buckets)
        for (const Entry &e : bucket) {
            if (has_nan(e.xyz)) {
                sets.push_back({e.at});
                continue;
            }
            auto [it, fresh] = index.try_emplace(key_of(e.xyz), sets.size());
            if (fresh) sets.emplace_back();
            sets[it->second].push_back(e.at);
        }
    return sets;
}

namespace {

// The coincident sets of the polygons' points as BuildWeldedPtsOfPols makes them, laid out flat:
// set n is corners[starts[n] .. starts[n + 1]), each corner naming its point and its polygon's
// plane. Each polygon's plane is read once, for a polygon with points.
struct FlatSets {
    struct Corner {
        std::uint32_t point;
        std::uint32_t plane;  // index into planes
    };
    std::vector<Corner> corners;
    std::vector<std::size_t> starts;
    std::vector<std::array<double, 4>> planes;
};

FlatSets flat_sets_of(const std::vector<std::uint32_t> &polygons, const maths::Vec3 &centre) {
    struct Met {
        FlatSets::Corner corner;
        maths::Vec3 xyz;
    };
    FlatSets out;
    std::array<std::vector<Met>, 8> buckets;
    std::vector<std::uint32_t> with_points;  // the polygons met with points, by plane index
    std::unordered_map<std::uint32_t, std::uint32_t> plane_of;
    std::size_t total = 0;
    for (std::uint32_t polygon : polygons)
        for_each_point(polygon, [&](std::uint32_t pt) {
            auto [it, fresh] = plane_of.try_emplace(polygon, static_cast<std::uint32_t>(with_points.size()));
            if (fresh) with_points.push_back(polygon);
            Met m{{pt, it->second}, {0, 0, 0}};
            engine::point_xyz(pt, m.xyz.data());
            buckets[static_cast<std::size_t>(octant_bucket(m.xyz, centre) - 1)].push_back(m);
            ++total;
        });
    out.planes.assign(with_points.size(), std::array<double, 4>{0, 0, 0, 0});
    for (std::size_t i = 0; i < with_points.size(); ++i) engine::polygon_plane(with_points[i], out.planes[i].data());
    // Each corner's set in the order the sets open (bucket by bucket), then the sets laid out.
    std::vector<std::uint32_t> set_of;
    set_of.reserve(total);
    std::vector<std::size_t> sizes;
    std::unordered_map<PositionKey, std::uint32_t, PositionHash> index;
    index.reserve(total);
    for (const std::vector<Met> &bucket : buckets)
        for (const Met &m : bucket) {
            std::uint32_t set = static_cast<std::uint32_t>(sizes.size());
            if (!has_nan(m.xyz)) set = index.try_emplace(key_of(m.xyz), set).first->second;
            if (set == sizes.size()) sizes.push_back(0);
            ++sizes[set];
            set_of.push_back(set);
        }
    out.starts.assign(sizes.size() + 1, 0);
    for (std::size_t n = 0; n < sizes.size(); ++n) out.starts[n + 1] = out.starts[n] + sizes[n];
    out.corners.resize(total);
    std::vector<std::size_t> next(out.starts.begin(), out.starts.end() - 1);
    std::size_t k = 0;
    for (const std::vector<Met> &bucket : buckets)
        for (const Met &m : bucket) out.corners[next[set_of[k++]]++] = m.corner;
    return out;
}

}  // namespace

void SmoothLight(const std::vector<std::uint32_t> &polygons, const maths::Vec3 &centre, double threshold) {
    FlatSets flat = flat_sets_of(polygons, centre);
    // The angle depends on the two normals alone, and alike both ways round: the last pair
    // measured is used again (the corners of a flat or evenly curved surface meet the same normals
    // over and over).
    struct Measured {
        maths::Vec3 a{}, b{};
        double angle = 0;
        bool made = false;
    } last;
    auto angle_between = [&last](const maths::Vec3 &a, const maths::Vec3 &b) {
        if (last.made && ((last.a == a && last.b == b) || (last.a == b && last.b == a))) return last.angle;
        // Opposite normals measure a hair over 180: the angle is taken within 0 to 180.
        last = {a, b, std::min(maths::angleBetVectors(a, b), 180.0), true};
        return last.angle;
    };
    std::vector<maths::Vec3> sums;
    std::vector<std::int32_t> counts;
    for (std::size_t n = 0; n + 1 < flat.starts.size(); ++n) {
        const FlatSets::Corner *set = flat.corners.data() + flat.starts[n];
        std::size_t size = flat.starts[n + 1] - flat.starts[n];
        sums.assign(size, maths::Vec3{0, 0, 0});
        counts.assign(size, 0);
        for (std::size_t e = 0; e < size; ++e) {
            const std::array<double, 4> &own = flat.planes[set[e].plane];
            if (zero_normal(own)) continue;
            maths::Vec3 own_normal{own[0], own[1], own[2]};
            for (int i = 0; i < 3; ++i) sums[e][i] += own[i];
            ++counts[e];
            for (std::size_t k = 0; k < size; ++k) {
                if (k == e) continue;
                const std::array<double, 4> &other = flat.planes[set[k].plane];
                if (zero_normal(other)) continue;
                double angle = angle_between(own_normal, {other[0], other[1], other[2]});
                if (angle <= threshold) {
                    for (int i = 0; i < 3; ++i) sums[e][i] += other[i];
                    ++counts[e];
                }
            }
        }
        for (std::size_t e = 0; e < size; ++e) {
            if (counts[e] == 0) continue;  // no plane taken: the point keeps its normal
            double inverse = 1.0 / counts[e];
            maths::Vec3 mean{sums[e][0] * inverse, sums[e][1] * inverse, sums[e][2] * inverse};
            engine::point_set_normal(set[e].point, mean.data());
        }
    }
}

void ClearSmoothing(const std::vector<std::uint32_t> &polygons) {
    for (std::uint32_t polygon : polygons) {
        std::array<double, 4> plane{};
        engine::polygon_plane(polygon, plane.data());
        for_each_point(polygon, [&](std::uint32_t pt) { engine::point_set_normal(pt, plane.data()); });
    }
}

std::string StepSmoothAngle(const std::string &angle, int value, bool shift, bool alt) {
    if (value == 0) return angle;
    double step = shift ? value * 2.0 : alt ? value / 2.0 : value;
    std::string tag = number_text(text_to_double(angle) + step);
    if (text_to_double(tag) > 180) tag = "180";
    if (text_to_double(tag) < 0) tag = "0";
    return tag;
}

// --- The handlers ------------------------------------------------------------------------------------

// The work on the selected polygons under the busy pointer; whatever it set (all, or up to an
// error) counts as an unsaved change. Every viewport repaints.
template <class F>
void SmoothCommands::on_selected(F &&work) {
    std::vector<std::uint32_t> polygons = selection_.SelPolsArray.items();
    if (!polygons.empty()) {
        struct Done {
            SmoothCommands &self;
            ~Done() {
                self.status_.SetMousePtrToHourGlass(true);
                if (ActionUndoRedo_Stack *undo = self.doc_.undo_stack()) undo->MarkUnrecordedChange();
            }
        } done{*this};
        status_.SetMousePtrToHourGlass(false);
        work(polygons);
    }
    doc_.repaint();
}

void SmoothCommands::cmdSmoothLight_Click() {
    trap_report("Form1", "cmdSmoothLight_Click", [&] {
        double threshold = text_to_double(AngleText);
        on_selected([&](const std::vector<std::uint32_t> &polygons) {
            SmoothLight(polygons, selection_.SelPolsAvgCenter, threshold);
        });
    });
}

void SmoothCommands::cmdSmoothClearAll_Click() {
    trap_report("Form1", "cmdSmoothClearAll_Click",
                [&] { on_selected([](const std::vector<std::uint32_t> &polygons) { ClearSmoothing(polygons); }); });
}

bool SmoothCommands::updwnSmoothLight_Change(int value, bool shift, bool alt) {
    bool stepped = false;
    trap_report("Form1", "updwnSmoothLight_Change", [&] {
        if (value == 0) return;
        AngleText = StepSmoothAngle(AngleText, value, shift, alt);
        stepped = true;
    });
    return stepped;
}

}  // namespace braxel
