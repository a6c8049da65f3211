#pragma once
// The groups' widgets: the group tree on the workspace's first tab, the group-name box of the edit
// tab, the Group menu's and the group context menu's items, the Group command's input box.
#include <QObject>

#include <functional>
#include <string>

#include "groups/groups_view.h"

class QLineEdit;
class QMenu;
class QAction;
class QTabWidget;
class QWidget;

namespace braxel {

class GroupTree;
class GroupTreeWidget;

class GroupsWidgets : public QObject, public GroupsView {
    Q_OBJECT
public:
    GroupsWidgets(QTabWidget *tabs, QLineEdit *name_box, std::function<GroupTree *()> logic,
                  std::function<QMenu *(const std::string &)> menus, std::function<QAction *(const std::string &)> actions,
                  QWidget *owner);

    KeyedTreeView *group_tree_view() override;
    void set_item_visible(const std::string &name, bool visible) override;
    bool item_visible(const std::string &name) override;
    void set_menu_enabled(const std::string &name, bool enabled) override;
    bool menu_enabled(const std::string &name) override;
    void popup_group_menu() override;
    std::string input_box(const std::string &prompt) override;
    void open_selection_window(const SelectionWindowRequest &request) override;
    int workspace_tab() override;
    std::string name_box_text() override;
    void set_name_box_text(const std::string &text) override;
    void set_name_box_bold(bool bold) override;

    GroupTreeWidget *tree_widget() const { return tree_; }
    // Shows the selection window for a request (none: nothing is shown).
    std::function<void(const SelectionWindowRequest &)> ShowSelectionWindow;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTabWidget *tabs_;
    QLineEdit *name_box_;
    std::function<GroupTree *()> logic_;
    std::function<QMenu *(const std::string &)> menus_;
    std::function<QAction *(const std::string &)> actions_;
    QWidget *owner_;
    GroupTreeWidget *tree_ = nullptr;
};

}  // namespace braxel
