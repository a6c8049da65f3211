#include "ui/lights/lights_widgets.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "lights/light_tree.h"

namespace braxel {

namespace {
constexpr int kLightsTab = 5;
constexpr int kF2 = 113;

int button_code(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0; }
}  // namespace

LightTreeWidget::LightTreeWidget(QWidget *parent, std::function<LightTree *()> logic)
    : KeyedTreeWidget(parent, false), logic_(std::move(logic)) {
    setObjectName("trwLight");
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { clicked(item); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item, QTreeWidgetItem *) {
        if (!quiet_ && !pressing_ && item) clicked(item);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (LightTree *t = quiet_ ? nullptr : logic_()) t->Collapse(key_of(item));
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (LightTree *t = quiet_ ? nullptr : logic_()) t->Expand(key_of(item));
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) { edited(item); });
}

void LightTreeWidget::clicked(QTreeWidgetItem *item) {
    LightTree *t = quiet_ ? nullptr : logic_();
    std::string key = key_of(item);
    if (!t || key.empty()) return;
    {
        Quiet q(quiet_);
        t->nodes().select(key);
    }
    t->NodeClick(key);
}

void LightTreeWidget::edited(QTreeWidgetItem *changed) {
    LightTree *t = quiet_ ? nullptr : logic_();
    if (!t) return;
    std::string key = key_of(changed);
    {
        Quiet q(quiet_);
        t->nodes().select(key);
    }
    t->AfterLabelEdit(changed->text(0).toStdString());
    show_kept_text(t->nodes(), key);
}

void LightTreeWidget::mousePressEvent(QMouseEvent *event) {
    pressing_ = true;
    QTreeWidget::mousePressEvent(event);
}

void LightTreeWidget::mouseReleaseEvent(QMouseEvent *event) {
    QTreeWidget::mouseReleaseEvent(event);
    pressing_ = false;
    if (LightTree *t = logic_()) t->MouseUp(button_code(event->button()));
}

void LightTreeWidget::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F2) {
        if (LightTree *t = logic_()) t->KeyDown(kF2);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

LightsWidgets::LightsWidgets(QTabWidget *tabs, std::function<LightTree *()> logic,
                             std::function<QMenu *(const std::string &)> menus,
                             std::function<QAction *(const std::string &)> actions)
    : menus_(std::move(menus)), actions_(std::move(actions)) {
    QWidget *page = tabs->widget(kLightsTab);
    auto *col = qobject_cast<QVBoxLayout *>(page->layout());
    if (!col) col = new QVBoxLayout(page);
    tree_ = new LightTreeWidget(page, std::move(logic));
    tree_->setMinimumHeight(120);
    col->insertWidget(0, tree_, 1);
}

KeyedTreeView *LightsWidgets::light_tree_view() { return tree_; }

void LightsWidgets::popup_light_menu() {
    if (QMenu *m = menus_("mnuLightMenu")) m->exec(QCursor::pos());
}

void LightsWidgets::set_item_visible(const std::string &name, bool visible) {
    if (QAction *a = actions_(name)) a->setVisible(visible);
}

bool LightsWidgets::item_visible(const std::string &name) {
    QAction *a = actions_(name);
    return a && a->isVisible();
}

}  // namespace braxel
