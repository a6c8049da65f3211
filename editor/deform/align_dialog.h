#pragma once
// The align dialog as plain logic: three axis boxes and two option groups (the reference of the
// moved entity and of the target); every click places the selection anew from the locations it
// had when the dialog opened. Ok keeps the result and records it (code 37); Cancel, Esc and the
// close box put everything back and record nothing. The Qt dialog shows these fields and calls
// the handlers; the handlers report errors, the procedures add their trail line.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "deform/deform_world.h"
#include "geometry/maths.h"

namespace braxel {

enum AlignReference { kAlignMinimum = 0, kAlignCenter = 1, kAlignPivot = 2, kAlignMaximum = 3 };

class AlignDialog {
public:
    explicit AlignDialog(DeformWorld &world) : w_(world) {}

    // The controls (design state at every load).
    std::array<bool, 3> chkCoordinate{};
    int opnCurrObj = kAlignCenter;
    int opnTargetObj = kAlignCenter;

    // Form state, kept from one opening to the next.
    int TargetEntityType = 0;
    std::uint32_t TargetEntityHandle = 0;
    maths::Vec3 OrigLoc{};
    std::vector<maths::Vec3> OrigGrpLocs, OrigCamLocs, OrigLightLocs;
    maths::Vec3 CurrObjMin{}, CurrObjMax{}, TargetMin{}, TargetMax{}, TargetCenter{}, TargetPivot{};
    // The moved entity's pivot relative to its location: a group's rotate reference point minus
    // its location, 0 for cameras and lights. Measured with its box before each entity is placed.
    maths::Vec3 CurrPivotOffset{};

    // Asks the window to close; the window then calls Form_Unload.
    std::function<void()> close;

    void SetTargetEntity(int type, std::uint32_t handle);
    void Form_Load();
    void chkCoordinate_Click(int axis, bool ticked);
    void opnCurrObj_Click(int index);
    void opnTargetObj_Click(int index);
    void cmdOk_Click();
    void cmdCancel_Click();
    // The window goes (after Ok or Cancel, or by its close box, which then acts as Cancel).
    void Form_Unload();
    bool is_open() const { return open_; }

    // The apply procedure and the aligned coordinate (public for the tests).
    void Align();
    void GetAlignedLoc(maths::Vec3 &loc) const;

private:
    void measure(int type, std::uint32_t handle);
    void restore();
    void finish();
    DeformWorld &w_;
    bool open_ = false;
};

}  // namespace braxel
