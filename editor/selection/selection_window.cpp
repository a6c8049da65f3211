/*
 * Keeps the list behind the selection window, from its opening through the user's marks to the
 * action that uses them. Form_Load copies the opener's settings, fills the list and marks what is
 * selected now; ticking a kind rebuilds the list; ExecuteSelctedAction then branches on the
 * action. The texts and the marks are two vectors that share one index, so each insertion, removal
 * or clearing has to change both. Only names are kept, so the actions look the entities up in the
 * engine again when they run.
 */
#include "selection/selection_window.h"

#include <algorithm>
#include <cctype>

#include "engine/world_calls.h"
#include "errors/trail.h"
#include "host/entity_kind.h"
#include "selection/selection_commands.h"
#include "viewports/entity_helpers.h"
#include "viewports/scene_camera_views.h"
#include "viewports/viewports.h"

namespace braxel {

namespace {

constexpr const char *kObject = "formSelectionWindow";

// The list box's order: without regard to ASCII case.
bool sorts_before(const std::string &a, const std::string &b) {
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // plain char can hold. Names that differ only in case, such as Box and box, count as equal
    // here.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

SelectionWindow::SelectionWindow(SelectionCommands *select, Viewports *views, SelectionWindowSources &sources)
    : select_(select), views_(views), sources_(sources) {}

// Has its full effect at the next Form_Load, which copies the settings into the window's working
// state. Only shown_list reads the mode directly.
void SelectionWindow::SetSelectionType(bool groups, bool cameras, bool lights, bool kinds_locked, std::int32_t action,
                                       std::int32_t multiple_select_mode) {
    TypeGrp = groups;
    TypeCam = cameras;
    TypeLight = lights;
    LocSelectionType = kinds_locked;
    Selection_Action = action;
    MultipleSelectMode = multiple_select_mode;
}

// Mode 0 shows list 0 and mode 2 shows list 1. Another mode, such as 1, gives -1, which Form_Load
// stores as index 0.
int SelectionWindow::shown_list() const {
    if (MultipleSelectMode == 0) return 0;
    if (MultipleSelectMode == 2) return 1;
    return -1;
}

void SelectionWindow::set_marked(std::size_t index, bool marked) {
    // An index past the end is ignored, so the dialog may pass one that a rebuilt list no longer
    // has.
    if (index < marks_.size()) marks_[index] = marked;
}

std::int32_t SelectionWindow::GetListItemIndex(const std::string &item) const {
    // A plain scan, because the match is exact while the sort order ignores case: a binary search
    // with sorts_before could stop at Box when box is wanted.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return static_cast<std::int32_t>(i);
    return -1;
}

void SelectionWindow::add_item(const std::string &text) {
    // After every item that does not sort after it, as a sorted list box inserts.
    auto at = std::upper_bound(items_.begin(), items_.end(), text, sorts_before);
    // The position is turned into an index before the insert, which invalidates the iterator.
    // Adding box to Arch, Box, Door gives index 2, and its cleared mark goes in at 2 as well.
    std::size_t index = static_cast<std::size_t>(at - items_.begin());
    items_.insert(at, text);
    marks_.insert(marks_.begin() + static_cast<std::ptrdiff_t>(index), false);
}

void SelectionWindow::remove_item(std::size_t index) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    marks_.erase(marks_.begin() + static_cast<std::ptrdiff_t>(index));
    // A caret left past the end is dropped: with three items and the caret at 2, a removal leaves
    // two items and sets it to -1.
    if (current >= static_cast<int>(items_.size())) current = -1;
}

void SelectionWindow::add_entries(const std::vector<ListedEntity> &entries) {
    for (const ListedEntity &e : entries)
        if (!e.hidden) add_item(e.name);
}

void SelectionWindow::Form_Load() {
    trap_report(kObject, "Form_Load", [&] {
        CurrAction = Selection_Action;
        CurrListIndex = static_cast<std::int16_t>(shown_list() < 0 ? 0 : shown_list());
        kinds_enabled = !LocSelectionType;
        chkGroups = TypeGrp;
        chkCams = TypeCam;
        chkLights = TypeLight;
        // The list has to be filled before the next call, which finds the selected entities by
        // looking for their names in it.
        List_RePopulate();
        SetListItemsWRTcurrObjSelection();
    });
}

void SelectionWindow::List_RePopulate() {
    trap(kObject, "List_RePopulate", [&] {
        // Marks and caret go with the old items, since their indexes would point at other names.
        // The kinds are added one after another, but add_item sorts them into a single list.
        items_.clear();
        marks_.clear();
        current = -1;
        if (chkCams) add_entries(sources_.cameras());
        if (chkLights) add_entries(sources_.lights());
        if (chkGroups) add_entries(sources_.groups());
    });
}

// The last entry marked becomes the caret, so that a Shift-click chooses the entries from the
// selection the window opened with to the one clicked, not from the top of the list.
void SelectionWindow::mark_name(const std::string &name) {
    std::int32_t index = GetListItemIndex(name);
    // A selected entity that is not listed, for example because it is hidden or its kind is not
    // ticked, changes neither the marks nor the caret.
    if (index < 0) return;
    marks_[static_cast<std::size_t>(index)] = true;
    current = index;
}

void SelectionWindow::SetListItemsWRTcurrObjSelection() {
    trap(kObject, "SetListItemsWRTcurrObjSelection", [&] {
        if (!select_) return;
        SelectionState &s = select_->state();
        if (s.CurrSelEntityType == kEntityGroup && s.CurrSelEntityHandle != 0) {
            // The list offers top-level groups, so a selected child group is replaced by its
            // topmost ancestor below the root. This is written into the shared selection state,
            // not into a copy, and AttachSelectionToGrp later takes its target from there.
            s.CurrSelEntityHandle = select_->GetTopMostFatherGrpExcludingRootGrp(s.CurrSelEntityHandle);
            sources_.highlight_group(s.CurrSelEntityHandle);
        }
        if (CurrAction == kSelectByName) {
            int t = s.CurrSelEntityType;
            if (t == kEntityGroup || t == kEntityCamera || t == kEntityLight) {
                mark_name(GetEntityName(s.CurrSelEntityHandle));
            } else if (t == kEntityMultiple) {
                const MultipleSelection &m = s.CurrentSelection;
                // Groups, then lights, then cameras: mark_name moves the caret each time, so the
                // last listed camera ends up with it if there is one.
                for (std::uint32_t g : m.Groups()) mark_name(GetEntityName(g));
                for (std::uint32_t l : m.Lights()) mark_name(GetEntityName(l));
                for (std::uint32_t c : m.Cameras()) mark_name(GetEntityName(c));
            }
        } else if (CurrAction == kAttachGroups) {
            // The target is taken out of the list so that it is not offered as its own child.
            // Ticking a kind rebuilds the list and can bring it back, which is why
            // AttachSelectionToGrp tests for it again.
            std::string name = TrimAtNull(engine::entity_name(s.CurrSelEntityHandle, 255));
            std::int32_t index = GetListItemIndex(name);
            if (index >= 0) remove_item(static_cast<std::size_t>(index));
        }
    });
}

void SelectionWindow::chkGroups_Click(bool ticked) {
    // The tick is stored before the rebuild because List_RePopulate reads it to decide which kinds
    // to list. The other two kinds follow the same order.
    chkGroups = ticked;
    trap_report(kObject, "chkGroups_Click", [&] { List_RePopulate(); });
}

void SelectionWindow::chkCams_Click(bool ticked) {
    chkCams = ticked;
    trap_report(kObject, "chkCams_Click", [&] { List_RePopulate(); });
}

void SelectionWindow::chkLights_Click(bool ticked) {
    chkLights = ticked;
    trap_report(kObject, "chkLights_Click", [&] { List_RePopulate(); });
}

void SelectionWindow::cmdAll_Click() { std::fill(marks_.begin(), marks_.end(), true); }
void SelectionWindow::cmdNone_Click() { std::fill(marks_.begin(), marks_.end(), false); }

void SelectionWindow::ExecuteSelctedAction() {
    // CurrAction is the copy Form_Load made, so changing the opener's settings while the window
    // shows does not redirect the action. A value outside the three does nothing.
    trap(kObject, "ExecuteSelctedAction", [&] {
        if (CurrAction == kChooseViewportCamera) SetWinViewNewCam();
        else if (CurrAction == kSelectByName) SelectMultiple();
        else if (CurrAction == kAttachGroups) AttachSelectionToGrp();
    });
}

void SelectionWindow::SetWinViewNewCam() {
    trap(kObject, "SetWinViewNewCam", [&] {
        // This action works on the caret's item and ignores the marks. Without a valid caret or
        // without viewports nothing happens.
        if (current < 0 || current >= static_cast<int>(items_.size()) || !views_) return;
        const std::string &text = items_[static_cast<std::size_t>(current)];
        if (text.empty()) return;
        views_->view().set_label_tip(MenuIndex, text);
        std::uint32_t camera = engine::camera_by_name(text.c_str());
        // A camera renamed or gone since the list was made leaves the viewport as it is.
        if (!camera) return;
        SetViewportToSceneCamera(*views_, camera, MenuIndex);
        views_->WinViewChoice = kViewCamera;
    });
}

template <class Lookup, class Add>
void SelectionWindow::take_marked(const std::vector<ListedEntity> &entries, Lookup lookup, Add add) {
    // Goes through the source's entries and not the list's items, because an item is only a text
    // and does not tell its kind. The lookup then searches that one kind, and a name it no longer
    // finds gives 0 and is skipped.
    for (const ListedEntity &e : entries) {
        if (e.hidden) continue;
        std::int32_t index = GetListItemIndex(e.name);
        if (index < 0 || !marks_[static_cast<std::size_t>(index)]) continue;
        if (std::uint32_t handle = lookup(e.name.c_str())) add(handle);
    }
}

void SelectionWindow::SelectMultiple() {
    trap(kObject, "SelectMultiple", [&] {
        if (!select_) return;
        SelectionState &s = select_->state();
        // ActionSelect takes the old side of its record from the previous pair, so the pair is
        // saved before the selection changes.
        s.SetPrevSelEntityToCurrSelEntity();
        bool any = std::find(marks_.begin(), marks_.end(), true) != marks_.end();
        if (!any) {
            s.CurrSelEntityType = kEntityNone;
            if (views_) views_->UpdateCameras();
            return;
        }
        MultipleSelection &m = s.CurrentSelection;
        // Emptied first, so the marked entities replace the earlier selection and are not added to
        // it.
        m.Reset();
        if (chkGroups)
            take_marked(sources_.groups(), engine::group_by_name, [&m](std::uint32_t h) { m.AddGrpHandles(h); });
        if (chkLights)
            take_marked(sources_.lights(), engine::light_by_name, [&m](std::uint32_t h) { m.AddLightHandles(h); });
        if (chkCams)
            take_marked(sources_.cameras(), engine::camera_by_name, [&m](std::uint32_t h) { m.AddCamHandles(h); });
        // Counts the entities found, not the marks. Three marks of which two names are gone give a
        // total of 1, and the one left is selected as a single entity of its kind, fetched with
        // index 1 because these getters count from 1.
        if (m.TotalEntities == 0) {
            s.CurrSelEntityType = kEntityNone;
        } else if (m.TotalEntities == 1) {
            if (m.NumOfGrps == 1) {
                s.CurrSelEntityType = kEntityGroup;
                s.CurrSelEntityHandle = m.GetGrp(1);
            } else if (m.NumOfCams == 1) {
                s.CurrSelEntityType = kEntityCamera;
                s.CurrSelEntityHandle = m.GetCam(1);
            } else if (m.NumOfLights == 1) {
                s.CurrSelEntityType = kEntityLight;
                s.CurrSelEntityHandle = m.GetLight(1);
            }
        } else {
            s.CurrSelEntityType = kEntityMultiple;
        }
        // The type, the handle and the member lists are complete by now. The centre comes before
        // the follow-up, and the record is pushed last, once the new selection is in place.
        select_->ComputeSelObjsAvgCenter();
        select_->ThingsToDoOnSelectedEntityChange();
        if (views_) views_->UpdateCameras();
        select_->PushEntityRecord();
    });
}

void SelectionWindow::AttachSelectionToGrp() {
    trap(kObject, "AttachSelectionToGrp", [&] {
        if (!select_) return;
        std::uint32_t target = select_->state().CurrSelEntityHandle;
        std::vector<std::uint32_t> children;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (!marks_[i]) continue;
            std::uint32_t g = engine::group_by_name(items_[i].c_str());
            // Two entries naming one group attach it once; a name that finds no group or the
            // target itself attaches nothing.
            if (!g || g == target || std::find(children.begin(), children.end(), g) != children.end()) continue;
            children.push_back(g);
        }
        // Called once, after all the marked names have been resolved, so attaching cannot disturb
        // the lookups.
        sources_.attach(target, children);
    });
}

}  // namespace braxel
