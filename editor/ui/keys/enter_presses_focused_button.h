#pragma once
// Enter in a dialog goes to the control that has the focus, and to no default button. Left to
// themselves, a dialog's push buttons take Enter: the first of them in the focus order becomes the
// default as the dialog shows (a button box makes its Ok the default), and a box passes Enter on to
// its dialog once it has committed, so one key both committed the box and pressed the button. A
// dialog that calls this has no default button: Enter in a box commits the box and presses nothing,
// Enter on a focused push button presses that button (as Space does), and a key the focused
// control does not take stops at the dialog.
class QDialog;

namespace braxel {

// Once, when the dialog's controls are made; buttons it makes later lose their default as it shows.
void enter_presses_focused_button(QDialog &dialog);

}  // namespace braxel
