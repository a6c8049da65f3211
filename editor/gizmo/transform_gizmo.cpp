/*
 * Draws a three-axis handle at the centre of the selection and turns mouse drags along it into
 * move, rotate and scale steps. Draw stores the handle's world size and its screen points, and
 * both the hover test and the drag arithmetic read them, so the mouse works on what was drawn
 * last. MouseDown opens a record for moves and entity scales, DragTransform applies steps and adds
 * up their totals, and MouseUp completes that record or builds one from the totals before it goes
 * on the history.
 */
#include "gizmo/transform_gizmo.h"

#include <algorithm>
#include <cmath>

#include <vxplatform/gdi.h>
#include <vxplatform/numbers.h>

#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "gizmo/record_builders.h"
#include "gizmo/transform_ops.h"
#include "gizmo/transform_records.h"
#include "geometry/draw_line.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "undo/undo_stack.h"
#include "viewports/entity_helpers.h"

namespace braxel {

using maths::Pixel;
using maths::Vec3;

namespace {

constexpr int kLeftButton = 1;
enum { kPenWhite = 0, kPenRed, kPenGreen, kPenBlue, kPenYellow };

Pixel rounded(float x, float y) { return {to_long(round_half_even(x)), to_long(round_half_even(y))}; }

// The sensitivity as a divisor: a stored value outside 1 to 100 is held to it.
double sensitivity() {
    // NaN would pass through std::clamp unchanged and spoil every step, so a value that is not
    // finite becomes 50 first. The result is at least 1, which DragTransform relies on when it
    // divides by it.
    double s = app_prefs().TransformGizmoSensitivity;
    if (!std::isfinite(s)) return 50;
    return std::clamp(s, 1.0, 100.0);
}

Vec3 group_dimensions(std::uint32_t group) {
    Vec3 d{0, 0, 0};
    engine::group_dimensions(group, d.data());
    return d;
}

// The size a scale record of an entity keeps: a group's, a track's, or the first group's of a
// multiple selection ((0, 0, 0) without one).
Vec3 entity_dimensions(const EditState &s) {
    Vec3 d{0, 0, 0};
    if (s.CurrSelEntityType == kEntityMultiple) {
        if (!s.CurrentSelection.Grps.empty()) d = group_dimensions(s.CurrentSelection.Grps.front());
    } else if (s.CurrSelEntityType == kEntityTrack) {
        GetTrackBoxSize(s.CurrSelEntityHandle, d);
    } else if (s.CurrSelEntityType == kEntityGroup) {
        GetGroupBoxSize(s.CurrSelEntityHandle, d);
    }
    return d;
}

Vec3 entity_location(const EditState &s) {
    Vec3 at{0, 0, 0};
    // Of the selection, only the centre of the multiple selection is handed over; the helper's
    // other fields keep their defaults.
    HelperSelection h;
    h.SelObjsAvgCenter = s.SelObjsAvgCenter;
    GetEntityLocation(s.CurrSelEntityHandle, s.CurrSelEntityType, at, h);
    return at;
}

bool scalable_entity(int type) { return type == kEntityGroup || type == kEntityTrack || type == kEntityMultiple; }

// The parts a drag works on (points, polygons, track points), or -1 for an entity or nothing.
int selected_parts(const EditState &s) {
    // The first mode that holds decides. The number also serves as an index into the tables of
    // centres and action codes, so the order of the enum and of those tables must stay the same.
    if (point_editing(s)) return kPartsPoints;
    if (polygon_editing(s)) return kPartsPolygons;
    if (track_point_editing(s, true)) return kPartsTrackPoints;
    return -1;
}

bool is_entity(int type) {
    return type == kEntityGroup || type == kEntityCamera || type == kEntityTrack || type == kEntityLight ||
           type == kEntityMultiple;
}

// An entity a drag transforms: a whole track only in its own edit context, where the steps move it
// (elsewhere they leave it, so a record of the drag would undo what never happened).
bool dragged_entity(const EditState &s) {
    if (s.CurrSelEntityType == kEntityTrack) return whole_track_editing(s, true);
    return is_entity(s.CurrSelEntityType);
}

}  // namespace

TransformGizmo::TransformGizmo(TransformWorld &world, GizmoSurface &surface) : w_(world), surface_(surface) {}

// Every early return before the size is measured leaves the stored centre, size and screen points
// of the previous draw untouched.
void TransformGizmo::Draw(int viewport, std::uint32_t grp, std::uint32_t cam, bool dont_use_engine_dc) {
    std::uint32_t window = surface_.window ? surface_.window(viewport) : 0;
    // The projection calls below take no camera argument, so the viewport's camera has to be made
    // current before them.
    engine::camera_set_current(cam, window);
    Vec3 ax{}, ay{}, up{};
    engine::camera_axis_system(cam, ax.data(), ay.data(), up.data());

    const EditState &s = w_.Sel;
    Vec3 centre{0, 0, 0};
    // The editing modes are tested before the entity type, so a group whose points are being
    // edited gets the handle at those points and not at the group's reference point.
    if (point_editing(s)) {
        if (s.SelPts.empty()) return;
        centre = s.SelPtsAvgCenter;
    } else if (polygon_editing(s)) {
        if (s.SelPols.empty()) return;
        centre = s.SelPolsAvgCenter;
    } else if (texture_editing(s)) {
        return;
    } else if (s.CurrSelEntityType == kEntityMultiple) {
        centre = s.SelObjsAvgCenter;
    } else if (s.CurrSelEntityType == kEntityNone) {
        return;
    } else if (s.CurrSelEntityType == kEntityGroup) {
        engine::group_rotate_reference_point(grp, centre.data());
    } else if (s.CurrSelEntityType == kEntityCamera) {
        // An unset callback counts as not hidden, here and for lights.
        if (w_.IsCamHidden && w_.IsCamHidden(s.CurrSelEntityHandle)) return;
        engine::camera_location(s.CurrSelEntityHandle, centre.data());
    } else if (s.CurrSelEntityType == kEntityLight) {
        if (w_.IsLightHidden && w_.IsLightHidden(s.CurrSelEntityHandle)) return;
        engine::light_location(s.CurrSelEntityHandle, centre.data());
    } else if (whole_track_editing(s, false)) {
        centre = s.TrackCenter;
    } else if (track_point_editing(s, false) && !s.SelTrackPts.empty()) {
        centre = s.SelTrackPtsAvgCenter;
    } else {
        return;
    }

    // The half-extent of the view at the centre's distance: the gizmo keeps its size on screen.
    double zoom = engine::camera_zoom(cam);
    Vec3 eye{0, 0, 0};
    engine::camera_location(cam, eye.data());
    // The zoom is used as a full angle in degrees. With a zoom of 90 and the eye 10 units away, D
    // is tan(45°) * 10 = 10, and the axes below become 0.3 * 10 = 3 units long.
    double D = std::tan(zoom / 2 * maths::kPi / 180) * engine::distance(centre.data(), eye.data());
    Vec3 probe{};
    maths::MovePoint(probe, centre, up, false, D, 0);
    int pc[2] = {0, 0}, pp[2] = {0, 0};
    if (engine::point_3d_to_2d(centre.data(), pc) == -1) return;
    if (engine::point_3d_to_2d(probe.data(), pp) == -1) return;
    // Centre and probe on one pixel row: no size can be measured, so nothing is drawn and the
    // previous screen points stay for the hit test.
    if (pc[1] == pp[1]) return;

    // Stored only after the checks above have passed, so the size and the screen points belong to
    // the same draw.
    GizmoCenter = centre;
    GizmoSize = std::fabs(0.3 * D);
    std::array<Vec3, 3> tips{centre, centre, centre};
    // Tip k is offset along world axis k alone: from a centre of (1, 2, 3) and a size of 3, the
    // first tip is (4, 2, 3). The handles therefore follow the world's axes, not the entity's own.
    for (int k = 0; k < 3; ++k) tips[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)] += GizmoSize;
    ScreenCenter = {pc[0], pc[1]};
    for (std::size_t k = 0; k < 3; ++k) {
        int px[2] = {0, 0};
        engine::point_3d_to_2d(tips[k].data(), px);
        ScreenAxisEnd[k] = {px[0], px[1]};
    }

