#include "ui/cameras/cam_tree_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "cameras/cam_tree.h"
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

int button_code(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0; }
}  // namespace

CamTreeWidget::CamTreeWidget(QWidget *parent, std::function<CamTree *()> logic) : QTreeWidget(parent), logic_(std::move(logic)) {
    setObjectName("trwCamTrackBK");
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { clicked(item); });
    // The keyboard moving the selection clicks the node it reaches.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item, QTreeWidgetItem *) {
        if (!quiet_ && !pressing_ && item) clicked(item);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (quiet_) return;
        if (CamTree *t = logic_()) t->Collapse(key_of(item));
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (quiet_) return;
        if (CamTree *t = logic_()) t->Expand(key_of(item));
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) { edited(item); });
}

QTreeWidgetItem *CamTreeWidget::item(const std::string &key) const {
    auto found = items_.find(key);
    return found == items_.end() ? nullptr : found->second;
}

std::string CamTreeWidget::key_of(const QTreeWidgetItem *item) const {
    return item ? item->data(0, kKeyRole).toString().toStdString() : std::string();
}

void CamTreeWidget::clicked(QTreeWidgetItem *item) {
    if (quiet_) return;
    CamTree *t = logic_();
    std::string key = key_of(item);
    if (!t || key.empty()) return;
    {
        Quiet q(quiet_);
        t->nodes().select(key);
    }
    t->NodeClick(key);
}

void CamTreeWidget::node_added(const TreeNode &node) {
    Quiet q(quiet_);
    QTreeWidgetItem *parent = node.parent.empty() ? nullptr : item(node.parent);
    auto *made = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    made->setData(0, kKeyRole, QString::fromStdString(node.key));
    made->setText(0, QString::fromStdString(node.text));
    made->setIcon(0, workspace_image(node.image));
    made->setFlags(made->flags() | Qt::ItemIsEditable);
    items_[node.key] = made;
}

void CamTreeWidget::forget(QTreeWidgetItem *gone) {
    for (int i = 0; i < gone->childCount(); ++i) forget(gone->child(i));
    items_.erase(key_of(gone));
}

void CamTreeWidget::node_removed(const std::string &key) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *gone = item(key)) {
        forget(gone);
        delete gone;
    }
}

void CamTreeWidget::cleared() {
    Quiet q(quiet_);
    items_.clear();
    clear();
}

void CamTreeWidget::text_changed(const std::string &key, const std::string &text) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *i = item(key)) i->setText(0, QString::fromStdString(text));
}

void CamTreeWidget::image_changed(const std::string &key, const std::string &image) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *i = item(key)) i->setIcon(0, workspace_image(image));
}

void CamTreeWidget::bold_changed(const std::string &key, bool bold) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *i = item(key)) {
        QFont f = i->font(0);
        f.setBold(bold);
        i->setFont(0, f);
    }
}

void CamTreeWidget::selection_changed(const std::string &key, bool show) {
    Quiet q(quiet_);
    QTreeWidgetItem *i = item(key);
    setCurrentItem(i);
    if (i && show) scrollToItem(i);
    if (!i) clearSelection();
}

void CamTreeWidget::collapsed(const std::string &key) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *i = item(key)) i->setExpanded(false);
}

void CamTreeWidget::enabled_changed(bool enabled) {
    setEnabled(enabled);
    setUpdatesEnabled(enabled);
}

void CamTreeWidget::edit_started(const std::string &key) {
    if (QTreeWidgetItem *i = item(key)) editItem(i, 0);
}

void CamTreeWidget::edited(QTreeWidgetItem *changed) {
    if (quiet_) return;
    CamTree *t = logic_();
    if (!t) return;
    std::string key = key_of(changed);
    {
        Quiet q(quiet_);
        t->nodes().select(key);
    }
    CamTree::LabelEditResult r = t->AfterLabelEdit(changed->text(0).toStdString());
    Quiet q(quiet_);
    if (const TreeNode *node = t->nodes().find(key)) changed->setText(0, QString::fromStdString(node->text));
    (void)r;
}

void CamTreeWidget::mousePressEvent(QMouseEvent *event) {
    if (CamTree *t = logic_()) t->MouseDown(button_code(event->button()));
    pressing_ = true;
    QTreeWidget::mousePressEvent(event);
}

void CamTreeWidget::mouseReleaseEvent(QMouseEvent *event) {
    QTreeWidget::mouseReleaseEvent(event);
    pressing_ = false;
    if (CamTree *t = logic_()) t->MouseUp(button_code(event->button()));
}

void CamTreeWidget::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F2) {
        if (CamTree *t = logic_()) t->KeyDown(kF2);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

}  // namespace braxel
