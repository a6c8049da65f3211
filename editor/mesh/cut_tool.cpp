/*
 * Turns a line drawn with the left button into a cut through the selected polygons. The pointer
 * events lead from StartCutLine through DrawCutLine to FinishCutLine, which has CutSelPols test
 * and split the polygons one by one and then records the step for undo. CrossPolWithCutLine leaves
 * its result in CutPtsBuffer, FirstCutIdx and SecondCutIdx, and SplitCutPol reads it from there,
 * so the two must run back to back for the same polygon.
 */
#include "mesh/cut_tool.h"

#include <cmath>

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "host/editor_document.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "host/welded_points.h"
#include "host/workspace_tabs.h"
#include "mesh/mesh_commands.h"
#include "mesh/polygon_records.h"
#include "selection/selection_commands.h"
#include "tools/tool_modes.h"
#include "undo/undo_stack.h"
#include "viewports/entity_helpers.h"
#include "viewports/nav_camera.h"
#include "viewports/viewports.h"
#include "viewports/viewports_view.h"

namespace braxel {

namespace {

constexpr const char *kHalfName = "Cut_Poly";
using maths::Vec3;

std::int32_t pixel(float v) { return to_long(round_half_even(v)); }

// The side of the cut line's plane (through the eye) a point lies on, read from its pixel: a point
// behind the camera is projected mirrored through the eye, which puts it on the other side.
struct LineSide {
    double sx, sy, ex, ey;
    // Writes to u where the pixel falls along the line, 0 at its start and 1 at its end. For a
    // line from (0, 0) to (100, 0), pixel (25, 10) gives a cross of 1000, so true, and u = 0.25;
    // the same pixel from a point behind the camera gives false. The line must have a length, as u
    // is divided by its square. When the projection fails, in_front and u keep their old values.
    bool side(const Vec3 &p, bool &in_front, double &u) const {
        int px[2] = {0, 0};
        int r = engine::point_3d_to_2d(p.data(), px);
        if (r < 0) return false;
        in_front = r == 0 || r == 1;
        double dx = ex - sx, dy = ey - sy;
        double cross = dx * (px[1] - sy) - dy * (px[0] - sx);
        u = (dx * (px[0] - sx) + dy * (px[1] - sy)) / (dx * dx + dy * dy);
        return in_front ? cross >= 0 : cross < 0;
    }
};

}  // namespace

// --- The button -------------------------------------------------------------------------------------

void CutTool::tlbrCut_ButtonClick(bool pressed) {
    trap_report("Form1", "tlbrCut_ButtonClick", [&] {
        ButtonPressed = pressed;
        if (tools_) {
            tools_->SetToolMode(0);
            tools_->picWinSetMousePtr("Select");
        }
    });
}

void CutTool::ReleaseButton() {
    if (!ButtonPressed) return;
    if (View) View->set_cut_button(false);
    tlbrCut_ButtonClick(false);
}

bool CutTool::takes_pointer() const { return ButtonPressed && tabs_.polygon_mode(); }

void CutTool::cursor(const std::string &key) {
    if (tools_) tools_->view().set_viewport_cursor(views_.PicBoxFocused, key);
}

// --- The pointer ------------------------------------------------------------------------------------

void CutTool::press(const PointerEvent &e) {
    if (e.button == kLeftButton) StartCutLine(e.x, e.y);
}

void CutTool::move(const PointerEvent &e) {
    // A move tests the button as a mask, so the line keeps following while other buttons are held
    // too; press and release ask for the left button alone.
    if (e.button & kLeftButton) DrawCutLine(e.x, e.y);
}

void CutTool::release(const PointerEvent &e) {
    // Without a line under way, a release would cut from the start of an earlier one.
    if (e.button == kLeftButton && CutLineActive) FinishCutLine(e.x, e.y);
}

void CutTool::StartCutLine(float x, float y) {
    CutLineActive = true;
    CutLineStart = {pixel(x), pixel(y)};
    drawn_ = false;
    cursor("CutPol1");
}

void CutTool::DrawCutLine(float x, float y) {
    if (!CutLineActive) return;
    int index = views_.PicBoxFocused;
    // Redrawing the viewport wipes the line of the previous move before the new one is inverted
    // onto the picture.
    views_.UpdateCamerasSingle(index);
    if (View) View->invert_line(index, CutLineStart[0], CutLineStart[1], pixel(x), pixel(y));
    drawn_ = true;
}

void CutTool::FinishCutLine(float x, float y) {
    UndoRecord record = doc_.undo().Records.make(kActionCutPols);
    CutLineActive = false;
    CutLineEnd = {pixel(x), pixel(y)};
    cursor("CutPol2");
    // CutSelPols appends to both arrays, so the last cut's handles have to go first.
    CutNewPolsArray.clear();
    CutPolsArray.clear();
    CutSelPols();
    int index = views_.PicBoxFocused;
    if (drawn_) views_.UpdateCamerasSingle(index);  // the rubber line goes
    drawn_ = false;
    // With nothing cut, the record is dropped without being pushed and no undo step appears.
    if (CutPolsArray.empty()) return;
    SelectionCommands &c = m_.selection();
    c.UpdateSelPolsRelatedPtsArray();
    c.ComputeSelPolsAvgCenter();
    views_.UpdateCamerasSingle(index);
    cursor("Pointer");
    m_.status().UpdateStatusBar();
    c.UpdateEditGeomTabBasedOnPolsSelected();
    if (auto *cut = record->object_as<ActionCutPol>()) {
        cut->SetDeletedPolsArray(CutPolsArray);
        cut->SetAddedPolsArray(CutNewPolsArray, c.state().CurrSelEntityHandle);
        // The pieces fill the cut polygons' places: the group's box is the same on both sides.
        cut->SetGroupBoxes(c.selected_group_box(), c.selected_group_box());
        doc_.undo().Push(record);
    } else {
        doc_.undo().MarkUnrecordedChange();
    }
}

// --- The cut ----------------------------------------------------------------------------------------

void CutTool::CutSelPols() {
    // The selection is replaced after the loop, not within it, since the loop walks its items. The
    // welded points follow the same exchange: the cut polygons leave them and the halves enter.
    SelectionState &s = m_.state();
    for (std::uint32_t polygon : s.SelPolsArray.items()) {
        CutPtsBuffer.clear();
        if (CrossPolWithCutLine(polygon) == 2 && SplitCutPol(polygon)) CutPolsArray.push_back(polygon);
    }
    // The halves were checked as the engine took them, and nothing else changed shape.
    if (CutNewPolsArray.empty()) return;
    m_.FakeDeletePols(CutPolsArray);
    RemovePolsFromWeldedPoints(s.Welded, CutPolsArray);
    s.SelPolsArray.assign(CutNewPolsArray);
    AddPolsToWeldedPoints(s.Welded, CutNewPolsArray);
    doc_.repaint();
}

double CutTool::crossing(const Projected &p, const Projected &q) const {
    const double sx = CutLineStart[0], sy = CutLineStart[1], ex = CutLineEnd[0], ey = CutLineEnd[1];
    // A click without a drag cuts nothing. This also keeps the zero length away from the division
    // in LineSide.
    if (sx == ex && sy == ey) return -1;
    if (p.status < 0 || q.status < 0) return -1;  // not projectable
    bool p_front = p.status == 0 || p.status == 1, q_front = q.status == 0 || q.status == 1;
    // An edge with both ends in the picture lies in the view; otherwise ask whether any of it does.
    if (!(p.status == 0 && q.status == 0)) {
        int a[2] = {0, 0}, b[2] = {0, 0};
        int r = engine::edge_3d_to_2d(p.xyz.data(), q.xyz.data(), a, b);
        if (r != 2 && r != 3) return -1;  // wholly outside the view, or not projectable
    }
    if (p_front && q_front) {
        // Both ends in front: the fraction along the projection of the whole edge.
        double ax = p.pixel[0], ay = p.pixel[1], bx = q.pixel[0], by = q.pixel[1];
        // Solves for the meeting point of edge and line in pixels. An edge from (0, 0) to (100, 0)
        // and a line from (25, -50) to (25, 50) give den = 10000, t = 0.25 and u = 0.5. A den of 0
        // means they are parallel or the edge has no length on screen.
        double den = (bx - ax) * (ey - sy) - (by - ay) * (ex - sx);
        if (den == 0) return -1;
        double t = ((ex - sx) * (ay - sy) - (ey - sy) * (ax - sx)) / den;
        double u = ((bx - ax) * (ay - sy) - (by - ay) * (ax - sx)) / den;
        // The edge excludes its end, t = 1, because that corner is t = 0 of the next edge and
        // would count twice. The line includes both its ends.
        if (t < 0 || t >= 1 || u < 0 || u > 1) return -1;
        return t;
    }
    // An end behind the camera: where the edge meets the plane through the eye and the line.
    LineSide line{sx, sy, ex, ey};
    bool front = false;
    double u = 0;
    bool side_p = line.side(p.xyz, front, u), side_q = line.side(q.xyz, front, u);
    if (side_p == side_q) return -1;
    auto at = [&](double t) {
        return Vec3{p.xyz[0] + t * (q.xyz[0] - p.xyz[0]), p.xyz[1] + t * (q.xyz[1] - p.xyz[1]),
                    p.xyz[2] + t * (q.xyz[2] - p.xyz[2])};
    };
    double lo = 0, hi = 1;
    // Halving keeps lo on P's side and hi on the other. After 60 rounds the gap is 2 to the power
    // of -60, finer than a double can tell apart near 1.
    for (int i = 0; i < 60; ++i) {
        double mid = (lo + hi) / 2;
        if (line.side(at(mid), front, u) == side_p) lo = mid;
        else hi = mid;
    }
    double t = (lo + hi) / 2;
    line.side(at(t), front, u);
    // The plane reaches beyond the drawn line and behind the eye, so the meeting point must also
    // be in front and between the line's ends.
    if (!front || u < 0 || u > 1 || t >= 1) return -1;
    return t;
}

int CutTool::CrossPolWithCutLine(std::uint32_t polygon) {
    int focused = views_.PicBoxFocused;
    // The projection calls name no camera, so the focused viewport's has to be the current one
    // before any point is projected.
    engine::camera_set_current(views_.ViewportCams[static_cast<std::size_t>(focused)].lngSceneCamera,
                               views_.view().viewport_window(focused));
    FirstCutIdx = SecondCutIdx = 0;
    // Each point read and projected once; the crossings of the edges found from those.
    std::vector<std::uint32_t> points;
    std::vector<Projected> at;
    for (std::uint32_t pt = engine::polygon_first_point(polygon); pt; pt = engine::point_next(pt)) {
        Projected p;
        engine::point_xyz(pt, p.xyz.data());
        p.status = engine::point_3d_to_2d(p.xyz.data(), p.pixel.data());
        points.push_back(pt);
        at.push_back(p);
    }
    std::vector<double> t(points.size(), -1);
    int found = 0;
    for (std::size_t k = 0; k < points.size(); ++k)
        if ((t[k] = crossing(at[k], at[(k + 1) % points.size()])) >= 0) ++found;
    if (found < 2) return found;  // nothing to split: the rows are not needed

    auto read = [](std::uint32_t pt) {
        CutRow row;
        engine::point_xyz(pt, row.xyz.data());
        double uv[2] = {0, 0};
        engine::point_bitmap_xy(pt, uv);
        row.u = uv[0], row.v = uv[1];
        row.brightness = engine::point_brightness(pt);
        engine::point_normal(pt, row.normal.data());
        return row;
    };
    std::vector<CutRow> rows;
    for (std::uint32_t pt : points) rows.push_back(read(pt));
    int result = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const CutRow &from = rows[k], &to = rows[(k + 1) % rows.size()];
        CutPtsBuffer.push_back(from);
        if (t[k] < 0) continue;
        // At t = 0 the line passes through the corner itself: the row just pushed serves as the
        // crossing, and no second point is made on the same spot.
        if (t[k] > 0) {
            double f = t[k];
            CutRow x;
            for (std::size_t i = 0; i < 3; ++i) {
                x.xyz[i] = from.xyz[i] + f * (to.xyz[i] - from.xyz[i]);
                x.normal[i] = from.normal[i] + f * (to.normal[i] - from.normal[i]);
            }
            x.u = from.u + f * (to.u - from.u);
            x.v = from.v + f * (to.v - from.v);
            x.brightness = from.brightness + f * (to.brightness - from.brightness);
            CutPtsBuffer.push_back(x);
        }
        // The size after the push is the 1-based number of the row just added. A square A B C D
        // crossed in AB and CD yields the rows A, x, B, C, y, D, with FirstCutIdx 2 and
        // SecondCutIdx 5.
        auto row = static_cast<std::int32_t>(CutPtsBuffer.size());
        if (result == 0) {
            FirstCutIdx = row;
            result = 1;
        } else {
            // With more than two crossings each later one overwrites this, so the cut runs from
            // the first to the last.
            SecondCutIdx = row;
            result = 2;
        }
    }
    return result;
}

