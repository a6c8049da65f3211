/*
 * Builds the whole about dialog in its constructor. Named labels and links go into two framed
 * boxes, then the form's texts are applied, and last the feedback address is fitted into the room
 * its caption leaves. That order matters, because the caption's width can be measured only once
 * its text is set.
 */
#include "ui/help/about_window.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "errors/error_window.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "help/about_links.h"
#include "ui/help/help_pictures.h"
#include "ui/help/link_label.h"
#include "ui/locale/form_texts.h"

namespace braxel {
namespace {

QLabel *label(QWidget *parent, const char *name, Qt::Alignment align = Qt::AlignLeft) {
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(align);
    return l;
}

// Shows `target` as the text, while the click runs the separate `click` function. mail_service()
// is called inside the lambda, so the service is the one current at the click, not the one at
// construction.
LinkLabel *link(QWidget *parent, const char *name, const QString &target, void (*click)(MailService *)) {
    auto *l = new LinkLabel(parent);
    l->setObjectName(name);
    l->setText(target);
    l->setStyleSheet("color: blue");
    l->on_click = [click] { click(mail_service()); };
    return l;
}

}  // namespace

AboutWindow::AboutWindow(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("formAbout");
    setFixedSize(twips_to_pixels(4125), twips_to_pixels(4740));
    auto *column = new QVBoxLayout(this);
    auto *upper = new QFrame(this);
    upper->setObjectName("Frame1");
    upper->setFrameShape(QFrame::Box);
    auto *u = new QVBoxLayout(upper);
    QLabel *name = label(upper, "Label1", Qt::AlignHCenter);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    u->addWidget(name);
    u->addWidget(label(upper, "Label2", Qt::AlignHCenter));
    u->addWidget(lblWebSite_ = link(upper, "lblWebSite", kUpdatesUrl, lblWebSite_Click));
    lblWebSite_->setAlignment(Qt::AlignHCenter);
    u->addWidget(label(upper, "Label3", Qt::AlignHCenter));
    u->addWidget(label6_ = link(upper, "Label6", kWebSiteUrl, Label6_Click));
    label6_->setAlignment(Qt::AlignHCenter);
    auto *feedback = new QHBoxLayout();
    feedback->setContentsMargins(0, 0, 0, 0);
    feedback->addWidget(label(upper, "Label4"));
    feedback->addWidget(label7_ = link(upper, "Label7", kFeedbackAddress, Label7_Click), 1);
    u->addLayout(feedback);
    u->addWidget(label(upper, "Label5", Qt::AlignHCenter));
    column->addWidget(upper);
    auto *lower = new QFrame(this);
    lower->setObjectName("Frame2");
    lower->setFrameShape(QFrame::Box);
    auto *l = new QVBoxLayout(lower);
    l->setContentsMargins(2, 2, 2, 2);
    QLabel *picture = label(lower, "Image1");
    picture->setPixmap(about_picture(QSize(twips_to_pixels(3700), twips_to_pixels(1500))));
    l->addWidget(picture);
    column->addWidget(lower, 1);
    trap_report("formAbout", "Form_Load", [this] { apply_dialog_texts(this, "formAbout"); });
    // The feedback caption and the address share one line: the address's font shrinks until both fit.
    column->setContentsMargins(6, 6, 6, 6);
    u->setContentsMargins(4, 4, 4, 4);
    feedback->setSpacing(2);
    QLabel *caption = findChild<QLabel *>("Label4");
    // What the row has left for the address: the window width less both column margins, both inner
    // margins, both frame borders, the spacing and the caption. With a width of 275, a 1-pixel
    // frame and a caption of 60 that is 275 - 12 - 8 - 2 - 2 - 60 = 191. The literals repeat the
    // margins and spacing set just above and must change with them.
    int room = width() - 2 * 6 - 2 * 4 - 2 * upper->frameWidth() - 2 - caption->fontMetrics().horizontalAdvance(caption->text());
    QFont small = label7_->font();
    // Shrinks by half a point at a time and stops at 5 points even if the address is still too
    // wide. A font sized in pixels reports -1 as its point size, so it is left alone.
    while (small.pointSizeF() > 5 && QFontMetrics(small).horizontalAdvance(label7_->text()) > room)
        small.setPointSizeF(small.pointSizeF() - 0.5);
    label7_->setFont(small);
}

}  // namespace braxel
