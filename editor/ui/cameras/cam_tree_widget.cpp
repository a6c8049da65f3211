/*
 * Turns Qt's tree signals and mouse and key events into calls on the CamTree that logic_ supplies,
 * which is asked for anew at every event and skipped when null. The signal handlers do nothing
 * while quiet_ is set, so changes made to the tree under a Quiet guard don't come back as user
 * actions. pressing_ holds back current-item changes in the same way during a mouse press, whose
 * click arrives through itemClicked.
 */
#include "ui/cameras/cam_tree_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "cameras/cam_tree.h"

namespace braxel {

namespace {
constexpr int kF2 = 113;

int button_code(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0; }
}  // namespace

CamTreeWidget::CamTreeWidget(QWidget *parent, std::function<CamTree *()> logic)
    : KeyedTreeWidget(parent, false), logic_(std::move(logic)) {
    setObjectName("trwCamTrackBK");
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { clicked(item); });
    // The keyboard moving the selection clicks the node it reaches.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item, QTreeWidgetItem *) {
        // A mouse press moves the current item before itemClicked comes; without the pressing_
        // test one click would run NodeClick twice.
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

void CamTreeWidget::clicked(QTreeWidgetItem *item) {
    if (quiet_) return;
    CamTree *t = logic_();
    std::string key = key_of(item);
    if (!t || key.empty()) return;
    {
        // Selecting can move the widget's current item, whose signal would enter this method
        // again.
        Quiet q(quiet_);
        t->nodes().select(key);
    }
    t->NodeClick(key);
}

void CamTreeWidget::edited(QTreeWidgetItem *changed) {
    if (quiet_) return;
    CamTree *t = logic_();
    if (!t) return;
    std::string key = key_of(changed);
    {
        // AfterLabelEdit gets the text but no key, so the edited node is selected first.
        Quiet q(quiet_);
        t->nodes().select(key);
    }
    t->AfterLabelEdit(changed->text(0).toStdString());
    show_kept_text(t->nodes(), key);
}

void CamTreeWidget::mousePressEvent(QMouseEvent *event) {
    CamTree *t = logic_();
    if (t) t->MouseDown(button_code(event->button()));
    // MouseDown has already run for a press that right_press takes; such a press leaves pressing_
    // unset and doesn't reach QTreeWidget.
    if (t && right_press(event, t->nodes())) return;
    pressing_ = true;
    QTreeWidget::mousePressEvent(event);
}

void CamTreeWidget::mouseReleaseEvent(QMouseEvent *event) {
    // The base class emits itemClicked from here, so pressing_ is cleared, and MouseUp sent, only
    // after the click has run.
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
