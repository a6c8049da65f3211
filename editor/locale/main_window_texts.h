#pragma once
// The main window's texts as data, in the order of the pass: the toolbars' tool tips by position,
// the help file, the status bar's tool tips, the viewports' labels, the workspace's controls, the
// menus, the three combo boxes refilled from the message table, and the Toolbar Bands menu.
#include <span>

#include "locale/dialog_texts.h"

namespace braxel {

std::span<const TextRow> main_window_texts();

// A row whose control (or, with an index, whose button or tab) belongs to a part not built yet: the
// pass leaves it out until that part adds the control and takes it off this list.
struct ControlToCome {
    const char *control;
    int index;  // 0: every row of the control
};
std::span<const ControlToCome> main_window_controls_to_come();
bool control_to_come(const TextRow &row);

}  // namespace braxel
