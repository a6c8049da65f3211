/*
 * Puts the group tree on the first workspace tab and gives the groups' logic access to its
 * widgets: the tree, the name box, menus, actions and the input box. Typing, Enter, Esc and loss
 * of focus in the name box go the other way, to the GroupTree that logic_ returns at that moment,
 * if there is one. Menus and actions are found by name at each call.
 */
#include "ui/groups/groups_widgets.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include "groups/group_tree.h"
#include "locale/locale_resources.h"
#include "ui/groups/group_tree_widget.h"

namespace braxel {

GroupsWidgets::GroupsWidgets(QTabWidget *tabs, QLineEdit *name_box, std::function<GroupTree *()> logic,
                             std::function<QMenu *(const std::string &)> menus,
                             std::function<QAction *(const std::string &)> actions, QWidget *owner)
    : tabs_(tabs), name_box_(name_box), logic_(std::move(logic)), menus_(std::move(menus)), actions_(std::move(actions)),
      owner_(owner) {
    // The tab widget must already have its first page. A page without a layout gets one, and the
    // stretch of 1 gives the tree the spare height.
    QWidget *page0 = tabs_->widget(0);
    auto *col = qobject_cast<QVBoxLayout *>(page0->layout());
    if (!col) col = new QVBoxLayout(page0);
    col->setContentsMargins(2, 2, 2, 2);
    tree_ = new GroupTreeWidget(page0, logic_);
    col->addWidget(tree_, 1);
    if (name_box_) {
        // Only typing raises textEdited, so set_name_box_text() does not come back as
        // NameBoxChange().
        connect(name_box_, &QLineEdit::textEdited, this, [this] {
            if (GroupTree *t = logic_()) t->NameBoxChange();
        });
        name_box_->installEventFilter(this);
    }
}

// Enter on either key block goes on as 13 and Esc as 27; returning true keeps them from the box
// and from whatever would handle them after it. FocusOut is reported and then passed on, as the
// box needs it itself. With no logic, the keys take their normal way.
bool GroupsWidgets::eventFilter(QObject *watched, QEvent *event) {
    if (watched == name_box_) {
        GroupTree *t = logic_();
        if (t && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                t->NameBoxKeyPress(13);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                t->NameBoxKeyPress(27);
                return true;
            }
        } else if (t && event->type() == QEvent::FocusOut) {
            t->NameBoxLostFocus();
        }
    }
    return QObject::eventFilter(watched, event);
}

KeyedTreeView *GroupsWidgets::group_tree_view() { return tree_; }

void GroupsWidgets::set_item_visible(const std::string &name, bool visible) {
    if (QAction *a = actions_(name)) a->setVisible(visible);
}

bool GroupsWidgets::item_visible(const std::string &name) {
    QAction *a = actions_(name);
    return a && a->isVisible();
}

// A name is tried as a menu first and as an action second; a menu is switched through its
// menuAction(). An unknown name changes nothing here, and menu_enabled() answers false for it.
void GroupsWidgets::set_menu_enabled(const std::string &name, bool enabled) {
    if (QMenu *m = menus_(name)) m->menuAction()->setEnabled(enabled);
    else if (QAction *a = actions_(name)) a->setEnabled(enabled);
}

bool GroupsWidgets::menu_enabled(const std::string &name) {
    if (QMenu *m = menus_(name)) return m->menuAction()->isEnabled();
    QAction *a = actions_(name);
    return a && a->isEnabled();
}

void GroupsWidgets::popup_group_menu() {
    if (QMenu *m = menus_("mnuGroupMenu")) m->exec(QCursor::pos());
}

// Cancel and an empty entry both give an empty string, so the caller cannot tell them apart.
std::string GroupsWidgets::input_box(const std::string &prompt) {
    bool ok = false;
    QString text = QInputDialog::getText(owner_, QString::fromStdString(app_locale().AppTitle),
                                         QString::fromStdString(prompt), QLineEdit::Normal, QString(), &ok);
    return ok ? text.toStdString() : std::string();
}

void GroupsWidgets::open_selection_window(const SelectionWindowRequest &request) {
    if (ShowSelectionWindow) ShowSelectionWindow(request);
}

int GroupsWidgets::workspace_tab() { return tabs_->currentIndex(); }

// The name box may be null: reading then gives an empty string, and the setters below do nothing.
std::string GroupsWidgets::name_box_text() { return name_box_ ? name_box_->text().toStdString() : std::string(); }

void GroupsWidgets::set_name_box_text(const std::string &text) {
    if (name_box_) name_box_->setText(QString::fromStdString(text));
}

void GroupsWidgets::set_name_box_bold(bool bold) {
    if (!name_box_) return;
    QFont f = name_box_->font();
    f.setBold(bold);
    name_box_->setFont(f);
}

}  // namespace braxel
