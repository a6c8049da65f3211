#include "cameras/track_point_edits.h"

#include <vxplatform/messages.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <cmath>
#include <memory>

#include "cameras/track_points.h"
#include "engine/camera_calls.h"
#include "engine/entity_calls.h"
#include "engine/overlay_calls.h"
#include "errors/trail.h"
#include "geometry/vector_core.h"
#include "locale/locale_resources.h"
#include "undo/undo_stack.h"

namespace braxel {

using maths::Pixel;
using maths::Vec3;

namespace {

const char *const kTooFewPointsLeft = "A track needs at least 2 points. No points have been deleted.";

void show_box(const char *text) {
    vxp::box_request b;
    b.text = text;
    b.caption = app_locale().AppTitle;
    b.icon = vxp::box_icon::information;
    b.buttons = vxp::box_buttons::ok;
    vxp::show_box(b);
}

double pixel_distance(const Pixel &a, const Pixel &b) {
    return std::hypot(static_cast<double>(a[0] - b[0]), static_cast<double>(a[1] - b[1]));
}

// The ray of the current camera through a pixel: a point on it and its direction, from the two
// places where it meets two planes across the view; false when it cannot be found.
bool view_ray(const Pixel &at, const Vec3 &near_point, Vec3 &origin, Vec3 &direction) {
    Vec3 d{0, 0, 0};
    if (engine::camera_direction(engine::camera_current(), d.data()) == 0) return false;  // 0: refused
    double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(len > 0)) return false;
    for (double &c : d) c /= len;
    double offset = -(d[0] * near_point[0] + d[1] * near_point[1] + d[2] * near_point[2]);
    maths::Plane first{d[0], d[1], d[2], offset}, second{d[0], d[1], d[2], offset - 1.0};
    Vec3 a{0, 0, 0}, b{0, 0, 0};
    if (engine::point_2d_to_plane(at[0], at[1], first.data(), a.data()) != 0) return false;
    if (engine::point_2d_to_plane(at[0], at[1], second.data(), b.data()) != 0) return false;
    origin = a;
    direction = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return direction != Vec3{0, 0, 0};
}

}  // namespace

bool near_visible_segment(const Pixel &m, const Pixel &a, const Pixel &b, int tolerance, Pixel &foot) {
    double ab = pixel_distance(a, b);
    if (ab == 0) return false;  // seen end-on or a repeated point: no direction to follow
    maths::ImageOfPtOnLine_long(m, a, b, foot);
    double d = tolerance;
    if (pixel_distance(foot, m) > d) return false;
    return pixel_distance(a, m) + pixel_distance(b, m) <= d + std::sqrt(ab * ab + d * d);
}

