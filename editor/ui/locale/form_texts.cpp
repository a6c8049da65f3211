/*
 * Walks a table of rows and writes each row's localized string onto the control of that name, the
 * row's property deciding the setter and the widget type it needs. A mismatch goes to missing(),
 * which raises a numbered error and so stops the walk at that row. apply_main_window_texts runs
 * the same walk but turns an exception into a false result and folds the notices of refilled combo
 * boxes into one. The rows of one combo box must stand together in the table, because the walk
 * remembers just the box it cleared last.
 */
#include "ui/locale/form_texts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>

#include "errors/run_error.h"
#include "locale/locale_resources.h"
#include "locale/main_window_texts.h"

#include <cstring>
#include <vector>

namespace braxel {
namespace {

constexpr int kNoSuchControl = 340;    // the control (array element) does not exist
constexpr int kNoSuchProperty = 438;   // the object does not take this property
constexpr int kNoSuchButtonKey = 35601;  // the toolbar holds no button of this key

// Joins the number's description and the failing name, as in "<description>: <control>.Caption".
// Since it does not return, callers use their pointer right after the check without an else
// branch.
[[noreturn]] void missing(int number, const std::string &what) {
    raise_error(number, error_description(number) + ": " + what);
}

// The window flag is tested first, so a window gets a title even if its class also matches a later
// branch. The static_cast relies on the caller setting the flag just for the QWidget it was given
// as window.
void set_caption(QObject *object, const QString &text, bool window) {
    if (window) {
        static_cast<QWidget *>(object)->setWindowTitle(text);
    } else if (auto *b = qobject_cast<QAbstractButton *>(object)) {
        b->setText(text);
    } else if (auto *l = qobject_cast<QLabel *>(object)) {
        l->setText(text);
    } else if (auto *g = qobject_cast<QGroupBox *>(object)) {
        g->setTitle(text);
    } else if (auto *m = qobject_cast<QMenu *>(object)) {
        m->setTitle(text);
    } else if (auto *a = qobject_cast<QAction *>(object)) {
        a->setText(text);
    } else {
        missing(kNoSuchProperty, object->objectName().toStdString() + ".Caption");
    }
}

void set_tool_tip(QObject *object, const QString &text) {
    if (auto *w = qobject_cast<QWidget *>(object)) w->setToolTip(text);
    else if (auto *a = qobject_cast<QAction *>(object)) a->setToolTip(text);
    else missing(kNoSuchProperty, object->objectName().toStdString() + ".ToolTipText");
}

}  // namespace

QObject *find_text_control(QWidget *window, const char *control) {
    if (!*control) return window;
    QString name = QString::fromUtf8(control);
    // The first pass tries the name as written, the second its array form. "label23(14)" loses its
    // last character and has the bracket replaced, which gives "label23_14".
    for (int pass = 0; pass < 2; ++pass) {
        // Widgets are searched before other objects, so a widget wins over an action of the same
        // name.
        if (QWidget *w = window->findChild<QWidget *>(name)) return w;
        if (QObject *o = window->findChild<QObject *>(name)) return o;
        // An element of a control array, name(i), may be named name_i.
        if (!name.endsWith(')') || !name.contains('(')) break;
        name = name.left(name.size() - 1).replace('(', '_');
    }
    return nullptr;
}

namespace {

QToolBar *toolbar_of(QObject *object, const TextRow &row) {
    auto *bar = qobject_cast<QToolBar *>(object);
    if (!bar) missing(kNoSuchProperty, std::string(row.control) + ".Buttons");
    return bar;
}

// The toolbar's shown buttons, in order.
QList<QAction *> shown_buttons(QToolBar *bar) {
    QList<QAction *> buttons;
    // Hidden actions and separators are left out, so an index counts the buttons a user would see.
    // QAction::isVisible reads the action's own flag, so this also works before the toolbar is on
    // screen.
    for (QAction *a : bar->actions())
        if (a->isVisible() && !a->isSeparator()) buttons.push_back(a);
    return buttons;
}

QAction *button_at(QObject *object, const TextRow &row) {
    QList<QAction *> buttons = shown_buttons(toolbar_of(object, row));
    // Buttons count from 1: index 1 is buttons[0], while 0 or size + 1 raises the error.
    if (row.index < 1 || row.index > buttons.size())
        missing(kNoSuchControl, std::string(row.control) + " button " + std::to_string(row.index));
    return buttons[row.index - 1];
}

QTabWidget *tabs_of(QObject *object, const TextRow &row) {
    auto *tabs = qobject_cast<QTabWidget *>(object);
    if (!tabs) missing(kNoSuchProperty, std::string(row.control) + ".Tabs");
    // Tabs count from 0, unlike buttons, so an index equal to count() is already out of range.
    if (row.index < 0 || row.index >= tabs->count()) missing(err::subscript, std::string(row.control));
    return tabs;
}

}  // namespace

void apply_texts(QWidget *window, std::span<const TextRow> rows, const TextHooks &hooks) {
    const char *cleared = nullptr;  // the combo box this run cleared last
    for (const TextRow &row : rows) {
        // This property and the next drive a hook instead of a widget, so they are handled before
        // any control is looked up. An unset hook just skips the row.
        if (row.property == TextProperty::HelpFile) {
            if (hooks.set_help_file) hooks.set_help_file(message(row.string));
            continue;
        }
        if (row.property == TextProperty::ViewLabels) {
            if (hooks.relabel_viewports) hooks.relabel_viewports();
            continue;
        }
        QObject *object = find_text_control(window, row.control);
        if (!object) missing(kNoSuchControl, row.control);
        if (row.property == TextProperty::ComboItem) {
            auto *combo = qobject_cast<QComboBox *>(object);
            if (!combo) missing(kNoSuchProperty, std::string(row.control) + ".AddItem");
            // Clearing and adding would emit index changes for a half-filled box; combos_refilled
            // tells the logic instead.
            QSignalBlocker quiet(combo);
            // The first row of a run clears the box and the following ones append. Rows for A, A,
            // B clear A once and B once; another A after B would clear A again and lose its first
            // two items.
            if (!cleared || std::strcmp(cleared, row.control) != 0) {
                combo->clear();
                cleared = row.control;
            }
            combo->addItem(QString::fromStdString(message(row.string)));
            // Qt selects the first item added to an empty box, so the selection is taken back
            // after each item.
            combo->setCurrentIndex(-1);
            if (hooks.combos_refilled) hooks.combos_refilled();
            continue;
        }
        QString text = QString::fromStdString(GetLocaleString(row.string));
        switch (row.property) {
        case TextProperty::Caption:
            set_caption(object, text, object == window);
            break;
        case TextProperty::ToolTip:
            set_tool_tip(object, text);
            break;
        case TextProperty::Content:
            if (auto *e = qobject_cast<QLineEdit *>(object)) e->setText(text);
            else missing(kNoSuchProperty, std::string(row.control) + ".Text");
            break;
        case TextProperty::TabCaption:
            tabs_of(object, row)->setTabText(row.index, text);
            break;
        case TextProperty::TabToolTip:
            tabs_of(object, row)->setTabToolTip(row.index, text);
            break;
        case TextProperty::ButtonToolTip:
            button_at(object, row)->setToolTip(text);
            break;
        case TextProperty::ButtonCaption:
            button_at(object, row)->setText(text);
            break;
        case TextProperty::ButtonToolTips: {
            QList<QAction *> buttons = shown_buttons(toolbar_of(object, row));
            // Strings are numbered consecutively in button order: with row.string 500, three shown
            // buttons get 500, 501 and 502. Hiding one shifts the texts of those after it.
            for (int k = 1; k <= buttons.size(); ++k)
                buttons[k - 1]->setToolTip(QString::fromStdString(GetLocaleString(row.string + k - 1)));
            break;
        }
        // These properties ended in a continue above and do not get here; they are listed so that
        // the switch names them too.
        case TextProperty::ComboItem:
        case TextProperty::HelpFile:
        case TextProperty::ViewLabels:
            break;
        case TextProperty::KeyToolTip: {
            auto *bar = qobject_cast<QToolBar *>(object);
            if (!bar) missing(kNoSuchProperty, std::string(row.control) + ".Buttons");
            QAction *button = nullptr;
            // Searches hidden actions as well, unlike the rows that go by index. The loop runs on
            // after a match, so the last of several actions with the same key is used.
            for (QAction *a : bar->actions())
                if (a->objectName() == QString::fromUtf8(row.key)) button = a;
            if (!button) missing(kNoSuchButtonKey, std::string(row.control) + " \"" + row.key + "\"");
            button->setToolTip(text);
            break;
        }
        }
    }
}

// No hooks are passed, so rows for the help file or the view labels have no effect in a dialog.
void apply_dialog_texts(QWidget *dialog, const std::string &table) { apply_texts(dialog, dialog_texts(table)); }

bool apply_main_window_texts(QWidget *window, const TextHooks &hooks) {
    // Every combo box refilled, the logic follows, even when a later row ends the pass.
    TextHooks pass = hooks;
    bool refilled = false;
    // Replaces the caller's hook with a flag for the length of the pass, so a box of 20 items
    // leads to one call at the end instead of 20.
    pass.combos_refilled = [&refilled] { refilled = true; };
    bool whole = true;
    try {
        apply_texts(window, main_window_texts(), pass);
    } catch (...) {
        // Any exception ends up here, including one thrown by the help file or viewport hook.
        whole = false;
    }
    // Called outside the try block, so an exception from the caller's own hook reaches the caller
    // and is not reported as a failed pass.
    if (refilled && hooks.combos_refilled) hooks.combos_refilled();
    return whole;
}

}  // namespace braxel
