#pragma once
// The cameras tree's widget (trwCamTrackBK): a QTreeWidget showing the tree's nodes with the
// workspace's pictures, handing presses, clicks, keyboard moves, label edits, F2, the right
// button, collapsing and expanding to the tree's logic. Changes made from the logic run no handler.
#include <QTreeWidget>

#include <functional>
#include <string>
#include <unordered_map>

#include "host/keyed_tree.h"

namespace braxel {

class CamTree;

class CamTreeWidget : public QTreeWidget, public KeyedTreeView {
    Q_OBJECT
public:
    CamTreeWidget(QWidget *parent, std::function<CamTree *()> logic);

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
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void forget(QTreeWidgetItem *item);
    // The logic's selected node follows the widget's, then the node's click runs.
    void clicked(QTreeWidgetItem *item);
    void edited(QTreeWidgetItem *item);

    std::function<CamTree *()> logic_;
    std::unordered_map<std::string, QTreeWidgetItem *> items_;
    bool quiet_ = false;     // the widget is being changed from the logic
    bool pressing_ = false;  // a mouse button is down: the click, not the move, selects
};

}  // namespace braxel
