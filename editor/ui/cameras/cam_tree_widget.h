#pragma once
// The cameras tree's widget (trwCamTrackBK): the keyed tree's widget handing presses, clicks,
// keyboard moves, label edits, F2, the right button, collapsing and expanding to the tree's logic.
#include <functional>

#include "ui/groups/keyed_tree_widget.h"

namespace braxel {

class CamTree;

class CamTreeWidget : public KeyedTreeWidget {
    Q_OBJECT
public:
    CamTreeWidget(QWidget *parent, std::function<CamTree *()> logic);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The logic's selected node follows the widget's, then the node's click runs.
    void clicked(QTreeWidgetItem *item);
    void edited(QTreeWidgetItem *item);

    std::function<CamTree *()> logic_;
    bool pressing_ = false;  // a mouse button is down: the click, not the move, selects
};

}  // namespace braxel
