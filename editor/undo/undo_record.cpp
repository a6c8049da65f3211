#include "undo/undo_record.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace braxel {
namespace {

constexpr ActionCodeInfo kCodes[] = {
    {1, "SelectObj", "ActionSelect"},
    {2, "Move", "ActionMove"},
    {3, "Rotate", "ActionRotate"},
    {4, "ScaleObj", "ActionScale"},
    {5, "Delete", "ActionDelete"},
    {6, "MoveGrpPoints", "ActionMoveGrpPoints"},
    {7, "RotateGrpPoints", "ActionRotateGrpPoints"},
    {8, "ScaleGrpPoints", "ActionScaleGrpPoints"},
    {10, "MoveGrpPols", "ActionMoveGrpPols"},
    {11, "RotateGrpPols", "ActionRotateGrpPols"},
    {12, "ScaleGrpPols", "ActionScaleGrpPols"},
    {13, "DeleteGrpPols", "ActionDeleteGrpPols"},
    {14, "ChngFatherGrp", "ActionChangeFatherGrp"},
    {15, "GroupGrps", "ActionGroupTogather"},
    {16, "Ungroup", "ActionUnGroup"},
    {17, "Extrude", "ActionExtrude"},
    {18, "Bevel", "ActionBevel"},
    {19, "SelectPols", "ActionSelectPols"},
    {20, "Create", "ActionCreate"},
    {21, "SelectPts", "ActionSelectPts"},
    {22, "ReplaceGrp", "ActionReplaceGrp"},
    {23, "ApplyTexture", "ActionApplyTextureToGrp"},
    {24, "ChngTextureCoords", "ActionChngTextureCoords"},
    {26, "SelectCoords", "ActionSelectCoords"},
    {27, "RenameEntity", "ActionRenameEntity"},
    {28, "CutPols", "ActionCutPol"},
    {29, "HideSel", "ActionHide"},
    {30, "UnHideSel", "ActionUnhide"},
    {31, "ChngFog", "ActionChngFog"},
    {32, "ChngPolRotatedProp", "ActionChngPolRotatedProp"},
    {33, "ChngPolLightDimu", "ActionChngPolLightDimu"},
    {34, "ChngPolTranslucency", "ActionChngPolTranslucency"},
    {35, "ChngPolTransIndx", "ActionChngPolTrnsIndx"},
    {36, "FlipPols", "ActionPolsFlip"},
    {37, "Align", "ActionAlign"},
    {38, "SelectTrkPts", "ActionSelectTrkPts"},
    {39, "MoveTrkPts", "ActionMoveTrkPts"},
    {40, "RotateTrkPts", "ActionRotateTrkPts"},
    {41, "ScaleTrkPts", "ActionScaleTrkPts"},
    {42, "DetachPols", "ActionDetachPols"},
    {43, "Mirror", "ActionMirror"},
    {44, "WeldSelPts", "ActionWeldSelPts"},
    {46, "PluginAction", "ActionPlugin"},
};

std::map<std::int32_t, UndoActionFactory> &factories() {
    static std::map<std::int32_t, UndoActionFactory> table;
    return table;
}

}  // namespace

const ActionCodeInfo *action_code_info(std::int32_t code) {
    auto it = std::find_if(std::begin(kCodes), std::end(kCodes), [&](const ActionCodeInfo &c) { return c.code == code; });
    return it == std::end(kCodes) ? nullptr : it;
}

bool register_undo_action(std::int32_t code, UndoActionFactory factory) {
    if (!action_code_info(code)) return false;
    if (factory) factories()[code] = std::move(factory);
    else factories().erase(code);
    return true;
}

void ActionUndoRedo::SetActionObjects() {
    object_.reset();
    auto it = factories().find(ActionType);
    if (it != factories().end()) object_ = it->second();
}

UndoRecord make_undo_record(std::int32_t code) {
    auto record = std::make_shared<ActionUndoRedo>();
    record->ActionType = code;
    record->SetActionObjects();
    return record;
}

}  // namespace braxel
