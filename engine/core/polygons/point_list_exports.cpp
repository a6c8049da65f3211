// The point exports that read or write whole lists of points in one call. A caller moving a large
// selection otherwise pays two calls per point and one validity pass per polygon after its own
// walk of the group; here the list is checked whole first (nothing changes when any entry is
// bad), then written, then each polygon owning a written point is brought up to date once. A
// caller turning polygons round (flip) reads and writes the bitmap coordinates, brightness and
// normal of every point the same way, six calls a point otherwise.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/frame/checks.h"
#include "core/frame/handle_table.h"
#include "core/frame/list_arguments.h"
#include "core/log/report.h"
#include "core/math/vector.h"
#include "core/polygons/point.h"
#include "core/polygons/point_moves.h"
#include "core/polygons/polygon.h"
#include "vornix_impl_point.h"
#include "vxplatform/open_table.h"

namespace {

// The polygons owning the points of a list, each once, with the number of list entries that
// write to each: a polygon is brought up to date as soon as its last entry is written, while its
// points are still in the cache. The points of a polygon usually come together in a list, so
// the last polygon met is tested before the table.
class owner_table {
public:
    struct owner {
        polygon *poly;
        int entries;
    };
    // Empties the table for a list of about `expected` owners. The table keeps its size (a step of
    // a drag lists the same large selection again and again).
    void start(std::size_t expected) {
        index_.clear();
        index_.reserve(expected);
        owners_.clear();
        last_ = kNone;
    }
    // The owner's index in owners(), counting one more entry for it.
    std::uint32_t count_entry(polygon *poly) {
        if (last_ == kNone || owners_[last_].poly != poly) {
            const auto [index, added] = index_.insert(poly, static_cast<std::uint32_t>(owners_.size()));
            if (added) owners_.push_back({poly, 0});
            last_ = *index;
        }
        ++owners_[last_].entries;
        return last_;
    }
    std::vector<owner> &owners() { return owners_; }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Addresses scattered over the table. A hash that kept records next to each other in memory
    // next to each other in the table made a step over 100 000 selected polygons 16 % faster in
    // one allocation of them (21.6 against 25.7 ms), but in others it packed runs of thousands
    // of slots that every new owner probes to the end (0.8 s a step instead of 40 ms).
    struct address_hash {
        std::size_t operator()(const polygon *poly) const {
            return vxplatform::MixHash{}(reinterpret_cast<std::uintptr_t>(poly));
        }
    };
    // Each owner's index in owners_.
    vxplatform::OpenTable<polygon *, std::uint32_t, address_hash> index_;
    std::vector<owner> owners_;
    std::uint32_t last_ = kNone;
};

// The process-wide caches of this file, and what they trust:
// - last_resolved (below) keeps the records of the last list of ids that passed its checks. It
//   trusts the handle table's change count: while the count stays, every id names the record it
//   named, so the same ids give the same records. It is worked out afresh whenever the count moved.
// - VORNIX_point_set_xyz_list's owner table keeps the owning polygon of each entry of that list,
//   tied to last_resolved's serial. It trusts that a point's owner is set when the point is made and
//   never changes while the point lives; a point freed and another made in its place moves the
//   change count, and so the serial, and the owners are counted again.
// Neither needs a reset of its own: the change count only grows for the life of the process, and
// an id is never issued twice. Closing a world, loading another and the engine's shutdown free
// every record through the handle table, each free moving the count, so a list given after them
// is found afresh.
// A drag lists the same selection at every step, twice (its read and its write), and comparing the
// ids is far cheaper than finding each record again.
struct resolved_list {
    std::vector<vornix_handle> ids;
    std::vector<void *> points;
    std::uint64_t changes = 0;
    bool valid = false;
    // Moves each time a list is found afresh: what is worked out from the records of a list is
    // kept with the serial it was worked out for.
    std::uint64_t serial = 0;
};
resolved_list last_resolved;

// The list's points after one pass of checks (each entry a point record), or nullptr after the
// report of the first refusal. `arrays` are the call's arrays, the list of handles among them.
const std::vector<void *> *checked_points(const char *export_name, const vornix_handle points[], int count,
                                          std::initializer_list<const void *> arrays) {
    resolved_list &last = last_resolved;
    static const std::vector<void *> none;
    if (!list_count_given(export_name, count)) return nullptr;
    if (count == 0) return &none;
    if (!list_arrays_given(export_name, arrays)) return nullptr;
    const auto size = static_cast<std::size_t>(count);
    if (last.valid && last.changes == handle_table::change_count() && last.ids.size() == size &&
        std::memcmp(last.ids.data(), points, size * sizeof(vornix_handle)) == 0)
        return &last.points;
    last.valid = false;
    last.points.resize(size);
    const int found = handle_table::find_list(points, count, kind_of_record<point>, last.points.data());
    if (found < count) {
        check_handle(points[found], export_name, kind_of_record<point>);
        reportf("%s: entry %d of the list is not a point; nothing was done\n", export_name, found);
        return nullptr;
    }
    last.ids.assign(points, points + size);
    last.changes = handle_table::change_count();
    last.valid = true;
    ++last.serial;
    return &last.points;
}

// A large list's points are far apart in memory and long out of the cache: the read of the
// positions fetches the records kFarAhead entries ahead, the write, which does far more with each
// entry, kAhead entries ahead.
constexpr std::size_t kAhead = 8;
constexpr std::size_t kFarAhead = 48;

// False (after the report) when an entry's surface numbers would be refused by the one-point setters:
// a number that is NaN or infinite, or a normal too short to be made of length 1. Checked in the
// order those setters take them, bitmap coordinates, brightness, normal.
bool surface_numbers_allowed(const char *export_name, const double bitmap_xy[2], double brightness,
                             const double normal[3]) {
    for (double value : {bitmap_xy[0], bitmap_xy[1], brightness, normal[0], normal[1], normal[2]}) {
        if (!std::isfinite(value)) {
            reportf("%s: the numbers must be finite (got NaN or an infinity)\n", export_name);
            return false;
        }
    }
    double unit[3] = {normal[0], normal[1], normal[2]};
    if (normalize_vector(unit) != 0) {
        reportf("%s: The given normal is not legal. Probably all zeros\n", export_name);
        return false;
    }
    return true;
}

// Every cache line of a record, for writing.
template <class Record>
void fetch_whole(const Record *record) {
    const char *bytes = reinterpret_cast<const char *>(record);
    for (std::size_t offset = 0; offset < sizeof(Record); offset += 64) __builtin_prefetch(bytes + offset, 1);
    __builtin_prefetch(bytes + sizeof(Record) - 1, 1);
}

}  // namespace

