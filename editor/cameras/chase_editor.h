#pragma once
// The chase editor's logic: how the selected camera or group moves by itself (its chase type and
// that type's values). It reads the stored values of the chosen type back from the engine into its
// inputs and writes them only at Apply or Ok, through the twelve setters. Each numeric input is a
// text box with an up-down beside it; the input's value is its value text, the last valid number.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/maths.h"
#include "host/selection_state.h"

namespace braxel {

// The chase type codes.
constexpr int kNoChase = 0, kChaseLocation = 2, kChasePrecise = 3, kChaseFlexible = 4, kChasePhysics = 9,
              kChaseTrack = 135, kChaseTrackAirplane = 136;
// The code of a type list index (0 to 6), and the index of a code (-1 for a code outside the seven).
int chase_code_of_index(int index);
int chase_index_of_code(int code);

// A number as the inputs write it: the shortest text of at most 15 significant digits.
std::string chase_number_text(double value);
// Whether a text is a finite number (an empty text is not), and its value.
bool chase_numeric(const std::string &text, double *value = nullptr);

// The twelve setters: each writes one value of the selected camera (kind 2) or group (kind 1) and
// nothing for any other kind.
class ChaseSetters {
public:
    explicit ChaseSetters(const SelectionState &selection) : s_(selection) {}
    void SetChaseOffset(const maths::Vec3 &offset);
    void SetChaseDistance(double distance);
    void SetSoftness(double softness);
    void SetChaseType(int code);
    void SetNameToChase_ObjOrGrp(const std::string &name);
    void SetTrackToChase(const std::string &track);
    void SetTrackOffset(const maths::Vec3 &offset);
    void SetSpeed(double speed);
    // The direction is normalised in place (a zero one stays zero); the force is direction × magnitude.
    void SetPhysicForce(maths::Vec3 &direction, double magnitude);
    void SetPhysicFriction(double friction);
    void SetPhysicElasticity(double elasticity);
    void SetPhysicMaxSpeed(double max_speed);

private:
    int kind() const { return s_.CurrSelEntityType; }
    std::uint32_t handle() const { return s_.CurrSelEntityHandle; }
    template <class Camera, class Group, class Value>
    void dispatch(Camera camera, Group group, const Value &value) const;
    const SelectionState &s_;
};

// The numeric inputs, in the frames' order.
enum ChaseInput : int {
    kForceDirX, kForceDirY, kForceDirZ, kForceMag, kSpeed, kMaxSpeed, kElasticity, kFriction,
    kDistance, kSoftness, kOffsetX, kOffsetY, kOffsetZ,
    kTrkSpeed, kTrkSoftness, kTrackOffsetX, kTrackOffsetY, kTrackOffsetZ,
    kChaseInputCount
};

struct ChaseValue {
    std::string Text;       // the text box
    std::string ValueText;  // the up-down's value text
    bool Enabled = true;
};

class ChaseEditor {
public:
    enum class Frame { None, LocPrcFlex, Track, Physics };

    explicit ChaseEditor(const SelectionState &selection);

    // The controls' state.
    std::string Caption;
    std::vector<std::string> TypeItems;
    int TypeIndex = -1;  // -1: nothing chosen
    std::vector<std::string> TargetItems, TrackItems;
    std::string TargetText, TrackText;
    Frame Shown = Frame::LocPrcFlex;
    bool FallVisible = false, FallChecked = false;
    bool ApplyEnabled = true;
    bool Closed = false;
    std::array<ChaseValue, kChaseInputCount> Inputs{};

    // The main window's Dynamic box ticked and its click run (a group given a chase).
    std::function<void()> MakeDynamic;

    // The event handlers (each reports its errors).
    void Form_Load();
    void Form_KeyPress(int key);
    void cmbChaseType_Click(int index);
    void cmbCamChaseCamOrObj_Click(const std::string &text);
    void cmbTrackToChase_Click(const std::string &text);
    void chkTrkFall_Click(bool checked);
    void txt_Change(ChaseInput input, const std::string &text);
    void updwn_Change(ChaseInput input, int steps);
    void cmdApply_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    ChaseSetters &setters() { return set_; }

private:
    int kind() const { return s_.CurrSelEntityType; }
    std::uint32_t handle() const { return s_.CurrSelEntityHandle; }
    bool entity() const { return kind() == 1 || kind() == 2; }
    void HideAllFrames();
    void Highlight(int code);
    void PopulateTargets();
    void SetOffset();
    void SetDistance();
    void SetSoftness();
    void SetTrackParams();
    void SetPhysicsParams();
    // The box's text then the value text, as a read-back writes them.
    void show_value(ChaseInput input, double value);
    double value_of(ChaseInput input) const;
    maths::Vec3 vector_of(ChaseInput x) const;
    void Apply();

    const SelectionState &s_;
    ChaseSetters set_;
};

}  // namespace braxel
