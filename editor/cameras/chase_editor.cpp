/*
 * Edits a camera's or group's chase settings by copying them from the engine into text inputs and
 * back again. Form_Load fills the type list and passes the stored type to Highlight, which loads
 * that type's values and picks the frame to show. Typing and arrow clicks change only the inputs
 * and enable Apply. Apply sends the value texts through ChaseSetters, which picks the camera or
 * the group call by the selection's kind. Editor and setters hold a reference to the same
 * SelectionState, so they act on whatever is selected at the time of the call.
 */
#include "cameras/chase_editor.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/camera_calls.h"
#include "engine/entity_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/err_log.h"
#include "errors/run_error.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"

namespace braxel {

using maths::Vec3;

namespace {

constexpr const char *kForm = "formCamChaseParams";
constexpr int kFirstTypeMessage = 101, kNoTrackMessage = 108;
// The position in this table is the row in the type list, and row i shows message 101 + i. Row 4,
// for example, is code 135 with message 105. The order here and the order of messages 101 to 107
// must therefore change together.
constexpr int kCodes[] = {kNoChase, kChaseLocation, kChasePrecise, kChaseFlexible, kChaseTrack, kChaseTrackAirplane, kChasePhysics};
constexpr int kEsc = 27;

bool is_camera(int kind) { return kind == 2; }
bool is_group(int kind) { return kind == 1; }

// Steps of an arrow click: 1, a tenth (force direction) or a hundredth (elasticity, friction and
// both softness inputs).
double step_of(ChaseInput input, int v) {
    switch (input) {
    case kForceDirX:
    case kForceDirY:
    case kForceDirZ: return v / 10.0;
    case kElasticity:
    case kFriction:
    case kSoftness:
    case kTrkSoftness: return v / 100.0;
    default: return v;
    }
}

}  // namespace

// An index outside 0 to 6 counts as no chase, so a cleared list selection can be passed in without
// a check.
int chase_code_of_index(int index) { return index >= 0 && index < 7 ? kCodes[index] : kNoChase; }

int chase_index_of_code(int code) {
    for (int i = 0; i < 7; ++i)
        if (kCodes[i] == code) return i;
    return -1;
}

// Fifteen digits hide the binary residue of decimal steps: 0.1 + 0.2 is written as "0.3", not
// "0.30000000000000004". The longest result is about 22 characters, so the buffer is never filled.
std::string chase_number_text(double value) {
    if (value == 0) return "0";  // no "-0"
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// The text must be one number with nothing but blanks around it: " 12 " gives 12 and "1e3" gives
// 1000, while "12abc" and an empty text fail. On failure `value` is left untouched.
bool chase_numeric(const std::string &text, double *value) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const char *begin = text.c_str() + first;
    char *end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would reject a good
    // number without this reset.
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(v)) return false;
    // Hexadecimal forms, "inf" and "nan" are not numbers here; trailing blanks are allowed.
    for (const char *p = begin; p < end; ++p)
        if (*p == 'x' || *p == 'X' || *p == 'n' || *p == 'N' || *p == 'i' || *p == 'I') return false;
    // strtod stops at the first character it can't use and still succeeds, so the rest has to be
    // checked here; otherwise "5 6" would pass as 5.
    for (const char *p = end; *p; ++p)
        if (*p != ' ' && *p != '\t') return false;
    if (value) *value = v;
    return true;
}

// --- The setters ------------------------------------------------------------------------------------

// The camera's export for a camera, the group's for a group, nothing for any other kind.
template <class Camera, class Group, class Value>
void ChaseSetters::dispatch(Camera camera, Group group, const Value &value) const {
    if (is_camera(kind())) camera(handle(), value);
    else if (is_group(kind())) group(handle(), value);
}

void ChaseSetters::SetChaseOffset(const Vec3 &offset) {
    trap(kForm, "SetChaseOffset", [&] {
        dispatch(engine::camera_set_chase_offset, engine::group_set_chase_offset, offset.data());
    });
}

