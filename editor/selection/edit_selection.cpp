// Point and polygon selection inside the selected group: bands, clicks, their records, the derived
// lists and centres, the welded sets of the group, and the drawing of the selection.
#include <algorithm>
#include <unordered_set>

#include <vxplatform/gdi.h>
#include <vxplatform/keys.h>

#include "engine/entity_calls.h"
#include "engine/overlay_calls.h"
#include "engine/polygon_list_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "geometry/draw_line.h"
#include "selection/selection_commands.h"
#include "selection/selection_records.h"
#include "host/status_services.h"
#include "host/workspace_tabs.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {

// The eye of the current camera, for the back-face tests.
maths::Vec3 current_eye() {
    // The location is the camera's current one, so callers read it once before a walk and test
    // each polygon of that walk against the same eye.
    maths::Vec3 eye{0, 0, 0};
    engine::camera_location(engine::camera_current(), eye.data());
    return eye;
}

// Takes the polygon's plane and asks the engine on which side the eye lies, with a tolerance of 0.
// Only relation code 2 counts as turned away; with any other code the polygon stays eligible.
bool faces_away(std::uint32_t polygon, const maths::Vec3 &eye) {
    double plane[4] = {0, 0, 0, 0};
    engine::polygon_plane(polygon, plane);
    return engine::plane_point_relation(plane, eye.data(), 0.0) == 2;
}

// Projects the point to pixels and compares them with the band. A nonzero return from the
// projection rejects the point before its pixel is looked at, so the zeros in px are never taken
// for a real position.
bool point_inside(std::uint32_t point, const BandCorners &c) {
    double xyz[3];
    engine::point_xyz(point, xyz);
    int px[2] = {0, 0};
    return engine::point_3d_to_2d(xyz, px) == 0 && c.contains(px[0], px[1]);
}

// `base` followed by the entries of `more` it does not hold, in order.
std::vector<std::uint32_t> appended(const std::vector<std::uint32_t> &base, const std::vector<std::uint32_t> &more) {
    // The set starts with the handles of `base` and grows with each accepted one, so a handle
    // repeated inside `more` is added once too: {5, 7} followed by {7, 9, 9} gives {5, 7, 9}.
    std::unordered_set<std::uint32_t> have(base.begin(), base.end());
    std::vector<std::uint32_t> out = base;
    for (std::uint32_t h : more)
        if (have.insert(h).second) out.push_back(h);
    return out;
}

// `base` without the entries of `gone`, in one pass.
std::vector<std::uint32_t> without(const std::vector<std::uint32_t> &base, const std::vector<std::uint32_t> &gone) {
    // The survivors keep their order, and a handle that was not selected is ignored: {5, 7, 9}
    // without {7, 8} gives {5, 9}.
    std::unordered_set<std::uint32_t> drop(gone.begin(), gone.end());
    std::vector<std::uint32_t> out;
    out.reserve(base.size());
    for (std::uint32_t h : base)
        if (!drop.count(h)) out.push_back(h);
    return out;
}

// The centre of every listed polygon, in one engine call, when each one lives and has points: the
// calls one polygon at a time would then give the same numbers without a word. False when the list
// goes polygon by polygon, whose warnings and log lines come where they did (a dead handle, a
// polygon without points, an engine without the list calls).
bool centres_listed(const std::vector<std::uint32_t> &polygons, std::vector<double> &centres) {
    try {
        const int count = static_cast<int>(polygons.size());
        std::vector<int> alive;
        // Both calls must account for the whole list. A single dead handle makes the first count
        // fall short, and the centres are then not asked for; on false the caller must not use
        // what `centres` holds.
        return engine::polygons_alive(polygons, alive) == count && engine::polygons_centres(polygons, centres) == count;
    } catch (const RunError &) {
        return false;
    }
}

}  // namespace

// Walks every polygon of the selected group and tests each of its points, so the handles come in
// polygon order. With skip_back a polygon turned away from the eye drops out with all its points,
// before any of them is projected.
std::vector<std::uint32_t> SelectionCommands::band_points(const BandCorners &c, bool skip_back) {
    maths::Vec3 eye = current_eye();
    std::vector<std::uint32_t> out;
    std::uint32_t g = s_.CurrSelEntityHandle;
    for (std::uint32_t poly = engine::group_first_polygon(g); poly; poly = engine::group_next_polygon(g, poly)) {
        if (skip_back && faces_away(poly, eye)) continue;
        for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt))
            if (point_inside(pt, c)) out.push_back(pt);
    }
    return out;
}

