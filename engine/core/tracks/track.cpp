#include "core/tracks/track.h"

#include <cmath>
#include <cstring>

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
