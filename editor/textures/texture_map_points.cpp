// The editor's point selection (the band, the selection at the release and its record), Zoom
// Extent, Mirror and the centre of the active points.
#include "textures/texture_map_editor.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <vxplatform/keys.h>

#include "engine/selection_calls.h"
#include "errors/trail.h"
#include "host/editor_document.h"
#include "mesh/surface_records.h"
#include "textures/texture_map_editor_view.h"
#include "textures/texture_map_records.h"
#include "undo/undo_stack.h"

namespace braxel {

namespace {

constexpr const char *kForm = "frmTextureMapping";

// The live entries of a list handed over by a record.
void live_entries(const std::vector<std::uint32_t> &pts, const std::vector<std::uint32_t> &owners,
                  std::vector<std::uint32_t> &live_pts, std::vector<std::uint32_t> &live_owners) {
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // An owner missing from a shorter list reads as 0, and an entry with owner 0 is kept on
        // its point's life alone. Any other owner must still be a polygon, or the entry is dropped
        // even though its point lives.
        std::uint32_t owner = i < owners.size() ? owners[i] : 0;
        if (engine::is_point(pts[i]) != 1 || (owner && engine::is_polygon(owner) != 1)) continue;
        live_pts.push_back(pts[i]);
        live_owners.push_back(owner);
    }
}

}  // namespace

// Both lists go together: the second is derived from the first, so clearing TexSelPts alone would
// leave points in it that are no longer selected.
void TextureMapEditor::ResetSelections() {
    TexSelPts.clear();
    TexSelPtsPartOfSelPols.clear();
}

void TextureMapEditor::SetSelPts_And_OwnerPols(const std::vector<std::uint32_t> &pts,
                                               const std::vector<std::uint32_t> &owners) {
    std::vector<std::uint32_t> p, o;
    live_entries(pts, owners, p, o);
    TexSelPts.assign(p, o);
}

void TextureMapEditor::SetSelPtsPartOfSelPols_And_OwnerPols(const std::vector<std::uint32_t> &pts,
                                                            const std::vector<std::uint32_t> &owners) {
    std::vector<std::uint32_t> p, o;
    live_entries(pts, owners, p, o);
    TexSelPtsPartOfSelPols.assign(p, o);
}

void TextureMapEditor::MultipleSelection(int button, float x, float y) {
    trap(kForm, "MultipleSelection", [&] {
        if (button != 1) return;
        int r = 255, g = 255, b = 0;
        if (key_down(vxp::key_control)) r = 0, g = 255, b = 0;
        else if (key_down(vxp::key_shift)) r = 255, g = 0, b = 0;
        // The band is drawn straight onto the shown picture, so painting first wipes the band of
        // the previous pointer move; without it the bands would pile up during a drag.
        PicMain_Paint();
        // A NaN would pass through clamp unchanged and has no defined conversion to int, hence the
        // finite test. Clamping to 1e9 then keeps the rounded value within a 32-bit int.
        if (view_ && std::isfinite(x) && std::isfinite(y))
            view_->draw_band(MouseDownX, MouseDownY, static_cast<int>(round_half_even(std::clamp<double>(x, -1e9, 1e9))),
                             static_cast<int>(round_half_even(std::clamp<double>(y, -1e9, 1e9))), r, g, b);
    });
}

namespace {

struct Rect {
    int l, t, r, b;
    // All four edges count as inside. A click without movement gives l == r and t == b, so it
    // takes just the points lying exactly on that pixel position.
    bool inside(double x, double y) const { return l <= x && x <= r && t <= y && y <= b; }
};

}  // namespace

namespace {

// Walks every point of the polygons with its view position.
template <class F>
void walk_points(const TextureMapEditor &e, const std::vector<std::uint32_t> &polygons, F &&f) {
    // One point handle belongs to one polygon's chain here, so the callback gets both. A point
    // whose coordinate cannot be read is skipped and can neither be selected nor removed by a
    // band.
    for (std::uint32_t p : polygons)
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
            double uv[2] = {0, 0};
            if (!e.read_uv(pt, uv)) continue;
            // With ImgWidth 512, u 0.25, ImgLeft 10 and PanOffsetX -20 the point lies at x = 128 -
            // 10 = 118. The hover test uses the same formula and fixed_point its inverse, so the
            // three must change together. Adding in double keeps large offsets from overflowing an
            // integer.
            f(pt, p, e.ImgWidth * uv[0] + (static_cast<double>(e.ImgLeft) + e.PanOffsetX),
              e.ImgHeight * uv[1] + (static_cast<double>(e.ImgTop) + e.PanOffsetY));
        }
}