// A polygon is taken as soon as one of its points projects inside the band. A band drawn within
// the interior of a large polygon, touching none of its points, therefore does not take it; only a
// click does, through touched_polygons.
std::vector<std::uint32_t> SelectionCommands::band_polygons(const BandCorners &c, bool skip_back) {
    maths::Vec3 eye = current_eye();
    std::vector<std::uint32_t> out;
    std::uint32_t g = s_.CurrSelEntityHandle;
    for (std::uint32_t poly = engine::group_first_polygon(g); poly; poly = engine::group_next_polygon(g, poly)) {
        if (skip_back && faces_away(poly, eye)) continue;
        for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt))
            if (point_inside(pt, c)) {
                out.push_back(poly);
                // One point is enough, and stopping here also keeps the polygon from being listed
                // once per point inside.
                break;
            }
    }
    return out;
}

// --- Points -------------------------------------------------------------------------------------------

void SelectionCommands::SelectMultiplePoints() {
    // Works only with the select tool, in point mode and on a group; otherwise it returns before
    // an undo record is made.
    trap("Form1", "SelectMultiplePoints", [&] {
        if (!tool_is_select() || !point_mode() || s_.CurrSelEntityType != kEntityGroup) return;
        UndoRecord record = undo_.Records.make(kSelectPtsCode);
        auto *action = record->object_as<ActionSelectPts>();
        // The old selection has to be stored before one of the three branches below replaces the
        // list, or undo would have nothing to go back to.
        action->SetOldSelPts(s_.SelPtsArray, s_.NumOfSelPts());
        BandCorners c = SetUpperAndLowerCorners();
        // A band with no extent on an axis is widened by 2 pixels on either side of it, so that a
        // click can catch a nearby point: X 100 to 100 becomes 98 to 102. Each axis is treated on
        // its own, which also widens a perfectly straight horizontal or vertical drag.
        if (c.UpperCornerX == c.LowerCornerX) c.UpperCornerX -= 2, c.LowerCornerX += 2;
        if (c.UpperCornerY == c.LowerCornerY) c.UpperCornerY -= 2, c.LowerCornerY += 2;
        // Ctrl is tested first, so it wins when Shift is held as well.
        if (event_key(kCtrlKeyMask)) AddToSelection(c);
        else if (event_key(kShiftKeyMask)) RemoveFromSelection(c);
        else FreshSelection(c);
        // The owners and the centre are worked out from the list of points, so they follow its
        // change and come before the drawing.
        UpdateSelPtsPolArray();
        ComputeSelPtsAvgCenter();
        DrawSelectedPts(views_.PicBoxFocused);
        action->SetNewSelPts(s_.SelPtsArray, s_.NumOfSelPts());
        // Pushed last, when the record holds both the old and the new selection. A band that
        // changes nothing is still pushed.
        undo_.Push(record);
    });
}

// Replaces the list outright, so an empty band clears the selection.
void SelectionCommands::FreshSelection(const BandCorners &c) {
    trap("Form1", "FreshSelection", [&] { s_.SelPtsArray.assign(band_points(c, view_.ignore_backfaced_points())); });
}

void SelectionCommands::AddToSelection(const BandCorners &c) {
    trap("Form1", "AddToSelection", [&] {
        s_.SelPtsArray.assign(appended(s_.SelPtsArray.items(), band_points(c, view_.ignore_backfaced_points())));
    });
}

// Points of polygons skipped as back-facing are not in the band's list, so they stay selected even
// when they lie inside the band.
void SelectionCommands::RemoveFromSelection(const BandCorners &c) {
    trap("Form1", "RemoveFromSelection", [&] {
        s_.SelPtsArray.assign(without(s_.SelPtsArray.items(), band_points(c, view_.ignore_backfaced_points())));
    });
}

void SelectionCommands::DrawSelectedPts(int index) {
    trap("Form1", "DrawSelectedPts", [&] {
        (void)index;
        if (!point_mode()) return;
        std::uint32_t dc = views_.RenderDC;
        // The pen scope lives until the end of the lambda and so covers every point drawn below.
        PenScope pen(dc, red_pen_);
        for (std::uint32_t pt : s_.SelPtsArray.items()) {
            maths::Vec3 xyz{0, 0, 0};
            engine::point_xyz(pt, xyz.data());
            DrawPoint3D(xyz, dc, 2);
        }
    });
}

// --- Polygons -----------------------------------------------------------------------------------------

