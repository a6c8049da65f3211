#pragma once
// The welded sets found by where their first point stands, kept from one command to the next: a set
// goes in with its first point's position and comes out when that point changes, so adding points
// to the sets looks up only the cells around each point, not every set's first point. One open
// table (vxplatform/open_table.h) of the sets under their position's cell's whole hash
// (geometry/near_cells.h), so other cells' sets in a run are passed over without reading them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/maths.h"
#include "vxplatform/open_table.h"

namespace braxel {

class WeldedPoints;

class FirstPointIndex {
public:
    // The set goes in at `at` (a NaN lies within 1e-9 of nothing and is not kept).
    void add(WeldedPoints *set, const maths::Vec3 &at);
    // Where a search looked: the hash of its position's cell, unless the position has none (NaN).
    struct Looked {
        std::uint64_t hash = 0;
        bool kept = false;
    };
    // The set goes in where a search looked, so that a set made for a point that found none goes
    // in without working out its cell again.
    void add(WeldedPoints *set, const Looked &looked);
    // The set comes out; it went in at `at` (the set keeps the hash of where, so `at` is not read
    // again).
    void remove(WeldedPoints *set, const maths::Vec3 &at);
    // Of the sets whose position lies within 1e-9 of p on every axis (strictly), the one of lowest
    // index in its list; nullptr when none.
    WeldedPoints *find(const maths::Vec3 &p) const {
        Looked unused;
        return find(p, unused);
    }
    // The same, giving also where it looked.
    WeldedPoints *find(const maths::Vec3 &p, Looked &looked) const;
    // Room for `count` sets without growing.
    void reserve(std::size_t count);
    void clear();
    std::size_t size() const { return sets_.size(); }

private:
    // A cell's hash as filed: 0 marks a free slot, so a hash of 0 is filed as 1 (its sets then only
    // share their cell's run with another's, and every candidate's position is compared anyway).
    static std::uint64_t filed(std::uint64_t hash) { return hash ? hash : 1; }
    vxplatform::OpenTable<std::uint64_t, WeldedPoints *, vxplatform::SameHash> sets_;
};

}  // namespace braxel
