#include "core/tracks/track.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/records/intrusive_list.h"
#include "core/records/new_record.h"

namespace {

using track_list = intrusive_list<track>;

// A j_alloc'd copy of count points; NULL for none or without memory.
double *copy_points(const double *points, int count) {
    if (count <= 0) return nullptr;
    auto *copy = static_cast<double *>(j_alloc(sizeof(double) * 3 * static_cast<std::size_t>(count)));
    if (copy) std::memcpy(copy, points, sizeof(double) * 3 * static_cast<std::size_t>(count));
    return copy;
}

bool points_acceptable(const double *points, int count, const char *caller) {
    if (count < 0) {
        reportf("%s: the number of points must not be negative (got %d)\n", caller, count);
        return false;
    }
    if (count > 0 && !points) {
        reportf("%s: got NULL points with a count of %d\n", caller, count);
        return false;
    }
    return true;
}

// Moves n points from `from` down to `to` (to <= from; the two may overlap). A run of one, the
// usual run between scattered deletions, is copied in place rather than by a call.
inline void move_down(double *to, const double *from, std::size_t n) {
    if (to == from) return;  // nothing taken out before them: they stay
    if (n == 1) {
        // A point moves down by one point at least: its 24 bytes do not overlap their new place.
        std::memcpy(to, from, 3 * sizeof(double));
    } else if (n > 1) {
        std::memmove(to, from, 3 * n * sizeof(double));
    }
}

// True when the entries rise strictly and all name points of a track of `count` points. Without
// an early exit, so that the compiler can test several entries at once.
bool strictly_rising_in_range(const int *indexes, int n, int count) {
    if (n == 0) return true;
    unsigned falls = 0;
    for (int k = 1; k < n; ++k) falls |= indexes[k] <= indexes[k - 1];
    return falls == 0 && indexes[0] >= 0 && indexes[n - 1] < count;
}

}  // namespace

track *init_jtrack() {
    track *t = new_record<track>();
    if (!t) reportf("init_jtrack: failed to alloc mem\n");
    return t;
}

void free_track(track *t) {
    if (!t) return;
    j_free(t->name);
    j_free(t->points);
    drop_record(t);
}

void free_track_list(track **head) { track_list::free_all(head, free_track); }

int track_unlink(track **head, track *t) { return track_list::remove(head, t) ? 0 : -1; }

track *track_find_using_name(track *head, const char *name) { return track_list::find_by_name(head, name); }

int trk_find_unique_name(track *head, std::string &name) {
    if (!track_find_using_name(head, name.c_str())) return 0;
    for (int suffix = 2; suffix <= 99999; ++suffix) {
        std::string candidate = name + "_" + std::to_string(suffix);
        if (!track_find_using_name(head, candidate.c_str())) {
            name = std::move(candidate);
            return 0;
        }
    }
    reportf("trk_find_unique_name: very strange indeed !\n");
    return -1;
}

track *track_create(track *head, const char *name, int cyclic, const double *points, int count,
                    const char *caller) {
    if (!name) {
        reportf("%s: got a NULL name\n", caller);
        return nullptr;
    }
    if (!points_acceptable(points, count, caller)) return nullptr;
    std::string unique = name;
    trk_find_unique_name(head, unique);
    track *t = init_jtrack();
    if (!t) return nullptr;
    t->cyclic = cyclic;
    t->name = j_strdup(unique.c_str());
    t->points = copy_points(points, count);
    if (!t->name || (count > 0 && !t->points)) {
        reportf("%s: failed to alloc mem\n", caller);
        free_track(t);
        return nullptr;
    }
    t->point_count = t->stored_points = count;
    return t;
}

int track_set_points_buffer(track *t, const double *points, int count, const char *caller) {
    if (!points_acceptable(points, count, caller)) return -1;
    double *copy = copy_points(points, count);
    if (count > 0 && !copy) {
        reportf("%s: failed to alloc mem\n", caller);
        return -1;
    }
    j_free(t->points);
    t->points = copy;
    t->point_count = t->stored_points = count;
    return 0;
}

int track_delete_points(track *t, const int *indexes, int count, const char *caller) {
    if (count < 0) {
        reportf("%s: the number of indexes must not be negative (got %d)\n", caller, count);
        return -1;
    }
    if (count > 0 && !indexes) {
        reportf("%s: got NULL indexes with a count of %d\n", caller, count);
        return -1;
    }
    const std::size_t n = t->point_count > 0 ? static_cast<std::size_t>(t->point_count) : 0;
    double *const xyz = t->points;
    if (!xyz || n == 0 || count == 0) return t->point_count;
    std::size_t out = 0;   // points kept so far, in place at the start
    std::size_t next = 0;  // the first point not yet kept or dropped
    if (strictly_rising_in_range(indexes, count, t->point_count)) {
        // The usual list, from a band or a click: the kept runs lie between consecutive entries.
        for (int k = 0; k < count; ++k) {
            const auto at = static_cast<std::size_t>(indexes[k]);
            move_down(xyz + 3 * out, xyz + 3 * next, at - next);
            out += at - next;
            next = at + 1;
        }
    } else {
        // Any other list: a bit for each point, then word by word (a word with no bit set moves
        // as one block).
        std::vector<std::uint64_t> gone(n / 64 + 1, 0);
        for (int k = 0; k < count; ++k)
            if (indexes[k] >= 0 && static_cast<std::size_t>(indexes[k]) < n)
                gone[static_cast<std::size_t>(indexes[k]) / 64] |= std::uint64_t{1} << (indexes[k] % 64);
        for (std::size_t base = 0; base < n; base += 64) {
            const std::size_t in_word = std::min<std::size_t>(64, n - base);
            if (gone[base / 64] == 0) {
                move_down(xyz + 3 * out, xyz + 3 * base, in_word);
                out += in_word;
                continue;
            }
            for (std::size_t i = base; i < base + in_word; ++i)
                if (!(gone[i / 64] >> (i % 64) & 1)) move_down(xyz + 3 * out++, xyz + 3 * i, 1);
        }
        next = n;
    }
    move_down(xyz + 3 * out, xyz + 3 * next, n - next);
    out += n - next;
    t->point_count = static_cast<int>(out);
    return t->point_count;
}
