#pragma once
// The Undo and Redo commands of the Edit menu: take a record from the history, let its object set
// the world back or forward, repaint and refresh the caption.
#include "undo/undo_stack.h"

namespace braxel {

// What the commands need of the main window.
class UndoCommandHost {
public:
    virtual ~UndoCommandHost() = default;
    virtual void SetMousePtrToHourGlass(bool reset) = 0;
    virtual void UpdateCameras() = 0;  // repaint every viewport, the focused one last
    virtual void SetCaption() = 0;
};

// Both report their own errors (they end the error trail). A record whose Undo or Redo fails has
// left the world somewhere between its two states: the history is emptied without that record's
// end-of-life action, and the world counts as changed.
void mnuUndo_Click(ActionUndoRedo_Stack &stack, UndoCommandHost &host);
void mnuRedo_Click(ActionUndoRedo_Stack &stack, UndoCommandHost &host);

}  // namespace braxel
