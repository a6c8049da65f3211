/*
 * Undo records that delete, create or replace entities by fake deletes, which can be reversed; the
 * delete and creation records destroy what they hold for good only when they are destroyed
 * themselves. Entities are kept in stored form and looked up again at each step, because a handle
 * may have changed or its entity may be gone. The Undone flag says which side of the action the
 * scene is on, and the destructors use it to tell whether the entity is still out of the scene.
 * After a step the selection state is brought in line, so that the tree and panels can follow.
 */
#include "groups/delete_records.h"

#include "engine/selection_calls.h"
#include "errors/err_log.h"
#include "errors/run_error.h"
#include "groups/entity_kind_ops.h"
#include "groups/group_deletes.h"
#include "groups/group_tree.h"
#include "groups/polygon_deletes.h"
#include "undo/undo_stack.h"
#include "host/editor_document.h"
#include "host/multiple_selection.h"
#include "host/workspace_tabs.h"
#include "geometry/painters.h"
#include "selection/selection_commands.h"
#include "selection/selection_records.h"

namespace braxel {

namespace {

// Has to list the same codes as register_delete_records(), or unregistering would leave a maker
// behind that points at the GroupDeletes.
constexpr ActionCode kCodes[] = {kActionDelete, kActionCreate, kActionReplaceGrp, kActionDeleteGrpPols};

std::vector<std::uint32_t> items_of(const HandleList &list) {
    return std::vector<std::uint32_t>(list.items().begin(), list.items().begin() + list.count());
}

const EntityKindOps *ops_of(GroupDeletes &d, int type) { return d.kinds().find(type); }

// The entity of a kind other than a group as it lives now (0: gone).
std::uint32_t live_other(int type, std::uint32_t handle) {
    std::optional<std::uint32_t> h = live_entity(type, StoredGroup{handle, {}});
    return h ? *h : 0;
}

// What the delete and creation records do to their entity, by kind: a group, a multiple
// selection, or a kind of the per-kind table.
void fake_delete_entity(GroupDeletes &d, int type, const StoredGroup &entity, const StoredMultiple &multi) {
    switch (type) {
    case kEntityGroup: d.FakeDeleteGroup(live_group(entity)); break;
    case kEntityMultiple: {
        StoredMultiple::Live l = multi.live();
        d.FakeDeleteMultiple(l.groups, l.cameras);
        break;
    }
    default:
        // A kind without an entry, or an entity that is already gone, is passed over without an
        // error.
        if (const EntityKindOps *ops = ops_of(d, type); ops && ops->fake_delete)
            if (std::uint32_t h = live_other(type, entity.handle)) ops->fake_delete(h);
        break;
    }
}

// Puts the entity back (a group under `father`, a multiple selection under its groups' own fathers
// and as the current selection); the entity's handle as it lives now.
std::uint32_t undelete_entity(GroupDeletes &d, int type, const StoredGroup &entity, const StoredMultiple &multi,
                              std::uint32_t father) {
    std::uint32_t handle = entity.handle;
    switch (type) {
    case kEntityGroup:
        handle = live_group(entity);
        d.UnDeleteGroup(handle, father);
        break;
    case kEntityMultiple: {
        StoredMultiple::Live l = multi.live();
        d.UnDeleteMultiple(l.groups, l.fathers, l.cameras);
        multi.restore(d.selection().state().CurrentSelection);
        break;
    }
    default:
        if (const EntityKindOps *ops = ops_of(d, type); ops && ops->undelete) {
            // From here on 0 is returned for an entity that is gone, while a kind without an
            // undelete entry returns the stored handle.
            handle = live_other(type, handle);
            if (handle) ops->undelete(handle, 0);
        }
        break;
    }
    return handle;
}

void delete_entity_for_good(GroupDeletes &d, int type, const StoredGroup &entity, const StoredMultiple &multi) {
    switch (type) {
    case kEntityGroup: d.DeleteGroupPermanently(live_group(entity)); break;
    case kEntityMultiple: {
        StoredMultiple::Live l = multi.live();
        d.DeleteMultiplePermanently(l.groups, l.cameras);
        break;
    }
    // Only these two kinds of the table are destroyed here; a record of another kind leaves its
    // entity as it is.
    case kEntityCamera:
    case kEntityTrack:
        if (const EntityKindOps *ops = ops_of(d, type); ops && ops->delete_for_good)
            if (std::uint32_t h = live_other(type, entity.handle)) ops->delete_for_good(h);
        break;
    default: break;
    }
}

}  // namespace

void register_delete_records(UndoRecordFactory &factory, GroupDeletes &deletes) {
    // The makers capture this pointer, so deletes has to outlive them or
    // unregister_delete_records() has to be called first.
    GroupDeletes *d = &deletes;
    factory.add(kActionDelete, [d] { return std::make_unique<ActionDelete>(*d); });
    factory.add(kActionCreate, [d] { return std::make_unique<ActionCreate>(*d); });
    factory.add(kActionReplaceGrp, [d] { return std::make_unique<ActionReplaceGrp>(*d); });
    factory.add(kActionDeleteGrpPols, [d] { return std::make_unique<ActionDeleteGrpPols>(*d); });
}

void unregister_delete_records(ActionUndoRedo_Stack &stack) {
    for (ActionCode code : kCodes) stack.Records.add(code, nullptr);
    // Records already on the stack stay there but are abandoned, so release() skips their final
    // destruction. Positions on the stack start at 1.
    for (std::int32_t i = 1; i <= stack.count(); ++i)
        if (UndoRecord r = stack.at(i); r && dynamic_cast<DeleteRecordBase *>(r->object())) r->object()->Abandon();
}

// --- The copy of a multiple selection -------------------------------------------------------------

void StoredMultiple::capture(const MultipleSelection &from) {
    cameras = from.Cameras();
    groups.clear();
    fathers.clear();
    for (std::uint32_t g : from.Groups()) {
        // groups and fathers are filled in step, and live() pairs them by index.
        groups.push_back(store_group(g));
        fathers.push_back(store_group(engine::group_father(g)));
    }
    lights = from.Lights();
}

StoredMultiple::Live StoredMultiple::live() const {
    Live l;
    l.cameras = live_handles(cameras, engine::is_camera);
    // A group that is gone is dropped together with its father, which keeps the two lists paired:
    // with B gone from A, B, C the result holds A and C and the fathers of A and C.
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (std::uint32_t g = live_group(groups[i])) {
            l.groups.push_back(g);
            l.fathers.push_back(live_group(fathers[i]));
        }
    l.lights = live_handles(lights, engine::is_light);
    return l;
}

void StoredMultiple::restore(MultipleSelection &to) const {
    Live l = live();
    to.Reset();
    for (std::uint32_t h : l.cameras) to.AddCamHandles(h);
    for (std::uint32_t h : l.groups) to.AddGrpHandles(h);
    for (std::uint32_t h : l.lights) to.AddLightHandles(h);
}

// --- Common -----------------------------------------------------------------------------------------

DeleteRecordBase::DeleteRecordBase(GroupDeletes &deletes) : d_(deletes), alive_(deletes.alive()) {}

template <class F>
void DeleteRecordBase::release(const char *record, F &&step) noexcept {
    // d_ is a reference, so the alive token is tested before step() may use it; an expired token
    // means the GroupDeletes no longer exists.
    if (abandoned() || alive_.expired()) return;
    // The destructors call this, so nothing may be thrown out of it: a failing step is logged, and
    // a failure while logging is swallowed, since an exception leaving a noexcept function ends
    // the program.
    try {
        step();
    } catch (...) {
        try {
            RunError e = current_as_run_error();
            if (ErrLog *log = app_err_log())
                log->LogEvent(std::string(record) + ": the deleted entities could not be destroyed: " + e.description +
                                  " (" + std::to_string(e.number) + ")\r\n" + e.source,
                              static_cast<int>(LogEventType::error));
        } catch (...) {
        }
    }
}

// --- ActionDelete -----------------------------------------------------------------------------------

void ActionDelete::SetDeletedEntity(int type, std::uint32_t handle) {
    SelectionState &s = d_.selection().state();
    EntityType = type;
    Entity = store_group(handle);
    MultiObjs = {};
    OldFathers.clear();
    // Read now because Undo puts the group back under this father; the call must come while the
    // engine still reports it. The multiple selection is likewise copied as it stands at this
    // moment.
    if (type == kEntityGroup) OldFathers.push_back(store_group(engine::group_father(handle)));
    else if (type == kEntityMultiple) MultiObjs.capture(s.CurrentSelection);
}

void ActionDelete::Undo() {
    SelectionState &s = d_.selection().state();
    const std::uint32_t father =
        EntityType == kEntityGroup && !OldFathers.empty() ? live_group(OldFathers.front()) : 0;
    const std::uint32_t handle = undelete_entity(d_, EntityType, Entity, MultiObjs, father);
    // Only the types in this range become the selected entity again; for a multiple selection
    // undelete_entity() has already refilled CurrentSelection.
    if (EntityType >= kEntityGroup && EntityType <= kEntityMultiple) {
        // The delete left the deleted entity as the previous one: without this the follow-up
        // would find the pair unchanged and leave the tree, the panels and the menus as they were.
        s.SetPrevSelEntityToCurrSelEntity();
        s.CurrSelEntityType = EntityType;
        s.CurrSelEntityHandle = handle;
    }
    d_.selection().ThingsToDoOnSelectedEntityChange();
    Undone = true;
}

void ActionDelete::Redo() {
    SelectionState &s = d_.selection().state();
    fake_delete_entity(d_, EntityType, Entity, MultiObjs);
    // The deleted entity is the previous one: the follow-up leaves its panel.
    s.SetPrevSelEntityToCurrSelEntity();
    s.CurrSelEntityType = kEntityNone;
    d_.selection().ThingsToDoOnSelectedEntityChange();
    Undone = false;
}

ActionDelete::~ActionDelete() {
    // An undone delete has its entity back in the scene, so it must survive the record. Otherwise
    // the entity is still deleted and, with the record gone, this record can no longer bring it
    // back.
    if (Undone) return;
    release("ActionDelete", [&] {
        delete_entity_for_good(d_, EntityType, Entity, MultiObjs);
    });
}

// --- ActionCreate -----------------------------------------------------------------------------------

ActionCreate::ActionCreate(GroupDeletes &deletes)
    : DeleteRecordBase(deletes), SelectionChange(std::make_unique<ActionSelect>(deletes.selection())) {}

void ActionCreate::SetCreatedEntity(int type, std::uint32_t handle) {
    SelectionState &s = d_.selection().state();
    EntityType = type;
    Entity = store_group(handle);
    MultiObjs = {};
    if (type == kEntityMultiple) MultiObjs.capture(s.CurrentSelection);
    // Takes the current selection as the new one and the previous as the old, so the created
    // entity has to be selected before this call.
    SelectionChange->SetNewSelToCurrSel();
    SelectionChange->SetOldSelToPrevSel();
}

void ActionCreate::Undo() {
    fake_delete_entity(d_, EntityType, Entity, MultiObjs);
    SelectionChange->Undo();
    Undone = true;
}

void ActionCreate::Redo() {
    // A group returns under the root group; the other kinds ignore the father, and a multiple
    // selection uses the fathers it stored.
    undelete_entity(d_, EntityType, Entity, MultiObjs, d_.document().root_group());
    SelectionChange->Redo();
    d_.selection().ThingsToDoOnSelectedEntityChange();
    Undone = false;
}

ActionCreate::~ActionCreate() {
    // The reverse of ActionDelete: here the entity is out of the scene when the action has been
    // undone.
    if (!Undone) return;
    release("ActionCreate", [&] {
        delete_entity_for_good(d_, EntityType, Entity, MultiObjs);
    });
}

// --- ActionDeleteGrpPols ----------------------------------------------------------------------------

void ActionDeleteGrpPols::SetDeletedPols(const std::vector<std::uint32_t> &polygons) {
    const SelectionState &s = d_.selection().state();
    DeletedPols = polygons;
    // The polygons are taken to belong to the group selected at this moment, which is where Undo
    // puts them back.
    ParentGrp = store_group(s.CurrSelEntityHandle);
    OldSelPts = items_of(s.SelPtsArray);
}

void ActionDeleteGrpPols::refresh_edit_mode(std::uint32_t group) {
    SelectionCommands &c = d_.selection();
    WorkspaceTabs &tabs = c.tabs();
    if (tabs.polygon_mode()) {
        c.BuildWeldedPointsList(group);
        c.UpdateSelPolsRelatedPtsArray();
        c.ComputeSelPolsAvgCenter();
    } else if (tabs.point_mode()) {
        c.ComputeSelPtsAvgCenter();
    }
}

void ActionDeleteGrpPols::Undo() {
    SelectionState &s = d_.selection().state();
    std::uint32_t group = live_group(ParentGrp);
    std::vector<std::uint32_t> pols = live_handles(DeletedPols, engine::is_polygon);
    UnDeletePols(pols, group);
    s.SelPolsArray.assign(pols);
    // The points selected before the delete are selected again, with the polygons that own them.
    s.SelPtsArray.assign(live_handles(OldSelPts, engine::is_point));
    d_.selection().UpdateSelPtsPolArray();
    d_.selection().UpdateEditGeomTabBasedOnPolsSelected();
    d_.status().UpdateStatusBar();
    refresh_edit_mode(group);
    Undone = true;
}

void ActionDeleteGrpPols::Redo() {
    SelectionState &s = d_.selection().state();
    GroupTree &tree = d_.tree();
    FakeDeletePols(live_handles(DeletedPols, engine::is_polygon), [&tree](std::uint32_t p) {
        // A polygon may have no node in the tree, so the key is looked up before it is removed.
        std::string key = polygon_key(p);
        if (tree.nodes().contains(key)) tree.nodes().remove(key);
    });
    // The arrays would otherwise still name polygons that have just been deleted and the points
    // selected with them.
    s.SelPolsArray.clear();
    s.SelPtsArray.clear();
    s.SelPtsPolArray.clear();
    d_.selection().UpdateEditGeomTabBasedOnPolsSelected();
    d_.status().UpdateStatusBar();
    refresh_edit_mode(live_group(ParentGrp));
    Undone = false;
}

ActionDeleteGrpPols::~ActionDeleteGrpPols() {
    if (Undone) return;
    release("ActionDeleteGrpPols", [&] { DeletePolsPermanently(DeletedPols); });
}

// --- ActionReplaceGrp -------------------------------------------------------------------------------

void ActionReplaceGrp::SetGrpThatWasReplaced(std::uint32_t group, std::uint32_t father) {
    const SelectionState &s = d_.selection().state();
    OldGrp = store_group(group);
    Father = store_group(father);
    // The selection is saved for Undo, and its handles belong to the group being replaced, so this
    // call has to come before the new group is selected.
    OldSelPols = items_of(s.SelPolsArray);
    OldSelPts = items_of(s.SelPtsArray);
    OldSelPtsPols = items_of(s.SelPtsPolArray);
}

void ActionReplaceGrp::SetGrpReplacedWith(std::uint32_t group) { NewGrp = store_group(group); }

// Shared by Undo and Redo, which exchange the two groups. The incoming group goes under the stored
// father, becomes the sole selection and gets the given polygons and points selected, with those
// no longer alive left out.
void ActionReplaceGrp::swap(const StoredGroup &out, const StoredGroup &in, const std::vector<std::uint32_t> &pols,
                            const std::vector<std::uint32_t> &pts, const std::vector<std::uint32_t> &pts_pols) {
    SelectionCommands &c = d_.selection();
    SelectionState &s = c.state();
    std::uint32_t leaving = live_group(out), coming = live_group(in), father = live_group(Father);
    // Both tree steps are checked before either group moves.
    d_.require_node(leaving);
    // A failed check thus leaves both groups where they were. The root group is exempt from the
    // check.
    if (father != d_.document().root_group()) d_.require_node(father);
    d_.FakeDeleteGroup(leaving);
    d_.UnDeleteGroup(coming, father);
    s.PrevSelEntityType = s.CurrSelEntityType;
    s.PrevSelEntityHandle = s.CurrSelEntityHandle;
    s.CurrSelEntityType = kEntityGroup;
    s.CurrSelEntityHandle = coming;
    s.CurrentSelection.Reset();
    s.CurrentSelection.AddGrpHandles(coming);
    c.selected_group_box().Initialize(coming);
    d_.status().UpdateStatusBar();
    c.BuildWeldedPointsList(coming);
    s.SelPolsArray.assign(live_handles(pols, engine::is_polygon));
    s.SelPtsArray.assign(live_handles(pts, engine::is_point));
    s.SelPtsPolArray.assign(live_handles(pts_pols, engine::is_polygon));
    c.UpdateEditGeomTabBasedOnPolsSelected();
    if (d_.RefreshGroupPanel) d_.RefreshGroupPanel();
    // The tree's highlight and the outline follow the group now selected.
    d_.document().selection_changed();
}

void ActionReplaceGrp::Undo() { swap(NewGrp, OldGrp, OldSelPols, OldSelPts, OldSelPtsPols); }
// Redo passes empty lists, since the saved selection names polygons and points of the old group,
// which is leaving.
void ActionReplaceGrp::Redo() { swap(OldGrp, NewGrp, {}, {}, {}); }

}  // namespace braxel
