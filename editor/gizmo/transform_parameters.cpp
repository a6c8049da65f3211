/*
 * Applies numbers typed or stepped in a dialog to the current selection at once, and turns the
 * whole session into undo data when the dialog closes. Form_Load resets the boxes and measures the
 * starting values. Clicks and commits then end in ValidateMove, ValidateRotate or ValidateScale,
 * which change the world and keep running totals: FnlLoc, the Rotations list and the scale
 * products. Form_Unload builds a record from those totals, so it needs the same selection the
 * edits were made on. Text is what a box shows, Tag is the value its up-down counts from, and
 * ChangesEnabled holds back handlers while the code itself rewrites them.
 */
#include "gizmo/transform_parameters.h"

#include <cmath>
#include <cstdio>

#include "engine/entity_calls.h"
#include "engine/gizmo_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "gizmo/record_builders.h"
#include "gizmo/transform_ops.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "undo/undo_stack.h"
#include "viewports/entity_helpers.h"

namespace braxel {

using maths::Vec3;

namespace {

constexpr const char *kForm = "frmTransformParameters";

// The trail names of the handlers, by mode and column.
constexpr const char *kUpDownNames[3][2] = {{"updwn_Change", "updwnOffset_Change"},
                                            {"updwnWRotate_Change", "updwnORotate_Change"},
                                            {"updwnWscale_Change", "updwnOscale_Change"}};
constexpr const char *kChangeNames[3][2] = {{"txtAbsolute_Change", "txtOffset_Change"},
                                            {"txtWRotate_Change", "txtORotate_Change"},
                                            {"txtWscale_Change", "txtOscale_Change"}};
constexpr const char *kCommitNames[3][2] = {{"txtAbsolute_LostFocus", "txtOffset_LostFocus"},
                                            {"txtWRotate_LostFocus", "txtORotate_LostFocus"},
                                            {"txtWscale_LostFocus", "txtOscale_LostFocus"}};

bool is_number(const std::string &text) { return is_numeric(text); }

// Limits of what a commit may do, so that no typed value makes a coordinate overflow: a location
// further out than this, or a dialog's product of scale factors outside its inverse and itself,
// is refused as a text that is not a number is.
constexpr double kFarthest = 1e9;
constexpr double kLargestScale = 1e9;

bool usable_location(double v) { return std::isfinite(v) && std::fabs(v) <= kFarthest; }

bool is_entity(int type) {
    return type == kEntityGroup || type == kEntityCamera || type == kEntityTrack || type == kEntityLight ||
           type == kEntityMultiple;
}

// The size of an entity to scale: a track's box, a multiple selection's first group (none: 0),
// else the selected group's box.
Vec3 entity_size(const EditState &s) {
    Vec3 size{0, 0, 0};
    if (s.CurrSelEntityType == kEntityTrack) {
        GetTrackBoxSize(s.CurrSelEntityHandle, size);
    } else if (s.CurrSelEntityType == kEntityMultiple) {
        if (!s.CurrentSelection.Grps.empty()) GetGroupBoxSize(s.CurrentSelection.Grps.front(), size);
    } else {
        GetGroupBoxSize(s.CurrSelEntityHandle, size);
    }
    return size;
}

}  // namespace

// Zero is answered first because negative zero also compares equal to 0 and would otherwise print
// as "-0", for instance after the sign of a "0" step caption is flipped. Fifteen digits hide
// binary rounding noise: 0.1 + 0.2 gives "0.3". The longest %.15g result, with sign and exponent,
// fits well within 40 characters.
std::string dialog_number(double value) {
    if (value == 0) return "0";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

TransformParameters::TransformParameters(TransformWorld &world) : w_(world) {}

// The first match wins, so selected parts take precedence over the entity they belong to. The
// answer is worked out from the selection at every call and is not stored, so setup, apply and
// closing agree only while the selection state stays the same.
DialogTarget TransformParameters::target() const {
    const EditState &s = w_.Sel;
    if (point_editing(s)) return kTargetPoints;
    if (polygon_editing(s)) return kTargetPolygons;
    if (track_point_editing(s, true)) return kTargetTrackPoints;
    if (is_entity(s.CurrSelEntityType)) return kTargetEntity;
    return kTargetNone;
}

// Any mode other than move and rotate yields the scale columns. The result is a reference into the
// member arrays, so callers write straight to the controls.
AxisColumn &TransformParameters::column(int mode, int col) {
    std::array<AxisColumn, 2> &columns = mode == kTransformMove ? Move : mode == kTransformRotate ? Rotate : Scale;
    return element(columns, col);
}

void TransformParameters::push(const UndoRecord &record) {
    // Without an undo stack the record is dropped; the edit itself has already been applied and
    // stays.
    if (w_.UndoStack) w_.UndoStack->Push(record);
}

// ---- Load, keys and closing ----

void TransformParameters::Form_Load() {
    // The order matters: the reset to design values also re-enables the second frame and puts
    // "0.0" in the boxes, so the setup procedure of the mode must run after it to disable that
    // frame or fill in starting texts.
    trap_report(kForm, "Form_Load", [&] {
        // The controls come back with their design values at every opening.
        for (std::array<AxisColumn, 2> *mode : {&Move, &Rotate, &Scale}) *mode = {};
        StepTip = message(135);
        cmdMoveCaption.fill(dialog_number(app_prefs().MoveStep));
        cmdRotateCaption.fill(dialog_number(app_prefs().RotateStep));
        cmdScaleCaption = dialog_number(app_prefs().ScaleStep);
        // All running totals start again with each opening, so a record made at closing covers
        // this session only.
        PtsScaleChng = {1, 1, 1};
        TrkPtsScaleChng = {1, 1, 1};
        entity_scale_chng_ = {1, 1, 1};
        NumOfRotations = 0;
        Rotations.clear();
        // While this is false, Box_Change still stores a text but leaves the Tag alone, and
        // up-down clicks and move commits return early. The setup procedures can therefore write
        // boxes without setting off an edit.
        ChangesEnabled = false;
        FramesVisible = {false, false, false};
        if (TransformType == kTransformMove) {
            FramesVisible = {true, true, true};
            setup_move();
        } else if (TransformType == kTransformRotate) {
            FramesVisible = {true, true, true};
            setup_rotate();
        } else if (TransformType == kTransformScale) {
            setup_scale();
            FramesVisible = {true, true, true};
        }
        ChangesEnabled = true;
    });
}

void TransformParameters::setup_move() {
    trap(kForm, "SetupMoveTransInitialValues", [&] {
        EditState &s = w_.Sel;
        std::uint32_t h = s.CurrSelEntityHandle;
        // The reference point is measured now: a centre kept from an earlier edit may be stale.
        switch (target()) {
        case kTargetPoints:
            ComputeSelPtsAvgCenter(s);
            CurrLoc = s.SelPtsAvgCenter;
            break;
        case kTargetPolygons:
            ComputeSelPolsAvgCenter(s);
            CurrLoc = s.SelPolsAvgCenter;
            break;
        case kTargetTrackPoints:
            ComputeSelTrackPtsAvgCenter(s);
            CurrLoc = s.SelTrackPtsAvgCenter;
            break;
        case kTargetEntity:
            if (s.CurrSelEntityType == kEntityGroup) engine::group_center_of_mass(h, CurrLoc.data());
            else if (s.CurrSelEntityType == kEntityCamera) engine::camera_location(h, CurrLoc.data());
            else if (s.CurrSelEntityType == kEntityLight) engine::light_location(h, CurrLoc.data());
            else if (s.CurrSelEntityType == kEntityTrack) GetTrackCenter(h, CurrLoc);
            else {
                ComputeSelObjsAvgCenter(s);
                CurrLoc = s.SelObjsAvgCenter;
            }
            break;
        case kTargetNone: break;
        }
        // IniLoc stays fixed from here on as the start of the undo record. CurrLoc is the
        // requested position and FnlLoc the last one applied; with all three equal, closing
        // without a move finds nothing to record.
        IniLoc = FnlLoc = CurrLoc;
        for (int i = 0; i < 3; ++i) {
            write_absolute(i, CurrLoc[static_cast<std::size_t>(i)], true);
            Move[1].Text[static_cast<std::size_t>(i)] = "0";
            Move[1].Tag[static_cast<std::size_t>(i)] = "0";
        }
    });
}

// Only the first column is read by ValidateRotate, so the second is switched off. The centre of a
// multiple selection has to be measured before the first turn, since ValidateRotate uses
// SelObjsAvgCenter as it finds it.
void TransformParameters::setup_rotate() {
    trap(kForm, "SetupRotateTransInitialValues", [&] {
        Rotate[1].Enabled = false;
        // A multiple selection turns about its centre as it is now.
        if (w_.Sel.CurrSelEntityType == kEntityMultiple) ComputeSelObjsAvgCenter(w_.Sel);
    });
}

// Both columns start at the neutral factor "1". A multiple selection also gets its centre measured
// now.
void TransformParameters::setup_scale() {
    trap(kForm, "SetupScaleTransInitialValues", [&] {
        Scale[1].Enabled = false;
        for (AxisColumn &c : Scale) {
            c.Text.fill("1");
            c.Tag.fill("1");
        }
        const EditState &s = w_.Sel;
        if (s.CurrSelEntityType == kEntityMultiple) ComputeSelObjsAvgCenter(w_.Sel);
        if (!(workspace_tab(s) == 1 && obj_text(s) == message(4))) {
            // The size has to be taken before any factor is applied: ValidateScale measures FnlDim
            // again after each accepted commit, while IniDim remains the size the record starts
            // from.
            IniDim = entity_size(s);
            FnlDim = IniDim;
        }
    });
}

// Shows a coordinate without touching CurrLoc, which keeps its full precision. With
// SignificantDecimals at 2, a value of 1.23456 gives "1.23" as Text and Tag, while the tip still
// reads "1.23456".
void TransformParameters::write_absolute(int index, double value, bool with_tip) {
    std::size_t i = static_cast<std::size_t>(index);
    std::string shown = dialog_number(round_half_even(value, app_prefs().SignificantDecimals));
    Move[0].Text[i] = shown;
    if (with_tip) Move[0].Tip[i] = dialog_number(value);
    Move[0].Tag[i] = shown;
}

// Key 27 is Esc and only asks the window to close. Key 8 is Backspace and reverses the step
// buttons: move and rotate captions change sign, and the scale caption becomes its inverse, so
// "1.25" turns into "0.8" and a second press brings "1.25" back.
void TransformParameters::Form_KeyPress(int key) {
    trap_report(kForm, "Form_KeyPress", [&] {
        if (key == 27) {
            if (close) close();
        } else if (key == 8) {
            if (TransformType == kTransformMove) {
                for (std::string &c : cmdMoveCaption) c = dialog_number(-text_to_double(c));
            } else if (TransformType == kTransformRotate) {
                for (std::string &c : cmdRotateCaption) c = dialog_number(-text_to_double(c));
            } else if (TransformType == kTransformScale) {
                cmdScaleCaption = dialog_number(checked_divide(1, text_to_double(cmdScaleCaption)));
            }
        }
    });
}

void TransformParameters::Form_Unload() {
    trap_report(kForm, "Form_Unload", [&] { closing_record(); });
}

// Builds the undo data from the running totals. The kind of record follows the world's ToolMode (1
// move, 2 rotate, 3 scale), which is numbered one higher than the dialog's own TransformType.
// Members and handles are taken from the selection as it is now, so this has to run before the
// selection changes.
void TransformParameters::closing_record() {
    EditState &s = w_.Sel;
    int tool = w_.ToolMode;
    // Only the first NumOfRotations entries are valid; the vector may still hold older steps
    // behind them, because closing resets the count and not the vector. The count must never
    // exceed the size of the vector.
    std::vector<RotationStep> steps(Rotations.begin(), Rotations.begin() + NumOfRotations);
    auto moved = [&] { return !maths::VectorsEqual(FnlLoc, IniLoc); };
    auto scaled = [](const Vec3 &f) { return f[0] != 1 || f[1] != 1 || f[2] != 1; };
    DialogTarget t = target();
    if (t == kTargetPoints || t == kTargetPolygons || t == kTargetTrackPoints) {
        SelectedParts parts = t == kTargetPoints ? kPartsPoints : t == kTargetPolygons ? kPartsPolygons : kPartsTrackPoints;
        // This is a reference, so setting it back to 1 after the push clears the member itself and
        // the same factors are not recorded twice.
        Vec3 &product = parts == kPartsTrackPoints ? TrkPtsScaleChng : PtsScaleChng;
        if (tool == 1) {
            UndoRecord r = parts_move_record(w_, parts, IniLoc);
            Vec3 to = FnlLoc;
            // The polygons' record ends where their centre is now, measured afresh.
            if (parts == kPartsPolygons) {
                ComputeSelPolsAvgCenter(s);
                to = s.SelPolsAvgCenter;
            }
            // Compares positions, not commits: parts moved out and back to where they started
            // leave no record.
            if (!maths::VectorsEqual(to, IniLoc)) {
                finish_move_record(r, to);
                push(r);
            }
        } else if (tool == 2) {
            push(parts_rotation_record(w_, parts, s.CurrSelEntityHandle, steps));
            NumOfRotations = 0;
        } else if (tool == 3 && scaled(product)) {
            push(parts_scale_record(w_, parts, product));
            product = {1, 1, 1};
        }
    } else if (t == kTargetEntity) {
        // As with parts, a move that ends where it began is not recorded, however many commits lay
        // between.
        if (tool == 1 && moved()) {
            UndoRecord r = w_.make_record(kActionMove);
            auto *o = r->object_as<ActionMove>();
            o->SetMovedEntity(s.CurrSelEntityType, s.CurrSelEntityHandle);
            o->SetFrmLoc(IniLoc);
            o->SetToLoc(FnlLoc);
            push(r);
        } else if (tool == 2 && NumOfRotations != 0) {
            UndoRecord r = w_.make_record(kActionRotate);
            auto *o = r->object_as<ActionRotate>();
            o->SetRotatedEntity(s.CurrSelEntityType, s.CurrSelEntityHandle);
            // The steps go in as they were applied, because turns about different axes do not
            // commute; undo replays them backwards with negated angles.
            for (const RotationStep &step : steps) o->AddRotation(step.Angle, step.Axis);
            push(r);
            NumOfRotations = 0;
        } else if (tool == 3) {
            UndoRecord r = w_.make_record(kActionScaleObj);
            auto *o = r->object_as<ActionScale>();
            o->SetScaledEntity(s.CurrSelEntityType, s.CurrSelEntityHandle);
            o->SetIniDim(IniDim);
            o->SetFnlDim(FnlDim);
            o->SetScaleChng(entity_scale_chng_);
            push(r);
        }
    }
}

// ---- Step buttons ----

void TransformParameters::cmdMove_Click(int index) {
    trap_report(kForm, "cmdMove_Click", [&] {
        double &v = CurrLoc[static_cast<std::size_t>(index)];
        double to = element(CurrLoc, index) + text_to_double(element(cmdMoveCaption, index));
        // A refused step returns before anything is written, so CurrLoc, the box and the selection
        // stay as they were. Otherwise the step is added to the unrounded CurrLoc: 1.5 with a
        // caption of "0.25" gives 1.75.
        if (!usable_location(to)) return;
        v = to;
        write_absolute(index, v, true);
        ValidateMove();
    });
}

void TransformParameters::cmdRotate_Click(int index) {
    trap_report(kForm, "cmdRotate_Click", [&] {
        // Only this box takes the step, but ValidateRotate applies all three, so a number waiting
        // in another box is applied along with it.
        element(Rotate[0].Text, index) = element(cmdRotateCaption, index);
        ValidateRotate();
    });
}

void TransformParameters::cmdScale_Click() {
    trap_report(kForm, "cmdScale_Click", [&] {
        // All three axes receive the same factor, so the button scales uniformly.
        Scale[0].Text.fill(cmdScaleCaption);
        ValidateScale();
    });
}

// ---- Boxes and up-downs ----

void TransformParameters::UpDown_Click(int mode, int col, int index, int delta) {
    // Any unexpected mode falls back to the first row and any nonzero column to the second entry.
    // This keeps the lookup inside the table, which matters because it runs before trap_report
    // takes over error handling.
    const char *name = kUpDownNames[mode == kTransformRotate ? 1 : mode == kTransformScale ? 2 : 0][col ? 1 : 0];
    trap_report(kForm, name, [&] {
        AxisColumn &c = column(mode, col);
        if (!ChangesEnabled || delta == 0) return;
        std::string &tag = element(c.Tag, index);
        std::string &text = element(c.Text, index);
        // Only the absolute move column acts on the selection right away; the other up-downs just
        // change texts and wait for a commit. The count starts from Tag, not from CurrLoc, so
        // digits rounded away for display are gone afterwards: a coordinate of 1.23456 shown as
        // "1.23" goes to 2.23 on one click up.
        if (mode == kTransformMove && col == 0) {
            if (!usable_location(text_to_double(tag) + delta)) return;
            tag = dialog_number(text_to_double(tag) + delta);
            text = tag;
            CurrLoc[static_cast<std::size_t>(index)] = text_to_double(tag);
            ValidateMove();
        } else if (mode == kTransformScale) {
            // Each click is a tenth, so "1" becomes "0.9" on a click down.
            tag = dialog_number(delta / 10.0 + text_to_double(tag));
            text = tag;
        } else {
            // An empty or non-numeric value text counts as 0.
            tag = dialog_number(is_number(tag) ? text_to_double(tag) + delta : delta);
            text = tag;
        }
    });
}

void TransformParameters::Box_Change(int mode, int col, int index, const std::string &text) {
    const char *name = kChangeNames[mode == kTransformRotate ? 1 : mode == kTransformScale ? 2 : 0][col ? 1 : 0];
    trap_report(kForm, name, [&] {
        AxisColumn &c = column(mode, col);
        element(c.Text, index) = text;
        // Move boxes take effect at their commit only; the others keep their value text in step.
        if (mode != kTransformMove && ChangesEnabled && is_number(text)) element(c.Tag, index) = text;
    });
}

void TransformParameters::Box_Commit(int mode, int col, int index) {
    const char *name = kCommitNames[mode == kTransformRotate ? 1 : mode == kTransformScale ? 2 : 0][col ? 1 : 0];
    trap_report(kForm, name, [&] {
        // The fetched text is not used; element sees the index here, ahead of the move procedures,
        // which index their arrays with a plain [] that checks nothing.
        element(column(mode, col).Text, index);
        if (mode == kTransformMove) {
            if (col == 0) txtAbsolute_Change_Value(index);
            else txtOffset_Change_Value(index);
        } else if (mode == kTransformRotate) {
            // Column and index no longer matter here: a commit of one rotate or scale box applies
            // all three boxes of the first column.
            ValidateRotate();
        } else {
            ValidateScale();
        }
    });
}

void TransformParameters::txtAbsolute_Change_Value(int index) {
    trap(kForm, "txtAbsolute_Change_Value", [&] {
        std::size_t i = static_cast<std::size_t>(index);
        // A text that is not a number, or a location beyond the limit, returns before Tag and
        // CurrLoc change, so the selection stays where it is.
        if (!ChangesEnabled || !is_number(Move[0].Text[i])) return;
        if (!usable_location(text_to_double(Move[0].Text[i]))) return;
        Move[0].Tag[i] = Move[0].Text[i];
        CurrLoc[i] = text_to_double(Move[0].Text[i]);
        ValidateMove();
    });
}

void TransformParameters::txtOffset_Change_Value(int index) {
    trap(kForm, "txtOffset_Change_Value", [&] {
        std::size_t i = static_cast<std::size_t>(index);
        if (!ChangesEnabled || !is_number(Move[1].Text[i])) return;
        double offset = text_to_double(Move[1].Text[i]);
        // The offset is folded into the absolute box and then takes the absolute path, limit check
        // included. With "10" in Absolute and "-2.5" in Offset, Absolute becomes "7.5" and CurrLoc
        // 7.5.
        Move[0].Text[i] = dialog_number(offset + text_to_double(Move[0].Text[i]));
        // Without this reset, a later commit of the same box, such as a mere loss of focus, would
        // add the offset a second time.
        Move[1].Text[i] = "0";
        Move[1].Tag[i] = "0";
        txtAbsolute_Change_Value(index);
    });
}

// ---- Apply procedures ----

void TransformParameters::ValidateMove() {
    // Brings the selection to CurrLoc, which callers must set first. Single entities are given the
    // location itself; parts and multiple selections have no location of their own, so they are
    // shifted by the distance between their average centre and CurrLoc.
    trap(kForm, "ValidateMove", [&] {
        EditState &s = w_.Sel;
        std::uint32_t h = s.CurrSelEntityHandle;
        auto delta_from = [&](const Vec3 &from) {
            Vec3 d{};
            maths::sub_vector(from, CurrLoc, d);
            return d;
        };
        DialogTarget t = target();
        switch (t) {
        case kTargetPoints:
            // The shift is taken from the centre before the move, and the centre is measured again
            // right after it. With the centre at X = 1 and CurrLoc at X = 4 the points shift by 3,
            // and the next commit counts from 4. A centre left at 1 would make that commit shift
            // them too far. Polygons and track points follow the same order.
            xform::move_points(s.SelPts, delta_from(s.SelPtsAvgCenter));
            ComputeSelPtsAvgCenter(s);
            w_.ValidateChangedPolygons();
            TransformWorld::run(w_.InitializeSelGrpBndBox, h);
            break;
        case kTargetPolygons:
            xform::move_welded(s.SelPolsWeldedSets, delta_from(s.SelPolsAvgCenter));
            ComputeSelPolsAvgCenter(s);
            w_.ValidateChangedPolygons();
            TransformWorld::run(w_.InitializeSelGrpBndBox, h);
            break;
        case kTargetTrackPoints: {
            xform::move_track_points(h, s.SelTrackPts, delta_from(s.SelTrackPtsAvgCenter));
            UpdateTrackCenter(s);
            ComputeSelTrackPtsAvgCenter(s);
            break;
        }
        case kTargetEntity:
            switch (s.CurrSelEntityType) {
            case kEntityGroup:
                engine::group_set_location(h, CurrLoc.data());
                TransformWorld::run(w_.InitializeSelGrpBndBox, h);
                break;
            case kEntityCamera:
                w_.CameraGrps.SetLocation(h, CurrLoc);
                TransformWorld::run(w_.SyncViewportsOfSelCamera);
                break;
            case kEntityLight: w_.LightGrps.SetLocation(h, CurrLoc); break;
            case kEntityTrack:
                SetTrackLocation(h, CurrLoc);
                // Moving the track leaves both stored centres out of date, and later turns use
                // TrackCenter or SelTrackPtsAvgCenter as their pivot.
                UpdateTrackCenter(s);
                ComputeSelTrackPtsAvgCenter(s);
                break;
            case kEntityMultiple:
                xform::move_members(w_, s.CurrentSelection, delta_from(s.SelObjsAvgCenter));
                TransformWorld::run(w_.InitializeBndBoxes);
                break;
            default: break;
            }
            break;
        case kTargetNone: break;
        }
        // For a multiple selection this must follow move_members, which needs the old centre for
        // its shift; the next move then starts from the new one. Point and polygon edits keep
        // their own centres and leave this one alone.
        if (t != kTargetPoints && t != kTargetPolygons) s.SelObjsAvgCenter = CurrLoc;
        // closing_record compares this with IniLoc and stores it as the end of an entity's move.
        FnlLoc = CurrLoc;
        TransformWorld::run(w_.UpdateCameras);
    });
}

// Turns the selection by the three angles of the first column, one axis after another in the order
// 0, 1, 2, then notes the turns for closing_record and sets the boxes back to "0". The angles are
// relative, so without that reset the next commit would repeat them.
void TransformParameters::ValidateRotate() {
    trap(kForm, "ValidateRotate", [&] {
        ChangesEnabled = false;
        EditState &s = w_.Sel;
        std::uint32_t h = s.CurrSelEntityHandle;
        std::array<bool, 3> given{};
        Vec3 angle{0, 0, 0};
        for (std::size_t k = 0; k < 3; ++k) {
            // A box that holds no number only drops its own axis. This differs from ValidateScale,
            // where one bad box refuses all three.
            given[k] = is_number(Rotate[0].Text[k]);
            if (given[k]) angle[k] = text_to_double(Rotate[0].Text[k]);
        }
        DialogTarget t = target();
        for (int axis = 0; axis < 3; ++axis) {
            std::size_t k = static_cast<std::size_t>(axis);
            if (!given[k]) continue;
            double a = angle[k];
            if (t == kTargetPoints) {
                xform::rotate_points(s.SelPts, s.SelPtsAvgCenter, axis, a);
            } else if (t == kTargetPolygons) {
                xform::rotate_welded(s.SelPolsWeldedSets, s.SelPolsAvgCenter, axis, a);
            } else if (t != kTargetNone) {
                switch (s.CurrSelEntityType) {
                case kEntityGroup:
                    engine::group_rotate(h, a, 0, axis);
                    TransformWorld::run(w_.InitializeSelGrpBndBox, h);
                    break;
                case kEntityCamera:
                    w_.CameraGrps.Rotate(h, a, axis, false, 0, 0, 0);
                    TransformWorld::run(w_.SyncViewportsOfSelCamera);
                    break;
                case kEntityTrack:
                    if (t == kTargetTrackPoints) {
                        xform::rotate_track_points(h, s.SelTrackPts, s.SelTrackPtsAvgCenter, axis, a);
                        // Turning only some of the points can shift the middle of the track, so
                        // its centre is measured again. The branch below turns every point about
                        // that very centre.
                        UpdateTrackCenter(s);
                    } else {
                        xform::rotate_track_points(h, xform::all_track_points(h), s.TrackCenter, axis, a);
                    }
                    break;
                case kEntityLight: w_.LightGrps.Rotate(h, a, axis, false, 0, 0, 0); break;
                case kEntityMultiple:
                    xform::rotate_members(w_, s.CurrentSelection, s.SelObjsAvgCenter, a, axis);
                    TransformWorld::run(w_.InitializeBndBoxes);
                    break;
                default: break;
                }
            }
        }
        if (t == kTargetPoints || t == kTargetPolygons) {
            w_.ValidateChangedPolygons();
            TransformWorld::run(w_.InitializeSelGrpBndBox, h);
        }
        for (std::size_t k = 0; k < 3; ++k) {
            // Zero angles are left out of the list. Boxes of "90", "0" and "-45" add two steps: 90
            // about axis 0, then -45 about axis 2.
            if (given[k] && angle[k] != 0) {
                ++NumOfRotations;
                // Resizing to the new count adds one slot in the normal case and also cuts off
                // stale steps left after a closing has reset the count. Either way, back() is the
                // slot for the new step.
                Rotations.resize(static_cast<std::size_t>(NumOfRotations));
                Rotations.back() = {angle[k], static_cast<std::int32_t>(k)};
            }
            for (AxisColumn &c : Rotate) {
                c.Text[k] = "0";
                c.Tag[k] = "0";
            }
        }
        ChangesEnabled = true;
        TransformWorld::run(w_.UpdateCameras);
    });
}

// Applies the three factors of the first column together or not at all. The boxes return to "1" in
// both cases, so a refused entry does not stay on display and an accepted one is not applied
// twice.
void TransformParameters::ValidateScale() {
    trap(kForm, "ValidateScale", [&] {
        bool complete = is_number(Scale[0].Text[0]) && is_number(Scale[0].Text[1]) && is_number(Scale[0].Text[2]);
        for (std::size_t k = 0; k < 3 && complete; ++k) {
            // The limit applies to the product of all factors so far, not just to the new one. If
            // earlier commits reached 1e6 on an axis, a further 1e4 would make 1e10, above 1e9,
            // and is refused. A product that is not a number fails both comparisons and is refused
            // as well.
            double product = std::fabs(xform::usable_factor(text_to_double(Scale[0].Text[k])) * PtsScaleChng[k]);
            complete = product <= kLargestScale && product >= 1 / kLargestScale;
        }
        if (complete) {
            // A factor of 0 would flatten the selection beyond recovery, since no inverse could
            // undo it; a tiny factor stands in for it.
            for (std::string &text : Scale[0].Text)
                if (text_to_double(text) == 0) text = "0.000001";
            ChangesEnabled = false;
            Vec3 f{};
            for (std::size_t k = 0; k < 3; ++k) f[k] = xform::usable_factor(text_to_double(Scale[0].Text[k]));
            // This has to come before the sizes and bounding boxes are refreshed below, as they
            // are measured from the scaled geometry.
            xform::ScaleCurrentSelection(w_, f);
            EditState &s = w_.Sel;
            std::uint32_t h = s.CurrSelEntityHandle;
            DialogTarget t = target();
            if (t == kTargetPoints || t == kTargetPolygons) {
                w_.ValidateChangedPolygons();
                TransformWorld::run(w_.InitializeSelGrpBndBox, h);
            } else if (t != kTargetNone) {
                if (s.CurrSelEntityType == kEntityGroup) TransformWorld::run(w_.InitializeSelGrpBndBox, h);
                if (s.CurrSelEntityType == kEntityMultiple) TransformWorld::run(w_.InitializeBndBoxes);
                FnlDim = entity_size(s);
                if (s.CurrSelEntityType != kEntityTrack) TransformWorld::run(w_.InitializeSelGrpBndBox, h);
                // The factors of the closing record: those that really reached the entity.
                bool whole = s.CurrSelEntityType == kEntityGroup || s.CurrSelEntityType == kEntityMultiple ||
                             whole_track_editing(s, true);
                // Factors multiply over the session: 2 and then 3 on one axis are kept as 6. For
                // an entity that is neither a group, a multiple selection nor a track edited as a
                // whole, the total stays unchanged.
                if (whole)
                    for (std::size_t k = 0; k < 3; ++k) entity_scale_chng_[k] *= f[k];
            }
            // Both products grow for every kind of target, not just for points. The limit check
            // above reads PtsScaleChng whatever is selected, so entity edits must count in it too.
            for (std::size_t k = 0; k < 3; ++k) PtsScaleChng[k] = f[k] * PtsScaleChng[k];
            for (std::size_t k = 0; k < 3; ++k) TrkPtsScaleChng[k] = f[k] * TrkPtsScaleChng[k];
        }
        for (AxisColumn &c : Scale) {
            c.Text.fill("1");
            c.Tag.fill("1");
        }
        ChangesEnabled = true;
        TransformWorld::run(w_.UpdateCameras);
    });
}

}  // namespace braxel
