#include "ui/locale/form_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>

#include "errors/run_error.h"
#include "locale/locale_resources.h"

namespace braxel {
namespace {

constexpr int kNoSuchControl = 340;    // the control (array element) does not exist
constexpr int kNoSuchProperty = 438;   // the object does not take this property
constexpr int kNoSuchButtonKey = 35601;  // the toolbar holds no button of this key

[[noreturn]] void missing(int number, const std::string &what) {
    raise_error(number, error_description(number) + ": " + what);
}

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
    if (QWidget *w = window->findChild<QWidget *>(name)) return w;
    return window->findChild<QObject *>(name);
}

void apply_texts(QWidget *window, std::span<const TextRow> rows) {
    for (const TextRow &row : rows) {
        QObject *object = find_text_control(window, row.control);
        if (!object) missing(kNoSuchControl, row.control);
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
        case TextProperty::TabCaption: {
            auto *tabs = qobject_cast<QTabWidget *>(object);
            if (!tabs) missing(kNoSuchProperty, std::string(row.control) + ".Tabs");
            if (row.index < 0 || row.index >= tabs->count()) missing(err::subscript, std::string(row.control));
            tabs->setTabText(row.index, text);
            break;
        }
        case TextProperty::KeyToolTip: {
            auto *bar = qobject_cast<QToolBar *>(object);
            if (!bar) missing(kNoSuchProperty, std::string(row.control) + ".Buttons");
            QAction *button = nullptr;
            for (QAction *a : bar->actions())
                if (a->objectName() == QString::fromUtf8(row.key)) button = a;
            if (!button) missing(kNoSuchButtonKey, std::string(row.control) + " \"" + row.key + "\"");
            button->setToolTip(text);
            break;
        }
        }
    }
}

void apply_dialog_texts(QWidget *dialog, const std::string &table) { apply_texts(dialog, dialog_texts(table)); }

}  // namespace braxel
