#include "mesh/mesh_commands.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/gizmo_calls.h"
#include "engine/polygon_list_calls.h"
#include "engine/selection_calls.h"
#include "engine/surface_list_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "errors/trail.h"
#include "geometry/maths.h"
#include "groups/group_deletes.h"
#include "groups/group_tree.h"
#include "groups/polygon_deletes.h"
#include "host/editor_document.h"
#include "host/welded_upkeep.h"
#include "host/status_services.h"
#include "host/texture_map_editor_link.h"
#include "locale/locale_resources.h"
#include "mesh/polygon_panel.h"
#include "mesh/surface_records.h"
#include "selection/selection_commands.h"
#include "selection/stored_handles.h"
#include "viewports/entity_helpers.h"

namespace braxel {

namespace {
constexpr int kNoneMessage = 30, kDetachTitle = 57, kDetachPrompt = 58;

std::vector<std::uint32_t> items_of(const HandleList &list) { return list.items(); }

}  // namespace

MeshCommands::MeshCommands(EditorDocument &doc, SelectionCommands &select, PolygonPanel &panel, StatusServices &status,
                           TextureMapEditorLink &link)
    : flip_values_(std::make_unique<engine::PointSurfaces>()), doc_(doc), select_(select), panel_(panel), status_(status),
      link_(link) {}

MeshCommands::~MeshCommands() = default;

SelectionState &MeshCommands::state() { return select_.state(); }

// --- Lists of polygons -------------------------------------------------------------------------------

namespace {

// Turns the values of each walked polygon round in place: corner k of n takes what stood at corner
// n - 1 - k. `PerPoint` values a point.
template <std::size_t PerPoint>
void mirror_corners(const WalkedPolygons &walked, std::vector<double> &values) {
    double *v = values.data();
    for (std::size_t i = 0; i + 1 < walked.starts.size(); ++i)
        for (std::size_t a = walked.starts[i], b = walked.starts[i + 1]; b > a + 1; ++a) {
            --b;
            std::swap_ranges(v + PerPoint * a, v + PerPoint * (a + 1), v + PerPoint * b);
        }
}

// FlipPolygon's writes of everything but the positions, one call a value, for a list the engine
// refuses (so that each refusal is reported as those calls report it): the values `turned` round
// already, or else each polygon's values read just before its writes.
void flip_surfaces_point_by_point(const WalkedPolygons &walked, const engine::PointSurfaces *turned) {
    struct Values {
        maths::Vec3 normal{};
        double uv[2] = {0, 0};
        double brightness = 0;
    };
    std::vector<Values> values;  // what corner k takes
    for (std::size_t i = 0; i + 1 < walked.starts.size(); ++i) {
        const std::size_t first = walked.starts[i], n = walked.starts[i + 1] - first;
        const std::uint32_t *points = walked.points.data() + first;
        values.assign(n, Values{});
        for (std::size_t k = 0; k < n; ++k) {
            if (turned) {
                const std::size_t at = first + k;
                Values &v = values[k];
                v.uv[0] = turned->bitmap_xy[2 * at];
                v.uv[1] = turned->bitmap_xy[2 * at + 1];
                v.brightness = turned->brightness[at];
                v.normal = {turned->normals[3 * at], turned->normals[3 * at + 1], turned->normals[3 * at + 2]};
            } else {
                Values &v = values[n - 1 - k];
                engine::point_bitmap_xy(points[k], v.uv);
                v.brightness = engine::point_brightness(points[k]);
                engine::point_normal(points[k], v.normal.data());
                maths::Reverse_Vector(v.normal);
            }
        }
        for (std::size_t k = 0; k < n; ++k) {
            engine::point_set_bitmap_xy(points[k], walked.owners[first + k], values[k].uv);
            engine::point_set_brightness(points[k], values[k].brightness);
            engine::point_set_normal(points[k], values[k].normal.data());
        }
    }
}

// FlipPolygon on each polygon of the walk: point k takes the position, bitmap coordinates and
// brightness of the mirrored corner and the negation of its normal. Each kind of value is read for
// the whole list in one call and written in one, the positions last, which brings each polygon up
// to date once its last point is written: the other values do not depend on the positions, and no
// point belongs to two polygons, so this leaves each polygon as FlipPolygon's writes and check
// would. A list the engine refuses is written point by point.
// True when the positions were written as a list: `to` then holds where each walked point stands
// (the engine keeps the doubles written). `surfaces` is the scratch buffer for the other values.
bool flip_walked(const WalkedPolygons &walked, const std::vector<std::uint32_t> &polygons, std::vector<double> &to,
                 engine::PointSurfaces &surfaces) {
    ReadPositions(walked.points, to);
    mirror_corners<3>(walked, to);
    if (engine::points_surface(walked.points, surfaces) >= 0) {
        mirror_corners<2>(walked, surfaces.bitmap_xy);
        mirror_corners<1>(walked, surfaces.brightness);
        mirror_corners<3>(walked, surfaces.normals);
        for (double &component : surfaces.normals) component = -component;
        if (engine::points_set_surface(walked.points, surfaces) < 0) flip_surfaces_point_by_point(walked, &surfaces);
    } else {
        flip_surfaces_point_by_point(walked, nullptr);
    }
    if (engine::points_set_xyz(walked.points, to) >= 0) return true;
    for (std::size_t n = 0; n < walked.points.size(); ++n) engine::point_set_xyz(walked.points[n], &to[3 * n]);
    for (std::uint32_t p : polygons) engine::polygon_is_valid(p);
    return false;
}

}  // namespace

void MeshCommands::FlipPolygons(const std::vector<std::uint32_t> &polygons) {
    trap("Form1", "FlipPolygons", [&] {
        WeldedPointsList &welded = state().Welded;
        if (AnyPolygonTwice(polygons)) {  // a second flip reads what the first wrote
            RemovePolsFromWeldedPoints(welded, polygons);
            for (std::uint32_t p : polygons) FlipPolygon(p);
            AddPolsToWeldedPoints(welded, polygons);
            return;
        }
        // The points are walked once: a flip changes their values, not which polygon holds them.
        const WalkedPolygons walked = WalkedPolygons::Listed(polygons);
        welded.RemovePoints(walked.points);
        const std::uint64_t before = engine::point_position_change_count();
        std::vector<double> xyz;
        const bool written = flip_walked(walked, polygons, xyz, *flip_values_);
        welded.NoteOwnMoves(before, {});  // the points written are in no set now
        if (!written) ReadPositions(walked.points, xyz);
        welded.AddPointsNear(walked.points, walked.owners, xyz);
    });
}

void MeshCommands::remove_node(std::uint32_t polygon) {
    if (!Tree) return;
    std::string key = polygon_key(polygon);
    if (!Tree->nodes().contains(key)) return;
    Tree->nodes().remove(key);
    taken_nodes_.insert(polygon);
}

namespace {

// The group, validity pass and disabled flag of every listed polygon in one engine call, when each
// polygon lives and so does the group: the calls one polygon at a time would then report nothing
// of their own, and the one call does what they do in the same order, with the validity pass's log
// lines in that order. False when the list goes the one-at-a-time way: a dead handle (whose
// warnings those calls give, each where it comes), or an engine without the list calls.
bool set_group_listed(const std::vector<std::uint32_t> &polygons, std::uint32_t group, int disabled) {
    try {
        std::vector<int> alive;
        if (engine::polygons_alive(polygons, alive) != static_cast<int>(polygons.size())) return false;
        if (!engine::is_group(group)) return false;
        return engine::polygons_set_group(polygons, group, disabled) >= 0;
    } catch (const RunError &) {
        return false;
    }
}

}  // namespace

void MeshCommands::FakeDeletePols(const std::vector<std::uint32_t> &polygons) {
    bool listed = false;
    trap("Form1", "FakeDeletePols", [&] {
        listed = set_group_listed(polygons, 0, 1);
        if (listed)
            for (std::uint32_t p : polygons) remove_node(p);
    });
    if (!listed) braxel::FakeDeletePols(polygons, [this](std::uint32_t p) { remove_node(p); });
}

void MeshCommands::UnDeletePols(const std::vector<std::uint32_t> &polygons, std::uint32_t group) {
    bool listed = false;
    trap("Form1", "UnDeletePols", [&] { listed = set_group_listed(polygons, group, 0); });
    if (!listed) braxel::UnDeletePols(polygons, group);
    std::vector<std::uint32_t> back;
    for (std::uint32_t p : polygons)
        if (taken_nodes_.erase(p)) back.push_back(p);
    PutBackNodes(back, group);
}

void MeshCommands::DeletePolsPermanently(const std::vector<std::uint32_t> &polygons) {
    // The points freed: the polygons' own and their patches'.
    std::vector<std::uint32_t> freed;
    for (std::uint32_t p : live_handles(polygons, engine::is_polygon))
        for (std::uint32_t q = p; q; q = q == p ? engine::polygon_first_patch(p) : engine::polygon_next_patch(q))
            for (std::uint32_t pt = engine::polygon_first_point(q); pt; pt = engine::point_next(pt)) freed.push_back(pt);
    const std::uint64_t before = engine::point_position_change_count();
    braxel::DeletePolsPermanently(polygons);
    state().Welded.NoteOwnMoves(before, freed);
    for (std::uint32_t p : polygons) taken_nodes_.erase(p);
}

void MeshCommands::PutBackNodes(const std::vector<std::uint32_t> &polygons, std::uint32_t group) {
    if (!Tree || polygons.empty()) return;
    std::string parent = group_key(group);
    if (!Tree->nodes().contains(parent)) return;
    for (std::uint32_t p : polygons) {
        std::string key = polygon_key(p);
        if (!engine::is_polygon(p) || Tree->nodes().contains(key)) continue;
        Tree->nodes().add(parent, key, PolygonPanel::PolygonName(p), kPolygonImage);
    }
}

std::vector<std::uint32_t> MeshCommands::WithNodes(const std::vector<std::uint32_t> &polygons) const {
    std::vector<std::uint32_t> out;
    if (!Tree || Tree->nodes().size() == 0) return out;
    for (std::uint32_t p : polygons)
        if (Tree->nodes().contains(polygon_key(p))) out.push_back(p);
    return out;
}

// --- The buttons ------------------------------------------------------------------------------------

void MeshCommands::cmdFlipPol_Click() {
    trap_report("Form1", "cmdFlipPol_Click", [&] {
        SelectionState &s = state();
        if (s.NumOfSelPols() == 0) return;
        std::vector<std::uint32_t> polygons = items_of(s.SelPolsArray);
        UndoRecord record = doc_.undo().Records.make(kActionFlipPols);
        record->object_as<ActionPolsFlip>()->SetPolsFlipped(polygons);
        doc_.undo().Push(record);
        FlipPolygons(polygons);
        doc_.repaint();
    });
}

void MeshCommands::cmdDeletePol_Click() {
    trap_report("Form1", "cmdDeletePol_Click", [&] {
        SelectionState &s = state();
        if (s.NumOfSelPols() == 0) return;
        std::vector<std::uint32_t> polygons = items_of(s.SelPolsArray);
        UndoRecord record = doc_.undo().Records.make(kActionDeleteGrpPols);
        if (auto *action = record->object_as<ActionDeleteGrpPols>()) action->SetDeletedPols(polygons);
        if (auto *action = record->object_as<MeshDeleteGrpPols>()) action->KeepNodes();
        doc_.undo().Push(record);
        FakeDeletePols(polygons);
        s.SelPolsArray.clear();
        s.SelPtsArray.clear();
        panel_.NameText = message(kNoneMessage);
        panel_.view().set_name_box(panel_.NameEnabled, panel_.NameText);
        panel_.WriteTransparentColour(kButtonFace);
        panel_.FollowedStamp = s.SelPolsArray.stamp();
        // The counts are those of the world's groups, as the Undo and the Redo show them: the
        // deleted polygons wait in the engine for the record, outside every group.
        status_.UpdateStatusBar();
        doc_.repaint();
        select_.BuildWeldedPointsList(s.CurrSelEntityHandle);
    });
}

void MeshCommands::cmdEditPtDelete_Click() {
    trap_report("Form1", "cmdEditPtDelete_Click", [&] {
        SelectionState &s = state();
        if (s.NumOfSelPts() == 0) return;
        std::vector<std::uint32_t> polygons = items_of(s.SelPtsPolArray);
        UndoRecord record = doc_.undo().Records.make(kActionDeleteGrpPols);
        if (auto *action = record->object_as<ActionDeleteGrpPols>()) action->SetDeletedPols(polygons);
        if (auto *action = record->object_as<MeshDeleteGrpPols>()) action->KeepNodes();
        doc_.undo().Push(record);
        FakeDeletePols(polygons);
        s.SelPtsArray.clear();
        s.SelPtsPolArray.clear();
        s.SelPolsArray.clear();
        panel_.FollowedStamp = s.SelPolsArray.stamp();
        status_.UpdateStatusBar();
        doc_.repaint();
    });
}

void MeshCommands::cmdDetachPols_Click() {
    trap_report("Form1", "cmdDetachPols_Click", [&] {
        SelectionState &s = state();
        if (s.CurrSelEntityType != kEntityGroup || s.NumOfSelPols() == 0) return;
        std::uint32_t old_group = s.CurrSelEntityHandle;
        UndoRecord record = doc_.undo().Records.make(kActionDetachPols);
        auto *action = record->object_as<ActionDetachPols>();
        action->SetDetachedPolsToCurrSel();
        action->SetOldGrp(old_group);
        std::string name = Asker ? Asker->ask_name(message(kDetachPrompt), message(kDetachTitle)) : std::string();
        if (name.empty()) return;
        std::uint32_t g = engine::group_create(name);
        engine::group_set_father(g, doc_.root_group());
        maths::Vec3 centre = s.SelPolsAvgCenter;
        engine::group_set_rotate_reference_point(g, centre.data());
        for (std::uint32_t p : s.SelPolsArray.items()) engine::polygon_set_group(p, g);
        if (Tree && !Tree->HasGroupNode(g)) Tree->AddGroupNode(g);
        for (std::uint32_t group : {old_group, g})
            for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p))
                engine::polygon_is_valid(p);
        s.SetPrevSelEntityToCurrSelEntity();
        s.CurrSelEntityHandle = g;
        select_.ThingsToDoOnSelectedEntityChange();
        status_.UpdateStatusBar();
        doc_.repaint();
        action->SetNewGrp(g);
        doc_.undo().Push(record);
    });
}

