#pragma once
// A QTreeWidget that mirrors a KeyedTree: one item per node, found by the node's key, with its
// text, its picture from the workspace's image list, its weight and its place. The workspace's
// trees (groups, cameras) derive from it and hand the user's clicks and edits to their logic;
// what the logic changes reaches the widget while `quiet_` is set, so that no handler runs.
#include <QTreeWidget>

#include <string>
#include <unordered_map>

#include "host/keyed_tree.h"

class QMouseEvent;

namespace braxel {

class KeyedTreeWidget : public QTreeWidget, public KeyedTreeView {
    Q_OBJECT
public:
    // `expand_to_selected`: a node selected to be shown opens its parents first.
    KeyedTreeWidget(QWidget *parent, bool expand_to_selected);

    // KeyedTreeView
    void node_added(const TreeNode &node) override;
    void node_inserted(const TreeNode &node, std::size_t place) override;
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
    // Sets `quiet_` while it lives, and puts back what it was.
    class Quiet {
    public:
        explicit Quiet(bool &flag) : flag_(flag), was_(flag) { flag_ = true; }
        ~Quiet() { flag_ = was_; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        bool &flag_;
        bool was_;
    };

    // The item's label after an edit: the text the tree keeps, taken or refused.
    void show_kept_text(const KeyedTree &tree, const std::string &key);

    // A right press chooses no node: the tree's menu is for its chosen node, which stays the one
    // shown chosen. While no node is chosen yet, the press chooses the node under the pointer (the
    // first node when it is beside them all), as a tree takes a node when it first has the focus, so
    // that the menu has a node to be for. Answers whether it was a right press (and so handled).
    bool right_press(QMouseEvent *event, KeyedTree &tree);

    bool quiet_ = false;  // the widget is being changed from the tree: no handler runs

private:
    void forget(QTreeWidgetItem *item);

    std::unordered_map<std::string, QTreeWidgetItem *> items_;
    bool expand_to_selected_;
};

}  // namespace braxel
