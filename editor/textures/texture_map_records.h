#pragma once
// The undo record of a texture point selection (code 26): the list the selection changed, before
// and after. Undo and Redo hand the kept points to the texture-coordinate editor by the kept type
// (0 the points of the selected polygons, 1 the selected points; another type restores nothing),
// also while the editor is closed, and ask it to redraw only while it is open. Points or owner
// polygons that died since are dropped silently.
#include <cstdint>
#include <vector>

#include "undo/undo_record.h"

namespace braxel {

class TextureMapEditor;
class TexturePointList;

class ActionSelectCoords : public UndoAction {
public:
    explicit ActionSelectCoords(TextureMapEditor &editor) : e_(editor) {}
    void SetOldSelPts(const TexturePointList &list, int selection_type);
    void SetNewSelPts(const TexturePointList &list, int selection_type);
    void Undo() override { put(OldPtsArray, OldOwnerPols, OldSelectionType); }
    void Redo() override { put(NewPtsArray, NewOwnerPols, NewSelectionType); }

    std::vector<std::uint32_t> OldPtsArray, OldOwnerPols, NewPtsArray, NewOwnerPols;
    int OldSelectionType = 1, NewSelectionType = 1;

private:
    void put(const std::vector<std::uint32_t> &points, const std::vector<std::uint32_t> &owners, int type);
    TextureMapEditor &e_;
};

void register_texture_map_records(UndoRecordFactory &factory, TextureMapEditor &editor);
void unregister_texture_map_records(UndoRecordFactory &factory);

}  // namespace braxel
