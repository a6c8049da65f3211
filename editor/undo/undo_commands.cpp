/*
 * Runs one undo or redo step as a guarded sequence: take a record, apply its object, repaint,
 * refresh the caption. The history's cursor has already moved when the object runs, so a failed
 * step cannot simply be repeated, and the handler empties the history instead.
 */
#include "undo/undo_commands.h"

#include "errors/run_error.h"
#include "errors/trail.h"

namespace braxel {
namespace {

void step(ActionUndoRedo_Stack &stack, UndoCommandHost &host, bool undo) {
    const char *procedure = undo ? "mnuUndo_Click" : "mnuRedo_Click";
    UndoRecord record;
    bool busy = false;
    try {
        record = undo ? stack.Pop() : stack.GetRedoObj();
        if (!record) return;
        host.SetMousePtrToHourGlass(false);
        busy = true;
        if (UndoAction *object = record->object()) {
            if (undo) object->Undo();
            else object->Redo();
        }
        host.UpdateCameras();
        busy = false;
        host.SetMousePtrToHourGlass(true);
        host.SetCaption();
    } catch (...) {
        RunError e = current_as_run_error();
        try {
            // Abandon has to precede both resets: whichever drops the last reference destroys the
            // object, and its destructor checks the flag to skip the end-of-life action.
            if (record && record->object()) record->object()->Abandon();
            record.reset();
            stack.Reset();
            stack.MarkUnrecordedChange();
        } catch (...) {
        }
        try {
            if (busy) host.SetMousePtrToHourGlass(true);
        } catch (...) {
        }
        report_unexpected_error(e.number, e.description, add_to_error_trail(e.source, "Form1", procedure));
    }
}

}  // namespace

void mnuUndo_Click(ActionUndoRedo_Stack &stack, UndoCommandHost &host) { step(stack, host, true); }
void mnuRedo_Click(ActionUndoRedo_Stack &stack, UndoCommandHost &host) { step(stack, host, false); }

}  // namespace braxel