    // The row is the current handle and the column is the axis. Rows 0 to 2 show their own axis in
    // yellow; a value outside 0 to 4 falls back to row 4, which highlights nothing.
    static constexpr int kColours[5][3] = {{kPenYellow, kPenGreen, kPenBlue},
                                           {kPenRed, kPenYellow, kPenBlue},
                                           {kPenRed, kPenGreen, kPenYellow},
                                           {kPenRed, kPenGreen, kPenBlue},
                                           {kPenRed, kPenGreen, kPenBlue}};
    int row = TransformationPossible >= 0 && TransformationPossible <= 4 ? TransformationPossible : 4;
    auto lines = [&](std::uint32_t dc) {
        // The pen scope ends with the lambda, so it is gone before the device context is released
        // below.
        PenScope pen(dc, surface_.pens[kPenWhite]);
        for (std::size_t k = 0; k < 3; ++k) {
            pen.select(surface_.pens[static_cast<std::size_t>(kColours[row][k])]);
            DrawEdge3D(centre, tips[k], dc);
        }
    };
    if (dont_use_engine_dc) {
        std::uint32_t dc = vxp::get_window_dc(window);
        if (!dc) return;
        lines(dc);
        vxp::release_dc(window, dc);
        if (surface_.show_picture) surface_.show_picture(viewport);
    } else {
        lines(surface_.render_dc ? surface_.render_dc() : 0);
    }
}

