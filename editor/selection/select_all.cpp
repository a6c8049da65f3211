// Select All and Invert in the current edit mode: the points or polygons of the selected group, or
// the visible top-level groups, scene cameras and scene lights. Each list is built aside first, so a
// group with more than a selection holds fails whole with nothing changed and no record.
#include <unordered_set>

#include "engine/entity_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "selection/selection_commands.h"
#include "selection/selection_records.h"
#include "host/status_services.h"
#include "host/workspace_tabs.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {

std::vector<std::uint32_t> group_polygons(std::uint32_t g) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) out.push_back(p);
    return out;
}

std::vector<std::uint32_t> group_points(std::uint32_t g) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p))
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) out.push_back(pt);
    return out;
}

// The entries of `all` that `old` does not hold, in the order of `all`.
std::vector<std::uint32_t> inverted(const std::vector<std::uint32_t> &all, const std::vector<std::uint32_t> &old) {
    std::unordered_set<std::uint32_t> was(old.begin(), old.end());
    std::vector<std::uint32_t> out;
    out.reserve(all.size() >= old.size() ? all.size() - old.size() : 0);
    for (std::uint32_t h : all)
        if (!was.count(h)) out.push_back(h);
    return out;
}

}  // namespace

void SelectionCommands::SelectAllPoints() {
    trap("Form1", "SelectAllPoints", [&] {
        UndoRecord record = undo_.Records.make(kSelectPtsCode);
        auto *action = record->object_as<ActionSelectPts>();
        action->SetOldSelPts(s_.SelPtsArray, s_.NumOfSelPts());
        s_.SelPtsArray.assign(group_points(s_.CurrSelEntityHandle));
        UpdateSelPtsPolArray();
        action->SetNewSelPts(s_.SelPtsArray, s_.NumOfSelPts());
        undo_.Push(record);
    });
}

void SelectionCommands::SelectAllPols() {
    trap("Form1", "SelectAllPols", [&] {
        UndoRecord record = undo_.Records.make(kSelectPolsCode);
        auto *action = record->object_as<ActionSelectPols>();
        action->SetOldSelPols(s_.SelPolsArray, s_.NumOfSelPols());
        s_.SelPolsArray.assign(group_polygons(s_.CurrSelEntityHandle));
        action->SetNewSelPols(s_.SelPolsArray, s_.NumOfSelPols());
        undo_.Push(record);
    });
}

void SelectionCommands::SelectAllObjects() {
    trap("Form1", "SelectAllObjects", [&] {
        MultipleSelection &sel = s_.CurrentSelection;
        sel.Reset();
        // The groups of the tree's top level; without a tree, the root's children in the engine's order.
        if (TreeTopLevelGroups) {
            for (std::uint32_t g : TreeTopLevelGroups())
                if (!grp_hidden(g)) sel.AddGrpHandles(g);
        } else {
            std::uint32_t root = views_.world().RootGroup;
            for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
                if (engine::group_father(g) == root && root != 0 && !grp_hidden(g)) sel.AddGrpHandles(g);
        }
        for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c))
            if (engine::camera_save_flag(c) == 1 && !(IsCamHidden && IsCamHidden(c))) sel.AddCamHandles(c);
        for (std::uint32_t l = engine::light_first(); l; l = engine::light_next(l))
            if (engine::light_save_flag(l) == 1 && !(IsLightHidden && IsLightHidden(l))) sel.AddLightHandles(l);
    });
}

void SelectionCommands::mnuSelectAll_Click() {
    trap_report("Form1", "mnuSelectAll_Click", [&] {
        if (point_mode()) {
            SelectAllPoints();
            ComputeSelPtsAvgCenter();
        } else if (tabs_.polygon_mode()) {
            SelectAllPols();
            UpdateSelPolsRelatedPtsArray();
            ComputeSelPolsAvgCenter();
            UpdateEditGeomTabBasedOnPolsSelected();
        } else {
            s_.SetPrevSelEntityToCurrSelEntity();
            SelectAllObjects();
            pair_rule(false);
            ThingsToDoOnSelectedEntityChange();
            PushEntityRecord();
        }
        views_.UpdateCameras();
    });
}

void SelectionCommands::mnuSelectInvert_Click() {
    trap_report("Form1", "mnuSelectInvert_Click", [&] {
        s_.SetPrevSelEntityToCurrSelEntity();
        if (point_mode()) {
            UndoRecord record = undo_.Records.make(kSelectPtsCode);
            auto *action = record->object_as<ActionSelectPts>();
            action->SetOldSelPts(s_.SelPtsArray, s_.NumOfSelPts());
            std::vector<std::uint32_t> old = s_.SelPtsArray.items();
            SelectAllPoints();
            s_.SelPtsArray.assign(inverted(s_.SelPtsArray.items(), old));
            // The owners follow the inverted points (Select All left them covering every polygon).
            UpdateSelPtsPolArray();
            ComputeSelPtsAvgCenter();
            action->SetNewSelPts(s_.SelPtsArray, s_.NumOfSelPts());
            undo_.Push(record);
        } else if (tabs_.polygon_mode()) {
            UndoRecord record = undo_.Records.make(kSelectPolsCode);
            auto *action = record->object_as<ActionSelectPols>();
            action->SetOldSelPols(s_.SelPolsArray, s_.NumOfSelPols());
            s_.SelPolsArray.assign(inverted(group_polygons(s_.CurrSelEntityHandle), s_.SelPolsArray.items()));
            ComputeSelPolsAvgCenter();
            UpdateSelPolsRelatedPtsArray();
            UpdateEditGeomTabBasedOnPolsSelected();
            action->SetNewSelPols(s_.SelPolsArray, s_.NumOfSelPols());
            undo_.Push(record);
        } else {
            SelectAllObjects();
            MultipleSelection &sel = s_.CurrentSelection;
            switch (s_.PrevSelEntityType) {
            case kEntityGroup: sel.RemoveGrp(s_.CurrSelEntityHandle); break;
            case kEntityCamera: sel.RemoveCam(s_.CurrSelEntityHandle); break;
            case kEntityLight: sel.RemoveLight(s_.CurrSelEntityHandle); break;
            case kEntityMultiple: {
                const MultipleSelection &old = s_.PreviousSelection;
                sel.RemoveMany({old.Groups().begin(), old.Groups().end()}, {old.Cameras().begin(), old.Cameras().end()},
                               {old.Lights().begin(), old.Lights().end()});
                break;
            }
            default: break;
            }
            pair_rule(false);
            ThingsToDoOnSelectedEntityChange();
            PushEntityRecord();
        }
        views_.UpdateCameras();
    });
}

}  // namespace braxel
