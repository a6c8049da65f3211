#pragma once
// The undo records of the polygon edits: bitmap coordinates (24), the rotated flag (32), the light
// diminution (33), the filter glass (34), the transparent index (35), the flip (36) and the detach
// (42). Each keeps every polygon's own previous value, so Undo gives each polygon its own back;
// Redo applies the one new value to all. Stored handles are checked silently before use: a polygon
// or point that died is passed over, a group is found again by its name.
#include <cstdint>
#include <string>
#include <vector>

#include "groups/delete_records.h"
#include "selection/stored_handles.h"
#include "undo/undo_record.h"

namespace braxel {

class MeshCommands;
class GroupDeletes;
class UndoRecordFactory;
class ActionUndoRedo_Stack;

// Registers the makers of codes 13 (the polygons' delete with their tree nodes), 17, 18, 24, 28,
// 32 to 36 and 42 bound to the commands; the second call removes them and disarms those still in the history.
void register_surface_records(UndoRecordFactory &factory, MeshCommands &commands);
// The groups' own delete record takes code 13 back.
void unregister_surface_records(ActionUndoRedo_Stack &stack, GroupDeletes *deletes);

class MeshRecord : public UndoAction {
public:
    explicit MeshRecord(MeshCommands &commands) : m_(commands) {}

protected:
    MeshCommands &m_;
};

class ActionChngTextureCoords : public MeshRecord {
public:
    using MeshRecord::MeshRecord;
    void Undo() override { put(Ini); }
    void Redo() override { put(Fnl); }
    // Every point of every selected polygon with its polygon, in selection then point order,
    // appended to what the record lists.
    void SetPtsChangedToCurrSel();
    void SetPtsChangedToGiven(const std::vector<std::uint32_t> &points, const std::vector<std::uint32_t> &owners);
    void ExtractIniCoordsLoc() { Ini = read(); }
    void ExtractFnlCoordsLoc() { Fnl = read(); }
    // Writes the coordinates kept (each point's u, v) without the editor window's refresh.
    void write(const std::vector<double> &coords) const;

    std::vector<std::uint32_t> Points, Owners;
    std::vector<double> Ini, Fnl;

private:
    std::vector<double> read() const;
    void put(const std::vector<double> &coords);
};

class ActionChngPolRotatedProp : public MeshRecord {
public:
    using MeshRecord::MeshRecord;
    void Undo() override;
    void Redo() override;
    // The state before the change as the box gives it (the new one is its opposite).
    void SetPrevRotatedFlag(bool flag) { PrevFlag = flag; }
    // The selected polygons, each with its flag now.
    void SetSelToCurrSel();

    std::vector<std::uint32_t> Polygons;
    std::vector<int> PrevFlags;
    bool PrevFlag = false;
};

class ActionChngPolLightDimu : public MeshRecord {
public:
    using MeshRecord::MeshRecord;
    void Undo() override;
    void Redo() override;
    void SetPrevLightDimu(double value) { PrevLightDimu = value; }
    void SetnewLightDimu(double value) { NewLightDimu = value; }
    void SetSelToCurrSel();

    std::vector<std::uint32_t> Polygons;
    std::vector<double> Prev;
    double PrevLightDimu = 0, NewLightDimu = 0;
};

class ActionChngPolTranslucency : public MeshRecord {
public:
    using MeshRecord::MeshRecord;
    void Undo() override;
    void Redo() override;
    void SetPrevTranslucency(int code) { PrevTranslucency = code; }
    void SetnewTranslucency(int code) { NewTranslucency = code; }
    void SetSelToCurrSel();

    std::vector<std::uint32_t> Polygons;
    std::vector<int> Prev;
    int PrevTranslucency = 0, NewTranslucency = 0;
};

class ActionChngPolTrnsIndx : public MeshRecord {
public:
    using MeshRecord::MeshRecord;
    void Undo() override;
    void Redo() override;
    // The polygon (with its fill now) and its group.
    void SetSel_PolandFatherGrp(std::uint32_t polygon, std::uint32_t father);
    // Set: every polygon of the group showing the polygon's bitmap now, each with its fill now.
    void SetAffectAllPolsWithSameMapNameFlag(bool flag);
    void SetPrevTrnsIndx(int index) { PrevIndx = index; }
    void SetNewTrnsIndx(int index) { NewIndx = index; }

    std::uint32_t Polygon = 0;
    StoredGroup Father;
    bool SameBitmap = false;
    // The polygons the record changes (the one polygon, or the same-bitmap list) with their fills.
    std::vector<std::uint32_t> Polygons, PrevAnimations, PrevBitmaps;
    int PrevIndx = -1, NewIndx = -1;

private:
    void show_index(int index);
};

class ActionPolsFlip : public MeshRecord {
public:
    using MeshRecord::MeshRecord;
    void Undo() override { flip(); }
    void Redo() override { flip(); }
    void SetPolsFlipped(const std::vector<std::uint32_t> &polygons) { Polygons = polygons; }

    std::vector<std::uint32_t> Polygons;

private:
    void flip();
};

class ActionDetachPols : public MeshRecord {
public:
    using MeshRecord::MeshRecord;
    void Undo() override;
    void Redo() override;
    void SetDetachedPolsToCurrSel();
    void SetOldGrp(std::uint32_t group) { OldGrp = store_group(group); }
    void SetNewGrp(std::uint32_t group) { NewGrp = store_group(group); }

    std::vector<std::uint32_t> Polygons;
    StoredGroup OldGrp, NewGrp;

private:
    void select(std::uint32_t group);
};

// The delete of polygons (code 13) that also keeps their group-tree nodes: a node the delete took
// comes back with Undo, under the group's node, with the polygon's name.
class MeshDeleteGrpPols : public ActionDeleteGrpPols {
public:
    MeshDeleteGrpPols(GroupDeletes &deletes, MeshCommands &commands) : ActionDeleteGrpPols(deletes), m_(commands) {}
    void Undo() override;
    void Redo() override;
    // Notes which of the polygons have a node now (before they are taken out).
    void KeepNodes();

    std::vector<std::uint32_t> WithNodes;

private:
    MeshCommands &m_;
};

}  // namespace braxel
