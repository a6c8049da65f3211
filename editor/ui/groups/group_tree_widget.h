#pragma once
// The group tree's widget (trwGroupView): a QTreeWidget showing a KeyedTree, its nodes' pictures
// from the workspace's image list, handing clicks, label edits, released keys and buttons to the
// group tree's logic.
#include <QTreeWidget>

#include <functional>
#include <string>
#include <unordered_map>

#include "host/keyed_tree.h"

namespace braxel {

class GroupTree;

class GroupTreeWidget : public QTreeWidget, public KeyedTreeView {
    Q_OBJECT
public:
    // `logic` gives the group tree's logic, or nullptr while there is none.
    GroupTreeWidget(QWidget *parent, std::function<GroupTree *()> logic);

    // KeyedTreeView
    void node_added(const TreeNode &node) override;
    void node_removed(const std::string &key) override;
    void cleared() override;
    void text_changed(const std::string &key, const std::string &text) override;
    void image_changed(const std::string &key, const std::string &image) override;
    void bold_changed(const std::string &key, bool bold) override;
    void selection_changed(const std::string &key, bool show) override;
    void collapsed(const std::string &key) override;
    void enabled_changed(bool enabled) override;
    void edit_started(const std::string &key) override;

    QTreeWidgetItem *item(const std::string &key) const;
    std::string key_of(const QTreeWidgetItem *item) const;

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void forget(QTreeWidgetItem *item);
    void edited(QTreeWidgetItem *item);

    std::function<GroupTree *()> logic_;
    std::unordered_map<std::string, QTreeWidgetItem *> items_;
    bool quiet_ = false;  // the widget is being changed from the tree: no handler runs
};

}  // namespace braxel
