/*
 * Creates the eight toolbars once and arranges them as bands. bands_ keeps the index order and the
 * BandFlow the places in the row, so insert_band and remove_band change both together. The buttons
 * get their commands only in connect_form, which passes each click's key to ToolbarClicks. State
 * set from code goes through setChecked, which does not emit triggered and so runs no command.
 * Button arrangements travel as text between button_layout_text, the customise dialog and
 * apply_button_layout, with each button known by its object name.
 */
#include "ui/tools/tool_bands.h"

#include <QActionGroup>
#include <QMouseEvent>
#include <QToolButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QListWidget>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>

#include "ui/tools/band_flow.h"
#include "ui/tools/tool_pictures.h"
#include "ui/viewports/viewport_panel.h"
#include "gizmo/transform_world.h"
#include "viewports/viewports.h"
#include "ui/gizmo/transform_dialog.h"
#include "ui/keys/enter_presses_focused_button.h"
#include "shell/main_form.h"
#include "tools/toolbar_clicks.h"
#include "errors/trail.h"
#include "gizmo/gizmo_install.h"

namespace braxel {

namespace {

// A 32 x 32 cursor: a small arrow at the hot spot (0, 0) and the tool's mark beside it.
QCursor drawn_cursor(const std::string &key) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Each line is drawn twice, wide in white and then thin in black, so that the cursor stays
    // visible over both dark and light views.
    auto outlined = [&](const QPolygon &shape) {
        p.setPen(QPen(Qt::white, 3));
        p.drawPolyline(shape);
        p.setPen(QPen(Qt::black, 1));
        p.drawPolyline(shape);
    };
    // This cursor points with its centre, so it returns before the arrow is drawn and has its own
    // hot spot at (16, 16).
    if (key == "Cross hair") {
        outlined(QPolygon({QPoint(16, 2), QPoint(16, 30)}));
        outlined(QPolygon({QPoint(2, 16), QPoint(30, 16)}));
        return QCursor(pm, 16, 16);
    }
    outlined(QPolygon({QPoint(1, 1), QPoint(1, 12), QPoint(4, 9), QPoint(8, 9), QPoint(1, 1)}));
    const QRect mark(12, 12, 18, 18);
    if (key == "Pan" || key == "Move" || key == "Move Camera") {
        outlined(QPolygon({QPoint(21, 12), QPoint(21, 30)}));
        outlined(QPolygon({QPoint(12, 21), QPoint(30, 21)}));
        if (key == "Move Camera") outlined(QPolygon({QPoint(16, 17), QPoint(26, 17), QPoint(26, 25), QPoint(16, 25), QPoint(16, 17)}));
    } else if (key == "Revolve" || key == "Rotate" || key == "Roll Camera") {
        p.setPen(QPen(Qt::white, 3));
        // Qt counts arc angles in sixteenths of a degree. The arc starts at 30 degrees and runs
        // 300, to 330, which leaves a gap of 60 degrees at the right.
        p.drawArc(mark, 30 * 16, 300 * 16);
        p.setPen(QPen(Qt::black, 1));
        p.drawArc(mark, 30 * 16, 300 * 16);
        if (key == "Roll Camera") outlined(QPolygon({QPoint(21, 17), QPoint(21, 25)}));
    } else if (key == "Zoom") {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QRect(12, 12, 12, 12));
        outlined(QPolygon({QPoint(23, 23), QPoint(30, 30)}));
    } else if (key == "Scale") {
        outlined(QPolygon({QPoint(12, 12), QPoint(30, 12), QPoint(30, 30), QPoint(12, 30), QPoint(12, 12)}));
        outlined(QPolygon({QPoint(12, 30), QPoint(24, 18)}));
    } else if (key == "Select" || key == "Pointer") {
        if (key == "Select") outlined(QPolygon({QPoint(14, 14), QPoint(28, 14), QPoint(28, 28), QPoint(14, 28), QPoint(14, 14)}));
    } else if (key == "CutPol1" || key == "CutPol2") {
        // A blade across the mark; while the cut runs, a notch in it.
        outlined(QPolygon({QPoint(12, 30), QPoint(30, 12)}));
        outlined(QPolygon({QPoint(26, 12), QPoint(30, 12), QPoint(30, 16)}));
        if (key == "CutPol2") outlined(QPolygon({QPoint(17, 19), QPoint(23, 25)}));
    } else if (key == "Align Mode" || key == "Align Target") {
        // Two bars to be lined up; over a target, a bar lined up against a filled target box.
        outlined(QPolygon({QPoint(12, 14), QPoint(24, 14), QPoint(24, 18), QPoint(12, 18), QPoint(12, 14)}));
        outlined(QPolygon({QPoint(16, 24), QPoint(30, 24), QPoint(30, 28), QPoint(16, 28), QPoint(16, 24)}));
        if (key == "Align Target") {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::black);
            p.drawRect(QRect(26, 12, 4, 8));
            outlined(QPolygon({QPoint(12, 21), QPoint(30, 21)}));
        }
    } else {
        // The other keys (the cut tool) show their first letter.
        p.setPen(Qt::black);
        p.drawText(mark, Qt::AlignCenter, QString::fromStdString(key.substr(0, 1)));
    }
    // The hot spot is the tip of the arrow drawn above, which starts at (1, 1).
    return QCursor(pm, 1, 1);
}

