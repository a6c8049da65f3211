/*
 * Replays hiding and showing for undo and redo: the entry is hidden or shown through the
 * Visibility primitives, then the current pair is set for the side arrived at. The records share
 * one live SelectionState and loading a list changes its CurrentSelection, so the final selection
 * is set after the visibility change.
 */
#include "lights/hide_records.h"

#include "host/editor_document.h"
#include "host/entity_kind.h"
#include "host/selection_state.h"
#include "selection/selection_commands.h"
#include "undo/undo_stack.h"

namespace braxel {

namespace {

// Hides or shows what the entry names; a list goes through CurrentSelection.
void apply(Visibility &v, const HiddenEntity &e, bool hide) {
    SelectionState &s = v.selection().state();
    switch (e.kind) {
    case kEntityGroup: v.HideUnhideGroup(e.handle, hide); break;
    case kEntityCamera: v.HideUnhideCamera(e.handle, hide); break;
    case kEntityLight: v.HideUnhideLight(e.handle, hide); break;
    case kEntityMultiple:
        // HideUnhideMultiple takes no list, so the entry's lists must be in CurrentSelection
        // before the call.
        e.lists.load_into(s.CurrentSelection, e.groups_stamp);
        v.HideUnhideMultiple(hide);
        break;
    default: break;
    }
}

// The current pair becomes the entry, with its lists for several entities.
void select(Visibility &v, const HiddenEntity &e) {
    SelectionState &s = v.selection().state();
    s.CurrSelEntityType = e.kind;
    s.CurrSelEntityHandle = e.handle;
    if (e.kind == kEntityMultiple) {
        e.lists.load_into(s.CurrentSelection);
        v.selection().ComputeSelObjsAvgCenter();
    }
}

}  // namespace

void ActionHide::Undo() {
    apply(v_, Hidden, false);
    // apply has left the shown lists in CurrentSelection, and their boxes are set up before select
    // may load the lists of Before.
    if (Hidden.kind == kEntityMultiple) v_.selection().state().CurrentSelection.InitializeBndBoxes();
    select(v_, Before);
}

void ActionHide::Redo() {
    Hidden.lists.load_into(v_.selection().state().CurrentSelection, Hidden.groups_stamp);
    apply(v_, Hidden, true);
    select(v_, After);
}

void ActionUnhide::Undo() {
    SelectionState &s = v_.selection().state();
    s.CurrSelEntityType = Unhidden.kind;
    s.CurrSelEntityHandle = Unhidden.handle;
    apply(v_, Unhidden, true);
    if (Unhidden.kind == kEntityMultiple) v_.selection().ComputeSelObjsAvgCenter();
    s.CurrSelEntityType = Before.kind;
    s.CurrSelEntityHandle = Before.handle;
}

void ActionUnhide::Redo() {
    apply(v_, Unhidden, false);
    // The handle keeps its last value, so it means something only together with the type.
    v_.selection().state().CurrSelEntityType = kEntityNone;
}



void register_hide_records(EditorDocument &doc, Visibility &v) {
    // The makers hold v by reference, so it must outlive their use by the history.
    doc.undo().Records.add(kActionHideSel, [&v] { return std::make_unique<ActionHide>(v); });
    doc.undo().Records.add(kActionUnHideSel, [&v] { return std::make_unique<ActionUnhide>(v); });
}

}  // namespace braxel