void SelectionCommands::SelectMultiplePols() {
    trap("Form1", "SelectMultiplePols", [&] {
        if (!tool_is_select() || !polygon_mode() || s_.CurrSelEntityType != kEntityGroup) return;
        UndoRecord record = undo_.Records.make(kSelectPolsCode);
        auto *action = record->object_as<ActionSelectPols>();
        action->SetOldSelPols(s_.SelPolsArray, s_.NumOfSelPols());
        // Unlike the point band, this one is not widened: touched_polygons needs the corners as
        // they came to recognise a click.
        BandCorners c = SetUpperAndLowerCorners();
        if (event_key(kCtrlKeyMask)) AddToPolSelection(c);
        else if (event_key(kShiftKeyMask)) RemoveFromPolSelection(c);
        else FreshPolSelection(c);
        // The panel, the related points and the centre all depend on the new list, so they are
        // updated after it is assigned.
        UpdateEditGeomTabBasedOnPolsSelected();
        UpdateSelPolsRelatedPtsArray();
        ComputeSelPolsAvgCenter();
        DrawSelectedPols(views_.PicBoxFocused);
        action->SetNewSelPols(s_.SelPolsArray, s_.NumOfSelPols());
        undo_.Push(record);
    });
}

std::uint32_t SelectionCommands::GetClickedPolOfGrp(std::uint32_t group, std::int32_t x, std::int32_t y) {
    return trap("Form1", "GetClickedPolOfGrp", [&]() -> std::uint32_t {
        double point[3] = {0, 0, 0};
        std::uint32_t object = 0, polygon = 0;
        // One pick for the pixel: a hit on a polygon of another group counts as a miss and gives
        // 0, and nothing further is tried at that pixel.
        engine::point_2d_to_3d(x, y, point, object, polygon);
        return polygon && engine::polygon_is_in_group(polygon, group) == 1 ? polygon : 0;
    });
}

void SelectionCommands::FreshPolSelection(const BandCorners &c) {
    trap("Form1", "FreshPolSelection", [&] { s_.SelPolsArray.assign(touched_polygons(c)); });
}

// A click yields at most one polygon, the one picked under the pixel, and does not consult the
// back-face option. A real band goes by the points inside it and does.
std::vector<std::uint32_t> SelectionCommands::touched_polygons(const BandCorners &c) {
    if (!c.is_click()) return band_polygons(c, view_.ignore_backfaced_polygons());
    std::uint32_t p = GetClickedPolOfGrp(s_.CurrSelEntityHandle, c.UpperCornerX, c.UpperCornerY);
    return p ? std::vector<std::uint32_t>{p} : std::vector<std::uint32_t>{};
}

// Ctrl-clicking a polygon that is already selected leaves it selected; this adds and does not
// toggle.
void SelectionCommands::AddToPolSelection(const BandCorners &c) {
    trap("Form1", "AddToPolSelection",
         [&] { s_.SelPolsArray.assign(appended(s_.SelPolsArray.items(), touched_polygons(c))); });
}

void SelectionCommands::RemoveFromPolSelection(const BandCorners &c) {
    trap("Form1", "RemoveFromPolSelection",
         [&] { s_.SelPolsArray.assign(without(s_.SelPolsArray.items(), touched_polygons(c))); });
}

void SelectionCommands::DrawSelectedPols(int index) {
    trap("Form1", "DrawSelectedPols", [&] {
        bool shown = tabs_.Tab == 3 || (tabs_.Tab == 1 && tabs_.is_edit_geometry() && tabs_.is_polygon_sub_mode()) ||
                     tabs_.is_edit_texture();
        if (!shown) return;
        std::uint32_t dc = views_.RenderDC;
        PenScope pen(dc, red_pen_);
        // Makes the camera of the viewport `index` current before the edges are drawn. It is not
        // put back afterwards, so later drawing must set its own.
        engine::camera_set_current(element(views_.ViewportCams, index).lngSceneCamera, views_.view().viewport_window(index));
        for (std::uint32_t poly : s_.SelPolsArray.items()) {
            // The points are gathered first because the closing edge needs the first one again.
            std::vector<maths::Vec3> pts;
            for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt)) {
                maths::Vec3 xyz{0, 0, 0};
                engine::point_xyz(pt, xyz.data());
                pts.push_back(xyz);
            }
            // The modulo closes the outline: four points give the edges 0-1, 1-2, 2-3 and 3-0.
            // With no points the loop does not run, so there is no division by zero.
            for (std::size_t i = 0; i < pts.size(); ++i) DrawEdge3D(pts[i], pts[(i + 1) % pts.size()], dc);
        }
    });
}

// --- Derived values -----------------------------------------------------------------------------------

void SelectionCommands::UpdateSelPtsPolArray() {
    // Finds the polygons that own a selected point by walking the group, so they come in group
    // order, each once however many of its points are chosen.
    trap("Form1", "UpdateSelPtsPolArray", [&] {
        std::unordered_set<std::uint32_t> chosen(s_.SelPtsArray.items().begin(), s_.SelPtsArray.items().end());
        std::vector<std::uint32_t> owners;
        std::uint32_t g = s_.CurrSelEntityHandle;
        // With nothing chosen the walk is skipped, and the assignment below still empties the
        // owners.
        if (!chosen.empty())
            for (std::uint32_t poly = engine::group_first_polygon(g); poly; poly = engine::group_next_polygon(g, poly))
                for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt))
                    if (chosen.count(pt)) {
                        owners.push_back(poly);
                        break;
                    }
        s_.SelPtsPolArray.assign(std::move(owners));
    });
}