// Builds one piece from 1-based buffer rows and copies the look of the source polygon, where an
// animation takes precedence over a bitmap and a bitmap over the plain colour. The piece is not in
// the world yet; SplitCutPol adds it.
std::uint32_t CutTool::make_half(std::uint32_t polygon, const std::vector<std::size_t> &rows) {
    std::uint32_t group = m_.state().CurrSelEntityHandle;
    std::uint32_t half = engine::polygon_create();
    engine::polygon_set_group(half, group);
    for (std::size_t r : rows) {
        const CutRow &row = CutPtsBuffer[r - 1];
        double values[6] = {row.xyz[0], row.xyz[1], row.xyz[2], row.u, row.v, row.brightness};
        std::uint32_t pt = engine::polygon_add_point(half, values);
        engine::point_set_normal(pt, row.normal.data());
    }
    if (std::uint32_t animation = engine::polygon_animation(polygon)) engine::polygon_set_animation(half, animation);
    else if (std::uint32_t bitmap = engine::polygon_bitmap(polygon)) engine::polygon_set_bitmap_fill(half, bitmap);
    else {
        int red = 0, green = 0, blue = 0;
        engine::polygon_color(polygon, red, green, blue);
        engine::polygon_set_color_fill(half, red, green, blue);
    }
    engine::polygon_set_rotated(half, engine::polygon_is_rotated(polygon) == 1 ? 1 : 0);
    engine::polygon_set_light_diminution(half, engine::polygon_light_diminution(polygon));
    engine::polygon_set_translucent(half, engine::polygon_translucent(polygon) & 0xFF);
    return half;
}