// The buttons of the bands other than Placement, by band, with their keys. The checkable ones show
// a state: the wireframe and 3D-card modes and the grid's visibility and snap.
struct BandButton {
    int band;
    const char *key;
    bool checkable;
};
constexpr BandButton kBandButtons[] = {
    {0, "New", false},          {0, "Open", false},         {0, "Save", false},
    {1, "Selection List", false},
    {3, "Atmosphere", false},
    {4, "Duplicate", false},    {4, "Mirror", false},       {4, "Displace", false},   {4, "Bend", false},
    {5, "Grid", true},          {5, "Grid Snap", true},
    {6, "Zoom Extents", false}, {6, "Zoom Extents All", false}, {6, "Min/Max Toggle", false},
    {6, "Center Obj In View", false},
    {7, "Wireframe", true},     {7, "3D Card Toggle", true}, {7, "Projection", false},
};

}  // namespace

QCursor tool_cursor_picture(const std::string &key) {
    if (key.empty()) return QCursor(Qt::ArrowCursor);
    return drawn_cursor(key);
}

ToolBands::ToolBands(QWidget *cool_bar, QMenu *band_items, std::function<ViewportPanel *()> viewports)
    : cool_bar_(cool_bar), band_items_(band_items), viewports_(std::move(viewports)) {
    // The bands never widen the window: each keeps its own width, and a band that would pass the
    // window's right edge goes to a new row (the bar grows by a row), so none is cut off or drawn
    // over another.
    strip_ = new QWidget(cool_bar);
    strip_->setObjectName("CoolBar1Bands");
    row_ = new BandFlow(strip_, 4);
    auto *holder = new QHBoxLayout(cool_bar);
    holder->setContentsMargins(2, 1, 2, 1);
    holder->addWidget(strip_);
    // With the Ignored policy the bar's width hint does not count, so the window can become
    // narrower than all the bands in one row.
    cool_bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const char *const titles[8] = {"Standard", "Selection List", "Placement", "Atmosphere",
                                   "Deform", "Grid", "Viewport", "Misc"};
    for (int i = 0; i < 8; ++i) {
        auto *bar = new QToolBar(titles[i], strip_);
        bar->setObjectName(QString("Toolbar1_%1").arg(i));
        bar->hide();  // shown when a band holds it
        // Pictures, with each button's key as its tool tip.
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(16, 16));
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(bar, &QWidget::customContextMenuRequested, bar, [bar](const QPoint &at) {
            QMenu menu;
            QAction *customise = menu.addAction("Customize...");
            if (menu.exec(bar->mapToGlobal(at)) == customise) customise_toolbar(*bar, bar->window());
        });
        toolbars_[static_cast<std::size_t>(i)] = bar;
    }
    placement_ = toolbars_[2];
    auto *group = new QActionGroup(placement_);
    group->setExclusive(true);
    for (int mode = 0; mode < 10; ++mode) {
        QAction *a = placement_->addAction(QString::fromUtf8(tool_button_key(mode)));
        // The object name is the button's identity: saved layouts and the search for the current
        // tool's button both go by it, so it must stay equal to the tool's key.
        a->setObjectName(tool_button_key(mode));
        a->setToolTip(QString::fromUtf8(tool_button_key(mode)));
        a->setIcon(tool_picture(tool_button_key(mode)));
        a->setCheckable(true);
        group->addAction(a);
        tools_[static_cast<std::size_t>(mode)] = a;
    }
    // One tool must be pressed from the start, since an exclusive group does not press a button by
    // itself.
    tools_[0]->setChecked(true);
    misc_ = toolbars_[7];
    for (const BandButton &b : kBandButtons) {
        QAction *a = toolbars_[static_cast<std::size_t>(b.band)]->addAction(b.key);
        a->setObjectName(b.key);
        a->setToolTip(b.key);
        a->setIcon(tool_picture(b.key));
        a->setCheckable(b.checkable);
        // The map covers several bands at once, so a key must be unique across them; a second
        // button with the same key would replace the first here.
        misc_buttons_[b.key] = a;
    }
    // Until the bands are restored the designed arrangement shows.
    for (int i = 0; i < 8; ++i) insert_band(i + 1, BandChild{false, i});
}