void SelectionCommands::ComputeSelPtsAvgCenter() {
    trap("Form1", "ComputeSelPtsAvgCenter", [&] {
        // An empty selection would divide by zero; returning here leaves the previous centre as it
        // was.
        if (s_.NumOfSelPts() == 0) return;
        maths::Vec3 sum{0, 0, 0};
        for (std::uint32_t pt : s_.SelPtsArray.items()) {
            double xyz[3];
            engine::point_xyz(pt, xyz);
            for (int i = 0; i < 3; ++i) sum[static_cast<std::size_t>(i)] += xyz[i];
        }
        // A mean over the handles, not the middle of their extent: X values 0, 0 and 6 give 2,
        // where the middle would be 3.
        for (double &v : sum) v /= s_.NumOfSelPts();
        s_.SelPtsAvgCenter = sum;
    });
}

void SelectionCommands::ComputeSelPolsAvgCenter() {
    trap("Form1", "ComputeSelPolsAvgCenter", [&] {
        // As with the points, an empty selection keeps the last centre.
        if (s_.NumOfSelPols() == 0) return;
        maths::Vec3 sum{0, 0, 0};
        const std::vector<std::uint32_t> &selected = s_.SelPolsArray.items();
        std::vector<double> centres;
        if (centres_listed(selected, centres)) {
            // The centres lie in one flat list of X, Y, Z triples, so the polygon at n = 2 starts
            // at entry 6.
            for (std::size_t n = 0; n < selected.size(); ++n)
                for (std::size_t i = 0; i < 3; ++i) sum[i] += centres[3 * n + i];
        } else {
            for (std::uint32_t poly : selected) {
                double c[3] = {0, 0, 0};
                engine::polygon_center(poly, c);
                for (int i = 0; i < 3; ++i) sum[static_cast<std::size_t>(i)] += c[i];
            }
        }
        // Each polygon weighs the same whatever its size, since the centres themselves are
        // averaged.
        for (double &v : sum) v /= s_.NumOfSelPols();
        s_.SelPolsAvgCenter = sum;
    });
}

void SelectionCommands::UpdateSelPolsRelatedPtsArray() {
    trap("Form1", "UpdateSelPolsRelatedPtsArray", [&] { s_.UpdateSelPolsRelatedPtsArray(); });
}

// Takes the sets by value and moves them on, so a caller that moves its vector in avoids a copy.
void SelectionCommands::UpdateSelPolsRelatedPtsArray(std::vector<std::int32_t> sets) {
    trap("Form1", "UpdateSelPolsRelatedPtsArray", [&] { s_.TakeSelPolsRelatedPts(std::move(sets)); });
}

void SelectionCommands::UpdateEditGeomTabBasedOnPolsSelected() {
    // The callback may be unset, and calling an empty std::function would throw.
    if (UpdateEditGeomTab) UpdateEditGeomTab();
}

std::array<double, 6> SelectionCommands::EditPointsBox() {
    // Entries 0 to 2 hold the minima and 3 to 5 the maxima. They start inverted so that the first
    // point sets both: (1, 2, 3) and (4, 0, 5) give {1, 0, 3, 4, 2, 5}. With nothing selected the
    // box comes back inverted, which a caller can tell from box[0] > box[3].
    std::array<double, 6> box{1e31, 1e31, 1e31, -1e31, -1e31, -1e31};
    auto grow = [&](std::uint32_t pt) {
        double p[3];
        engine::point_xyz(pt, p);
        for (std::size_t i = 0; i < 3; ++i) {
            box[i] = std::min(box[i], p[i]);
            box[i + 3] = std::max(box[i + 3], p[i]);
        }
    };
    if (point_mode()) {
        for (std::uint32_t pt : s_.SelPtsArray.items()) grow(pt);
    } else {
        for (std::uint32_t poly : s_.SelPolsArray.items())
            for (std::uint32_t pt = engine::polygon_first_point(poly); pt; pt = engine::point_next(pt)) grow(pt);
    }
    return box;
}

void SelectionCommands::BuildWeldedPointsList(std::uint32_t group) {
    status_.SetMousePtrToHourGlass(false);
    // Its destructor makes the closing pointer call on every way out, an exception from the build
    // included.
    struct Restore {
        StatusServices &s;
        ~Restore() { s.SetMousePtrToHourGlass(true); }
    } restore{status_};
    // The qualification is needed: the plain name would find this member first and not the free
    // function that fills the list.
    braxel::BuildWeldedPointsList(s_.Welded, group);
}

}  // namespace braxel