std::vector<std::uint32_t> group_polygons(std::uint32_t g) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) out.push_back(p);
    return out;
}

}  // namespace

// Replaces the selection by what the rectangle holds, so a rectangle over no point empties it. The
// polygons searched are the selected ones under SelectedOnly, otherwise those of the current
// group.
void TextureMapEditor::FreshSelection(int l, int t, int r, int b) {
    const Rect rect{l, t, r, b};
    std::vector<std::uint32_t> pts, owners;
    std::vector<std::uint32_t> polygons;
    if (SelectedOnly) {
        // The selection array may hold handles of polygons that no longer exist; they are dropped
        // before their points are asked for.
        for (std::uint32_t p : doc_.selection().SelPolsArray.items())
            if (engine::is_polygon(p) == 1) polygons.push_back(p);
    } else {
        polygons = group_polygons(current_group());
    }
    walk_points(*this, polygons, [&](std::uint32_t pt, std::uint32_t p, double x, double y) {
        if (rect.inside(x, y)) pts.push_back(pt), owners.push_back(p);
    });
    TexSelPts.assign(pts, owners);
}

// Works on a copy and moves it back at the end, so an append that raises at the capacity leaves
// TexSelPts untouched. Points already selected keep their place and owner. The whole current group
// is searched, also under SelectedOnly.
void TextureMapEditor::AddToSelection(int l, int t, int r, int b) {
    const Rect rect{l, t, r, b};
    TexturePointList next = TexSelPts;
    walk_points(*this, group_polygons(current_group()), [&](std::uint32_t pt, std::uint32_t p, double x, double y) {
        if (rect.inside(x, y)) next.append(pt, p);
    });
    TexSelPts = std::move(next);
}

// Collects the points under the rectangle first and removes them in one pass over the list. Only
// the current group is walked, so selected points of other groups stay selected.
void TextureMapEditor::RemoveFromSelection(int l, int t, int r, int b) {
    const Rect rect{l, t, r, b};
    std::unordered_set<std::uint32_t> gone;
    walk_points(*this, group_polygons(current_group()), [&](std::uint32_t pt, std::uint32_t, double x, double y) {
        if (rect.inside(x, y)) gone.insert(pt);
    });
    TexSelPts.remove(gone);
}

// Rebuilds the second list as the points of TexSelPts that lie on selected polygons. It has to run
// after TexSelPts changes, as SelectPts does. The order follows the polygon selection, not the
// order in which the points were selected.
void TextureMapEditor::SetSelPtsPartOfSelPols() {
    trap(kForm, "SetSelPtsPartOfSelPols", [&] {
        std::vector<std::uint32_t> pts, owners;
        for (std::uint32_t p : doc_.selection().SelPolsArray.items()) {
            if (engine::is_polygon(p) != 1) continue;
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt))
                if (TexSelPts.contains(pt)) pts.push_back(pt), owners.push_back(p);
        }
        TexSelPtsPartOfSelPols.assign(pts, owners);
    });
}

