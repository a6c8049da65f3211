/*
 * Keeps a QTreeWidget in step with a KeyedTree by answering its notifications one by one. Each
 * item carries its node's key in its data, and items_ leads from the key back to the item, so both
 * must change together. Changes coming from the tree run under Quiet, which stops the derived
 * widgets' handlers from taking them for the user's.
 */
#include "ui/groups/keyed_tree_widget.h"

#include <QMouseEvent>

#include "ui/groups/workspace_images.h"

namespace braxel {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}  // namespace

KeyedTreeWidget::KeyedTreeWidget(QWidget *parent, bool expand_to_selected)
    : QTreeWidget(parent), expand_to_selected_(expand_to_selected) {
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    // F2 is the trees' own key; a slow second click does not start an edit.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QTreeWidgetItem *KeyedTreeWidget::item(const std::string &key) const {
    auto found = items_.find(key);
    return found == items_.end() ? nullptr : found->second;
}

std::string KeyedTreeWidget::key_of(const QTreeWidgetItem *item) const {
    return item ? item->data(0, kKeyRole).toString().toStdString() : std::string();
}

// Adding is inserting at the end: under a parent with three children the new item goes to place 3.
void KeyedTreeWidget::node_added(const TreeNode &node) {
    QTreeWidgetItem *parent = node.parent.empty() ? nullptr : item(node.parent);
    node_inserted(node, static_cast<std::size_t>(parent ? parent->childCount() : topLevelItemCount()));
}

// A node whose parent is empty or not found becomes a top-level item. Quiet is needed from the
// start, as the item is already in the tree when its key, text, icon and flags are set, and each
// of these can raise itemChanged.
void KeyedTreeWidget::node_inserted(const TreeNode &node, std::size_t place) {
    Quiet q(quiet_);
    QTreeWidgetItem *parent = node.parent.empty() ? nullptr : item(node.parent);
    auto *made = new QTreeWidgetItem();
    const int at = static_cast<int>(place);
    if (parent) parent->insertChild(at, made);
    else insertTopLevelItem(at, made);
    made->setData(0, kKeyRole, QString::fromStdString(node.key));
    made->setText(0, QString::fromStdString(node.text));
    made->setIcon(0, workspace_image(node.image));
    made->setFlags(made->flags() | Qt::ItemIsEditable);
    items_[node.key] = made;
}

// Removes the keys of a whole branch from items_. It must run before the item is deleted, because
// deleting an item deletes its children too and would leave their pointers in the map.
void KeyedTreeWidget::forget(QTreeWidgetItem *gone) {
    for (int i = 0; i < gone->childCount(); ++i) forget(gone->child(i));
    items_.erase(key_of(gone));
}

void KeyedTreeWidget::node_removed(const std::string &key) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *gone = item(key)) {
        forget(gone);
        delete gone;
    }
}

void KeyedTreeWidget::cleared() {
    Quiet q(quiet_);
    items_.clear();
    clear();
}

void KeyedTreeWidget::text_changed(const std::string &key, const std::string &text) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *i = item(key)) i->setText(0, QString::fromStdString(text));
}

void KeyedTreeWidget::image_changed(const std::string &key, const std::string &image) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *i = item(key)) i->setIcon(0, workspace_image(image));
}

void KeyedTreeWidget::bold_changed(const std::string &key, bool bold) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *i = item(key)) {
        QFont f = i->font(0);
        f.setBold(bold);
        i->setFont(0, f);
    }
}

// An unknown or empty key leaves no item current and none selected. Otherwise the parents are
// opened before scrolling, so that the item has a place to scroll to.
void KeyedTreeWidget::selection_changed(const std::string &key, bool show) {
    Quiet q(quiet_);
    QTreeWidgetItem *i = item(key);
    if (i && show && expand_to_selected_)
        for (QTreeWidgetItem *p = i->parent(); p; p = p->parent()) p->setExpanded(true);
    setCurrentItem(i);
    if (i && show) scrollToItem(i);
    if (!i) clearSelection();
}

// The press is not passed to QTreeWidget, which would make the item under the pointer current;
// that is why the focus is set by hand. In an empty tree the key is empty and nothing is selected.
bool KeyedTreeWidget::right_press(QMouseEvent *event, KeyedTree &tree) {
    if (event->button() != Qt::RightButton) return false;
    event->accept();
    setFocus(Qt::MouseFocusReason);
    if (!tree.selected().empty()) return true;
    QTreeWidgetItem *under = itemAt(event->position().toPoint());
    std::string key = key_of(under ? under : topLevelItem(0));
    if (!key.empty()) tree.select(key);
    return true;
}

void KeyedTreeWidget::collapsed(const std::string &key) {
    Quiet q(quiet_);
    if (QTreeWidgetItem *i = item(key)) i->setExpanded(false);
}

void KeyedTreeWidget::enabled_changed(bool enabled) {
    setEnabled(enabled);
    setUpdatesEnabled(enabled);
}

// Opens the editor directly, which works although the edit triggers are off. Quiet is not used:
// the change made by the user's edit has to reach the handler.
void KeyedTreeWidget::edit_started(const std::string &key) {
    if (QTreeWidgetItem *i = item(key)) editItem(i, 0);
}

// Without Quiet, setText() would raise itemChanged and start the edit handling over again. If the
// key is no longer in the tree, the label stays as it is.
void KeyedTreeWidget::show_kept_text(const KeyedTree &tree, const std::string &key) {
    Quiet q(quiet_);
    if (const TreeNode *node = tree.find(key))
        if (QTreeWidgetItem *i = item(key)) i->setText(0, QString::fromStdString(node->text));
}

}  // namespace braxel
