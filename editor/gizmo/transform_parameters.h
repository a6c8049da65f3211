#pragma once
// The numeric transform dialog as plain logic: the boxes, value texts and step captions of its
// three modes (move, rotate, scale), the commits that apply typed values to the selection at once,
// and the one undo record its closing leaves for everything it did. The Qt dialog shows these
// fields and calls the handlers; the handlers end the error trail, the procedures they call add
// their line and pass errors on.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gizmo/transform_records.h"
#include "gizmo/transform_world.h"

namespace braxel {

enum TransformType { kTransformMove = 0, kTransformRotate = 1, kTransformScale = 2 };

// One coordinate column of a mode: three boxes, their tool tips and the value texts of their
// up-downs.
struct AxisColumn {
    std::array<std::string, 3> Text{"0.0", "0.0", "0.0"};
    std::array<std::string, 3> Tip{};
    std::array<std::string, 3> Tag{};  // the up-down's value text
    bool Enabled = true;               // the frame with its boxes, up-downs and labels
};

// What the dialog works on, by the rules every procedure of the form applies.
enum DialogTarget { kTargetNone, kTargetPoints, kTargetPolygons, kTargetTrackPoints, kTargetEntity };

class TransformParameters {
public:
    explicit TransformParameters(TransformWorld &world);

    std::int32_t TransformType = kTransformMove;  // set by the opener before Form_Load
    bool ChangesEnabled = false;
    maths::Vec3 CurrLoc{}, IniLoc{}, FnlLoc{}, IniDim{}, FnlDim{};
    std::vector<RotationStep> Rotations;  // only the first NumOfRotations count
    std::int32_t NumOfRotations = 0;
    maths::Vec3 PtsScaleChng{1, 1, 1}, TrkPtsScaleChng{1, 1, 1};

    // The controls. Index 0 of a column is the first frame of the mode, 1 the second.
    std::array<AxisColumn, 2> Move, Rotate, Scale;  // Absolute/Offset, World/Object space
    std::array<std::string, 3> cmdMoveCaption{}, cmdRotateCaption{};
    std::string cmdScaleCaption, StepTip;
    std::array<bool, 3> FramesVisible{};  // the three frames of the mode shown

    // Asks the window to close (Esc); the window then runs Form_Unload.
    std::function<void()> close;

    DialogTarget target() const;

    // Events.
    void Form_Load();
    void Form_Unload();
    void Form_KeyPress(int key);
    void cmdMove_Click(int index);
    void cmdRotate_Click(int index);
    void cmdScale_Click();
    // A click on an up-down (+1 up, -1 down) of a column (0 or 1) of the mode.
    void UpDown_Click(int mode, int column, int index, int delta);
    // A box's text typed (its change handler) and its commit (Enter or focus loss).
    void Box_Change(int mode, int column, int index, const std::string &text);
    void Box_Commit(int mode, int column, int index);

    // The apply procedures.
    void ValidateMove();
    void ValidateRotate();
    void ValidateScale();

private:
    void setup_move();
    void setup_rotate();
    void setup_scale();
    void write_absolute(int index, double value, bool with_tip);
    void txtAbsolute_Change_Value(int index);
    void txtOffset_Change_Value(int index);
    void closing_record();
    void push(const UndoRecord &record);
    AxisColumn &column(int mode, int column);

    TransformWorld &w_;
    maths::Vec3 entity_scale_chng_{1, 1, 1};  // factors that really reached a whole entity
};

// Text of a number as the dialog writes it: at most 15 significant digits, no trailing zeros.
std::string dialog_number(double value);

}  // namespace braxel