void ChaseSetters::SetChaseDistance(double distance) {
    trap(kForm, "SetChaseDistance", [&] {
        dispatch(engine::camera_set_chase_distance, engine::group_set_chase_distance, distance);
    });
}

// Serves both the flexible type and the track types: a camera or group has one stored softness,
// whichever input it came from.
void ChaseSetters::SetSoftness(double softness) {
    trap(kForm, "SetSoftness", [&] {
        dispatch(engine::camera_set_chase_softness, engine::group_set_chase_softness, softness);
    });
}

void ChaseSetters::SetChaseType(int code) {
    trap(kForm, "SetChaseType", [&] {
        dispatch(engine::camera_set_chase_type, engine::group_set_chase_type, code);
    });
}

void ChaseSetters::SetNameToChase_ObjOrGrp(const std::string &name) {
    trap(kForm, "SetNameToChase_ObjOrGrp", [&] {
        dispatch(engine::camera_set_name_to_chase, engine::group_set_name_to_chase, name);
    });
}

// The two kinds store the track differently: a camera takes the handle found by name, a group
// takes the name itself. That is why this setter doesn't go through dispatch.
void ChaseSetters::SetTrackToChase(const std::string &track) {
    trap(kForm, "SetTrackToChase", [&] {
        std::uint32_t t = engine::track_by_name(track);
        if (is_camera(kind())) engine::camera_set_track(handle(), t);
        else if (is_group(kind())) engine::group_set_track_name(handle(), track);  // the name, as given
    });
}

void ChaseSetters::SetTrackOffset(const Vec3 &offset) {
    trap(kForm, "SetTrackOffset", [&] {
        dispatch(engine::camera_set_track_offset, engine::group_set_track_offset, offset.data());
    });
}

// Shared by the track types and the physics type, which write the same absolute speed from
// different inputs.
void ChaseSetters::SetSpeed(double speed) {
    trap(kForm, "SetSpeed", [&] {
        dispatch(engine::camera_set_absolute_speed, engine::group_set_absolute_speed, speed);
    });
}

// The engine is given only the product, not direction and magnitude apart. Direction (3, 0, 4)
// with magnitude 10 has length 5, becomes (0.6, 0, 0.8) and is sent as force (6, 0, 8).
void ChaseSetters::SetPhysicForce(Vec3 &direction, double magnitude) {
    trap(kForm, "SetPhysicForce", [&] {
        double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
        // A zero direction has no length to divide by; skipping the division keeps it zero instead
        // of turning it into NaN.
        if (length != 0)
            for (double &c : direction) c /= length;
        Vec3 force{direction[0] * magnitude, direction[1] * magnitude, direction[2] * magnitude};
        dispatch(engine::camera_set_force, engine::group_set_physics_force, force.data());
    });
}

void ChaseSetters::SetPhysicFriction(double friction) {
    trap(kForm, "SetPhysicFriction", [&] {
        dispatch(engine::camera_set_friction, engine::group_set_physics_friction, friction);
    });
}

void ChaseSetters::SetPhysicElasticity(double elasticity) {
    trap(kForm, "SetPhysicElasticity", [&] {
        dispatch(engine::camera_set_elasticity, engine::group_set_physics_elasticity, elasticity);
    });
}

void ChaseSetters::SetPhysicMaxSpeed(double max_speed) {
    trap(kForm, "SetPhysicMaxSpeed", [&] {
        dispatch(engine::camera_set_max_speed, engine::group_set_physics_maxspeed, max_speed);
    });
}

// --- The editor ---------------------------------------------------------------------------------------

ChaseEditor::ChaseEditor(const SelectionState &selection) : s_(selection), set_(selection) {
    // The form's design values.
    const char *defaults[kChaseInputCount] = {"0", "0", "0", "0", "200", "200", "0.5", "0", "0",
                                              "0.1", "0", "0", "0", "200", "0.1", "0", "0", "0"};
    // The list follows the order of ChaseInput, so "0.5" at position 6 is kElasticity. A new input
    // needs its own entry, as a missing one would be a null pointer assigned to a string. Only
    // Text is set here; ValueText stays empty until a read-back or a numeric entry fills it.
    for (int i = 0; i < kChaseInputCount; ++i) Inputs[static_cast<std::size_t>(i)].Text = defaults[i];
}

