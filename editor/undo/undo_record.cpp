/*
 * Turns action type codes into records that hold typed objects. A fixed table decides which codes
 * exist, and registration is checked against it; building a record then looks only in the map of
 * makers. A code can therefore be valid and still give a record without an object. A maker
 * registered late does not reach records already made, unless SetActionObjects is called on them
 * again.
 */
#include "undo/undo_record.h"

#include <algorithm>
#include <iterator>

namespace braxel {
namespace {

// The unused numbers have no row, which is how action_code_info comes to refuse them. A new code
// needs its row here, or add turns its maker away.
constexpr ActionCodeInfo kCodes[] = {
    {kActionSelectObj, "SelectObj", "ActionSelect"},
    {kActionMove, "Move", "ActionMove"},
    {kActionRotate, "Rotate", "ActionRotate"},
    {kActionScaleObj, "ScaleObj", "ActionScale"},
    {kActionDelete, "Delete", "ActionDelete"},
    {kActionMoveGrpPoints, "MoveGrpPoints", "ActionMoveGrpPoints"},
    {kActionRotateGrpPoints, "RotateGrpPoints", "ActionRotateGrpPoints"},
    {kActionScaleGrpPoints, "ScaleGrpPoints", "ActionScaleGrpPoints"},
    {kActionMoveGrpPols, "MoveGrpPols", "ActionMoveGrpPols"},
    {kActionRotateGrpPols, "RotateGrpPols", "ActionRotateGrpPols"},
    {kActionScaleGrpPols, "ScaleGrpPols", "ActionScaleGrpPols"},
    {kActionDeleteGrpPols, "DeleteGrpPols", "ActionDeleteGrpPols"},
    {kActionChngFatherGrp, "ChngFatherGrp", "ActionChangeFatherGrp"},
    {kActionGroupGrps, "GroupGrps", "ActionGroupTogather"},
    {kActionUngroup, "Ungroup", "ActionUnGroup"},
    {kActionExtrude, "Extrude", "ActionExtrude"},
    {kActionBevel, "Bevel", "ActionBevel"},
    {kActionSelectPols, "SelectPols", "ActionSelectPols"},
    {kActionCreate, "Create", "ActionCreate"},
    {kActionSelectPts, "SelectPts", "ActionSelectPts"},
    {kActionReplaceGrp, "ReplaceGrp", "ActionReplaceGrp"},
    {kActionApplyTexture, "ApplyTexture", "ActionApplyTextureToGrp"},
    {kActionChngTextureCoords, "ChngTextureCoords", "ActionChngTextureCoords"},
    {kActionSelectCoords, "SelectCoords", "ActionSelectCoords"},
    {kActionRenameEntity, "RenameEntity", "ActionRenameEntity"},
    {kActionCutPols, "CutPols", "ActionCutPol"},
    {kActionHideSel, "HideSel", "ActionHide"},
    {kActionUnHideSel, "UnHideSel", "ActionUnhide"},
    {kActionChngFog, "ChngFog", "ActionChngFog"},
    {kActionChngPolRotatedProp, "ChngPolRotatedProp", "ActionChngPolRotatedProp"},
    {kActionChngPolLightDimu, "ChngPolLightDimu", "ActionChngPolLightDimu"},
    {kActionChngPolTranslucency, "ChngPolTranslucency", "ActionChngPolTranslucency"},
    {kActionChngPolTransIndx, "ChngPolTransIndx", "ActionChngPolTrnsIndx"},
    {kActionFlipPols, "FlipPols", "ActionPolsFlip"},
    {kActionAlign, "Align", "ActionAlign"},
    {kActionSelectTrkPts, "SelectTrkPts", "ActionSelectTrkPts"},
    {kActionMoveTrkPts, "MoveTrkPts", "ActionMoveTrkPts"},
    {kActionRotateTrkPts, "RotateTrkPts", "ActionRotateTrkPts"},
    {kActionScaleTrkPts, "ScaleTrkPts", "ActionScaleTrkPts"},
    {kActionDetachPols, "DetachPols", "ActionDetachPols"},
    {kActionMirror, "Mirror", "ActionMirror"},
    {kActionWeldSelPts, "WeldSelPts", "ActionWeldSelPts"},
    {kActionPlugin, "PluginAction", "ActionPlugin"},
};

}  // namespace

// The pointer leads into the constant table, so it stays valid and the caller frees nothing.
const ActionCodeInfo *action_code_info(std::int32_t code) {
    auto it = std::find_if(std::begin(kCodes), std::end(kCodes), [&](const ActionCodeInfo &c) { return c.code == code; });
    return it == std::end(kCodes) ? nullptr : it;
}

// The code is checked before the maker: removing the maker of an unused code gives false, while
// removing one that was never registered gives true.
bool UndoRecordFactory::add(ActionCode code, MakeAction make) {
    if (!action_code_info(code)) return false;
    if (make) makers_[code] = std::move(make);
    else makers_.erase(code);
    return true;
}

void UndoRecordFactory::SetActionObjects(ActionUndoRedo &record) const {
    // The old object goes before its successor is made, so its end-of-life action runs first. If
    // the maker throws, the record is left with no object.
    record.set_object(nullptr);
    auto it = makers_.find(record.ActionType);
    if (it != makers_.end()) record.set_object(it->second());
}

UndoRecord UndoRecordFactory::make(ActionCode code) const {
    auto record = std::make_shared<ActionUndoRedo>();
    // The code must be set before SetActionObjects, which uses it as the key. The default 0 has no
    // maker, since add refuses it.
    record->ActionType = code;
    SetActionObjects(*record);
    return record;
}

}  // namespace braxel
