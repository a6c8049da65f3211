#pragma once
// The group tree's widget (trwGroupView): the keyed tree's widget handing clicks, label edits,
// released keys and buttons to the group tree's logic.
#include <functional>

#include "ui/groups/keyed_tree_widget.h"

namespace braxel {

class GroupTree;

class GroupTreeWidget : public KeyedTreeWidget {
    Q_OBJECT
public:
    // `logic` gives the group tree's logic, or nullptr while there is none.
    GroupTreeWidget(QWidget *parent, std::function<GroupTree *()> logic);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void edited(QTreeWidgetItem *item);

    std::function<GroupTree *()> logic_;
};

}  // namespace braxel
