/*
 * Shows the fog's colour button and intensity arrows and forwards the user's actions to the
 * AtmosphereDialog lent to it by run(). The arrows do not hold the intensity itself: they report a
 * value that grows while an arrow is held and falls back to zero on release.
 */
#include "ui/lights/atmosphere_dialog.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <vxplatform/keys.h>

#include "ui/locale/form_texts.h"

namespace braxel {

namespace {
constexpr int kUpDownLimit = 10;
constexpr int kFirstRepeatMs = 400, kRepeatMs = 60;
}  // namespace

AtmosphereWindow::AtmosphereWindow(QWidget *owner) : QDialog(owner) {
    setObjectName("formAtmsEffect");
    setWindowTitle("Set Fog Parameters.");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    auto *frame = new QGroupBox(this);
    frame->setObjectName("Frame1");
    outer->addWidget(frame);
    auto *grid = new QGridLayout(frame);
    auto *label1 = new QLabel("Color", frame);
    label1->setObjectName("Label1");
    cmdColor_ = new QPushButton(frame);
    cmdColor_->setObjectName("cmdColor");
    cmdColor_->setFixedSize(48, 22);
    auto *label3 = new QLabel("Intensity", frame);
    label3->setObjectName("Label3");
    auto *updown = new QWidget(frame);
    updown->setObjectName("updwnIntensity");
    auto *arrows = new QVBoxLayout(updown);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    up_ = new QToolButton(updown);
    up_->setArrowType(Qt::UpArrow);
    up_->setFixedSize(20, 12);
    down_ = new QToolButton(updown);
    down_->setArrowType(Qt::DownArrow);
    down_->setFixedSize(20, 12);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(cmdColor_, 0, 1);
    grid->addWidget(label3, 1, 0);
    grid->addWidget(updown, 1, 1);
    timer_ = new QTimer(this);
    // The first timeout comes after the longer wait and switches to the short interval; press()
    // sets the long wait again for the next hold.
    connect(timer_, &QTimer::timeout, this, [this] {
        timer_->setInterval(kRepeatMs);
        repeat();
    });
    connect(up_, &QToolButton::pressed, this, [this] { press(1); });
    connect(down_, &QToolButton::pressed, this, [this] { press(-1); });
    connect(up_, &QToolButton::released, this, [this] { release(); });
    connect(down_, &QToolButton::released, this, [this] { release(); });
    connect(cmdColor_, &QPushButton::clicked, this, [this] {
        if (dialog_) dialog_->ColourClicked();
    });
    apply_dialog_texts(this, "formAtmsEffect");
}

// Red sits in the lowest byte and blue in the third: 0xFF8000 gives rgb(0, 128, 255).
void AtmosphereWindow::set_colour(int colour) {
    cmdColor_->setStyleSheet(QString("background-color: rgb(%1, %2, %3)")
                                 .arg(colour & 0xff)
                                 .arg((colour >> 8) & 0xff)
                                 .arg((colour >> 16) & 0xff));
}

// `dialog` has to live only while exec() blocks. The release afterwards stops the timer if the
// window closed with an arrow still held.
void AtmosphereWindow::run(AtmosphereDialog &dialog) {
    dialog_ = &dialog;
    exec();
    release();
    dialog_ = nullptr;
}

void AtmosphereWindow::changed() {
    // Shift as the editor's key table holds it at this moment, as every shortcut reads it.
    bool shift = vxp::async_key_state(vxp::key_shift) < 0;
    if (dialog_) dialog_->IntensityChanged(value_, shift);
}

// The first step is reported at once, without waiting for the timer.
void AtmosphereWindow::press(int direction) {
    direction_ = direction;
    value_ = direction;
    changed();
    timer_->start(kFirstRepeatMs);
}

void AtmosphereWindow::repeat() {
    // Holding the up arrow gives 1 at once, 2 after 400 ms, then one more every 60 ms, reaching 10
    // after about 880 ms. At the limit nothing more is reported, though the timer runs on until
    // release.
    int next = std::clamp(value_ + direction_, -kUpDownLimit, kUpDownLimit);
    if (next == value_) return;
    value_ = next;
    changed();
}

// The return to zero is not reported to the dialog.
void AtmosphereWindow::release() {
    timer_->stop();
    direction_ = 0;
    value_ = 0;
}

void AtmosphereWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        // QDialog would reject on Escape by itself; during run() the key goes to the logic
        // instead.
        if (dialog_) dialog_->KeyPress(AtmosphereDialog::kEscape);
        else reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace braxel
