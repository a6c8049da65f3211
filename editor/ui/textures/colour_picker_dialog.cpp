/*
 * Shows the picture of a ColourPicker and turns left-button presses and drags over it into picks,
 * with a colour swatch following each one. The dialog and its picture widget work on the caller's
 * picker by reference, so it must outlive them. Picks change the picker at once; OK adds the check
 * box's state and, in polygon mode, applies the colour. Cancel only closes and does not undo the
 * picks.
 */
#include "ui/textures/colour_picker_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <vxplatform/gdi.h>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "textures/colour_picker.h"
#include "textures/texture_texts.h"
#include "ui/locale/form_texts.h"
#include "ui/textures/animation_dialog.h"

namespace braxel {

namespace {
int px(double twips) { return twips_to_pixels(twips); }
}  // namespace

// Picture1: the engine draws the picture into the picker's canvas; the widget shows the canvas.
class PickerPicture : public QWidget {
public:
    PickerPicture(ColourPickerDialog &dialog, QWidget *parent) : QWidget(parent), dialog_(dialog) {
        setObjectName("Picture1");
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        ColourPicker &picker = dialog_.picker();
        trap_report("formTrnsClrPcr", "Picture1_Paint", [&] { picker.Paint(width(), height()); });
        if (!picker.PictureHandle) {
            p.fillRect(rect(), palette().color(QPalette::Button));
            return;
        }
        // The canvas's pixels: blue, green, red, rows padded to 4 bytes.
        vxp::picture_view view;
        // Format_BGR888 reads three bytes a pixel, so a canvas of any other depth is left undrawn.
        if (!vxp::get_bitmap(picker.Canvas(), view) || view.bits != 24) return;
        // The image wraps the canvas's memory without copying it, so it is drawn at once and not
        // kept. The stride carries the row padding: 5 pixels take 15 bytes of colour but 16 in
        // memory.
        QImage shown(static_cast<const uchar *>(view.pixels), view.width, view.height, view.stride_bytes,
                     QImage::Format_BGR888);
        p.drawImage(0, 0, shown);
    }
    void mousePressEvent(QMouseEvent *e) override { pick(e); }
    void mouseMoveEvent(QMouseEvent *e) override { pick(e); }

private:
    void pick(QMouseEvent *e) {
        // The held buttons are tested, not the one that caused the event, because a move event
        // names no button of its own.
        if (!(e->buttons() & Qt::LeftButton)) return;
        QPoint at = e->position().toPoint();
        // Qt keeps sending moves from outside the widget while the button is held, so these
        // coordinates can be negative or beyond its size.
        trap_report("formTrnsClrPcr", "Picture1_MouseDown", [&] { dialog_.picker().Pick(at.x(), at.y()); });
        dialog_.show_label();
    }
    ColourPickerDialog &dialog_;
};

ColourPickerDialog::ColourPickerDialog(ColourPicker &picker, QWidget *parent) : QDialog(parent), picker_(picker) {
    setObjectName("formTrnsClrPcr");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(px(5010), px(3495));
    Frame1_ = new QFrame(this);
    Frame1_->setObjectName("Frame1");
    Frame1_->setGeometry(px(120), px(150), px(4755), px(2595));
    // Has to come before the picture is placed, as the Box values are read just below.
    picker_.SetPictureDimensions();
    Picture1_ = new PickerPicture(*this, Frame1_);
    Picture1_->setGeometry(px(picker_.BoxLeft), px(picker_.BoxTop), std::max(1, px(picker_.BoxWidth)),
                           std::max(1, px(picker_.BoxHeight)));
    Check1_ = new QCheckBox(this);
    Check1_->setObjectName("Check1");
    Check1_->setGeometry(px(270), px(2790), px(4335), px(255));
    Check1_->setVisible(picker_.CurrMode == kPickPolygonMode);
    lblCLR_ = new QLabel(this);
    lblCLR_->setObjectName("lblCLR");
    lblCLR_->setFrameShape(QFrame::Box);
    lblCLR_->setAutoFillBackground(true);
    lblCLR_->setGeometry(px(120), px(3090), px(1245), px(315));
    auto *ok = new QPushButton(this);
    ok->setObjectName("cmdOK");
    ok->setGeometry(px(1560), px(3090), px(1515), px(315));
    auto *cancel = new QPushButton(this);
    cancel->setObjectName("cmdCancel");
    cancel->setGeometry(px(3270), px(3090), px(1575), px(315));
    connect(ok, &QPushButton::clicked, this, [this] {
        // Stored before SetTransColor runs, so the picker already holds the choice when the colour
        // is applied.
        picker_.Check1 = Check1_->isChecked();
        if (picker_.CurrMode == kPickPolygonMode) trap_report("formTrnsClrPcr", "cmdOk_Click", [&] { picker_.SetTransColor(); });
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    trap_report("formTrnsClrPcr", "Form_Load", [this] { apply_texts(this, LocalizeFormTrnsClrPcr()); });
    show_label();
}

QWidget *ColourPickerDialog::picture() const { return Picture1_; }

void ColourPickerDialog::show_label() {
    QPalette pal = lblCLR_->palette();
    // Window is the role that the label's automatic background fill paints with.
    pal.setColor(QPalette::Window, colour_of(picker_.LabelColour, lblCLR_));
    lblCLR_->setPalette(pal);
}

}  // namespace braxel
