#include "mesh/weld_points.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/gizmo_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "geometry/maths.h"
#include "gizmo/transform_records.h"
#include "host/editor_document.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "host/welded_points.h"
#include "host/welded_upkeep.h"
#include "locale/locale_resources.h"
#include "viewports/entity_helpers.h"
#include "vxplatform/open_table.h"

namespace braxel {

namespace {

constexpr int kNoPointsMessage = 31, kNothingWithinMessage = 73, kTooSmallMessage = 74;

using CellKey = std::array<std::int32_t, 3>;

// The cells made so far, by their keys: an open table of cell numbers (vxplatform/open_table.h), no
// node allocated per cell. A cell's number counts the cells made before it, so the numbers, and the
// weld, do not depend on the table's order.
class CellsByKey {
public:
    // The number of the cell with the key (from 0); a new cell, numbered next, when none has it.
    std::uint32_t find_or_add(const CellKey &key) {
        const auto next = static_cast<std::uint32_t>(count_);
        if (key == kLowest) {
            if (lowest_ == kNone) lowest_ = next, ++count_;
            return lowest_;
        }
        const auto [number, added] = cells_.insert(key, next);
        if (added) ++count_;
        return *number;
    }
    std::size_t size() const { return count_; }

private:
    struct Hash {
        std::size_t operator()(const CellKey &k) const {
            std::uint64_t h = static_cast<std::uint32_t>(k[0]);
            h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k[1]);
            h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k[2]);
            h ^= h >> 29;
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 32;
            return static_cast<std::size_t>(h);
        }
    };
    // Every key is a cell some position may have, the lowest on all three axes too: that one marks
    // a free slot of the table, and its number is kept beside it.
    static constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    static constexpr CellKey kLowest{kMin, kMin, kMin};
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    vxplatform::OpenTable<CellKey, std::uint32_t, Hash, kLowest> cells_;
    std::uint32_t lowest_ = kNone;
    std::size_t count_ = 0;
};

// The key of a coordinate: the quotient rounded halves to even; false when it leaves the 32-bit
// range (a NaN too).
bool cell_key(double coordinate, double threshold, std::int32_t &key) {
    double q = round_half_even(coordinate / threshold);
    if (!(q >= -2147483648.0 && q <= 2147483647.0)) return false;
    key = static_cast<std::int32_t>(q);
    return true;
}

struct TooSmall {};