// Tests whether the point lies in a thin ellipse whose foci are the centre and the axis end. For
// an axis 100 pixels long and a tolerance of 0.2 the distances may sum to about 100.2: 3 pixels
// beside the middle sums to 100.18 and hits, 4 pixels sums to 100.32 and misses. One pixel past
// the end already sums to 102, so the ends are much stricter than the middle.
bool TransformGizmo::IsNearAxis(int axis, double tolerance, const Pixel &pt) const {
    const Pixel &e = element(ScreenAxisEnd, axis);
    auto dist = [](const Pixel &a, const Pixel &b) {
        return std::hypot(static_cast<double>(a[0]) - b[0], static_cast<double>(a[1]) - b[1]);
    };
    double L = dist(e, ScreenCenter), d1 = dist(pt, e), d2 = dist(pt, ScreenCenter);
    return std::sqrt(L * L + tolerance * tolerance) + tolerance >= d1 + d2;
}

void TransformGizmo::UpdateTransformationPossible(bool shift) {
    // The first axis that is near wins, so where axes overlap on screen, as they do around the
    // centre, the lower number is taken. With shift held in tool mode 3, a hit on any axis stands
    // for all three.
    for (int axis = 0; axis < 3; ++axis) {
        if (IsNearAxis(axis, 0.2, MousePos)) {
            TransformationPossible = axis;
            if (shift && w_.ToolMode == 3) TransformationPossible = kHandleAll;
            return;
        }
    }
    TransformationPossible = kHandleNone;
}

// Tests the modes in the same order as Draw. An empty point or polygon selection has no handle to
// hover, while track points are judged by the entity type alone.
bool TransformGizmo::hover_allowed() const {
    const EditState &s = w_.Sel;
    if (point_editing(s)) return !s.SelPts.empty();
    if (polygon_editing(s)) return !s.SelPols.empty();
    if (texture_editing(s)) return false;
    return s.CurrSelEntityType == kEntityNone || is_entity(s.CurrSelEntityType);
}

void TransformGizmo::MouseMove(const PointerEvent &e) {
    if (!hover_allowed()) return;
    MousePos = rounded(e.x, e.y);
    // The handle is not chosen again while the left button is held, so a drag that crosses another
    // axis stays on the one it began with.
    if (e.button != kLeftButton) UpdateTransformationPossible(e.shift());
    if (Dragging) DragTransform(e);
}

