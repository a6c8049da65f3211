#include "gizmo/edit_state.h"

#include <cmath>
#include <map>
#include <set>

#include "engine/entity_calls.h"
#include "engine/gizmo_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "locale/locale_resources.h"
#include "viewports/entity_helpers.h"

namespace braxel {

const char *const kTrackItemText = "Track";

namespace {

bool geometry_editing(const EditState &s, int sub_mode_message) {
    return s.WorkspaceTab == 1 && s.ObjText == message(4) && s.ObjEditGeomText == message(sub_mode_message);
}

}  // namespace

bool point_editing(const EditState &s) { return geometry_editing(s, 6); }
bool polygon_editing(const EditState &s) { return geometry_editing(s, 10); }
bool texture_editing(const EditState &s) { return s.WorkspaceTab == 1 && s.ObjText == message(5); }

bool whole_track_editing(const EditState &s, bool need_tab) {
    return (!need_tab || s.WorkspaceTab == 2) && s.CurrSelEntityType == kEntityTrack && s.TrackPointText == kTrackItemText;
}

bool track_point_editing(const EditState &s, bool need_tab) {
    return (!need_tab || s.WorkspaceTab == 2) && s.CurrSelEntityType == kEntityTrack && s.TrackPointText == message(6);
}

void cmbTrackPoint_InitialSetup(EditState &s) {
    s.TrackPointItems = {kTrackItemText, message(6)};
    s.TrackPointText = kTrackItemText;
}

namespace {

// The mean of what `read` gives for each item; the centre is left as it was without items.
template <class Items, class Read>
void mean_into(const Items &items, maths::Vec3 &centre, Read &&read) {
    if (items.empty()) return;
    maths::Vec3 sum{0, 0, 0};
    for (const auto &item : items) {
        maths::Vec3 p{0, 0, 0};
        read(item, p);
        maths::add_vector(sum, p);
    }
    maths::mul_vector(sum, 1.0 / static_cast<double>(items.size()));
    centre = sum;
}

}  // namespace

void ComputeSelPtsAvgCenter(EditState &s) {
    // One engine read of the whole list; a list the engine refuses leaves the centre as it was.
    static std::vector<double> xyz;
    if (s.SelPts.empty() || engine::points_xyz(s.SelPts, xyz) < 0) return;
    SetSelPtsAvgCenter(s, xyz);
}

void SetSelPtsAvgCenter(EditState &s, const std::vector<double> &xyz) {
    if (xyz.size() < 3 * s.SelPts.size()) return;
    std::size_t i = 0;
    mean_into(s.SelPts, s.SelPtsAvgCenter, [&](std::uint32_t, maths::Vec3 &at) {
        at = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        ++i;
    });
}

void ComputeSelPolsAvgCenter(EditState &s) {
    // The engine's centre is the mean of the polygon's points as they are now.
    mean_into(s.SelPols, s.SelPolsAvgCenter, [](std::uint32_t p, maths::Vec3 &at) { engine::polygon_center(p, at.data()); });
}

void ComputeSelObjsAvgCenter(EditState &s) {
    const MemberList &m = s.CurrentSelection;
    // Tracks neither move with the selection nor add to the sum, so they do not count: a centre
    // pulled toward the origin by them would make every move of the selection look shorter.
    std::size_t total = m.Cams.size() + m.Grps.size() + m.Lights.size();
    if (total == 0) return;
    maths::Vec3 sum{0, 0, 0}, p{0, 0, 0};
    for (std::uint32_t g : m.Grps) {
        engine::group_rotate_reference_point(g, p.data());
        maths::add_vector(sum, p);
    }
    for (std::uint32_t c : m.Cams) {
        engine::camera_location(c, p.data());
        maths::add_vector(sum, p);
    }
    for (std::uint32_t l : m.Lights) {
        engine::light_location(l, p.data());
        maths::add_vector(sum, p);
    }
    maths::mul_vector(sum, 1.0 / static_cast<double>(total));
    s.SelObjsAvgCenter = sum;
}

void UpdateTrackCenter(EditState &s) {
    if (s.CurrSelEntityType != kEntityTrack) return;
    if (engine::track_num_points(s.CurrSelEntityHandle) <= 0) {
        s.TrackCenter = {0, 0, 0};
        return;
    }
    GetTrackCenter(s.CurrSelEntityHandle, s.TrackCenter);
}

void ComputeSelTrackPtsAvgCenter(EditState &s) {
    if (s.CurrSelEntityType != kEntityTrack) return;
    std::uint32_t track = s.CurrSelEntityHandle;
    mean_into(s.SelTrackPts, s.SelTrackPtsAvgCenter, [track](int i, maths::Vec3 &at) { engine::track_point(track, i, at.data()); });
}

std::vector<WeldedSet> welded_sets_of(std::uint32_t group, const std::vector<std::uint32_t> &polygons) {
    // Every point of the group by its location, then one set per location a corner has.
    std::map<maths::Vec3, WeldedSet> at;
    for (std::uint32_t poly = engine::group_first_polygon(group); poly; poly = engine::group_next_polygon(group, poly))
        for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt)) {
            maths::Vec3 p{0, 0, 0};
            engine::point_xyz(pt, p.data());
            at[p].push_back(pt);
        }
    std::vector<WeldedSet> sets;
    std::set<maths::Vec3> taken;
    for (std::uint32_t poly : polygons)
        for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt)) {
            maths::Vec3 p{0, 0, 0};
            engine::point_xyz(pt, p.data());
            if (!taken.insert(p).second) continue;
            sets.push_back(at[p]);
        }
    return sets;
}

}  // namespace braxel