// A text the threshold can be read from: numeric, and within a double's range.
bool reads_as_number(const std::string &text) {
    if (!is_numeric(text)) return false;
    try {
        text_to_double(text);
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace

std::string WeldCommand::txtWeldTh_LostFocus(const std::string &text) {
    std::string shown = text;
    trap_report("Form1", "txtWeldTh_LostFocus", [&] {
        if (!reads_as_number(text)) shown = RememberedText;
        RememberedText = shown;
    });
    return shown;
}

std::string WeldCommand::cmdWeld_Click(const std::string &text) {
    // The click reads the box as leaving it would: a non-number gives back the remembered text.
    std::string shown = txtWeldTh_LostFocus(text);
    trap_report("Form1", "cmdWeld_Click", [&] {
        if (selection_.NumOfSelPts() == 0) {
            if (Messages) Messages->info_box(message(kNoPointsMessage));
            return;
        }
        std::vector<std::uint32_t> points = selection_.SelPtsArray.items();
        UndoRecord record = doc_.undo().Records.make(kActionWeldSelPts);
        auto *weld = record->object_as<ActionWeldSelPts>();
        if (weld) weld->SetSelPtsAndOldLocs(points);
        double threshold = text_to_double(shown);
        if (!WeldPointsByThreshold(threshold)) return;
        if (!owners_validated_) ValidateGroupPolygons(selection_.CurrSelEntityHandle);
        if (!weld) {  // no weld record class: the weld stands, unrecorded
            doc_.undo().MarkUnrecordedChange();
            doc_.repaint();
            return;
        }
        weld->SetNewLocs(points);
        doc_.undo().Push(record);
        doc_.repaint();
    });
    return shown;
}

bool WeldCommand::WeldPointsByThreshold(double &threshold) {
    if (threshold == 0) return false;
    threshold = std::fabs(threshold);
    const std::vector<std::uint32_t> &points = selection_.SelPtsArray.items();
    // Where every point stood, read in one call: a weld that ends without an undo step puts them
    // back. The sets are grouped from these positions.
    std::vector<double> old;
    ReadPositions(points, old);
    auto put_back = [&] {
        for (std::size_t i = 0; i < points.size(); ++i) engine::point_set_xyz(points[i], &old[3 * i]);
    };

    bool progress = false;
    owners_validated_ = false;
    try {
        GroupedPoints sets;
        GroupWeldedPointsAt(selection_.Welded, old, selection_.SelPtsAvgCenter, sets);
        status_.SetStatusBarToProgressMode(true);
        progress = true;
        status_.SetStatusProgressMax(static_cast<float>(sets.size()));

        // First pass: the cells, in the order they are made, each set's cell noted. The sets'
        // first points are read in one call.
        std::vector<std::uint32_t> first_points(sets.size());
        for (std::size_t i = 0; i < sets.size(); ++i) first_points[i] = points[sets.members[sets.starts[i]]];
        std::vector<double> firsts;
        ReadPositions(first_points, firsts);
        CellsByKey cells;
        // Each set's cell, then each cell's sets counted at cell_starts[cell + 1].
        std::vector<std::uint32_t> cell_of(sets.size()), cell_starts(1, 0);
        for (std::size_t i = 0; i < sets.size(); ++i) {
            status_.SetStatusProgressCurrent(static_cast<float>(i + 1));
            CellKey key{};
            for (std::size_t a = 0; a < 3; ++a)
                if (!cell_key(firsts[3 * i + a], threshold, key[a])) throw TooSmall{};
            cell_of[i] = cells.find_or_add(key);
            if (cell_of[i] + 2 > cell_starts.size()) cell_starts.push_back(0);
            ++cell_starts[cell_of[i] + 1];
        }
        // Each cell's sets in the order of the sets: cell_starts[cell + 1] becomes where the cell's
        // sets begin, moved past each set placed, so that it ends where the next cell's begin.
        std::uint32_t begin = 0;
        for (std::size_t c = 1; c < cell_starts.size(); ++c) {
            const std::uint32_t size = cell_starts[c];
            cell_starts[c] = begin;
            begin += size;
        }
        std::vector<std::uint32_t> cell_sets(sets.size());
        for (std::size_t i = 0; i < sets.size(); ++i) cell_sets[cell_starts[cell_of[i] + 1]++] = static_cast<std::uint32_t>(i);

        // Second pass: each cell's sets to their mean. The positions are listed first and written
        // in one call, which brings up to date the polygons owning them (and no other): the rest
        // of the group has not moved.
        status_.SetStatusProgressMax(static_cast<float>(cells.size()));
        bool welded = false;
        // Every set's points are written once: as many as were grouped.
        std::vector<std::uint32_t> written;
        std::vector<double> to;
        written.reserve(points.size());
        to.reserve(3 * points.size());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            status_.SetStatusProgressCurrent(static_cast<float>(c + 1));
            const std::uint32_t *members = cell_sets.data() + cell_starts[c];
            const std::size_t count = cell_starts[c + 1] - cell_starts[c];
            if (count != 1) welded = true;
            maths::Vec3 mean{0, 0, 0};
            for (std::size_t m = 0; m < count; ++m)
                for (std::size_t a = 0; a < 3; ++a) mean[a] += firsts[3 * std::size_t{members[m]} + a];
            double inverse = 1.0 / static_cast<double>(count);
            for (int a = 0; a < 3; ++a) mean[a] = round_half_even(mean[a] * inverse, 6);
            for (std::size_t m = 0; m < count; ++m)
                for (std::uint32_t k = sets.starts[members[m]]; k < sets.starts[members[m] + 1]; ++k) {
                    written.push_back(points[sets.members[k]]);
                    to.insert(to.end(), mean.begin(), mean.end());
                }
        }
        progress = false;
        status_.SetStatusBarToProgressMode(false);
        if (!welded) {
            // Nothing within the threshold: no point is written (each would come back where it was).
            if (Messages) Messages->info_box(message(kNothingWithinMessage));
            return false;
        }
        if (engine::points_set_xyz(written, to) >= 0) {
            owners_validated_ = true;
            return true;
        }
        // A point the list refuses (a dead one, a number out of range): written one by one, as far
        // as each goes, and the whole group brought up to date afterwards.
        for (std::size_t i = 0; i < written.size(); ++i) engine::point_set_xyz(written[i], &to[3 * i]);
        return true;
    } catch (const TooSmall &) {
        status_.SetStatusBarToProgressMode(false);
        if (Messages) Messages->info_box(message(kTooSmallMessage));
        return false;
    } catch (...) {
        RunError e = current_as_run_error();
        if (progress) status_.SetStatusBarToProgressMode(false);
        try {
            put_back();
        } catch (...) {
        }
        show_error_message(e.description);
        return false;
    }
}

}  // namespace braxel