namespace {

// A release over the current tool's own button of the Placement band opens the numeric transform,
// with any mouse button. The band makes its buttons again whenever its layout is put back (at the
// first activation, from the settings, after a customisation), so the filter watches every button
// the band takes, not only those of the moment. A right press over that button leaves out the
// band's own menu: the release there is the tool's.
class PlacementRelease : public QObject {
public:
    // The bar is the parent and so deletes the filter. Children that exist already are watched
    // here, later ones through ChildAdded.
    PlacementRelease(QToolBar *bar, MainForm &form) : QObject(bar), bar_(bar), form_(form) {
        bar->installEventFilter(this);
        for (QObject *child : bar->children()) child->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == bar_) {
            // A child may still be under construction when this event arrives, so its type is not
            // tested here but only when its own events come in.
            if (event->type() == QEvent::ChildAdded) static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
            return false;
        }
        if (event->type() == QEvent::ContextMenu) return current_tool_button(watched) != nullptr;
        if (event->type() != QEvent::MouseButtonRelease) return false;
        QToolButton *button = current_tool_button(watched);
        if (!button) return false;
        // The release is given relative to the button. It is mapped to the bar so that it shares
        // coordinates with box: 10 pixels into a button whose left edge is at 48 becomes 58.
        QPointF at = button->mapTo(bar_, static_cast<QMouseEvent *>(event)->position().toPoint());
        QRect box = button->geometry();
        int type = form_.Toolbar1_MouseUp(2, static_cast<float>(at.x()), static_cast<float>(at.y()),
                                          static_cast<float>(box.left()), static_cast<float>(box.top()),
                                          static_cast<float>(box.width()), static_cast<float>(box.height()));
        // A negative type means that no dialog opens. The gizmo set is looked up at this moment,
        // and without it the release has no effect here.
        if (type >= 0 && form_.part<ViewportGizmoSet>())
            ShowTransformDialog(*form_.part<ViewportGizmoSet>()->Transforms, type, bar_->window());
        // False lets the release go on to the button, which needs it to finish its own click.
        return false;
    }

private:
    // The button of the current tool when the tool is one the numeric transform serves.
    QToolButton *current_tool_button(QObject *watched) const {
        // The mode is read afresh for each event, so the filter follows tool changes. Modes
        // outside kToolMove to kToolScale give null, and so do watched objects that are not tool
        // buttons.
        Viewports *views = form_.part<Viewports>();
        auto *button = qobject_cast<QToolButton *>(watched);
        if (!views || !button || views->Env.ToolMode < kToolMove || views->Env.ToolMode > kToolScale) return nullptr;
        // The bar made these actions and stays their parent even while apply_button_layout takes
        // them off, so the search by name still finds them.
        QAction *tool = bar_->findChild<QAction *>(QString::fromUtf8(tool_button_key(views->Env.ToolMode)));
        return tool && button->defaultAction() == tool ? button : nullptr;
    }

