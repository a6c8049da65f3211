#pragma once
// The texts of the dialogs as data: for each dialog, in the order they are set, the control (by
// object name; name(i) is element i of a control array), the property and the number of its text
// in the string table. The applier (ui/locale/form_texts_applier.h) sets them on the widgets.
#include <span>
#include <string>

namespace braxel {

enum class TextProperty {
    Caption,     // a window's title (control ""), a label's, button's, box's or frame's text
    ToolTip,     // a control's tool tip
    Content,     // a text box's content
    TabCaption,  // the caption of tab `index` of a tab control
    KeyToolTip,  // the tool tip of the button whose key is `key` in a toolbar
    TabToolTip,  // the tool tip of tab `index` of a tab control
    ButtonToolTip,   // the tool tip of the shown button at position `index` (from 1) of a toolbar
    ButtonToolTips,  // every shown button of a toolbar: position k takes string + k - 1
    ButtonCaption,   // the caption of the shown button at position `index` (from 1) of a toolbar
    ComboItem,   // an item of a combo box from the message table; a control's first row clears it
    HelpFile,    // the help file's name, from the message table
    ViewLabels,  // the viewports' labels, named after the views they show
};

struct TextRow {
    const char *control;
    TextProperty property;
    int string;
    int index = 0;              // TabCaption
    const char *key = nullptr;  // KeyToolTip
};

struct DialogTexts {
    const char *dialog;  // the dialog's object name, as its table is named
    std::span<const TextRow> rows;
};

// Every dialog's table, in the order of their names. (The group properties' table comes with that
// dialog.)
std::span<const DialogTexts> dialog_texts();
// The table of one dialog; empty for a name without one.
std::span<const TextRow> dialog_texts(const std::string &dialog);

}  // namespace braxel