void TransformGizmo::UpdateStatusbarTransformParams() {
    double value = 0;
    int msg = 0;
    switch (w_.ToolMode) {
    case 1: value = DistMoved, msg = 165; break;
    case 2: value = DegRotated, msg = 166; break;
    case 3: value = ScaleFactor, msg = 167; break;
    default: return;
    }
    std::string text = message(msg) + ": " +
                       vxp::numbers::general_number(round_half_even(value, app_prefs().SignificantDecimals));
    TransformWorld::run(w_.SetStatusPanel, 5, text);
}

void TransformGizmo::push(const UndoRecord &record) {
    // Without a history the record is simply dropped.
    if (w_.UndoStack) w_.UndoStack->Push(record);
}

// Any button marks a drag and clears the totals, but only a left press on a handle goes on to open
// a record. What is captured here is what the drag will destroy: the start of a move or the size
// before a scale.
void TransformGizmo::MouseDown(const PointerEvent &e, int tool_mode) {
    int button = e.button;
    Dragging = true;
    LastDragPoint = {0, 0};
    has_last_point_ = false;
    // Zero means that no handle was pressed; step_tool then falls back on the current tool mode.
    press_tool_ = 0;
    open_.reset();
    // What a drag adds up starts afresh: a drag that left no record (with nothing selected, for
    // one) must not lend its steps to the record of the next.
    DegRotated = 0;
    PtsScaleChange = {1, 1, 1};
    TrkPtsScaleChange = {1, 1, 1};
    if (button != kLeftButton) return;
    DistMoved = 0;
    TransformWorld::run(w_.SetStatusPanel, 5, std::string());
    ScaleFactor = 1;
    if (TransformationPossible == kHandleNone) return;

    // The drag keeps the tool of its press and works from centres measured now.
    EditState &s = w_.Sel;
    press_tool_ = tool_mode;
    // The centres have to be measured before a record is opened, because a move of parts takes its
    // start location from them.
    ComputeSelPtsAvgCenter(s);
    ComputeSelPolsAvgCenter(s);
    ComputeSelTrackPtsAvgCenter(s);
    if (s.CurrSelEntityType == kEntityMultiple) ComputeSelObjsAvgCenter(s);
    // These copies are needed because the centre of several entities is measured again after each
    // step, while their turns and scales must keep one pivot from press to release.
    press_objs_centre_ = s.SelObjsAvgCenter;
    press_track_centre_ = s.TrackCenter;
    scale_of_drag_ = {1, 1, 1};

    int tool = press_tool_;
    int parts = selected_parts(s);
    if (parts >= 0) {
        // Rotations and scales of parts open nothing here; the release makes their records whole
        // from the totals of the drag.
        if (tool != 1) return;
        const Vec3 *from[3] = {&s.SelPtsAvgCenter, &s.SelPolsAvgCenter, &s.SelTrackPtsAvgCenter};
        open_ = parts_move_record(w_, static_cast<SelectedParts>(parts), *from[parts]);
    } else if (dragged_entity(s)) {
        if (tool == 1) {
            open_ = w_.make_record(kActionMove);
            auto *r = open_->object_as<ActionMove>();
            r->SetMovedEntity(s.CurrSelEntityType, s.CurrSelEntityHandle);
            r->SetFrmLoc(entity_location(s));
        } else if (tool == 3 && scalable_entity(s.CurrSelEntityType)) {
            open_ = w_.make_record(kActionScaleObj);
            auto *r = open_->object_as<ActionScale>();
            r->SetScaledEntity(s.CurrSelEntityType, s.CurrSelEntityHandle);
            r->SetIniDim(entity_dimensions(s));
        } else {
            return;
        }
    }
    // The record stays open with the gizmo until the release completes it.
}

int TransformGizmo::step_tool() const { return press_tool_ ? press_tool_ : w_.ToolMode; }

