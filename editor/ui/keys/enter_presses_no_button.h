#pragma once
// Enter in a dialog's box commits that box and does nothing more. Left to themselves, a dialog's
// push buttons take Enter: the first of them in the focus order becomes the default as the dialog
// shows (a button box makes its Ok the default), and a box passes Enter on to its dialog once it
// has committed, so one key both committed the box and pressed the button. A dialog that calls
// this has no default button: Enter in a box commits the box, Enter on a button presses nothing
// (Space does), and a key the focused control does not take stops at the dialog.
class QDialog;

namespace braxel {

// Once, when the dialog's controls are made; buttons it makes later lose their default as it shows.
void enter_presses_no_button(QDialog &dialog);

}  // namespace braxel
