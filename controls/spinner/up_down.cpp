/*
 * Turns mouse input on a two-part button into steps of an integer. A left press picks the arrow by
 * the pointer's half, keeps it in held_ and starts repeat_; each timeout steps again, and a
 * release or a move off the arrow ends the hold. step() clamps and passes on to setValue(), which
 * announces real changes. paintEvent() draws the pressed half from held_, so code that changes
 * held_ also calls update().
 */
#include "spinner/up_down.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cstdio>
#include <exception>

#include "spinner/spinner_logic.h"

namespace twirlex {
namespace {

// Takes the one button of a press or release, or the whole set still down for a move; the bits are
// joined.
int button_code(Qt::MouseButtons buttons) {
    int code = 0;
    if (buttons & Qt::LeftButton) code |= kLeftButton;
    if (buttons & Qt::RightButton) code |= kRightButton;
    if (buttons & Qt::MiddleButton) code |= kMiddleButton;
    return code;
}

// Shift and Alt together give 1 | 4 = 5.
int shift_code(Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if (modifiers & Qt::ShiftModifier) code |= 1;
    if (modifiers & Qt::ControlModifier) code |= 2;
    if (modifiers & Qt::AltModifier) code |= 4;
    return code;
}

// Qt calls these from its event loop, which an exception must not reach.
template <class F>
void guarded(const char *what, F &&f) {
    try {
        f();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "twirlex: %s failed: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "twirlex: %s failed\n", what);
    }
}

}  // namespace

UpDown::UpDown(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);  // moves without a button are reported too
    repeat_.setInterval(50);
    connect(&repeat_, &QTimer::timeout, this, [this] {
        // The press's start(400) also changed the timer's interval, so the first timeout has to
        // set it back to 50 ms.
        repeat_.setInterval(50);
        autoRepeatTick();
    });
}

QSize UpDown::sizeHint() const { return QSize(static_cast<int>(kUpDownWidthTwips / kTwipsPerPixel), 22); }

void UpDown::setValue(int value) {
    // An equal value ends here, so stepping against a limit emits no Change.
    if (value == value_) return;
    value_ = value;
    emit Change();
}

int UpDown::arrow_at(QPointF at) const { return at.y() < height() / 2.0 ? +1 : -1; }

void UpDown::step(int arrow) {
    // Added in 64 bits, as an int sum could overflow. With Value 9, Increment 5 and Max 10, 14
    // becomes 10.
    long long next = static_cast<long long>(value_) + static_cast<long long>(arrow) * increment_;
    if (next > max_) next = max_;
    if (next < min_) next = min_;
    setValue(static_cast<int>(next));
}

void UpDown::autoRepeatTick() {
    guarded("the up-down's auto-repeat", [&] {
        if (held_ == 0 || !isEnabled()) return;
        step(held_);
    });
}

void UpDown::mousePressEvent(QMouseEvent *event) {
    guarded("the up-down's press", [&] {
        QPointF p = event->position();
        emit MouseDown(button_code(event->button()), shift_code(event->modifiers()), p.x() * kTwipsPerPixel,
                       p.y() * kTwipsPerPixel);
        // Tested after MouseDown has gone out, so a slot that disables the control there prevents
        // the step.
        if (event->button() != Qt::LeftButton || !isEnabled()) return;
        held_ = arrow_at(p);
        update();
        step(held_);
        repeat_.start(400);  // the first repeat waits a little longer
    });
}

void UpDown::mouseMoveEvent(QMouseEvent *event) {
    guarded("the up-down's move", [&] {
        QPointF p = event->position();
        // A held arrow repeats only while the pointer stays on it.
        if (held_ != 0 && (!rect().contains(p.toPoint()) || arrow_at(p) != held_)) {
            // Coming back onto the arrow does not resume the repeat: held_ stays 0 until the next
            // press.
            held_ = 0;
            repeat_.stop();
            update();
        }
        emit MouseMove(button_code(event->buttons()), shift_code(event->modifiers()), p.x() * kTwipsPerPixel,
                       p.y() * kTwipsPerPixel);
    });
}

void UpDown::mouseReleaseEvent(QMouseEvent *event) {
    guarded("the up-down's release", [&] {
        // Cleared before MouseUp is emitted, so its slots read heldArrow() as 0.
        held_ = 0;
        repeat_.stop();
        update();
        QPointF p = event->position();
        emit MouseUp(button_code(event->button()), shift_code(event->modifiers()), p.x() * kTwipsPerPixel,
                     p.y() * kTwipsPerPixel);
    });
}

void UpDown::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // An odd height gives the lower half the spare pixel: 23 splits into 11 and 12.
    int half = height() / 2;
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        int arrow = i == 0 ? +1 : -1;
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        button.state |= held_ == arrow ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);
        QStyleOption mark;
        mark.initFrom(this);
        mark.rect = halves[i].adjusted(3, 2, -3, -2);
        style()->drawPrimitive(arrow > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &mark,
                               &painter, this);
    }
}

}  // namespace twirlex
