/*
 * Builds the two tool bars inside the cool bar, draws the viewport cursors, and passes button
 * state between the Qt actions and the tool code. The constructor makes the buttons without any
 * command behind them; connect_form later ties their clicks to the form. State set from code goes
 * through setChecked, which emits toggled but not triggered, so it never runs a command. Cursor
 * keys are remembered here and handed to the viewport panel if there is one.
 */
#include "app/tool_bands.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>

#include "app/viewport_panel.h"
#include "shell/main_form.h"
#include "tools/toolbar_clicks.h"

namespace braxel {

namespace {

// A 32 x 32 cursor: a small arrow at the hot spot (0, 0) and the tool's mark beside it.
QCursor drawn_cursor(const std::string &key) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Each shape is drawn twice, a wide white stroke under a thin black one, so that it stays
    // visible on dark and light scenes alike.
    auto outlined = [&](const QPolygon &shape) {
        p.setPen(QPen(Qt::white, 3));
        p.drawPolyline(shape);
        p.setPen(QPen(Qt::black, 1));
        p.drawPolyline(shape);
    };
    // The cross hair has no arrow and returns early, because its hot spot is the crossing at (16,
    // 16).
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
        // Qt counts arc angles in sixteenths of a degree: the arc starts at 30 degrees and sweeps
        // 300, which leaves a 60 degree gap on the right.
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
    } else {
        // The other keys (cut and align tools) show their first letter.
        p.setPen(Qt::black);
        p.drawText(mark, Qt::AlignCenter, QString::fromStdString(key.substr(0, 1)));
    }
    // The hot spot is the arrow's tip at (1, 1).
    return QCursor(pm, 1, 1);
}

// Each text is caption, object name and lookup key at once, so a changed text must also change
// wherever tool_button or set_tool_button is called with it.
const char *const kMiscKeys[] = {"Wireframe", "3D Card Toggle", "Grid", "Grid Snap"};

}  // namespace

QCursor tool_cursor_picture(const std::string &key) {
    if (key.empty()) return QCursor(Qt::ArrowCursor);
    return drawn_cursor(key);
}

// The cool bar owns the tool bars and these own their actions, so the raw pointers kept here are
// dead once the cool bar is destroyed.
ToolBands::ToolBands(QWidget *cool_bar, std::function<ViewportPanel *()> viewports) : viewports_(std::move(viewports)) {
    auto *row = new QHBoxLayout(cool_bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    placement_ = new QToolBar("Placement", cool_bar);
    placement_->setObjectName("Toolbar1_2");
    auto *group = new QActionGroup(placement_);
    group->setExclusive(true);
    // The array is indexed by mode, from 0, while the index of set_placement_button and
    // placement_button counts from 1.
    for (int mode = 0; mode < 10; ++mode) {
        QAction *a = placement_->addAction(QString::fromUtf8(tool_button_key(mode)));
        a->setObjectName(tool_button_key(mode));
        a->setToolTip(QString::fromUtf8(tool_button_key(mode)));
        a->setCheckable(true);
        group->addAction(a);
        tools_[static_cast<std::size_t>(mode)] = a;
    }
    tools_[0]->setChecked(true);
    misc_ = new QToolBar("Misc", cool_bar);
    misc_->setObjectName("Toolbar1_7");
    for (const char *key : kMiscKeys) {
        QAction *a = misc_->addAction(key);
        a->setObjectName(key);
        a->setToolTip(key);
        a->setCheckable(true);
        misc_buttons_[key] = a;
    }
    row->addWidget(placement_);
    row->addWidget(misc_);
    row->addStretch(1);
}

// Call this once: a second call would connect every button again, and one click would run its
// command twice. The form is held by plain pointer and must live as long as the buttons can be
// clicked.
void ToolBands::connect_form(MainForm &form) {
    MainForm *f = &form;
    auto wire = [f](QAction *a, QObject *owner, const std::string &key) {
        QObject::connect(a, &QAction::triggered, owner, [f, key] {
            // Clicks is looked up at the click, so it may be created after the wiring.
            if (f->Clicks) f->Clicks->Toolbar1_ButtonClick(key);
        });
    };
    for (int mode = 0; mode < 10; ++mode) wire(tools_[static_cast<std::size_t>(mode)], placement_, tool_button_key(mode));
    for (const auto &[key, action] : misc_buttons_) wire(action, misc_, key);
}

void ToolBands::set_placement_button(int index, bool pressed) {
    // Button 4 is tools_[3]; an index outside 1 to 10 is ignored here, whereas placement_button
    // throws for it.
    if (index < 1 || index > 10) return;
    QAction *a = tools_[static_cast<std::size_t>(index - 1)];
    // Released by code, the exclusive group would refuse to leave none pressed.
    auto *group = a->actionGroup();
    if (!pressed && group) group->setExclusive(false);
    a->setChecked(pressed);
    // Turning exclusivity back on presses nothing, so the band may stay with no button pressed
    // until the next one is chosen.
    if (!pressed && group) group->setExclusive(true);
}

void ToolBands::refresh_placement_band() { placement_->update(); }

void ToolBands::set_viewport_cursor(int viewport, const std::string &key) {
    // The key is stored first, so viewport_cursor reports it even with no panel to show it. A
    // viewport outside 0 to 3 throws.
    cursors_.at(static_cast<std::size_t>(viewport)) = key;
    if (ViewportPanel *panel = viewports_ ? viewports_() : nullptr)
        if (QWidget *w = panel->viewport(viewport)) w->setCursor(tool_cursor_picture(key));
}

QAction *ToolBands::misc_button(const std::string &key) const {
    auto it = misc_buttons_.find(key);
    return it == misc_buttons_.end() ? nullptr : it->second;
}

// An unknown key reads as not pressed.
bool ToolBands::tool_button(const std::string &key) {
    QAction *a = misc_button(key);
    return a && a->isChecked();
}

void ToolBands::set_tool_button(const std::string &key, bool pressed) {
    if (QAction *a = misc_button(key)) a->setChecked(pressed);
}

// Input events are held back, not lost: they stay queued until events are next processed without
// this flag.
void ToolBands::dispatch_events_without_input() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace braxel
