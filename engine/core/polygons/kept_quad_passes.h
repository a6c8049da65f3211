#pragma once
// What the validity pass wrote into quads that passed it without changing a point, kept with the
// corner values it read. The pass is a function of those values (and of the coordinate correction
// mode): a quad whose corners still hold them to the bit would be given the same plane, box,
// centre and brightness again, pass every test, write no point and log nothing. An editor checks
// the same polygons again and again while none of their points moves (a construction's side
// polygons taken out and put back by Undo and Redo, each checked on the way); the values are then
// compared and the results written back, in place of the pass.
//
// Nothing has to tell the store that a point moved or a polygon was freed: an entry is used only
// when the corners it holds are the quad's corners now, whatever wrote them since. A slot is
// chosen by the polygon's address; a quad checked later takes the slot of one checked earlier.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/polygons/point.h"
#include "core/polygons/polygon.h"

class kept_quad_passes {
public:
    static constexpr int kCorners = 4;

    // True, with the kept results written into `poly` (all but the fade distance, which the caller
    // works out), when the quad's corners and the correction mode are those of its kept pass.
    bool written_back(polygon *poly, int correction_mode) const {
        if (!slots_ || poly->num_points != kCorners || poly->rotated) return false;
        const entry &e = slots_[slot_of(poly)];
        if (e.poly != poly || e.correction_mode != correction_mode) return false;
        const point *p = poly->points;
        for (int i = 0; i < kCorners; ++i, p = p->next)
            if (!p || !same_values(e.corners[i], p)) return false;
        if (p) return false;
        std::memcpy(poly->plane, e.plane, sizeof e.plane);
        std::memcpy(poly->box, e.box, sizeof e.box);
        std::memcpy(poly->centre, e.centre, sizeof e.centre);
        poly->box_valid = 1;
        poly->brightness = e.brightness;
        poly->min_brightness = e.min_brightness;
        return true;
    }

    // Keeps the results of a pass `poly` just passed without writing a point.
    void keep(const polygon *poly, int correction_mode) {
        if (poly->num_points != kCorners || poly->rotated) return;
        if (!slots_) slots_ = std::make_unique<entry[]>(kSlots);
        entry &e = slots_[slot_of(poly)];
        e.poly = nullptr;
        const point *p = poly->points;
        for (int i = 0; i < kCorners; ++i, p = p->next) {
            if (!p) return;
            take_values(e.corners[i], p);
        }
        if (p) return;
        e.poly = poly;
        e.correction_mode = correction_mode;
        std::memcpy(e.plane, poly->plane, sizeof e.plane);
        std::memcpy(e.box, poly->box, sizeof e.box);
        std::memcpy(e.centre, poly->centre, sizeof e.centre);
        e.brightness = poly->brightness;
        e.min_brightness = poly->min_brightness;
    }

private:
    // The values the pass reads from a point: x, y, z and, after the link to the next point, u, v,
    // brightness, u2, v2.
    static constexpr std::size_t kPositionBytes = 3 * sizeof(double);
    static constexpr std::size_t kSurfaceBytes = 5 * sizeof(double);
    static_assert(offsetof(point, z) == offsetof(point, x) + 2 * sizeof(double), "x, y, z lie together");
    static_assert(offsetof(point, v2) == offsetof(point, u) + 4 * sizeof(double),
                  "u, v, brightness, u2, v2 lie together");
    struct corner_values {
        double position[3];
        double surface[5];
    };
    static bool same_values(const corner_values &kept, const point *p) {
        return std::memcmp(kept.position, &p->x, kPositionBytes) == 0 &&
               std::memcmp(kept.surface, &p->u, kSurfaceBytes) == 0;
    }
    static void take_values(corner_values &kept, const point *p) {
        std::memcpy(kept.position, &p->x, kPositionBytes);
        std::memcpy(kept.surface, &p->u, kSurfaceBytes);
    }

    struct alignas(64) entry {
        const polygon *poly = nullptr;
        int correction_mode = 0;
        int brightness = 0;
        int min_brightness = 0;
        double plane[4];
        double box[6];
        double centre[3];
        corner_values corners[kCorners];
    };
    // Enough for the polygons a step of a large drag checks, at a few megabytes.
    static constexpr std::size_t kSlots = 8192;
    static std::size_t slot_of(const polygon *poly) {
        const auto at = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(poly));
        return static_cast<std::size_t>((at * 0x9E3779B97F4A7C15ull) >> 51) & (kSlots - 1);
    }

    std::unique_ptr<entry[]> slots_;
};