// The order matters: dead handles are pruned before the old list is recorded, and the new list is
// recorded only after both lists are rebuilt. Without an undo stack or a record the selection
// still changes, just without history.
void TextureMapEditor::SelectPts() {
    trap(kForm, "SelectPts", [&] {
        prune_lists();
        ActionUndoRedo_Stack *stack = doc_.undo_stack();
        UndoRecord record = stack ? stack->Records.make(kActionSelectCoords) : nullptr;
        auto *select = record ? record->object_as<ActionSelectCoords>() : nullptr;
        // The type tells the record's undo and redo which list the kept points go back to: 0 the
        // points on selected polygons, 1 the whole point selection.
        const int type = SelectedOnly ? 0 : 1;
        if (select) select->SetOldSelPts(ActivePoints(), type);
        // A drag may run in any direction, so the corners are sorted: pressed at x 90 and released
        // at 40 gives l = 40 and r = 90. Unsorted, the inside test would match nothing.
        const int l = std::min(MouseDownX, MouseUpX), r = std::max(MouseDownX, MouseUpX);
        const int t = std::min(MouseDownY, MouseUpY), b = std::max(MouseDownY, MouseUpY);
        // A selection that would pass the lists' capacity fails whole: both lists stay as they were.
        TexturePointList before = TexSelPts, before_part = TexSelPtsPartOfSelPols;
        try {
            if (key_down(vxp::key_control)) AddToSelection(l, t, r, b);
            else if (key_down(vxp::key_shift)) RemoveFromSelection(l, t, r, b);
            else FreshSelection(l, t, r, b);
            SetSelPtsPartOfSelPols();
        } catch (...) {
            TexSelPts = std::move(before);
            TexSelPtsPartOfSelPols = std::move(before_part);
            // Throwing on skips the push below, so a failed selection leaves no record in the
            // history.
            throw;
        }
        if (select) {
            select->SetNewSelPts(ActivePoints(), type);
            stack->Push(record);
        }
    });
}

// --- Zoom Extent, Mirror, the centre ----------------------------------------------------------------

// LowerCrn (u, v) and UpperCrn (u, v) of the points Zoom Extent frames; `found` false when there is
// no point to frame (no polygons, no points: nothing is asked of the engine).
std::array<double, 4> TextureMapEditor::bounding_corners(bool &found) {
    // Holding Ctrl frames all points of the shown polygons even when some points are selected;
    // with no active points that happens without the key.
    const bool ctrl = key_down(vxp::key_control);
    std::vector<std::uint32_t> points;
    const TexturePointList &active = ActivePoints();
    if (active.count() > 0 && !ctrl) {
        points = active.points();
    } else {
        std::vector<std::uint32_t> polygons;
        if (SelectedOnly) {
            for (std::uint32_t p : doc_.selection().SelPolsArray.items())
                if (engine::is_polygon(p) == 1) polygons.push_back(p);
        } else {
            polygons = group_polygons(current_group());
        }
        for (std::uint32_t p : polygons)
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) points.push_back(pt);
    }
    std::array<double, 4> box{0, 0, 0, 0};
    found = false;
    for (std::uint32_t pt : points) {
        double uv[2] = {0, 0};
        if (!read_uv(pt, uv)) continue;
        // The first readable point sets all four sides. Starting from the zeros instead would pull
        // the box to the origin: points between u 0.6 and 0.8 would give 0 to 0.8.
        if (!found) {
            box = {uv[0], uv[1], uv[0], uv[1]};
            found = true;
        }
        box[0] = std::min(box[0], uv[0]);
        box[1] = std::min(box[1], uv[1]);
        box[2] = std::max(box[2], uv[0]);
        box[3] = std::max(box[3], uv[1]);
    }
    return box;
}