// The steps depend on their order: the type rows must exist before Highlight selects one, and the
// frames are hidden first because Highlight shows one only for types that have values.
void ChaseEditor::Form_Load() {
    trap_report(kForm, "Form_Load", [&] {
        Caption = GetLocaleString(441);  // "Edit Chase for: "
        // With nothing selected only the caption's fixed part is set, and the lists, inputs and
        // Apply state stay as they were.
        if (kind() == 0) return;
        TypeItems.clear();
        for (int m = kFirstTypeMessage; m < kFirstTypeMessage + 7; ++m) TypeItems.push_back(message(m));
        trap(kForm, "SetfrmChase", [&] {
            HideAllFrames();
            if (entity()) {
                int code = is_camera(kind()) ? engine::camera_chase_type(handle()) : engine::group_chase_type(handle());
                Highlight(code);
            } else {
                // Any other kind is shown as no chase. Apply would then send only the type, and
                // the setters drop it for such a kind.
                TypeIndex = 0;
                if (ErrLog *log = app_err_log())
                    log->LogEvent("Edit Chase invoked for non camera or group type", static_cast<int>(LogEventType::error));
            }
        });
        Caption += engine::entity_name(handle());
        // Must come last: loading values goes through txt_Change, which enables Apply, although
        // nothing has been edited yet.
        ApplyEnabled = false;
    });
}

void ChaseEditor::Form_KeyPress(int key) {
    if (key == kEsc) Closed = true;
}

void ChaseEditor::HideAllFrames() { Shown = Frame::None; }

// Serves both the stored type on load and a type the user picks. The inputs are always filled from
// the engine, never from what was typed before, and it is filled here that Apply later reads: each
// value Apply needs for a type has to be loaded in that type's case.
void ChaseEditor::Highlight(int code) {
    trap(kForm, "cmbChaseType_HighlightChaseType", [&] {
        int index = chase_index_of_code(code);
        // A code outside the table leaves the list selection alone. If that was still -1, Apply
        // finds no chosen row and writes nothing.
        if (index < 0) return;
        TypeIndex = index;
        switch (code) {
        case kChaseLocation:
        case kChasePrecise:
        case kChaseFlexible:
            // Three types share this frame: location uses only the offset, precise adds the
            // distance, and flexible adds both distance and softness. Inputs the type doesn't use
            // are disabled and not loaded.
            Inputs[kDistance].Enabled = code != kChaseLocation;
            Inputs[kSoftness].Enabled = code == kChaseFlexible;
            PopulateTargets();
            SetOffset();
            if (code != kChaseLocation) SetDistance();
            if (code == kChaseFlexible) SetSoftness();
            Shown = Frame::LocPrcFlex;
            break;
        case kChaseTrack:
        case kChaseTrackAirplane:
            SetTrackParams();
            Shown = Frame::Track;
            if (code == kChaseTrack && is_group(kind())) FallVisible = true;
            break;
        case kChasePhysics:
            SetPhysicsParams();
            Shown = Frame::Physics;
            break;
        default: break;
        }
    });
}

namespace {
// A list's selection by text; a stored name the list lacks is added at its end first.
void select_in(std::vector<std::string> &items, std::string &shown, const std::string &text) {
    bool found = false;
    for (const std::string &item : items) found = found || item == text;
    if (!found) items.push_back(text);
    shown = text;
}
}  // namespace

