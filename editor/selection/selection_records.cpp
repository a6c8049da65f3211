/*
 * Lets undo and redo put back a selected entity, a multiple selection, or sets of polygons and
 * points. The records copy handles when a change is recorded and drop those that no longer live
 * when they are replayed. ActionSelect is the outer record: it writes the entity's type and
 * handle, prepares what that kind needs, runs the commands' follow-up, chooses the workspace entry
 * and last replays the polygon and point records nested in it. The records keep a reference to the
 * commands, which must therefore outlive them.
 */
#include "selection/selection_records.h"

#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "geometry/painters.h"
#include "selection/selection_commands.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"

namespace braxel {

namespace {

constexpr int kNewObject = 3, kEditGeometry = 4, kEditTexture = 5;

}  // namespace

void register_selection_records(UndoRecordFactory &factory, SelectionCommands &commands) {
    // The makers copy this pointer, so they stay bound to the commands after this function
    // returns. The commands must live until the makers are unregistered.
    SelectionCommands *c = &commands;
    factory.add(kSelectEntityCode, [c] { return std::make_unique<ActionSelect>(*c); });
    factory.add(kSelectPolsCode, [c] { return std::make_unique<ActionSelectPols>(*c); });
    factory.add(kSelectPtsCode, [c] { return std::make_unique<ActionSelectPts>(*c); });
}

void unregister_selection_records(UndoRecordFactory &factory) {
    // A null maker is put under each code, so the factory no longer keeps a lambda that points at
    // the commands.
    for (ActionCode code : {kSelectEntityCode, kSelectPolsCode, kSelectPtsCode}) factory.add(code, nullptr);
}

// --- Polygons and points -----------------------------------------------------------------------------

void ActionSelectPols::SetOldSelPols(const HandleList &pols, std::int32_t total) {
    // The total must not exceed the number of items, because the end iterator is not checked. With
    // items 7, 9, 12 and a total of 2 the record keeps 7 and 9; a total of 0 keeps none.
    OldPolsArray.assign(pols.items().begin(), pols.items().begin() + total);
}
void ActionSelectPols::SetNewSelPols(const HandleList &pols, std::int32_t total) {
    NewPolsArray.assign(pols.items().begin(), pols.items().begin() + total);
}

void ActionSelectPols::put(const std::vector<std::uint32_t> &pols) {
    SelectionState &s = c_.state();
    // The array is replaced first because the calls after it derive the related points, the centre
    // and the tab's state from the polygons now selected.
    s.SelPolsArray.assign(live_handles(pols, engine::is_polygon));
    c_.UpdateSelPolsRelatedPtsArray();
    c_.ComputeSelPolsAvgCenter();
    c_.PolygonsReselected();
    c_.UpdateEditGeomTabBasedOnPolsSelected();
}

void ActionSelectPts::SetOldSelPts(const HandleList &pts, std::int32_t total) {
    OldPtsArray.assign(pts.items().begin(), pts.items().begin() + total);
}
void ActionSelectPts::SetNewSelPts(const HandleList &pts, std::int32_t total) {
    NewPtsArray.assign(pts.items().begin(), pts.items().begin() + total);
}

void ActionSelectPts::put(const std::vector<std::uint32_t> &pts) {
    SelectionState &s = c_.state();
    // If points 4, 5 and 6 were stored and 5 has been deleted since, 4 and 6 are selected.
    s.SelPtsArray.assign(live_handles(pts, engine::is_point));
    // The owning polygons follow the points, so a later point delete removes only their owners.
    c_.UpdateSelPtsPolArray();
    c_.ComputeSelPtsAvgCenter();
}

// --- The selected entity -------------------------------------------------------------------------------

void ActionSelect::SetNewSelToCurrSel() {
    SelectionState &s = c_.state();
    NewSelEntityType = s.CurrSelEntityType;
    NewSelEntity = store_group(s.CurrSelEntityHandle);
    // The member lists are captured only for a multiple selection; enter_kind reads them back only
    // for that type.
    if (NewSelEntityType == kEntityMultiple) NewMultiSel.capture(s.CurrentSelection);
}

// Reads the previous entity but the present polygons and points, so it has to run after the
// previous pair is saved and before those two selections are cleared.
void ActionSelect::SetOldSelToPrevSel() {
    SelectionState &s = c_.state();
    OldSelEntityType = s.PrevSelEntityType;
    OldSelEntity = store_group(s.PrevSelEntityHandle);
    if (OldSelEntityType == kEntityMultiple) OldMultiSel.capture(s.PreviousSelection);
    // Dropped first, so a second call on the same record cannot keep a nested record from the
    // first.
    SelPolsRecord.reset();
    SelPtsRecord.reset();
    if (s.NumOfSelPols() != 0) {
        SelPolsRecord = std::make_unique<ActionSelectPols>(c_);
        SelPolsRecord->SetOldSelPols(s.SelPolsArray, s.NumOfSelPols());
        // A total of 0 leaves the new side empty, so redoing the entity change clears the polygons
        // again. The points below work the same way.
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
    std::optional<std::uint32_t> h = live_entity(type, entity);
    // When the entity is gone the type becomes none but the handle keeps its old value, so the
    // type has to be tested before the handle is used.
    s.CurrSelEntityType = h ? type : kEntityNone;
    if (h) s.CurrSelEntityHandle = *h;
}

void ActionSelect::enter_kind(const StoredSelection &multi) {
    SelectionState &s = c_.state();
    // Switches on the type write_pair has just written, not on the stored one, so an entity that
    // died in the meantime takes the kEntityNone branch.
    switch (s.CurrSelEntityType) {
    case kEntityGroup:
        c_.selected_group_box().Initialize(s.CurrSelEntityHandle);
        c_.BuildWeldedPointsList(s.CurrSelEntityHandle);
        break;
    case kEntityLight:
        c_.set_light_panel(true);
        break;
    case kEntityMultiple:
        multi.restore(s.CurrentSelection);
        c_.ComputeSelObjsAvgCenter();
        c_.set_light_panel(false);
        break;
    case kEntityNone:
        c_.set_light_panel(false);
        break;
    default:
        break;
    }
}

void ActionSelect::Undo() {
    SelectionState &s = c_.state();
    write_pair(OldSelEntityType, OldSelEntity);
    s.PrevSelEntityType = kEntityNone;
    enter_kind(OldMultiSel);
    c_.ThingsToDoOnSelectedEntityChange();
    WorkspaceTabs &tabs = c_.tabs();
    if (s.CurrSelEntityType == kEntityGroup) {
        // A list with a single item has no editing entry chosen. With more, the texture entry is
        // taken while the texture editor is loaded and the geometry entry otherwise.
        if (tabs.ObjItems.size() > 1) tabs.ChooseObj(message(c_.TextureEditorLoaded() ? kEditTexture : kEditGeometry));
    } else {
        tabs.ChooseObj(message(kNewObject));
    }
    // Replayed after the entity and its follow-up, so the polygons and points come back onto the
    // restored entity.
    if (SelPolsRecord) SelPolsRecord->Undo();
    if (SelPtsRecord) SelPtsRecord->Undo();
}

void ActionSelect::Redo() {
    SelectionState &s = c_.state();
    // Saves the pair about to be replaced, so it must come before write_pair overwrites it.
    s.SetPrevSelEntityToCurrSelEntity();
    write_pair(NewSelEntityType, NewSelEntity);
    enter_kind(NewMultiSel);
    c_.ThingsToDoOnSelectedEntityChange();
    WorkspaceTabs &tabs = c_.tabs();
    if (s.CurrSelEntityType != kEntityGroup) tabs.ChooseObj(message(kNewObject));
    else if (tabs.Tab == 1 && tabs.ObjItems.size() > 1)
        tabs.ChooseObj(message(c_.TextureEditorLoaded() ? kEditTexture : kEditGeometry));
    if (SelPolsRecord) SelPolsRecord->Redo();
    if (SelPtsRecord) SelPtsRecord->Redo();
}

}  // namespace braxel
