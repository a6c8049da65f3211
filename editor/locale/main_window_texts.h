#pragma once
// The main window's texts as data, in the order of the pass: the toolbars' tool tips by position,
// the help file, the status bar's tool tips, the viewports' labels, the workspace's controls, the
// menus, the three combo boxes refilled from the message table, and the Toolbar Bands menu.
#include <span>

#include "locale/dialog_texts.h"

namespace braxel {

std::span<const TextRow> main_window_texts();

}  // namespace braxel