// --- Planar mapping ---------------------------------------------------------------------------------

namespace {

maths::Vec3 cross(const maths::Vec3 &a, const maths::Vec3 &b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const maths::Vec3 &a, const maths::Vec3 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct Mapping {
    maths::Vec3 n, u, v;
};

constexpr Mapping kFixed[3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
};

// The mean plane normal of the polygons, and the planes through it and the axis it lies closest to.
Mapping averaged(const std::vector<std::uint32_t> &polygons) {
    maths::Vec3 n{0, 0, 0};
    for (std::uint32_t p : polygons) {
        double plane[4] = {0, 0, 0, 0};
        engine::polygon_plane(p, plane);
        for (int i = 0; i < 3; ++i) n[static_cast<std::size_t>(i)] += plane[i];
    }
    if (!polygons.empty())
        for (double &c : n) c /= static_cast<double>(polygons.size());
    // No selection, or normals that cancel out: the X row.
    if (n[0] == 0 && n[1] == 0 && n[2] == 0) return kFixed[kMapX];
    const maths::Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    auto line_angle = [&](const maths::Vec3 &axis) {
        double a = maths::angleBetVectors(n, axis);
        return a > 90 ? std::fabs(180 - a) : a;
    };
    double alpha = line_angle(X), beta = line_angle(Y), gamma = line_angle(Z);
    if (alpha <= beta && alpha <= gamma) return {n, cross(Z, n), cross(Y, n)};
    if (beta <= alpha && beta <= gamma) return {n, cross(Z, n), cross(X, n)};
    return {n, cross(X, n), cross(Y, n)};
}

}  // namespace

void MeshCommands::PlanarMap(int option) {
    SelectionState &s = state();
    std::vector<std::uint32_t> polygons = items_of(s.SelPolsArray);
    UndoRecord record = doc_.undo().Records.make(kActionChngTextureCoords);
    auto *coords = record->object_as<ActionChngTextureCoords>();
    coords->SetPtsChangedToCurrSel();
    coords->ExtractIniCoordsLoc();
    try {
        Mapping m = option == kMapAveraged ? averaged(polygons) : kFixed[option >= kMapX && option <= kMapZ ? option : kMapX];
        double nn = dot(m.n, m.n), ul = std::sqrt(dot(m.u, m.u)), vl = std::sqrt(dot(m.v, m.v));
        double min_u = 9e300, min_v = 9e300, max_u = -9e300, max_v = -9e300;
        const std::vector<std::uint32_t> &points = coords->Points, &owners = coords->Owners;
        for (std::size_t i = 0; i < points.size(); ++i) {
            maths::Vec3 p{0, 0, 0};
            engine::point_xyz(points[i], p.data());
            double along = dot(p, m.n) / nn;
            maths::Vec3 image{p[0] - along * m.n[0], p[1] - along * m.n[1], p[2] - along * m.n[2]};
            double uv[2] = {dot(image, m.u) / ul, dot(image, m.v) / vl};
            engine::point_set_bitmap_xy(points[i], owners[i], uv);
            max_u = std::max(max_u, uv[0]), max_v = std::max(max_v, uv[1]);
            min_u = std::min(min_u, uv[0]), min_v = std::min(min_v, uv[1]);
        }
        double size = std::max(max_u - min_u, max_v - min_v);
        for (std::size_t i = 0; i < points.size(); ++i) {
            double uv[2] = {0, 0};
            engine::point_bitmap_xy(points[i], uv);
            // One place for every point: each gets (0, 0).
            double out[2] = {size > 0 ? (uv[0] - min_u) / size : 0.0, size > 0 ? (uv[1] - min_v) / size : 0.0};
            engine::point_set_bitmap_xy(points[i], owners[i], out);
        }
        doc_.repaint();
        if (link_.Loaded()) {
            link_.ResetSelections();
            link_.SetupWithNewZoom();
        }
    } catch (...) {
        // Nothing half-mapped stays: the coordinates the record kept go back.
        try {
            coords->write(coords->Ini);
        } catch (...) {
        }
        throw;
    }
    coords->ExtractFnlCoordsLoc();
    doc_.undo().Push(record);
}

void MeshCommands::cmdPlanarMap_Click() {
    trap_report("Form1", "cmdPlanarMap_Click", [&] { PlanarMap(MappingNormal); });
}

}  // namespace braxel
