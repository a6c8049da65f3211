#include "ui/groups/group_tree_widget.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "groups/group_tree.h"
#include "ui/groups/workspace_images.h"

namespace braxel {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kF2 = 113;

class Quiet {
public:
    explicit Quiet(bool &flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Quiet() { flag_ = was_; }

private:
    bool &flag_;
    bool was_;
};
}  // namespace

GroupTreeWidget::GroupTreeWidget(QWidget *parent, std::function<GroupTree *()> logic)
    : QTreeWidget(parent), logic_(std::move(logic)) {
    setObjectName("trwGroupView");
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setIconSize(QSize(16, 16));
    // F2 is the tree's own key (KeyUp); a slow second click does not start an edit.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        if (quiet_) return;
        std::string key = key_of(item);
        GroupTree *tree = logic_();
        if (!tree || key.empty()) return;
        {
            Quiet q(quiet_);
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

QTreeWidgetItem *GroupTreeWidget::item(const std::string &key) const {
    auto found = items_.find(key);
    return found == items_.end() ? nullptr : found->second;
}

std::string GroupTreeWidget::key_of(const QTreeWidgetItem *item) const {
    return item ? item->data(0, kKeyRole).toString().toStdString() : std::string();
}

void GroupTreeWidget::node_added(const TreeNode &node) {
    Quiet q(quiet_);
    QTreeWidgetItem *parent = node.parent.empty() ? nullptr : item(node.parent);
    auto *made = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    made->setData(0, kKeyRole, QString::fromStdString(node.key));
    made->setText(0, QString::fromStdString(node.text));
    made->setIcon(0, workspace_image(node.image));
    made->setFlags(made->flags() | Qt::ItemIsEditable);
    items_[node.key] = made;
}

void GroupTreeWidget::forget(QTreeWidgetItem *item) {
    for (int i = 0; i < item->childCount(); ++i) forget(item->child(i));
    items_.erase(key_of(item));
}

void GroupTreeWidget::node_removed(const std::string &key) {
    Quiet q(quiet_);
    QTreeWidgetItem *gone = item(key);
    if (!gone) return;
    forget(gone);
    delete gone;
}

void GroupTreeWidget::cleared() {
    Quiet q(quiet_);
    items_.clear();
    clear();
}

void GroupTreeWidget::text_changed(const std::string &key, const std::string &text) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *i = item(key)) i->setText(0, QString::fromStdString(text));
}

void GroupTreeWidget::image_changed(const std::string &key, const std::string &image) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *i = item(key)) i->setIcon(0, workspace_image(image));
}

void GroupTreeWidget::bold_changed(const std::string &key, bool bold) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *i = item(key)) {
        QFont f = i->font(0);
        f.setBold(bold);
        i->setFont(0, f);
    }
}

void GroupTreeWidget::selection_changed(const std::string &key, bool show) {
    Quiet q(quiet_);
    QTreeWidgetItem *i = item(key);
    if (i && show)
        for (QTreeWidgetItem *p = i->parent(); p; p = p->parent()) p->setExpanded(true);
    setCurrentItem(i);
    if (i && show) scrollToItem(i);
    if (!i) clearSelection();
}

void GroupTreeWidget::collapsed(const std::string &key) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *i = item(key)) i->setExpanded(false);
}

void GroupTreeWidget::enabled_changed(bool enabled) {
    setEnabled(enabled);
    setUpdatesEnabled(enabled);
}

void GroupTreeWidget::edit_started(const std::string &key) {
    if (QTreeWidgetItem *i = item(key)) editItem(i, 0);
}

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
    // The label the tree keeps, whether the edit was taken or refused.
    Quiet q(quiet_);
    if (const TreeNode *node = tree->nodes().find(key))
        if (QTreeWidgetItem *i = item(key)) i->setText(0, QString::fromStdString(node->text));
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
