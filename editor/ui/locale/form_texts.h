#pragma once
// The one applier of localized texts: sets a table's rows (locale/dialog_texts.h) on the widgets of a
// window, each found by its object name, each text GetLocaleString of the row's number.
#include <span>
#include <string>

#include "locale/dialog_texts.h"

class QObject;
class QWidget;

namespace braxel {

// The control a row names: `window` itself for "", else its descendant widget, action or menu of
// that object name; nullptr when there is none.
QObject *find_text_control(QWidget *window, const char *control);

// Sets every row in order. A control that does not exist, a tab or button key it does not have, or
// a property it does not take raises a RunError; the rows before it stay set. A text the provider
// lacks comes out empty (logged by GetLocaleString).
void apply_texts(QWidget *window, std::span<const TextRow> rows);

// The dialog's own table (by its object name's table name).
void apply_dialog_texts(QWidget *dialog, const std::string &table);

}  // namespace braxel