namespace vornix_impl {

int VORNIX_point_get_xyz_list(const char *export_name, const vornix_handle points[], int count, double xyz[]) {
    const std::vector<void *> *checked = checked_points(export_name, points, count, {points, xyz});
    if (!checked) return -1;
    const std::vector<void *> &list = *checked;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i + kFarAhead < list.size()) __builtin_prefetch(list[i + kFarAhead]);
        const point *p = static_cast<const point *>(list[i]);
        xyz[3 * i] = p->x;
        xyz[3 * i + 1] = p->y;
        xyz[3 * i + 2] = p->z;
    }
    return count;
}

int VORNIX_point_is_point_list(const char *export_name, const vornix_handle points[], int count, int alive[]) {
    if (!list_count_given(export_name, count)) return -1;
    if (count == 0) return 0;
    if (!list_arrays_given(export_name, points, alive)) return -1;
    return mark_live_records<point>(points, count, alive);
}

int VORNIX_point_set_xyz_list(const char *export_name, const vornix_handle points[], int count, const double xyz[]) {
    const std::vector<void *> *checked = checked_points(export_name, points, count, {points, xyz});
    if (!checked) return -1;
    const std::vector<void *> &list = *checked;
    if (list.empty()) return 0;
    for (std::size_t i = 0; i < 3 * list.size(); ++i) {
        if (!std::isfinite(xyz[i])) {
            reportf("%s: the numbers must be finite (got NaN or an infinity)\n", export_name);
            return -1;
        }
    }
    // The owners, counted once the list passed its checks (nothing is sized by a count whose arrays
    // are refused). A point's owner is set when the point is made and never changes, so the owners
    // counted for a list stay right while the list's records do: a list given again takes them as
    // they were counted.
    static owner_table table;
    static std::vector<std::uint32_t> owner_of;
    static std::vector<int> entries_of_owner;
    static std::uint64_t owners_serial = 0;
    std::vector<owner_table::owner> &owners = table.owners();
    if (owners_serial != last_resolved.serial) {
        owners_serial = 0;
        table.start(list.size() / 4);
        owner_of.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            owner_of[i] = table.count_entry(static_cast<point *>(list[i])->polygon);
        entries_of_owner.resize(owners.size());
        for (std::size_t k = 0; k < owners.size(); ++k) entries_of_owner[k] = owners[k].entries;
        owners_serial = last_resolved.serial;
    } else {
        for (std::size_t k = 0; k < owners.size(); ++k) owners[k].entries = entries_of_owner[k];
    }
    note_point_positions_changed();
    // The polygons are fetched ahead too, while this entry is written and its polygon brought up to
    // date.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i + kAhead < list.size()) {
            fetch_whole(static_cast<point *>(list[i + kAhead]));
            // A polygon once, when its first entry comes in sight: bringing it up to date reads and
            // writes all of its record.
            if (owner_of[i + kAhead] != owner_of[i + kAhead - 1]) fetch_whole(owners[owner_of[i + kAhead]].poly);
        }
        point *p = static_cast<point *>(list[i]);
        p->x = xyz[3 * i];
        p->y = xyz[3 * i + 1];
        p->z = xyz[3 * i + 2];
        owner_table::owner &o = owners[owner_of[i]];
        if (--o.entries == 0) polygon_is_valid(o.poly);
    }
    return static_cast<int>(owners.size());
}

int VORNIX_point_get_surface_list(const char *export_name, const vornix_handle points[], int count, double bitmap_xy[],
                                  double brightness[], double normals[]) {
    const std::vector<void *> *checked =
        checked_points(export_name, points, count, {points, bitmap_xy, brightness, normals});
    if (!checked) return -1;
    const std::vector<void *> &list = *checked;
    for (std::size_t i = 0; i < list.size(); ++i) {
        point *p = static_cast<point *>(list[i]);
        bitmap_xy[2 * i] = p->u;
        bitmap_xy[2 * i + 1] = p->v;
        brightness[i] = point_get_brightness_percent(p);
        point_get_normal(p, &normals[3 * i], export_name);
    }
    return count;
}

int VORNIX_point_set_surface_list(const char *export_name, const vornix_handle points[], int count,
                                  const double bitmap_xy[], const double brightness[], const double normals[]) {
    const std::vector<void *> *checked =
        checked_points(export_name, points, count, {points, bitmap_xy, brightness, normals});
    if (!checked) return -1;
    const std::vector<void *> &list = *checked;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!surface_numbers_allowed(export_name, &bitmap_xy[2 * i], brightness[i], &normals[3 * i])) return -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        point *p = static_cast<point *>(list[i]);
        p->u = bitmap_xy[2 * i];
        p->v = bitmap_xy[2 * i + 1];
        point_set_brightness_percent(p, brightness[i]);
        point_set_normal(p, &normals[3 * i]);
    }
    return count;
}

}  // namespace vornix_impl