// Offers cameras whose save flag is 1 and groups that are not static, leaving out the selected
// entity itself. The kind is tested along with the handle, so a camera is not dropped just because
// its handle equals that of a selected group.
void ChaseEditor::PopulateTargets() {
    trap(kForm, "cmbChaseCamOrObj_Populate", [&] {
        TargetItems = {message(kFirstTypeMessage)};
        bool camera = is_camera(kind()), group = is_group(kind());
        for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c))
            if (engine::camera_save_flag(c) == 1 && !(camera && c == handle())) TargetItems.push_back(engine::entity_name(c));
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (engine::group_is_static(g) == 0 && !(group && g == handle())) TargetItems.push_back(engine::entity_name(g));
        // The engine's "NO_CHASE" and an empty name both mean there is no target, and select the
        // first row, which reuses the no-chase message.
        std::string current = camera ? engine::camera_name_to_chase(handle()) : group ? engine::group_chased_name(handle()) : "";
        if (!current.empty() && current != "NO_CHASE") select_in(TargetItems, TargetText, current);
        else TargetText = message(kFirstTypeMessage);
    });
}

void ChaseEditor::SetOffset() {
    trap(kForm, "frmLocPrcFlex_Set_Offset", [&] {
        Vec3 o{0, 0, 0};
        if (is_camera(kind())) engine::camera_chase_offset(handle(), o.data());
        else if (is_group(kind())) engine::group_chase_offset(handle(), o.data());
        for (int i = 0; i < 3; ++i) show_value(static_cast<ChaseInput>(kOffsetX + i), o[static_cast<std::size_t>(i)]);
    });
}

void ChaseEditor::SetDistance() {
    trap(kForm, "frmLocPrcFlex_Set_Distance", [&] {
        double d = is_camera(kind()) ? engine::camera_chase_distance(handle())
                   : is_group(kind()) ? engine::group_chase_distance(handle()) : 0;
        show_value(kDistance, d);
    });
}

void ChaseEditor::SetSoftness() {
    trap(kForm, "frmLocPrcFlex_Set_Softness", [&] {
        double v = is_camera(kind()) ? engine::camera_chase_softness(handle())
                   : is_group(kind()) ? engine::group_chase_softness(handle()) : 0;
        show_value(kSoftness, v);
    });
}

// Loads the values for both track types. Only tracks with save flag 1 are listed, but the one in
// use is added by select_in even when it lacks the flag, so the current choice can still be shown.
void ChaseEditor::SetTrackParams() {
    trap(kForm, "frmLocPrcFlex_SetChaseTrackParams", [&] {
        TrackItems = {message(kNoTrackMessage)};
        for (std::uint32_t t = engine::track_first(); t; t = engine::track_next(t))
            if (engine::track_save_flag(t) == 1) TrackItems.push_back(engine::entity_name(t));
        bool camera = is_camera(kind()), group = is_group(kind());
        std::uint32_t track = camera ? engine::camera_track(handle()) : group ? engine::group_track(handle()) : 0;
        if (track) select_in(TrackItems, TrackText, engine::entity_name(track));
        else TrackText = message(kNoTrackMessage);
        Vec3 offset{0, 0, 0};
        double speed = 0, softness = 0;
        if (camera) {
            engine::camera_track_offset(handle(), offset.data());
            speed = engine::camera_absolute_speed(handle());
            softness = engine::camera_chase_softness(handle());
        } else if (group) {
            engine::group_track_offset(handle(), offset.data());
            speed = engine::group_absolute_speed(handle());
            softness = engine::group_chase_softness(handle());
        }
        for (int i = 0; i < 3; ++i) show_value(static_cast<ChaseInput>(kTrackOffsetX + i), offset[static_cast<std::size_t>(i)]);
        show_value(kTrkSoftness, softness);
        show_value(kTrkSpeed, speed);
        if (group) {
            int falling = 0, through = 0;
            double height = 0;
            // The call fills three results, but only the falling flag is used here; Apply works
            // out the height afresh from the group's size.
            engine::group_falling_from_track_params(handle(), &falling, &height, &through);
            FallChecked = falling == 1;
        }
    });
}