void TextureMapEditor::ZoomExtent() {
    trap(kForm, "ZoomExtent", [&] {
        if (SelectedOnly && doc_.selection().NumOfSelPols() == 0) return;
        if (!group_selected() && !SelectedOnly) return;  // no group: no polygons shown to frame
        prune_lists();
        bool found = false;
        const std::array<double, 4> box = bounding_corners(found);
        if (!found) return;
        const double du = box[2] - box[0], dv = box[3] - box[1];
        // Both extents are divisors below. A single point, or points in a row along one axis, have
        // no extent to fit, so the view stays as it is.
        if (du == 0 || dv == 0) return;
        const double vw = VW(), vh = VH();
        if (vw <= 0 || vh <= 0) return;
        // Compares the box's width to height in map pixels with the view's, to find the side that
        // limits the zoom. With du 0.5, dv 0.25, a 512 by 512 map and a 400 by 300 view, 2 exceeds
        // 1.33, so the width decides: 400 / 0.5 / 512 = 1.5625 at InitialZoom 1. The factor 0.9
        // below makes it 1.40625, and the box takes 360 of the 400 pixels.
        const double shape = ((du / dv) * MapWidth) / MapHeight;
        double zoom = shape > vw / vh ? vw / du / MapWidth / InitialZoom : vh / dv / MapHeight / InitialZoom;
        zoom *= 0.9;
        const double largest = kMaxImageSide / (InitialZoom * std::max(MapWidth, MapHeight));
        // This test has to come before the clamp, which would let a NaN through. The limits are
        // those of PicMain_Zoom, so a later zoom step starts from a value it accepts.
        if (!std::isfinite(zoom)) return;
        zoom = std::clamp(zoom, 0.01 / InitialZoom, largest);
        MapZoom = zoom;
        // Shifts the middle of the box to where the image's own middle, 0.5, lies without panning.
        // A box from 0.2 to 0.6 gives (1 - 0.8) / 2 = 0.1, a tenth of the image's width.
        const double off_u = (1 - (box[2] + box[0])) / 2, off_v = (1 - (box[3] + box[1])) / 2;
        PanOffsetX = static_cast<std::int32_t>(
            round_half_even(std::clamp(off_u * MapZoom * InitialZoom * MapWidth, -1.0e9, 1.0e9)));
        PanOffsetY = static_cast<std::int32_t>(
            round_half_even(std::clamp(off_v * MapZoom * InitialZoom * MapHeight, -1.0e9, 1.0e9)));
        // PicMain_Pan and PicMain_Zoom rebuild the offsets as PanX and PanY times MapZoom; if
        // these were not updated here, the next drag would jump back to the old position.
        PanX = PanOffsetX / MapZoom;
        PanY = PanOffsetY / MapZoom;
        SetupWithNewZoom();
    });
}

// Returns the middle of the bounding box, not the mean: u values 0, 0.1 and 1 give 0.5. With no
// readable point the start values cancel, 1e108 + (-2e108) / 2, and the result is (0, 0).
std::array<double, 2> TextureMapEditor::ComputeSelectedCoordsCtr() {
    prune_lists();
    double min_u = 1e108, min_v = 1e108, max_u = -1e108, max_v = -1e108;
    for (std::uint32_t pt : ActivePoints().points()) {
        double uv[2] = {0, 0};
        if (!read_uv(pt, uv)) continue;
        max_u = std::max(max_u, uv[0]);
        min_u = std::min(min_u, uv[0]);
        max_v = std::max(max_v, uv[1]);
        min_v = std::min(min_v, uv[1]);
    }
    return {min_u + (max_u - min_u) / 2, min_v + (max_v - min_v) / 2};
}

void TextureMapEditor::Mirror() {
    trap(kForm, "Mirror", [&] {
        auto mirror_u = [this] { return key_down('X') || key_down('1'); };
        auto mirror_v = [this] { return key_down('Y') || key_down('2'); };
        if (!mirror_u() && !mirror_v()) return;
        // Has to come before the first write, because the record reads the initial coordinates
        // when it is begun.
        UndoRecord record = begin_coords_record();
        auto *coords = record ? record->object_as<ActionChngTextureCoords>() : nullptr;
        // The centre is taken once before the loop; taken again after some writes it would shift
        // with the points already mirrored.
        const std::array<double, 2> c = ComputeSelectedCoordsCtr();
        const TexturePointList &list = ActivePoints();
        const std::vector<std::uint32_t> points = list.points(), owners = list.owners();
        try {
            for (std::size_t i = 0; i < points.size(); ++i) {
                double uv[2] = {0, 0};
                if (!read_uv(points[i], uv)) continue;
                // With the centre at 0.5 a point at u 0.7 has du 0.2 and lands at 0.3. The sizes
                // of the box and its centre stay the same.
                const double du = uv[0] - c[0], dv = uv[1] - c[1];
                if (mirror_u()) uv[0] = c[0] - du;
                if (mirror_v()) uv[1] = c[1] - dv;
                write_uv(points[i], owners[i], uv);
            }
        } catch (...) {
            // Nothing half-mirrored stays: the coordinates read before go back, and no record.
            if (coords) coords->write(coords->Ini);
            throw;
        }
        PicMain_Paint();
        UpdateCameras();
        if (coords) {
            // The final coordinates are read back only once all points are written, and the record
            // is pushed complete.
            coords->ExtractFnlCoordsLoc();
            push(record);
        }
    });
}

}  // namespace braxel
