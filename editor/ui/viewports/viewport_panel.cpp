/*
 * Builds the four viewport widgets with their labels, splitter handles, drag bars and focus frame,
 * and connects them to the Viewports logic. Input goes one way: the widgets turn Qt buttons,
 * modifiers and positions into plain numbers and call the logic, which they ask for at each event
 * and which may be null. Results come back through ViewportPanel, which places the widgets from
 * the layout's twip rectangles and schedules repaints. The pictures themselves live in registered
 * host windows, one to a viewport, which the widget keeps sized to itself and reads when it
 * paints.
 */
#include "ui/viewports/viewport_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <vxplatform/gdi.h>
#include <vxplatform/keys.h>
#include <vxplatform/windows.h>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "ui/text/plain_text.h"
#include "viewports/viewports.h"

namespace braxel {
namespace {

// The buttons add up as bits, so left and middle held together give 5. Other buttons count as 0.
int buttons_of(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

int button_of(Qt::MouseButton b) { return buttons_of(Qt::MouseButtons(b)); }

// Also a sum of bits: Shift with Alt gives 5.
int shift_of(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// 1440 twips to the inch at 96 pixels to the inch. The factor is fixed and does not follow the
// screen's scaling.
constexpr float kTwipsPerPixel = 15.0f;

// A handle in the gaps between the viewports: 0 a piece of the vertical handle, 1 a piece of the
// horizontal one, 2 the centre handle. X and Y reach the layout in twips relative to the handle.
class SplitterHandle : public QWidget {
public:
    // kind must be 0, 1 or 2, because run() uses it as an index into its three names. logic is
    // kept as a function, so its answer may differ from one event to the next.
    SplitterHandle(int kind, QWidget *parent, std::function<Viewports *()> logic, std::function<void()> placed)
        : QWidget(parent), kind_(kind), logic_(std::move(logic)), placed_(std::move(placed)) {
        setCursor(kind == 0 ? Qt::SizeHorCursor : kind == 1 ? Qt::SizeVerCursor : Qt::SizeAllCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *) override {
        run("MouseDown", [&](ViewportLayout &l) {
            if (kind_ == 0) l.VertMouseDown();
            else if (kind_ == 1) l.HorizMouseDown();
            else l.HVMouseDown();
        });
    }
    // Mouse tracking is off here, so moves arrive only while a button is held. Qt keeps sending
    // them to this handle when the pointer leaves it, so X and Y can be negative or larger than
    // the handle: 4 pixels left of it gives X = -60.
    void mouseMoveEvent(QMouseEvent *e) override {
        float X = static_cast<float>(e->position().x()) * kTwipsPerPixel;
        float Y = static_cast<float>(e->position().y()) * kTwipsPerPixel;
        run("MouseMove", [&](ViewportLayout &l) {
            if (kind_ == 0) l.VertMouseMove(X);
            else if (kind_ == 1) l.HorizMouseMove(Y);
            else l.HVMouseMove(X, Y);
        });
    }
    void mouseReleaseEvent(QMouseEvent *) override {
        run("MouseUp", [&](ViewportLayout &l) {
            if (kind_ == 0) l.VertMouseUp();
            else if (kind_ == 1) l.HorizMouseUp();
            else l.HVMouseUp();
        });
    }

private:
    template <class F>
    void run(const char *what, F &&f) {
        static const char *const names[3] = {"imgSplitterVert_", "imgSplitterHoriz_", "imgSplitterHV_"};
        // Joins the handle's name and the event, for example imgSplitterVert_MouseMove. The string
        // is a local because trap_report gets only a pointer into it, which must stay valid during
        // the call.
        std::string procedure = std::string(names[kind_]) + what;
        trap_report("Form1", procedure.c_str(), [&] {
            if (Viewports *v = logic_()) f(v->Layout);
        });
        // Follows each press, move and release, so the widgets take over whatever the layout has
        // just changed. With no logic, place_viewports returns at once.
        placed_();
    }

    int kind_;
    std::function<Viewports *()> logic_;
    std::function<void()> placed_;
};

// The plate's tip as it was given (its tool tip may be that text's markup).
constexpr const char *kTipProperty = "plainTip";

// A viewport's label: releasing a button over it focuses the viewport or opens the view popup.
class ViewLabel : public QLabel {
public:
    ViewLabel(int index, QWidget *parent, std::function<Viewports *()> logic)
        : QLabel(parent), index_(index), logic_(std::move(logic)) {}

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (Viewports *v = logic_()) v->lblPicView_MouseUp(index_, button_of(e->button()));
    }

private:
    int index_;
    std::function<Viewports *()> logic_;
};

}  // namespace

// The widget is usable before it has a size or any logic: it registers a host window of 1 x 1 that
// resizeEvent enlarges later. Qt deletes the plate and label with their parent, but the host
// window has to be given up in the destructor.
ViewportWidget::ViewportWidget(int index, QWidget *parent, std::function<Viewports *()> logic)
    : QWidget(parent), index_(index), logic_(std::move(logic)) {
    setObjectName(QString("picWindow(%1)").arg(index));
    setFocusPolicy(Qt::StrongFocus);
    // Moves are reported with no button held too; the logic then gets 0 for the buttons.
    setMouseTracking(true);
    // Qt no longer erases the background, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    vxp::window_desc desc;
    desc.class_name = "picWindow";
    desc.title = objectName().toStdString();
    desc.width = 1;
    desc.height = 1;
    desc.visible = true;
    window_ = vxp::register_host_window(desc);
    // The label plate in the top-left corner: 945 x 315 twips, black, its label white and centred.
    plate_ = new QFrame(this);
    plate_->setObjectName(QString("frmPicView(%1)").arg(index));
    // 63 x 21 pixels are the 945 x 315 twips at 15 to the pixel. The label inside leaves 2 pixels
    // free at the left and right.
    plate_->setGeometry(2, 2, 63, 21);
    // Without this a plain child widget paints no background, and the black set below would not
    // show.
    plate_->setAutoFillBackground(true);
    QPalette pp = plate_->palette();
    pp.setColor(QPalette::Window, Qt::black);
    plate_->setPalette(pp);
    label_ = new ViewLabel(index, plate_, logic_);
    label_->setObjectName(QString("lblPicView(%1)").arg(index));
    label_->setGeometry(2, 2, 59, 15);
    label_->setAlignment(Qt::AlignCenter);
    QPalette lp = label_->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    label_->setPalette(lp);
}

ViewportWidget::~ViewportWidget() { vxp::destroy_window(window_); }

// Leaves the host window's pixels alone and just stops showing them, until picture_changed is
// called.
void ViewportWidget::clear() {
    cleared_ = true;
    update();
}

void ViewportWidget::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Fills everything first, which is what remains visible when the widget is cleared, has no
    // picture, or has one that is not 16 bits deep.
    p.fillRect(rect(), Qt::black);
    vxp::picture_view pv;
    if (!cleared_ && vxp::get_window_picture(window_, pv) && pv.bits == 16) {
        // The window's picture as it is: 5-6-5 rows, no copy.
        QImage image(static_cast<const uchar *>(pv.pixels), pv.width, pv.height, pv.stride_bytes,
                     QImage::Format_RGB16);
        // The image borrows the window's pixels and is used only within this call. It is drawn
        // unscaled, one pixel in, to leave room for the border.
        p.drawImage(QPoint(1, 1), image);
    }
    p.setPen(QColor(90, 90, 90));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so without the
    // -1 the right and bottom lines would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// A widget of 400 x 300 gives a client area of 398 x 298. Below 2 pixels the size stays at 0
// instead of turning negative.
void ViewportWidget::resizeEvent(QResizeEvent *) {
    // The client area lies inside a one-pixel border.
    vxp::set_client_size(window_, std::max(0, width() - 2), std::max(0, height() - 2));
}

void ViewportWidget::showEvent(QShowEvent *) {
    // A widget placed while hidden (the world opened at start-up, before the window shows) gets
    // its size only now: the picture painted then was of the old size.
    if (Viewports *v = logic_()) v->PaintFromWindowSystem(index_);
}

namespace {

// The mouse buttons in the key-state table (1 left, 2 right, 4 middle), which the gizmo's drag asks.
void set_button_key(Qt::MouseButton button, bool down) {
    int key = button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 4 : 0;
    // Buttons other than these three give 0 and leave the table unchanged.
    if (key) vxp::set_key_down(key, down);
}

}  // namespace

// The order matters: taking the focus first lets picWindow_GotFocus run before the press is
// handled, and the key table is set before the logic could ask it. The position loses 1 for the
// border, so widget point (1, 1) is picture point (0, 0).
void ViewportWidget::mousePressEvent(QMouseEvent *e) {
    setFocus(Qt::MouseFocusReason);
    set_button_key(e->button(), true);
    if (Viewports *v = logic_())
        v->picWindow_MouseDown(index_, button_of(e->button()), shift_of(e->modifiers()),
                               static_cast<float>(e->position().x() - 1), static_cast<float>(e->position().y() - 1));
}

// Passes the whole set of held buttons, because a move event has no single button of its own.
void ViewportWidget::mouseMoveEvent(QMouseEvent *e) {
    if (Viewports *v = logic_())
        v->picWindow_MouseMove(index_, buttons_of(e->buttons()), shift_of(e->modifiers()),
                               static_cast<float>(e->position().x() - 1), static_cast<float>(e->position().y() - 1));
}

void ViewportWidget::mouseReleaseEvent(QMouseEvent *e) {
    // Cleared before the logic runs, so during picWindow_MouseUp the button already reads as up.
    set_button_key(e->button(), false);
    if (Viewports *v = logic_())
        v->picWindow_MouseUp(index_, button_of(e->button()), shift_of(e->modifiers()),
                             static_cast<float>(e->position().x() - 1), static_cast<float>(e->position().y() - 1));
}

void ViewportWidget::focusInEvent(QFocusEvent *) {
    if (Viewports *v = logic_()) v->picWindow_GotFocus(index_);
}

void ViewportWidget::focusOutEvent(QFocusEvent *) {
    if (Viewports *v = logic_()) v->picWindow_LostFocus(index_);
}

void ViewportWidget::keyPressEvent(QKeyEvent *e) {
    // A key event has no pointer position, so the cursor's is used. It may lie outside this
    // viewport and give negative or too large values.
    QPoint at = mapFromGlobal(QCursor::pos());
    // Only the letters A to Z keep their code, 65 to 90. Any other key still reaches the logic, as
    // 0 together with the modifiers.
    int key = e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z ? e->key() : 0;
    if (Viewports *v = logic_())
        v->picWindow_KeyDown(index_, key, shift_of(e->modifiers()), static_cast<float>(at.x() - 1),
                             static_cast<float>(at.y() - 1));
}

void ViewportWidget::keyReleaseEvent(QKeyEvent *e) {
    int key = e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z ? e->key() : 0;
    if (Viewports *v = logic_()) v->picWindow_KeyUp(index_, key, shift_of(e->modifiers()));
}

// Ends a clear(). update() only schedules the painting, so several calls before the next paint
// become one, and the pixels are read then, not now.
void ViewportWidget::picture_changed() {
    cleared_ = false;
    update();
}

// The order of creation sets the stacking, since later siblings lie above earlier ones: frame,
// handles, viewports, bars. All of them belong to panel_, not to this object.
ViewportPanel::ViewportPanel(QWidget *panel, QMenu *win_views, std::function<Viewports *()> logic)
    : panel_(panel), winViews_(win_views), logic_(std::move(logic)) {
    focusFrame_ = new QFrame(panel_);
    focusFrame_->setObjectName("shpFocus");
    focusFrame_->setFrameShape(QFrame::Box);
    focusFrame_->setLineWidth(3);
    // The handles keep this callback, so this object has to live for as long as they can receive
    // mouse events.
    auto placed = [this] { place_viewports(); };
    for (int i = 0; i < 2; ++i) {
        vertHandles_[static_cast<std::size_t>(i)] = new SplitterHandle(0, panel_, logic_, placed);
        vertHandles_[static_cast<std::size_t>(i)]->setObjectName(QString("imgSplitterVert(%1)").arg(i));
        horizHandles_[static_cast<std::size_t>(i)] = new SplitterHandle(1, panel_, logic_, placed);
        horizHandles_[static_cast<std::size_t>(i)]->setObjectName(QString("imgSplitterHoriz(%1)").arg(i));
    }
    centreHandle_ = new SplitterHandle(2, panel_, logic_, placed);
    centreHandle_->setObjectName("imgSplitterHV");
    for (int i = 0; i < 4; ++i) viewports_[static_cast<std::size_t>(i)] = new ViewportWidget(i, panel_, logic_);
    // The drag bars lie above the viewports while shown.
    barV_ = new QWidget(panel_);
    barV_->setObjectName("picSplitterVert");
    barH_ = new QWidget(panel_);
    barH_->setObjectName("picSplitterHoriz");
    for (QWidget *bar : {barV_, barH_}) {
        bar->setAutoFillBackground(true);
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Inactive, QPalette::Highlight));
        bar->setPalette(p);
        bar->hide();
    }
    const char *const captions[4] = {"Top", "Front", "Right", "Left"};
    for (int i = 0; i < 4; ++i) set_label(i, captions[i]);
    spin_.setInterval(10);
    // Ticks every 10 milliseconds while running, and stops itself once there is no logic left to
    // drive.
    QObject::connect(&spin_, &QTimer::timeout, [this] {
        if (Viewports *v = logic_()) v->SpinTick();
        else spin_.stop();
    });
    // Does nothing while the logic is null; the widgets then get their places from a later call.
    place_viewports();
}

ViewportPanel::~ViewportPanel() { spin_.stop(); }

// The layout has to take the new size before the widgets are placed from it. A panel 800 pixels
// wide is passed as 12000 twips.
void ViewportPanel::panel_resized() {
    if (Viewports *v = logic_()) {
        v->PanelResized(static_cast<float>(panel_->width()) * kTwipsPerPixel,
                        static_cast<float>(panel_->height()) * kTwipsPerPixel);
        place_viewports();
    }
}

std::uint32_t ViewportPanel::viewport_window(int index) { return element(viewports_, index)->window(); }

void ViewportPanel::set_label(int index, const std::string &caption) {
    QLabel *label = element(viewports_, index)->label();
    label->setText(QString::fromStdString(caption));
    // The plate is 945 x 315 twips as designed, wider when the caption needs it.
    int text = label->fontMetrics().horizontalAdvance(label->text());
    // A short caption keeps the designed 59, while a text of 80 pixels gives a label of 86 and a
    // plate of 90. The height never changes.
    int width = std::max(59, text + 6);
    label->resize(width, label->height());
    label->parentWidget()->resize(width + 4, label->parentWidget()->height());
}

void ViewportPanel::set_label_tip(int index, const std::string &tip) {
    // A camera's name: shown as it is, and read back as it was given.
    QLabel *label = element(viewports_, index)->label();
    // The tool tip may hold a converted text, so the original is stored beside it as a property
    // for label_tip to return.
    label->setToolTip(plain_tip(QString::fromStdString(tip)));
    label->setProperty(kTipProperty, QString::fromStdString(tip));
}

// Gives an empty string if no tip has been set, because the property does not exist yet.
std::string ViewportPanel::label_tip(int index) {
    return element(viewports_, index)->label()->property(kTipProperty).toString().toStdString();
}

void ViewportPanel::set_focus_frame(int index, bool has_focus) {
    QWidget *vp = element(viewports_, index);
    // One pixel larger than the viewport on each side. As the frame is lowered beneath it, that
    // rim is all that shows of the 3 pixel line.
    focusFrame_->setGeometry(vp->geometry().adjusted(-1, -1, 1, 1));
    QPalette p = focusFrame_->palette();
    // A plain box frame draws its line in the WindowText colour: yellow with the focus, blue
    // without.
    p.setColor(QPalette::WindowText, has_focus ? QColor(255, 255, 0) : QColor(0, 0, 225));
    focusFrame_->setPalette(p);
    focusFrame_->lower();
    focusFrame_->show();
}

void ViewportPanel::give_keyboard_focus(int index) { element(viewports_, index)->setFocus(Qt::OtherFocusReason); }

void ViewportPanel::show_picture(int index) {
    element(viewports_, index)->picture_changed();
}

void ViewportPanel::clear_picture(int index) { element(viewports_, index)->clear(); }

void ViewportPanel::popup_win_views(int index, bool camera_item) {
    (void)index;
    if (!winViews_) return;
    // One menu serves all four viewports, so the camera entry, found by its object name, is shown
    // or hidden again before each popup.
    for (QAction *a : winViews_->actions())
        if (a->objectName() == "mnuWinViewCam") a->setVisible(camera_item);
    // Blocks in its own event loop until the menu closes.
    winViews_->exec(QCursor::pos());
}

// Carries the layout's current rectangles over to the widgets and computes none itself, so call it
// after any change to the layout.
void ViewportPanel::place_viewports() {
    Viewports *v = logic_();
    if (!v) return;
    const ViewportLayout &l = v->Layout;
    auto px = [&](const TwipRect &r, QWidget *w) {
        PixelBox at = place_in_frame(r, l.F);
        w->setGeometry(at.left, at.top, at.width, at.height);
    };
    for (int i = 0; i < 4; ++i) px(l.V[static_cast<std::size_t>(i)], viewports_[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 2; ++i) {
        px(l.HV[static_cast<std::size_t>(i)], vertHandles_[static_cast<std::size_t>(i)]);
        px(l.HH[static_cast<std::size_t>(i)], horizHandles_[static_cast<std::size_t>(i)]);
    }
    px(l.C, centreHandle_);
    px(l.BarV, barV_);
    px(l.BarH, barH_);
    barV_->setVisible(l.BarVVisible);
    barH_->setVisible(l.BarHVisible);
    // Raised each time, so that a visible bar lies above the viewports it is dragged across.
    barV_->raise();
    barH_->raise();
    // Has to come after the viewports are placed, because it copies the focused one's new
    // geometry.
    focusFrame_->setGeometry(viewports_[static_cast<std::size_t>(v->PicBoxFocused)]->geometry().adjusted(-1, -1, 1, 1));
}

// Not counted: one call with false ends the lock however often it was set. Enabling updates again
// makes Qt repaint the panel.
void ViewportPanel::lock_updates(bool locked) { panel_->setUpdatesEnabled(!locked); }

void ViewportPanel::set_spin_timer(bool running) {
    // Starting a running timer would begin its interval again, so calls arriving faster than 10
    // milliseconds would keep it from ever firing.
    if (running && !spin_.isActive()) spin_.start();
    if (!running) spin_.stop();
}

// Gives screen coordinates: a viewport whose corner is at (100, 50) on the screen returns (101,
// 51). An index out of range throws from at().
std::array<std::int32_t, 2> ViewportPanel::window_origin(int index) {
    // The picture starts one pixel inside the widget's focus frame.
    QPoint at = viewports_.at(static_cast<std::size_t>(index))->mapToGlobal(QPoint(1, 1));
    return {at.x(), at.y()};
}

}  // namespace braxel
