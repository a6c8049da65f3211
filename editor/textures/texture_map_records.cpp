/*
 * Keeps a point selection as it was before and after a change, and hands the wanted side back to
 * the editor on undo or redo. The factory's maker holds a pointer to the editor, so the editor has
 * to outlive its registration.
 */
#include "textures/texture_map_records.h"

#include "engine/selection_calls.h"
#include "textures/texture_map_editor.h"

namespace braxel {

void register_texture_map_records(UndoRecordFactory &factory, TextureMapEditor &editor) {
    TextureMapEditor *e = &editor;
    factory.add(kActionSelectCoords, [e] { return std::make_unique<ActionSelectCoords>(*e); });
}

void unregister_texture_map_records(UndoRecordFactory &factory) { factory.add(kActionSelectCoords, nullptr); }

void ActionSelectCoords::SetOldSelPts(const TexturePointList &list, int selection_type) {
    // The vectors are copied, so later changes to the editor's list do not reach the record.
    OldPtsArray = list.points();
    OldOwnerPols = list.owners();
    OldSelectionType = selection_type;
}

void ActionSelectCoords::SetNewSelPts(const TexturePointList &list, int selection_type) {
    NewPtsArray = list.points();
    NewOwnerPols = list.owners();
    NewSelectionType = selection_type;
}

void ActionSelectCoords::put(const std::vector<std::uint32_t> &points, const std::vector<std::uint32_t> &owners,
                             int type) {
    if (abandoned()) return;  // the editor it reaches is gone
    if (type == 0) e_.SetSelPtsPartOfSelPols_And_OwnerPols(points, owners);
    else if (type == 1) e_.SetSelPts_And_OwnerPols(points, owners);
    if (e_.Loaded()) e_.SetupWithNewZoom();
}

}  // namespace braxel