// Both halves include the two crossing rows, so they share the cut edge. For the rows A, x, B, C,
// y, D with crossings at 2 and 5, one becomes A, x, y, D and two becomes x, B, C, y.
bool CutTool::SplitCutPol(std::uint32_t polygon) {
    auto n = CutPtsBuffer.size();
    auto first = static_cast<std::size_t>(FirstCutIdx), second = static_cast<std::size_t>(SecondCutIdx);
    std::vector<std::size_t> one, two;
    for (std::size_t r = 1; r <= first; ++r) one.push_back(r);
    for (std::size_t r = second; r <= n; ++r) one.push_back(r);
    for (std::size_t r = first; r <= second; ++r) two.push_back(r);
    // A line through two neighbouring corners ends here: with crossings at rows 1 and 2, the
    // second half would have just two points.
    if (one.size() < 3 || two.size() < 3) return false;
    std::uint32_t a = make_half(polygon, one), b = make_half(polygon, two);
    // Both halves are offered to the engine even when it refuses the first, and the clean-up below
    // takes back the pair.
    bool added_a = engine::add_polygon(a) == 0, added_b = engine::add_polygon(b) == 0;
    if (!added_a || !added_b) {
        // A half the engine refuses: neither is made, the polygon stays whole.
        m_.FakeDeletePols({a, b});
        m_.DeletePolsPermanently({a, b});
        return false;
    }
    std::uint32_t group = m_.state().CurrSelEntityHandle;
    // Names, nodes and the entry in CutNewPolsArray wait until both halves are accepted, so a
    // refused split leaves nothing in the array.
    for (std::uint32_t half : {a, b}) {
        engine::polygon_set_name(half, kHalfName);
        m_.PutBackNodes({half}, group);
        CutNewPolsArray.push_back(half);
    }
    return true;
}

}  // namespace braxel
