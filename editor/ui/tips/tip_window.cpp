/*
 * Builds the tip dialog in code and shows what a TipOfDay object works out. The constructor lays
 * out the widgets and connects them, then runs Form_Load and copies its results, the check mark
 * and the tip, into the widgets. Later clicks on Next Tip or the check box go to logic_ first, and
 * Next Tip then refreshes the label through show_tip.
 */
#include "ui/tips/tip_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "ui/locale/form_texts.h"

namespace braxel {
namespace {

// A small lamp drawn beside "Did you know...".
QPixmap lamp_picture(int side) {
    QPixmap picture(side, side);
    picture.fill(QColor(229, 229, 229));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(QColor(255, 230, 110));
    p.drawEllipse(QRectF(side * 0.2, side * 0.05, side * 0.6, side * 0.6));
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(QRectF(side * 0.36, side * 0.64, side * 0.28, side * 0.22));
    return picture;
}

}  // namespace

TipWindow::TipWindow(SettingsStore &store, const std::string &folder, std::function<double()> random, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(store, std::move(random)) {
    setObjectName("formTip");
    setFixedSize(twips_to_pixels(5415), twips_to_pixels(3285));
    // Centres the fixed-size window on the primary screen rather than on its owner; with no screen
    // the window keeps its default place.
    if (QScreen *screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
    auto *grid = new QGridLayout(this);
    auto *picture = new QFrame(this);
    picture->setObjectName("Picture1");
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    picture->setStyleSheet("QFrame#Picture1 { background-color: rgb(229, 229, 229); }");
    auto *inside = new QGridLayout(picture);
    auto *lamp = new QLabel(picture);
    lamp->setPixmap(lamp_picture(twips_to_pixels(480)));
    inside->addWidget(lamp, 0, 0, Qt::AlignTop);
    auto *heading = new QLabel(picture);
    heading->setObjectName("Label1");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    inside->addWidget(heading, 0, 1);
    lblTipText_ = new QLabel(picture);
    lblTipText_->setObjectName("lblTipText");
    lblTipText_->setWordWrap(true);
    lblTipText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps a tip that contains < or & from being read as rich text.
    lblTipText_->setTextFormat(Qt::PlainText);
    inside->addWidget(lblTipText_, 1, 1);
    inside->setRowStretch(1, 1);
    inside->setColumnStretch(1, 1);
    grid->addWidget(picture, 0, 0, 3, 1);
    cmdNextTip_ = new QPushButton(this);
    cmdNextTip_->setObjectName("cmdNextTip");
    // A button with autoDefault would become the default while it has the focus, and Enter would
    // then press it instead of OK.
    cmdNextTip_->setAutoDefault(false);
    auto *ok = new QPushButton(this);
    ok->setObjectName("cmdOk");
    ok->setDefault(true);
    grid->addWidget(ok, 0, 1);
    grid->addWidget(cmdNextTip_, 1, 1, Qt::AlignTop);
    chkLoadTipsAtStartup_ = new QCheckBox(this);
    chkLoadTipsAtStartup_->setObjectName("chkLoadTipsAtStartup");
    grid->addWidget(chkLoadTipsAtStartup_, 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cmdNextTip_, &QPushButton::clicked, this, [this] {
        logic_.cmdNextTip_Click();
        show_tip();
    });
    connect(chkLoadTipsAtStartup_, &QCheckBox::toggled, this, [this](bool checked) {
        logic_.chkLoadTipsAtStartup = checked;
        trap_report("formTip", "chkLoadTipsAtStartup_Click", [this] { logic_.chkLoadTipsAtStartup_Click(); });
    });
    // This runs after all widgets exist, because the labels and buttons were made without
    // captions. If Form_Load throws, the assignment does not happen and loaded_ keeps its initial
    // false.
    trap_report("formTip", "Form_Load", [&] {
        apply_dialog_texts(this, "formTip");
        loaded_ = logic_.Form_Load(folder);
    });
    // The toggled handler is already connected, so without the blocker copying the loaded mark
    // into the box would run chkLoadTipsAtStartup_Click as if the user had clicked.
    QSignalBlocker block(chkLoadTipsAtStartup_);
    chkLoadTipsAtStartup_->setChecked(logic_.chkLoadTipsAtStartup);
    show_tip();
}

// The tips file is text in the system's code page.
void TipWindow::show_tip() { lblTipText_->setText(QString::fromLocal8Bit(logic_.lblTipText)); }

}  // namespace braxel