    QToolBar *bar_;
    MainForm &form_;
};

}  // namespace

// Call this once: each call adds another set of connections and another release filter, and a
// click would then run its command more than once.
void ToolBands::connect_form(MainForm &form) {
    MainForm *f = &form;
    auto wire = [f](QAction *a, QObject *owner, const std::string &key) {
        QObject::connect(a, &QAction::triggered, owner, [f, key] {
            // ToolbarClicks is looked up at the click, not when wiring, so it may be created after
            // this call; until then a click runs nothing.
            if (f->part<ToolbarClicks>()) f->part<ToolbarClicks>()->Toolbar1_ButtonClick(key);
        });
    };
    for (int mode = 0; mode < 10; ++mode) wire(tools_[static_cast<std::size_t>(mode)], placement_, tool_button_key(mode));
    new PlacementRelease(placement_, form);
    for (const auto &[key, action] : misc_buttons_) wire(action, action, key);
    // This must come before the loop, because add_band_item copies form_ into the item's handler.
    // An item wired earlier would hold null and run no command.
    form_ = f;
    for (int item = 0; item < 8; ++item) add_band_item(item, "");
}

void ToolBands::set_placement_button(int index, bool pressed) {
    // Indexes count from 1 while the tool modes count from 0, so index 1 is mode 0 and index 10 is
    // mode 9. Others are ignored.
    if (index < 1 || index > 10) return;
    QAction *a = tools_[static_cast<std::size_t>(index - 1)];
    // Released by code, the exclusive group would refuse to leave none pressed.
    auto *group = a->actionGroup();
    if (!pressed && group) group->setExclusive(false);
    a->setChecked(pressed);
    if (!pressed && group) group->setExclusive(true);
}

void ToolBands::refresh_placement_band() { placement_->update(); }

void ToolBands::set_viewport_cursor(int viewport, const std::string &key) {
    // The key is stored even when there is no panel to show it, so viewport_cursor still reports
    // it. A viewport outside 0 to 3 makes at() throw.
    cursors_.at(static_cast<std::size_t>(viewport)) = key;
    if (ViewportPanel *panel = viewports_ ? viewports_() : nullptr)
        if (QWidget *w = panel->viewport(viewport)) w->setCursor(tool_cursor_picture(key));
}

QAction *ToolBands::misc_button(const std::string &key) const {
    auto it = misc_buttons_.find(key);
    return it == misc_buttons_.end() ? nullptr : it->second;
}

// An unknown key reads as not pressed, and set_tool_button ignores one in the same way.
bool ToolBands::tool_button(const std::string &key) {
    QAction *a = misc_button(key);
    return a && a->isChecked();
}

void ToolBands::set_tool_button(const std::string &key, bool pressed) {
    if (QAction *a = misc_button(key)) a->setChecked(pressed);
}

// Paints and timers run here, while mouse and key events stay queued for later, so no user command
// can start in the middle of the caller's work.
void ToolBands::dispatch_events_without_input() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace braxel

