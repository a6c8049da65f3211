/*
 * Shows the progress of long work in a small panel inside its parent, and tells whether the mouse
 * is held down on Cancel while no events are dispatched. show_progress updates the panel and
 * repaints it at once; cancel_held asks the X server for the pointer. An ordinary click, when
 * events do run, goes through on_cancel instead.
 */
#include "ui/progress/progress_panel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#ifdef BRAXEL_HAS_XCB
#include <xcb/xcb.h>
#endif

#include "ui/text/plain_text.h"

namespace braxel {

namespace {

constexpr int panel_width = 460;
constexpr int panel_height = 76;
constexpr int bottom_margin = 56;  // above the two status bars

#ifdef BRAXEL_HAS_XCB
// Button 1 held down at a point of the rectangle (screen coordinates), asked of the X server now.
bool left_button_held_in(const QRect &global) {
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return false;
    // The query waits for the server's answer. A null reply, as on a lost connection, counts as
    // not held; a real one is the caller's to free.
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply) return false;
    const bool held = (reply->mask & XCB_BUTTON_MASK_1) && global.contains(reply->root_x, reply->root_y);
    free(reply);
    return held;
}
#else
// Without XCB the button's state is not asked for, so Cancel then works only through its clicked
// signal.
bool left_button_held_in(const QRect &) { return false; }
#endif

}  // namespace

ProgressPanel::ProgressPanel(QWidget *parent)
    : QFrame(parent), caption_(plain_label(new QLabel(this))), bar_(new QProgressBar(this)), cancel_(new QPushButton("Cancel", this)) {
    setObjectName("frmProgress");
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    bar_->setRange(0, 100);
    bar_->setTextVisible(true);
    auto *row = new QHBoxLayout;
    row->addWidget(bar_, 1);
    row->addWidget(cancel_);
    auto *column = new QVBoxLayout(this);
    column->addWidget(caption_);
    column->addLayout(row);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (on_cancel) on_cancel();
    });
    hide();
}

void ProgressPanel::place() {
    const QWidget *owner = parentWidget();
    if (!owner) return;
    const int width = std::min(panel_width, owner->width());
    // Centred, and kept from starting above the parent's top edge: in a 1000 by 700 parent the
    // panel is 460 wide at x 270 and y 700 - 76 - 56 = 568.
    setGeometry((owner->width() - width) / 2, std::max(0, owner->height() - panel_height - bottom_margin), width,
                panel_height);
}

void ProgressPanel::show_progress(const std::string &what, int percent, bool can_cancel) {
    caption_->setText(QString::fromStdString(what));
    bar_->setValue(std::clamp(percent, 0, 100));
    cancel_->setVisible(can_cancel);
    // Placed only when it comes up, so resizing the parent while the panel shows does not move it.
    if (isHidden()) {
        place();
        raise();
        show();
    }
    // The layout is laid out now, not by a later event, and the panel alone is painted at once.
    if (layout()) layout()->activate();
    repaint();
}

void ProgressPanel::hide_progress() { hide(); }

bool ProgressPanel::cancel_held() {
    if (!isVisible() || !cancel_->isVisible()) return false;
    const QRect global(cancel_->mapToGlobal(QPoint(0, 0)), cancel_->size());
    return left_button_held_in(global);
}

// Runs done from the event loop, after the present call has returned; with this as the timer's
// context, it is dropped if the panel is destroyed first.
void ProgressPanel::after_work(std::function<void()> done) { QTimer::singleShot(0, this, std::move(done)); }

}  // namespace braxel
