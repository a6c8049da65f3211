/*
 * Turns the tree's Qt signals into calls on a TextureTree, which is fetched at each event and may
 * be null. A chosen item is selected by its key before NodeClick runs. The inherited quiet_ flag
 * keeps changes made by code from being taken for the user's.
 */
#include "ui/textures/texture_tree_widget.h"

#include <QMouseEvent>

#include "errors/trail.h"
#include "textures/texture_tree.h"

namespace braxel {

TextureTreeWidget::TextureTreeWidget(QWidget *parent, std::function<TextureTree *()> logic)
    : KeyedTreeWidget(parent, true), logic_(std::move(logic)) {
    setObjectName("trwTextures");
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { clicked(item); });
    // Covers moves by keyboard, while itemClicked covers a click on the node that is already
    // current.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item, QTreeWidgetItem *) {
        if (!quiet_ && item) clicked(item);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (quiet_) return;
        if (TextureTree *t = logic_()) trap_report("Form1", "trwTextures_Collapse", [&] { t->Collapse(key_of(item)); });
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (quiet_) return;
        if (TextureTree *t = logic_()) trap_report("Form1", "trwTextures_Expand", [&] { t->Expand(key_of(item)); });
    });
}

void TextureTreeWidget::clicked(QTreeWidgetItem *item) {
    if (quiet_) return;
    TextureTree *t = logic_();
    std::string key = key_of(item);
    if (!t || key.empty()) return;
    {
        // Quiet for the selection only: the block ends before NodeClick.
        Quiet q(quiet_);
        t->nodes().select(key);
    }
    trap_report("Form1", "trwTextures_NodeClick", [&] { t->NodeClick(); });
}

void TextureTreeWidget::mouseReleaseEvent(QMouseEvent *event) {
    // Qt's own handling of the release finishes before MouseUp runs.
    KeyedTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton) return;
    if (TextureTree *t = logic_()) trap_report("Form1", "trwTextures_MouseUp", [&] { t->MouseUp(2); });
}

}  // namespace braxel
