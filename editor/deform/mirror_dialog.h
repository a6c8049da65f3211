#pragma once
// The mirror dialog as plain logic: seven axis options and "Create Copy". Opening mirrors the
// selected group across X at once; another option undoes the present mirror and applies its own;
// "Create Copy" puts the group back and mirrors a copy instead. Ok records (code 43) and a kept
// copy enters the group tree as the selected group; Cancel, Esc and the close box undo the
// preview (the copy deleted) and record nothing.
#include <cstdint>
#include <functional>

#include "deform/deform_world.h"
#include "geometry/maths.h"

namespace braxel {

class MirrorDialog {
public:
    explicit MirrorDialog(DeformWorld &world) : w_(world) {}

    // The controls (design state at every load).
    int opnAxis = 0;  // 0 X, 1 Y, 2 Z, 3 XY, 4 YZ, 5 XZ, 6 XYZ
    bool chkCopy = false;

    // Form state, kept from one opening to the next.
    std::uint32_t MirrorGroup = 0;
    maths::Vec3 AxisScale{0, 0, 0};  // (0, 0, 0) while nothing is applied

    std::function<void()> close;

    // Opens the dialog through `show` for a single selected group, else message 63.
    void MirrorObjects(const std::function<void()> &show);
    void Form_Load();
    void opnAxis_Click(int index);
    void chkCopy_Click(bool ticked);
    void cmdOk_Click();
    void cmdCancel_Click();
    void Form_Unload();
    bool is_open() const { return open_; }

    // The factors of an option: -1 on its axes.
    static maths::Vec3 option_scale(int index);

private:
    void Mirror();
    void RestoreToOriginal();
    void finish();
    DeformWorld &w_;
    bool open_ = false;
};

}  // namespace braxel