// Returns true only when the pointer was really moved, which tells the caller to skip this step.
bool TransformGizmo::keep_off_the_edges(const PointerEvent &e) {
    if (!surface_.screen_size || !surface_.move_pointer) return false;
    Pixel origin = surface_.window_origin ? surface_.window_origin(e.viewport) : Pixel{0, 0};
    Pixel pt = rounded(e.x, e.y);
    pt = {pt[0] + origin[0], pt[1] + origin[1]};
    Pixel screen = surface_.screen_size();
    int W = screen[0], H = screen[1];
    Pixel to = pt;
    // The landing spot lies just inside the opposite margin, so one jump does not set off another.
    // On a screen 1080 high, y = 1070 jumps to 11 and y = 10 jumps to 1069. Only one edge is
    // handled per call, and in a corner the vertical one comes first.
    if (pt[1] >= H - 10) to[1] = 11;
    else if (pt[1] <= 10) to[1] = H - 11;
    else if (pt[0] >= W - 10) to[0] = 11;
    else if (pt[0] <= 10) to[0] = W - 11;
    // Where the window system keeps the pointer where it is, there is no jump and the step goes on.
    return to != pt && surface_.move_pointer(to);
}

// Projects the pointer onto the handle's line on screen and turns the distance between two
// successive projections into a step. The first move after a press, or after a pointer jump, only
// stores its point, so steps start with the second.
void TransformGizmo::DragTransform(const PointerEvent &ev) {
    if (ev.button != kLeftButton || TransformationPossible == kHandleNone) return;
    int tool = step_tool();
    // Only the Rotate and Scale tools keep the pointer off the screen's edges: the jump itself
    // moves nothing, the next move measures afresh.
    if ((tool == 2 || tool == 3) && keep_off_the_edges(ev)) {
        LastDragPoint = {0, 0};
        has_last_point_ = false;
        return;
    }

    Pixel m = rounded(ev.x, ev.y);
    // The handle for all axes has no end point of its own, so the window's corner (0, 0) ends its
    // line: dragging towards the top left enlarges and away from it shrinks.
    Pixel e = TransformationPossible == kHandleAll ? Pixel{0, 0} : element(ScreenAxisEnd, TransformationPossible);
    Pixel p{};
    maths::ImageOfPtOnLine_long(m, ScreenCenter, e, p);

    if (has_last_point_ && p != LastDragPoint) {
        double dx = static_cast<double>(p[0]) - LastDragPoint[0], dy = static_cast<double>(p[1]) - LastDragPoint[1];
        // Scaled by the handle's world size, so a step suits the distance of the view. 10 pixels
        // along the axis with a size of 3 and a sensitivity of 50 give 10 * 3 / 50 = 0.6 units.
        double amount = std::hypot(dx, dy) * GizmoSize / sensitivity();
        // Compares the reversed step with the direction from the centre to the axis end. With the
        // centre at (100, 100) and the end at (200, 100), going from x = 150 to 160 gives -10 *
        // 100 = -1000 and the amount stays positive; going back gives +1000 and it turns negative.
        float dot = static_cast<float>(LastDragPoint[0] - p[0]) * static_cast<float>(e[0] - ScreenCenter[0]) +
                    static_cast<float>(LastDragPoint[1] - p[1]) * static_cast<float>(e[1] - ScreenCenter[1]);
        if (dot > 0) amount = -amount;
        // Without a measured size there is no step.
        if (GizmoSize > 0 && std::isfinite(amount)) {
            EditState &s = w_.Sel;
            // Several entities turn and scale about the centre of the press, so one record undoes them.
            if (s.CurrSelEntityType == kEntityMultiple && (tool == 2 || tool == 3)) s.SelObjsAvgCenter = press_objs_centre_;
            // Turning and scaling divide the world size out again, so they depend on pixels and
            // sensitivity alone. The 10 pixels above at 50 give 0.2, which Rotate makes 6 degrees;
            // scaling gets 0.4, which ChangeScale makes a factor of 1.01.
            if (tool == 1) MoveAlongAxis(amount);
            else if (tool == 2) Rotate(amount / GizmoSize);
            else if (tool == 3) ChangeScale(2 * amount / GizmoSize);
            // Moved points and welded sets have their polygons brought up to date by the engine as
            // they are written; nothing else of the group changed.
            if (s.CurrSelEntityType == kEntityGroup) TransformWorld::run(w_.InitializeSelGrpBndBox, s.CurrSelEntityHandle);
            // The centre is measured again so that the handle is drawn where the entities now are;
            // the next turn or scale step puts the press centre back first.
            if (s.CurrSelEntityType == kEntityMultiple) {
                TransformWorld::run(w_.InitializeBndBoxes);
                ComputeSelObjsAvgCenter(s);
            }
            RefreshViewOrViews(ev.ctrl());
        }
    }
    // The projected point is kept rather than the pointer itself, so sideways motion never adds to
    // a step.
    LastDragPoint = p;
    has_last_point_ = true;
}