Vec3 segment_point_nearest_line(const Vec3 &p1, const Vec3 &p2, const Vec3 &r0, const Vec3 &rd) {
    auto dot = [](const Vec3 &x, const Vec3 &y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    Vec3 u{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    Vec3 w{p1[0] - r0[0], p1[1] - r0[1], p1[2] - r0[2]};
    double a = dot(u, u), b = dot(u, rd), c = dot(rd, rd), d = dot(u, w), e = dot(rd, w);
    double den = a * c - b * b;
    double t = 0;
    if (a > 0) t = den > 1e-12 * a * c ? (b * e - c * d) / den : -d / a;
    if (!std::isfinite(t)) t = 0;
    t = std::clamp(t, 0.0, 1.0);
    return {p1[0] + t * u[0], p1[1] + t * u[1], p1[2] + t * u[2]};
}

namespace {

// Copies `n` points of three doubles: short runs (the usual ones between scattered deletions) in
// place, long ones as one block.
inline double *copy_run(double *out, const double *from, std::size_t n) {
    if (n == 1) {
        std::memcpy(out, from, 3 * sizeof(double));
    } else if (n > 8) {
        std::memcpy(out, from, 3 * n * sizeof(double));
    } else {
        for (std::size_t k = 0; k < n; ++k) std::memcpy(out + 3 * k, from + 3 * k, 3 * sizeof(double));
    }
    return out + 3 * n;
}

}  // namespace

std::size_t without_points(const double *xyz, std::size_t count, const std::vector<int> &doomed,
                           std::vector<double> &kept, std::vector<std::uint32_t> &gone) {
    if (kept.size() < 3 * count + 3) kept.resize(3 * count + 3);
    double *const start = kept.data();
    {
        // The usual list, from a band or a click: strictly ascending and in range. It is copied in
        // one pass that gives up at the first entry out of that order, and the general paths below
        // start again. A deletion of every other point is one short run an entry, so an entry
        // costs one test and one unconditional copy of a point: a run of none leaves `out` where
        // it was, and the next copy writes over it. The copy reads point `next`, which lies in
        // range whenever the entry passed its test.
        double *out = start;
        std::size_t next = 0;  // the first point not yet copied or dropped
        bool plain = true;
        for (const int entry : doomed) {
            // A negative entry, or one below `next`, wraps to a run beyond every count.
            const auto at = static_cast<std::size_t>(entry);
            const std::size_t run = at - next;
            if (run >= count - next) {
                plain = false;
                break;
            }
            const double *const from = xyz + 3 * next;
            std::memcpy(out, from, 3 * sizeof(double));
            if (run > 1) std::memcpy(out + 3, from + 3, 3 * (run - 1) * sizeof(double));
            out += 3 * run;
            next = at + 1;
        }
        if (plain) {
            out = copy_run(out, xyz + 3 * next, count - next);
            return static_cast<std::size_t>(out - start) / 3;
        }
    }
    // A selection made by a band or a click lists its points in ascending order: the kept runs lie
    // between consecutive entries and only they are read.
    double *out = start;
    std::size_t from = 0;  // the first point not yet copied or dropped
    int last = std::numeric_limits<int>::min();
    bool ascending = true;
    for (int i : doomed) {
        if (i < last) {
            ascending = false;
            break;
        }
        last = i;
        const auto at = static_cast<std::size_t>(i);
        if (i < 0 || at >= count || at < from) continue;  // out of range or listed twice
        out = copy_run(out, xyz + 3 * from, at - from);
        from = at + 1;
    }
    if (ascending) {
        out = copy_run(out, xyz + 3 * from, count - from);
        return static_cast<std::size_t>(out - start) / 3;
    }
    // Any other order: a bit for each point, then word by word (a word with no bit set is one
    // block, else its kept points one by one).
    gone.assign(count / 32 + 1, 0);
    for (int i : doomed)
        if (i >= 0 && static_cast<std::size_t>(i) < count)
            gone[static_cast<std::size_t>(i) / 32] |= 1u << (static_cast<unsigned>(i) % 32);
    out = start;
    for (std::size_t w = 0; 32 * w < count; ++w) {
        const std::size_t base = 32 * w, in_word = std::min<std::size_t>(32, count - base);
        std::uint32_t keep = ~gone[w];
        if (in_word < 32) keep &= (1u << in_word) - 1;
        if (keep == ~0u) {
            out = copy_run(out, xyz + 3 * base, 32);
            continue;
        }
        for (; keep; keep &= keep - 1)
            out = copy_run(out, xyz + 3 * (base + static_cast<std::size_t>(std::countr_zero(keep))), 1);
    }
    return static_cast<std::size_t>(out - start) / 3;
}

bool TrackPointEdits::inserting() const { return InsertPressed && points_.track_point_editing(); }

void TrackPointEdits::tlbrBtnInsert_ButtonClick(bool pressed) {
    trap_report("Form1", "tlbrBtnInsert_ButtonClick", [&] {
        InsertPressed = pressed;
        if (pressed && SetToolMode) SetToolMode(0);
    });
}

void TrackPointEdits::MonitorInsertTrackPoint(int button, float x, float y) {
    trap("Form1", "MonitorInsertTrackPoint", [&] {
        (void)button;
        std::uint32_t track = points_.selected_track();
        Pixel m{static_cast<std::int32_t>(std::lround(x)), static_cast<std::int32_t>(std::lround(y))};
        ProjectedTrack t = project_track(track);
        std::size_t n = t.points.size();
        const int d = kInsertTrackPtTolerance;
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t j = i + 1;
            if (j == n) {
                if (!t.cyclic) break;
                j = 0;
            }
            // Two shown ends whose box, widened by the tolerance, misses the cursor: not near.
            if (t.shown[i] && t.shown[j]) {
                const Pixel &a = t.pixels[i], &b = t.pixels[j];
                if (m[0] < std::min(a[0], b[0]) - d || m[0] > std::max(a[0], b[0]) + d ||
                    m[1] < std::min(a[1], b[1]) - d || m[1] > std::max(a[1], b[1]) + d)
                    continue;
            }
            Pixel a{0, 0}, b{0, 0}, f{0, 0};
            int r = visible_segment(t, i, j, a, b);
            if (r == 1 || r == -1) continue;
            if (!near_visible_segment(m, a, b, d, f)) continue;
            const Vec3 &p1 = t.points[i], &p2 = t.points[j];
            Vec3 at{0, 0, 0};
            Vec3 r0{0, 0, 0}, rd{0, 0, 0};
            if (r == 3 && view_ray(f, p1, r0, rd)) {
                // The segment is cut by the view: the screen ratio says nothing about the 3D one.
                at = segment_point_nearest_line(p1, p2, r0, rd);
            } else {
                double ratio = pixel_distance(f, a) / pixel_distance(a, b);
                for (std::size_t k = 0; k < 3; ++k) at[k] = p1[k] + ratio * (p2[k] - p1[k]);
            }
            Place = {true, track, static_cast<int>(i), at};
            if (SetMousePtr) SetMousePtr("Cross hair");
            return;
        }
        if (SetMousePtr) SetMousePtr("Pointer");
        Place.possible = false;
    });
}

bool TrackPointEdits::accepted() {
    int answer = AskClearHistory ? AskClearHistory() : vxp::box_yes;
    if (answer != vxp::box_yes) return false;
    undo_.Reset();
    return true;
}

void TrackPointEdits::InsertTrackPt() {
    trap("Form1", "InsertTrackPt", [&] {
        std::uint32_t track = points_.selected_track();
        // The place belongs to the track it was found on, as that track's points stood.
        if (!Place.possible || !track || Place.track != track) return;
        std::vector<Vec3> pts = track_points_of(track);
        if (Place.after < 0 || static_cast<std::size_t>(Place.after) >= pts.size()) return;
        if (undo_.Retrive() && !accepted()) return;
        // Records only undone (nothing to undo) name points by their old indexes: they go too.
        undo_.Reset();
        pts.insert(pts.begin() + Place.after + 1, Place.location);
        engine::track_set_points(track, pts.front().data(), static_cast<int>(pts.size()));
        points_.ResetSelection();
        undo_.MarkUnrecordedChange();
    });
}

std::vector<int> TrackPointEdits::GetTrkPtSelIndxesInDescendingOrder() const {
    std::vector<int> indexes = points_.selection().SelTrackPts;
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    return indexes;
}

void TrackPointEdits::cmdTrkPtDelete_Click() {
    trap_report("Form1", "cmdTrkPtDelete_Click", [&] {
        points_.selection().FollowSelectedTrack();
        std::uint32_t track = points_.selected_track();
        if (!track || points_.selection().SelTrackPts.empty()) return;
        // A track of fewer than two points cannot be saved, so a deletion that would leave one is
        // refused before anything is asked, with nothing changed. Each entry takes one point at
        // most: with two more points than entries the check needs no pass over the list, and the
        // engine takes the points out where it keeps them.
        const std::vector<int> &doomed = points_.selection().SelTrackPts;
        const int n = engine::track_num_points(track);
        const bool enough_left = static_cast<std::int64_t>(n) - static_cast<std::int64_t>(doomed.size()) >= 2;
        std::size_t left = 0;
        auto lay_out_what_is_left = [&] {
            const double *xyz = n > 0 ? engine::track_points(track) : nullptr;
            std::vector<double> own;
            if (n > 0 && !xyz) {
                // The engine gives no array: the points one by one.
                for (const Vec3 &p : track_points_of(track)) own.insert(own.end(), p.begin(), p.end());
                xyz = own.data();
            }
            left = without_points(xyz, n > 0 ? static_cast<std::size_t>(n) : 0, doomed, kept_, gone_);
        };
        if (!enough_left) {
            lay_out_what_is_left();
            if (left < 2) {
                show_box(kTooFewPointsLeft);
                return;
            }
        }
        if (!accepted()) return;
        if (!enough_left ||
            engine::track_delete_points(track, doomed.data(), static_cast<int>(doomed.size())) < 0) {
            if (enough_left) lay_out_what_is_left();
            engine::track_set_points(track, left ? kept_.data() : nullptr, static_cast<int>(left));
        }
        points_.ResetSelection();
        ForgetPlace();
        undo_.MarkUnrecordedChange();
        if (RepaintAll) RepaintAll();
    });
}

}  // namespace braxel
