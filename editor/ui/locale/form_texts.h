#pragma once
// The one applier of localized texts: sets a table's rows (locale/dialog_texts.h) on the widgets of a
// window, each found by its object name, each text GetLocaleString of the row's number.
#include <functional>
#include <span>
#include <string>

#include "locale/dialog_texts.h"

class QObject;
class QWidget;

namespace braxel {

// The control a row names: `window` itself for "", else its descendant widget, action or menu of
// that object name (an element name(i) also as name_i); nullptr when there is none.
QObject *find_text_control(QWidget *window, const char *control);

// What the rows that set no widget's text do: the help file's name, the viewports' labels, and
// the logic that follows refilled combo boxes.
struct TextHooks {
    std::function<void(const std::string &)> set_help_file;
    std::function<void()> relabel_viewports;
    std::function<void()> combos_refilled;  // run after each item a combo box row adds
};

// Sets every row in order. A control that does not exist, a tab, button or key it does not have, or
// a property it does not take raises a RunError; the rows before it stay set. A text the provider
// lacks comes out empty (logged by GetLocaleString).
void apply_texts(QWidget *window, std::span<const TextRow> rows, const TextHooks &hooks = {});

// The main window's pass (locale/main_window_texts.h): the rows of controls still to come are left
// out; the first failure ends the pass silently, the texts set before it staying. False when it
// ended early.
bool apply_main_window_texts(QWidget *window, const TextHooks &hooks);

// The dialog's own table (by its object name's table name).
void apply_dialog_texts(QWidget *dialog, const std::string &table);

}  // namespace braxel
