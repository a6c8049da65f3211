/*
 * Hands what the user does in the group tree to the GroupTree logic: clicks, moves of the current
 * item, label edits, F2 and right-button releases. The logic is asked for at each event, and while
 * there is none the event goes no further than the widget.
 */
#include "ui/groups/group_tree_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "groups/group_tree.h"

namespace braxel {

namespace {
constexpr int kF2 = 113;
}  // namespace

GroupTreeWidget::GroupTreeWidget(QWidget *parent, std::function<GroupTree *()> logic)
    : KeyedTreeWidget(parent, true), logic_(std::move(logic)) {
    setObjectName("trwGroupView");
    setRootIsDecorated(true);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        if (quiet_) return;
        std::string key = key_of(item);
        GroupTree *tree = logic_();
        if (!tree || key.empty()) return;
        {
            Quiet q(quiet_);
            // The node is selected under Quiet so that the widget's own signals run no handler;
            // NodeClick() follows once the flag is restored.
            tree->nodes().select(key);
        }
        tree->NodeClick(key);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item, QTreeWidgetItem *) {
        if (quiet_ || !item) return;
        if (GroupTree *tree = logic_()) {
            Quiet q(quiet_);
            tree->nodes().select(key_of(item));
        }
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) { edited(item); });
}

// Selects the edited node first, then offers the new text to AfterLabelEdit(). Afterwards the
// label is set to what the tree keeps: if "A" was changed to "B" and refused, it shows "A" again.
void GroupTreeWidget::edited(QTreeWidgetItem *changed) {
    if (quiet_) return;
    GroupTree *tree = logic_();
    if (!tree) return;
    std::string key = key_of(changed);
    std::string text = changed->text(0).toStdString();
    {
        Quiet q(quiet_);
        tree->nodes().select(key);
    }
    tree->AfterLabelEdit(text);
    show_kept_text(tree->nodes(), key);
}

void GroupTreeWidget::keyReleaseEvent(QKeyEvent *event) {
    QTreeWidget::keyReleaseEvent(event);
    if (event->key() == Qt::Key_F2)
        if (GroupTree *tree = logic_()) tree->KeyUp(kF2);
}

void GroupTreeWidget::mouseReleaseEvent(QMouseEvent *event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        if (GroupTree *tree = logic_()) tree->MouseUp(2);
}

}  // namespace braxel