namespace braxel {

// Visible here is the action's own flag, so the text is right even while the whole bar is hidden.
// A bar with Grid shown and Grid Snap hidden gives "1 Grid", a line break, then "0 Grid Snap".
std::string button_layout_text(const QToolBar &toolbar) {
    std::string text;
    for (QAction *a : toolbar.actions()) {
        if (!text.empty()) text += '\n';
        text += (a->isVisible() ? "1 " : "0 ") + a->objectName().toStdString();
    }
    return text;
}

void apply_button_layout(QToolBar &toolbar, const std::string &layout) {
    if (layout.empty()) return;
    QList<QAction *> old = toolbar.actions();
    QList<QAction *> listed;
    std::size_t start = 0;
    // The last line needs no line break: end becomes the text's size and start one more, which
    // ends the loop. In "0 Grid Snap\n1 Grid", of 18 characters, start goes 0, 12, 19.
    while (start <= layout.size()) {
        std::size_t end = layout.find('\n', start);
        if (end == std::string::npos) end = layout.size();
        std::string line = layout.substr(start, end - start);
        start = end + 1;
        // The shortest usable line has three characters: the digit, a space and a one-letter key.
        // Anything else is skipped, including the empty line after a final line break.
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ') continue;
        QString key = QString::fromStdString(line.substr(2));
        // When a key is listed twice its first line wins, as listed already holds the action by
        // the second.
        for (QAction *a : old)
            if (a->objectName() == key && !listed.contains(a)) {
                a->setVisible(line[0] == '1');
                listed.push_back(a);
            }
    }
    // A toolbar shows its actions in the order they were added, so all are taken off and added
    // again. removeAction does not delete them, but the bar makes new buttons for them.
    for (QAction *a : old) toolbar.removeAction(a);
    for (QAction *a : listed) toolbar.addAction(a);
    for (QAction *a : old)
        if (!listed.contains(a)) {
            // A button missing from the text, such as one added since the layout was saved, is
            // shown even if it was hidden before.
            a->setVisible(true);
            toolbar.addAction(a);
        }
}

bool customise_toolbar(QToolBar &toolbar, QWidget *parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Customize Toolbar");
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName("buttons");
    list->setDragDropMode(QAbstractItemView::InternalMove);
    for (QAction *a : toolbar.actions()) {
        auto *item = new QListWidgetItem(a->text(), list);
        // The row shows the button's text, but the layout needs its object name, so that travels
        // with the row when it is dragged.
        item->setData(Qt::UserRole, a->objectName());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(a->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Enter in the list ends nothing: Ok is pressed by a click (or Space) alone.
    enter_presses_focused_button(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The rows are written in the format of button_layout_text, in their order after dragging.
    // Cancel returned above, so the toolbar is untouched until this point.
    std::string text;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (!text.empty()) text += '\n';
        text += (item->checkState() == Qt::Checked ? "1 " : "0 ") + item->data(Qt::UserRole).toString().toStdString();
    }
    apply_button_layout(toolbar, text);
    return true;
}

// Built-in toolbars are numbered from 0 and plug-in ranks from 1. Missing frames up to the rank
// are made hidden, so asking for rank 3 first makes three. Frames stay in the list and are reused.
QWidget *ToolBands::child_widget(BandChild child) {
    if (!child.plugin) return toolbars_.at(static_cast<std::size_t>(child.number));
    std::size_t k = static_cast<std::size_t>(child.number - 1);
    while (frames_.size() <= k) {
        auto *frame = new QFrame(strip_);
        frame->setObjectName(QString("frmTlbrPlug_%1").arg(frames_.size() + 1));
        frame->setFrameShape(QFrame::NoFrame);
        frame->hide();
        frames_.push_back(frame);
    }
    return frames_[k];
}

QWidget *ToolBands::band_widget(int index) { return child_widget(band_child(index)); }

// While updates are off, changes to the bands are not painted one by one; turning them on again
// repaints the bar.
void ToolBands::freeze_cool_bar(bool frozen) { cool_bar_->setUpdatesEnabled(!frozen); }

void ToolBands::insert_band(int index, BandChild child) {
    // The new band goes right after the band before it in index order, wherever that stands. For
    // index 3, if band 2 is at place 1 in the row, the new one goes to place 2.
    int at = index == 1 ? 0 : row_->indexOf(band_widget(index - 1)) + 1;
    bands_.insert(bands_.begin() + (index - 1), child);
    QWidget *w = child_widget(child);
    row_->insertWidget(at, w);
    w->show();
}

void ToolBands::remove_band(int index) {
    // The widget must be fetched before the erase, after which this index means the next band. It
    // is hidden because it remains a child of strip_ and would stay drawn at its old place; it is
    // not deleted, so it can be inserted again.
    QWidget *w = band_widget(index);
    row_->removeWidget(w);
    w->hide();
    bands_.erase(bands_.begin() + (index - 1));
}

int ToolBands::band_position(int index) { return row_->indexOf(band_widget(index)) + 1; }

// isHidden tells only whether this band itself was hidden; isVisible would also be false while the
// window is not yet shown.
bool ToolBands::band_visible(int index) { return !band_widget(index)->isHidden(); }

void ToolBands::set_band_visible(int index, bool visible) { band_widget(index)->setVisible(visible); }

void ToolBands::set_band_min_size(int index, int width, int height) { band_widget(index)->setMinimumSize(width, height); }

void ToolBands::place_plugin_frame(int rank, const PluginToolbarObject &toolbar) {
    QWidget *frame = child_widget(BandChild{true, rank});
    auto *widget = static_cast<QWidget *>(toolbar.widget);
    int width = static_cast<int>(toolbar.width), height = static_cast<int>(toolbar.height);
    if (widget) {
        // The plug-in's own toolbar: held by the frame at 0, 0; a size it did not give is its own.
        if (width <= 0) width = widget->sizeHint().width();
        if (height <= 0) height = widget->sizeHint().height();
        // The frame becomes the owner of the plug-in's widget and destroys it with itself.
        // setParent hides a widget, which is why show() follows.
        widget->setParent(frame);
        widget->move(0, 0);
        widget->show();
    }
    // Without a widget the frame takes the given size as it is.
    frame->setFixedSize(width, height);
}

std::vector<double> ToolBands::button_widths(int index) {
    QToolBar *bar = toolbar(index);
    std::vector<double> widths;
    for (QAction *a : bar->actions()) {
        QWidget *w = bar->widgetForAction(a);
        // A hidden button counts as 0 instead of being left out, so entry n belongs to action n.
        widths.push_back(a->isVisible() && w ? w->sizeHint().width() : 0);
    }
    return widths;
}

double ToolBands::toolbar_height(int index) { return toolbar(index)->sizeHint().height(); }

void ToolBands::set_button_layout(int index, const std::string &layout) { apply_button_layout(*toolbar(index), layout); }

QAction *ToolBands::band_item(int item) const {
    // Items are found by object name, item 3 as "mnuToolbarBands(3)". Without a menu the result is
    // null, which the callers check for.
    return band_items_ ? band_items_->findChild<QAction *>(QString("mnuToolbarBands(%1)").arg(item)) : nullptr;
}

bool ToolBands::band_item_checked(int item) {
    QAction *a = band_item(item);
    return a && a->isChecked();
}

void ToolBands::set_band_item_checked(int item, bool checked) {
    if (QAction *a = band_item(item)) a->setChecked(checked);
}

void ToolBands::add_band_item(int item, const std::string &caption) {
    QAction *a = band_item(item);
    // An item already in the menu is reused and keeps its own text, so the caption counts only for
    // a new one. That is why connect_form can pass an empty caption for the built-in bands.
    if (!a && band_items_) {
        a = band_items_->addAction(QString::fromStdString(caption));
        a->setObjectName(QString("mnuToolbarBands(%1)").arg(item));
    }
    if (!a) return;
    a->setCheckable(true);
    a->setEnabled(true);
    MainForm *f = form_;
    // Each call adds a connection, so an item should be added once; a second handler would run the
    // command again. The setChecked inside does not emit triggered, so the handler does not call
    // itself.
    QObject::connect(a, &QAction::triggered, a, [f, a, item] {
        // The item toggled itself; the command toggles it, so it starts from the old mark.
        a->setChecked(!a->isChecked());
        if (f) f->context().commands().run(band_item_command(item));
    });
}

}  // namespace braxel
