#include "selection/selection_records.h"

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "overlays/painters.h"
#include "selection/selection_commands.h"
#include "shell/workspace_tabs.h"
#include "locale/locale_resources.h"

namespace braxel {

namespace {

constexpr int kNewObject = 3, kEditGeometry = 4;

std::uint32_t live_group(const StoredGroup &g) {
    if (g.handle && engine::is_group(g.handle)) return g.handle;
    return g.name.empty() ? 0 : engine::group_by_name(g.name);
}

std::vector<std::uint32_t> live(const std::vector<std::uint32_t> &handles, int (*alive)(std::uint32_t)) {
    std::vector<std::uint32_t> out;
    out.reserve(handles.size());
    for (std::uint32_t h : handles)
        if (h && alive(h)) out.push_back(h);
    return out;
}

StoredGroup store_group(std::uint32_t handle) {
    StoredGroup g{handle, {}};
    if (handle && engine::is_group(handle)) g.name = engine::entity_name(handle);
    return g;
}

}  // namespace

void register_selection_records(SelectionCommands &commands) {
    SelectionCommands *c = &commands;
    register_undo_action(kSelectEntityCode, [c] { return std::make_unique<ActionSelect>(*c); });
    register_undo_action(kSelectPolsCode, [c] { return std::make_unique<ActionSelectPols>(*c); });
    register_undo_action(kSelectPtsCode, [c] { return std::make_unique<ActionSelectPts>(*c); });
}

void unregister_selection_records() {
    for (std::int32_t code : {kSelectEntityCode, kSelectPolsCode, kSelectPtsCode}) register_undo_action(code, nullptr);
}

void StoredSelection::capture(const MultipleSelection &from) {
    groups.clear();
    for (std::uint32_t g : from.Groups()) groups.push_back(store_group(g));
    cameras = from.Cameras();
    lights = from.Lights();
    tracks = from.Tracks();
}

void StoredSelection::restore(MultipleSelection &to) const {
    to.Reset();
    for (std::uint32_t h : live(cameras, engine::is_camera)) to.AddCamHandles(h);
    for (const StoredGroup &g : groups)
        if (std::uint32_t h = live_group(g)) to.AddGrpHandles(h);
    for (std::uint32_t h : live(lights, engine::is_light)) to.AddLightHandles(h);
    for (std::uint32_t h : live(tracks, engine::is_track)) to.AddTrackHandles(h);
}

// --- Polygons and points -----------------------------------------------------------------------------

void ActionSelectPols::SetOldSelPols(const HandleList &pols, std::int32_t total) {
    OldPolsArray.assign(pols.items().begin(), pols.items().begin() + total);
}
void ActionSelectPols::SetNewSelPols(const HandleList &pols, std::int32_t total) {
    NewPolsArray.assign(pols.items().begin(), pols.items().begin() + total);
}

void ActionSelectPols::put(const std::vector<std::uint32_t> &pols) {
    SelectionState &s = c_.state();
    s.SelPolsArray.assign(live(pols, engine::is_polygon));
    c_.UpdateSelPolsRelatedPtsArray();
    c_.ComputeSelPolsAvgCenter();
    // LATER(textures): the texture-coordinate editor's ResetSelections and SetupWithNewZoom when loaded
    // LATER(mesh editing): UpdateEditGeomTabBasedOnPolsSelected
}

void ActionSelectPts::SetOldSelPts(const HandleList &pts, std::int32_t total) {
    OldPtsArray.assign(pts.items().begin(), pts.items().begin() + total);
}
void ActionSelectPts::SetNewSelPts(const HandleList &pts, std::int32_t total) {
    NewPtsArray.assign(pts.items().begin(), pts.items().begin() + total);
}

void ActionSelectPts::put(const std::vector<std::uint32_t> &pts) {
    SelectionState &s = c_.state();
    s.SelPtsArray.assign(live(pts, engine::is_point));
    // The owning polygons follow the points, so a later point delete removes only their owners.
    c_.UpdateSelPtsPolArray();
    c_.ComputeSelPtsAvgCenter();
}

// --- The selected entity -------------------------------------------------------------------------------

void ActionSelect::SetNewSelToCurrSel() {
    SelectionState &s = c_.state();
    NewSelEntityType = s.CurrSelEntityType;
    NewSelEntity = NewSelEntityType == entityGroup ? store_group(s.CurrSelEntityHandle) : StoredGroup{s.CurrSelEntityHandle, {}};
    if (NewSelEntityType == entityMultiple) NewMultiSel.capture(s.CurrentSelection);
}

void ActionSelect::SetOldSelToPrevSel() {
    SelectionState &s = c_.state();
    OldSelEntityType = s.PrevSelEntityType;
    OldSelEntity = OldSelEntityType == entityGroup ? store_group(s.PrevSelEntityHandle) : StoredGroup{s.PrevSelEntityHandle, {}};
    if (OldSelEntityType == entityMultiple) OldMultiSel.capture(s.PreviousSelection);
    SelPolsRecord.reset();
    SelPtsRecord.reset();
    if (s.NumOfSelPols() != 0) {
        SelPolsRecord = std::make_unique<ActionSelectPols>(c_);
        SelPolsRecord->SetOldSelPols(s.SelPolsArray, s.NumOfSelPols());
        SelPolsRecord->SetNewSelPols(s.SelPolsArray, 0);
    }
    if (s.NumOfSelPts() != 0) {
        SelPtsRecord = std::make_unique<ActionSelectPts>(c_);
        SelPtsRecord->SetOldSelPts(s.SelPtsArray, s.NumOfSelPts());
        SelPtsRecord->SetNewSelPts(s.SelPtsArray, 0);
    }
}

void ActionSelect::write_pair(int type, const StoredGroup &entity) {
    SelectionState &s = c_.state();
    std::uint32_t h = entity.handle;
    bool alive = true;
    switch (type) {
    case entityGroup:
        h = live_group(entity);
        alive = h != 0;
        break;
    case entityCamera: alive = engine::is_camera(h) != 0; break;
    case entityTrack: alive = engine::is_track(h) != 0; break;
    case entityLight: alive = engine::is_light(h) != 0; break;
    default: break;
    }
    s.CurrSelEntityType = alive ? type : entityNone;
    if (alive) s.CurrSelEntityHandle = h;
}

void ActionSelect::enter_kind(const StoredSelection &multi) {
    SelectionState &s = c_.state();
    switch (s.CurrSelEntityType) {
    case entityGroup:
        c_.selected_group_box().Initialize(s.CurrSelEntityHandle);
        c_.BuildWeldedPointsList(s.CurrSelEntityHandle);
        break;
    case entityLight:
        c_.set_light_panel(true);
        break;
    case entityMultiple:
        multi.restore(s.CurrentSelection);
        c_.ComputeSelObjsAvgCenter();
        c_.set_light_panel(false);
        break;
    case entityNone:
        c_.set_light_panel(false);
        break;
    default:
        break;
    }
}

void ActionSelect::Undo() {
    SelectionState &s = c_.state();
    write_pair(OldSelEntityType, OldSelEntity);
    s.PrevSelEntityType = entityNone;
    enter_kind(OldMultiSel);
    c_.ThingsToDoOnSelectedEntityChange();
    WorkspaceTabs &tabs = c_.tabs();
    if (s.CurrSelEntityType == entityGroup) {
        // LATER(textures): "Edit Texture" while the texture-coordinate editor is loaded
        if (tabs.ObjItems.size() > 1) tabs.ChooseObj(message(kEditGeometry));
    } else {
        tabs.ChooseObj(message(kNewObject));
    }
    if (SelPolsRecord) SelPolsRecord->Undo();
    if (SelPtsRecord) SelPtsRecord->Undo();
}

void ActionSelect::Redo() {
    SelectionState &s = c_.state();
    s.SetPrevSelEntityToCurrSelEntity();
    write_pair(NewSelEntityType, NewSelEntity);
    enter_kind(NewMultiSel);
    c_.ThingsToDoOnSelectedEntityChange();
    WorkspaceTabs &tabs = c_.tabs();
    if (s.CurrSelEntityType != entityGroup) tabs.ChooseObj(message(kNewObject));
    else if (tabs.Tab == 1 && tabs.ObjItems.size() > 1) tabs.ChooseObj(message(kEditGeometry));
    if (SelPolsRecord) SelPolsRecord->Redo();
    if (SelPtsRecord) SelPtsRecord->Redo();
}

}  // namespace braxel