// Reverses SetPhysicForce: a stored force of (6, 0, 8) shows as magnitude 10 and direction (0.6,
// 0, 0.8). A zero force shows zeros in all four boxes, since no direction can be derived from it.
void ChaseEditor::SetPhysicsParams() {
    trap(kForm, "frmPhysics_setParams", [&] {
        Vec3 force{0, 0, 0};
        double speed = 0, max_speed = 0, elasticity = 0, friction = 0;
        if (is_camera(kind())) {
            engine::camera_force(handle(), force.data());
            speed = engine::camera_absolute_speed(handle());
            max_speed = engine::camera_max_speed(handle());
            elasticity = engine::camera_elasticity(handle());
            friction = engine::camera_friction(handle());
        } else if (is_group(kind())) {
            engine::group_physics_force(handle(), force.data());
            speed = engine::group_absolute_speed(handle());
            max_speed = engine::group_physics_maxspeed(handle());
            elasticity = engine::group_physics_elasticity(handle());
            friction = engine::group_physics_friction(handle());
        }
        double m = std::sqrt(force[0] * force[0] + force[1] * force[1] + force[2] * force[2]);
        if (m != 0)
            for (double &c : force) c /= m;
        show_value(kForceMag, m);
        for (int i = 0; i < 3; ++i) show_value(static_cast<ChaseInput>(kForceDirX + i), force[static_cast<std::size_t>(i)]);
        show_value(kSpeed, speed);
        show_value(kMaxSpeed, max_speed);
        show_value(kElasticity, elasticity);
        show_value(kFriction, friction);
    });
}

void ChaseEditor::show_value(ChaseInput input, double value) {
    std::string text = chase_number_text(value);
    ChaseValue &v = Inputs[static_cast<std::size_t>(input)];
    // A changed box runs its typing rule (which enables Apply); the value text follows in any case.
    if (v.Text != text) txt_Change(input, text);
    // Needed when the box already shows this text: on a first load a stored 0 equals the default
    // "0", so txt_Change doesn't run and ValueText would stay empty, making value_of fail at
    // Apply.
    v.ValueText = text;
}

// Picking a type reloads its values from the engine, so unapplied numbers typed into the inputs
// being loaded are replaced.
void ChaseEditor::cmbChaseType_Click(int index) {
    trap_report(kForm, "cmbChaseType_Click", [&] {
        ApplyEnabled = true;
        trap(kForm, "cmbChaseType_Change", [&] {
            HideAllFrames();
            TypeIndex = index;
            Highlight(chase_code_of_index(index));
        });
    });
}

void ChaseEditor::cmbCamChaseCamOrObj_Click(const std::string &text) {
    trap_report(kForm, "cmbCamChaseCamOrObj_Click", [&] {
        TargetText = text;
        ApplyEnabled = true;
    });
}

void ChaseEditor::cmbTrackToChase_Click(const std::string &text) {
    trap_report(kForm, "cmbTrackToChase_Click", [&] {
        TrackText = text;
        ApplyEnabled = true;
    });
}

void ChaseEditor::chkTrkFall_Click(bool checked) {
    trap_report(kForm, "chkTrkFall_Click", [&] {
        FallChecked = checked;
        ApplyEnabled = true;
    });
}

void ChaseEditor::txt_Change(ChaseInput input, const std::string &text) {
    ChaseValue &v = Inputs[static_cast<std::size_t>(input)];
    v.Text = text;
    // Text that isn't a number stays in the box but neither changes the value nor enables Apply.
    // After "1" and then "1-", the value is still 1, and that is what Apply would send.
    if (!chase_numeric(text)) return;
    v.ValueText = text;
    ApplyEnabled = true;
}

// Steps from the last valid number, not from the box's text, so an arrow click also replaces an
// unfinished entry. With kSoftness at "0.1", three steps add 0.03 and give "0.13".
void ChaseEditor::updwn_Change(ChaseInput input, int steps) {
    trap_report(kForm, "updwn_Change", [&] {
        if (steps == 0) return;
        double h = value_of(input);
        double d = step_of(input, steps);
        bool zero_rule = input == kElasticity || input == kFriction;
        std::string text = zero_rule && -d == h ? std::string("0") : chase_number_text(h + d);
        txt_Change(input, text);
    });
}