void TransformGizmo::MoveAlongAxis(double amount) {
    if (amount == 0) return;
    Vec3 d{0, 0, 0};
    // A single component is set, so the move runs along one world axis: 0.6 on axis 1 is (0, 0.6,
    // 0).
    if (TransformationPossible >= 0 && TransformationPossible <= 2) d[static_cast<std::size_t>(TransformationPossible)] = amount;
    xform::MoveSelection(w_, d);
    DistMoved += amount;
    UpdateStatusbarTransformParams();
}

void TransformGizmo::Rotate(double amount) {
    if (amount == 0) return;
    double angle = amount * 30;
    // The steps of a drag share one axis, so their angles simply add up: 6 and then -2 leave 4
    // degrees, which the release records as one step.
    DegRotated += angle;
    if (TransformationPossible >= 0 && TransformationPossible <= 2) xform::RotateSelection(w_, TransformationPossible, angle);
    UpdateStatusbarTransformParams();
}

void TransformGizmo::ChangeScale(double amount) {
    if (!Dragging || amount == 0) return;
    double a = amount / 40;
    // Factors multiply rather than add: two steps of 1.01 make 1.0201. The applied factor has
    // passed through usable_factor, and the same value goes into the totals, so the record matches
    // what was done to the selection.
    double g = xform::usable_factor(1 + a);
    Vec3 f{1, 1, 1};
    if (TransformationPossible >= 0 && TransformationPossible <= 2) f[static_cast<std::size_t>(TransformationPossible)] = g;
    else if (TransformationPossible == kHandleAll) f = {g, g, g};
    xform::ScaleCurrentSelection(w_, f);
    const EditState &s = w_.Sel;
    // Points and polygons, track points, and whole entities each have a running product of their
    // own, and make_release_record has to read the one that was filled here.
    if (point_editing(s) || polygon_editing(s)) {
        for (std::size_t k = 0; k < 3; ++k) PtsScaleChange[k] *= f[k];
    } else if (track_point_editing(s, true)) {
        for (std::size_t k = 0; k < 3; ++k) TrkPtsScaleChange[k] *= f[k];
    } else {
        for (std::size_t k = 0; k < 3; ++k) scale_of_drag_[k] *= f[k];
    }
    ScaleFactor = g * ScaleFactor;
    UpdateStatusbarTransformParams();
}

// With ctrl each step runs UpdateCameras. Without it only the focused viewport is passed on, and
// MouseUp runs UpdateCameras once at the end to bring in the rest.
void TransformGizmo::RefreshViewOrViews(bool ctrl) {
    if (ctrl) {
        TransformWorld::run(w_.UpdateCameras);
    } else {
        TransformWorld::run(w_.UpdateCamerasSingle, surface_.focused ? surface_.focused() : 0);
    }
}

void TransformGizmo::MouseUp(const PointerEvent &e) {
    int button = e.button;
    // Read before press_tool_ is cleared below, so the release finishes with the tool the drag was
    // using.
    int tool = step_tool();
    Dragging = false;
    LastDragPoint = {0, 0};
    has_last_point_ = false;
    // The distance here and the scale factor below only feed the status text, so they can be
    // cleared at once. The angle and the products of factors must last until make_release_record
    // has used them.
    DistMoved = 0;
    TransformWorld::run(w_.SetStatusPanel, 5, std::string());
    ScaleFactor = 1;
    EditState &s = w_.Sel;
    bool transform_tool = tool >= 1 && tool <= 3;
    if (!e.ctrl() && transform_tool) TransformWorld::run(w_.UpdateCameras);
    if (whole_track_editing(s, true)) {
        UpdateTrackCenter(s);
        TransformWorld::run(w_.UpdateCameras);
    }
    if (s.CurrSelEntityType == kEntityLight && (tool == 1 || tool == 2)) w_.LightMovedWhileTabShows(s.CurrSelEntityHandle);
    // This has to come before the push below, since it writes the end of the drag into the record
    // that is still open. Records made from the totals are pushed inside the call.
    if (button == kLeftButton && transform_tool && TransformationPossible != kHandleNone) make_release_record(tool);
    // A record opened at the press goes on the history now, completed or not, as the drag ends.
    if (open_) push(open_);
    open_.reset();
    press_tool_ = 0;
}

void TransformGizmo::make_release_record(int tool) {
    EditState &s = w_.Sel;
    // The record the press opened (if any) is completed here; the rotation records and the scale
    // records of parts are made here.
    int parts = selected_parts(s);
    if (parts >= 0) {
        SelectedParts which = static_cast<SelectedParts>(parts);
        Vec3 &scaled = which == kPartsTrackPoints ? TrkPtsScaleChange : PtsScaleChange;
        if (tool == 1) {
            void (*measure[3])(EditState &) = {ComputeSelPtsAvgCenter, ComputeSelPolsAvgCenter, ComputeSelTrackPtsAvgCenter};
            const Vec3 *centre[3] = {&s.SelPtsAvgCenter, &s.SelPolsAvgCenter, &s.SelTrackPtsAvgCenter};
            // Measures the parts where the drag left them. Together with the centre from the press
            // this gives the whole move, however many steps it took.
            measure[parts](s);
            finish_move_record(open_, *centre[parts]);
        } else if (tool == 2) {
            push(parts_rotation_record(w_, which, s.CurrSelEntityHandle, {{DegRotated, TransformationPossible}}));
            DegRotated = 0;
        } else if (scaled != Vec3{1, 1, 1}) {
            // Reached only when some factor differs from 1, so a scale drag that changed nothing
            // leaves no record.
            push(parts_scale_record(w_, which, scaled));
            scaled = {1, 1, 1};
        }
    } else if (dragged_entity(s)) {
        if (tool == 1) {
            if (open_ && open_->object_as<ActionMove>()) finish_move_record(open_, entity_location(s));
        } else if (tool == 2) {
            UndoRecord r = w_.make_record(kActionRotate);
            auto *o = r->object_as<ActionRotate>();
            // The record turns about the centres of the press.
            Vec3 objs = s.SelObjsAvgCenter, track = s.TrackCenter;
            // SetRotatedEntity is given no centre, so the press values stand in the selection
            // while it runs; the present ones go back right after, for the views and the next
            // drag.
            s.SelObjsAvgCenter = press_objs_centre_;
            s.TrackCenter = press_track_centre_;
            o->SetRotatedEntity(s.CurrSelEntityType, s.CurrSelEntityHandle);
            s.SelObjsAvgCenter = objs;
            s.TrackCenter = track;
            o->AddRotation(DegRotated, TransformationPossible);
            push(r);
            DegRotated = 0;
        } else if (scalable_entity(s.CurrSelEntityType)) {
            // The record is completed only if the press opened a scale record. It then holds the
            // sizes before and after the drag and the product of all its factors.
            if (auto *o = open_ ? open_->object_as<ActionScale>() : nullptr) {
                o->SetFnlDim(entity_dimensions(s));
                o->SetScaleChng(scale_of_drag_);
            }
        }
    }
}

}  // namespace braxel