// Raises a type mismatch when the value text is no number, which is the case for an input that was
// never loaded or typed into.
double ChaseEditor::value_of(ChaseInput input) const {
    double v = 0;
    if (!chase_numeric(Inputs[static_cast<std::size_t>(input)].ValueText, &v)) raise_error(err::type_mismatch);
    return v;
}

// Takes the X input and reads the next two, so X, Y and Z of a vector must stay adjacent in
// ChaseInput.
Vec3 ChaseEditor::vector_of(ChaseInput x) const {
    return {value_of(x), value_of(static_cast<ChaseInput>(x + 1)), value_of(static_cast<ChaseInput>(x + 2))};
}

// Writes the type first and then the values that type uses; values belonging only to other types
// are not touched.
void ChaseEditor::Apply() {
    ApplyEnabled = false;
    if (TypeIndex < 0 || TypeIndex >= static_cast<int>(TypeItems.size())) return;
    int code = kNoChase;
    // The code is found by comparing the chosen row's text with the messages, not by the row
    // number, so the seven messages must differ from each other. With equal texts the last match
    // would win.
    for (int i = 0; i < 7; ++i)
        if (TypeItems[static_cast<std::size_t>(TypeIndex)] == message(kFirstTypeMessage + i)) code = kCodes[i];
    switch (code) {
    case kNoChase: set_.SetChaseType(kNoChase); break;
    case kChaseLocation:
    case kChasePrecise:
    case kChaseFlexible:
        set_.SetChaseType(code);
        set_.SetNameToChase_ObjOrGrp(TargetText);
        set_.SetChaseOffset(vector_of(kOffsetX));
        if (code != kChaseLocation) set_.SetChaseDistance(value_of(kDistance));
        if (code == kChaseFlexible) set_.SetSoftness(value_of(kSoftness));
        break;
    case kChaseTrack:
    case kChaseTrackAirplane:
        set_.SetChaseType(code);
        set_.SetTrackToChase(TrackText);
        set_.SetTrackOffset(vector_of(kTrackOffsetX));
        set_.SetSpeed(value_of(kTrkSpeed));
        set_.SetSoftness(value_of(kTrkSoftness));
        // Falling from the track applies only to a group on the plain track type, not to cameras
        // or the airplane type.
        if (code == kChaseTrack && is_group(kind())) {
            if (FallChecked) {
                Vec3 size{0, 0, 0};
                engine::group_dimensions(handle(), size.data());
                // The height passed is half the group's third dimension: a size of 40 gives 20.
                engine::group_set_falling_from_track(handle(), size[2] / 2, 1);
            } else {
                engine::group_unset_falling_from_track(handle());
            }
            // The stored type carries the fall: set it again now that the fall is as chosen.
            set_.SetChaseType(code);
        }
        break;
    case kChasePhysics: {
        set_.SetChaseType(code);
        // SetPhysicForce normalises its argument in place, so it gets a local copy. The boxes keep
        // what was typed, such as 3, 0, 4, until the next load.
        Vec3 direction = vector_of(kForceDirX);
        set_.SetPhysicForce(direction, value_of(kForceMag));
        set_.SetSpeed(value_of(kSpeed));
        set_.SetPhysicFriction(value_of(kFriction));
        set_.SetPhysicElasticity(value_of(kElasticity));
        set_.SetPhysicMaxSpeed(value_of(kMaxSpeed));
        break;
    }
    default: break;
    }
    // Runs after the values are written, and only for a group that was given a chase. Choosing no
    // chase leaves the group's dynamic state as it is, and the callback may be unset.
    if (is_group(kind()) && code != kNoChase && MakeDynamic) MakeDynamic();
}

void ChaseEditor::cmdApply_Click() {
    trap_report(kForm, "cmdApply_Click", [&] { Apply(); });
}

// Applies even when the Apply button is disabled, so Ok on an untouched form writes the loaded
// values back.
void ChaseEditor::cmdOk_Click() {
    cmdApply_Click();
    Closed = true;
}

// Nothing has to be undone, because edits stay in the inputs until Apply. What an earlier Apply
// wrote remains.
void ChaseEditor::cmdCancel_Click() { Closed = true; }

}  // namespace braxel
