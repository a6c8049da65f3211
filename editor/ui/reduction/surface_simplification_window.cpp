/*
 * Shows the surface simplification dialog and passes its events to a SurfaceSimplification, which
 * holds the state and does the work. Input goes to the logic's handlers; Refresh copies the
 * logic's fields back into the controls, with filling_ set so that those changes are not taken for
 * the user's. Through View the logic can reach this window to refresh it, let events through
 * during a run and show boxes. The preview registers a window with the platform layer and paints
 * that window's last picture. Closing asks the logic first, which can refuse while a run is under
 * way.
 */
#include "ui/reduction/surface_simplification_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include <vxplatform/gdi.h>
#include <vxplatform/windows.h>

#include "errors/runtime.h"
#include "locale/app_box.h"
#include "locale/locale_resources.h"
#include "ui/keys/enter_presses_focused_button.h"
#include "ui/locale/form_texts.h"
#include "ui/viewports/virtual_keys.h"

namespace braxel {

namespace {

int px(double twips) { return twips_to_pixels(twips); }

// Names and places a control, in twips relative to its parent, and hands it back, so that
// creating, placing and storing it fit in one expression.
template <class W>
W *place(W *w, const char *name, double left, double top, double width, double height) {
    w->setObjectName(name);
    w->setGeometry(px(left), px(top), px(width), px(height));
    return w;
}

QLabel *bordered(QLabel *label) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

QString q(const std::string &s) { return QString::fromStdString(s); }

// Buttons as the forms knew them: 1 left, 2 right, 4 middle.
int button_mask(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) | (buttons & Qt::MiddleButton ? 4 : 0);
}

// Shift 1, Ctrl 2, Alt 4.
int shift_mask(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace

// ---- The preview ---------------------------------------------------------------------------------

SimplificationPreview::SimplificationPreview(SurfaceSimplification &logic, QWidget *parent)
    : QWidget(parent), logic_(logic) {
    // Qt does not clear the background of a widget with this attribute, so paintEvent has to cover
    // the whole area itself and begins with a black fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    vxp::window_desc desc;
    desc.class_name = "picBox";
    desc.title = "picBox";
    desc.width = px(6000);
    desc.height = px(6000);
    desc.visible = true;
    window_ = vxp::register_host_window(desc);
}

SimplificationPreview::~SimplificationPreview() { vxp::destroy_window(window_); }

void SimplificationPreview::paintEvent(QPaintEvent *) {
    // The last picture as it is: a paint during a run makes no engine call.
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // Only a 16-bit picture is drawn, since its pixels are read as RGB16 (5-6-5); with no picture
    // or another depth the area stays black. The QImage wraps the pixels without copying them, so
    // they have to stay valid until drawImage returns.
    vxp::picture_view pv;
    if (vxp::get_window_picture(window_, pv) && pv.bits == 16)
        p.drawImage(QPoint(0, 0), QImage(static_cast<const uchar *>(pv.pixels), pv.width, pv.height, pv.stride_bytes,
                                         QImage::Format_RGB16));
    if (logic_.RubberBand) {
        // The corners may come in either order: b = {50, 40, 10, 20} becomes the rectangle from
        // (10, 20) to (50, 40).
        const auto &b = *logic_.RubberBand;
        p.setPen(QColor(255, 255, 0));
        p.drawRect(QRect(QPoint(std::min(b[0], b[2]), std::min(b[1], b[3])),
                         QPoint(std::max(b[0], b[2]), std::max(b[1], b[3]))));
    }
}

void SimplificationPreview::mousePressEvent(QMouseEvent *e) {
    // button() is the one button that went down, while a move passes buttons(), all those held:
    // left and right together make 3.
    logic_.picBox_MouseDown(button_mask(e->button()), shift_mask(e->modifiers()), static_cast<float>(e->position().x()),
                            static_cast<float>(e->position().y()));
}

void SimplificationPreview::mouseMoveEvent(QMouseEvent *e) {
    logic_.picBox_MouseMove(button_mask(e->buttons()), shift_mask(e->modifiers()), static_cast<float>(e->position().x()),
                            static_cast<float>(e->position().y()));
    update();
}

void SimplificationPreview::mouseReleaseEvent(QMouseEvent *e) {
    logic_.picBox_MouseUp(button_mask(e->button()), shift_mask(e->modifiers()), static_cast<float>(e->position().x()),
                          static_cast<float>(e->position().y()));
    update();
}

// ---- The dialog --------------------------------------------------------------------------------

SurfaceSimplificationWindow::SurfaceSimplificationWindow(SurfaceSimplification &logic, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(logic) {
    setObjectName("formSurfaceSimplification");
    setFixedSize(px(9585), px(6975));
    setWindowTitle("Surface Simplification.");

    picBox = new SimplificationPreview(logic_, this);
    place(picBox, "picBox", 60, 60, 6000, 6000);
    const double x = 6210, w = 3240;
    Label3 = place(new QLabel("Number of triangles in original model", this), "Label3", x, 30, w, 480);
    lblOriginal = bordered(place(new QLabel(this), "lblOriginal", x, 510, 1500, 285));
    Label4 = place(new QLabel("Number of triangles in simplified model", this), "Label4", x, 870, w, 480);
    lblSimp = bordered(place(new QLabel(this), "lblSimp", x, 1350, 1500, 285));
    for (QLabel *l : {Label3, Label4}) l->setWordWrap(true);
    Label1 = place(new QLabel("Percent Reduction:", this), "Label1", x, 1800, 1770, 255);
    // Shown, not edited: the arrows and the keypad's + and - change it.
    lblReduction = bordered(place(new QLabel("20", this), "lblReduction", x + 1800, 1770, 660, 285));
    UpDown1 = place(new twirlex::UpDown(this), "UpDown1", x + 2460, 1770, 255, 285);
    // The control is used for its direction only: it runs from -1 to 1, and the Change handler
    // below puts it back to 0 after each step, so that both arrows stay usable.
    UpDown1->setMin(-1);
    UpDown1->setMax(1);
    UpDown1->setToolTip("Keep SHIFT pressed to increase by 2 units, or keep ALT pressed to incrase by 0.5 units.");
    chkProsGeomOnly = place(new QCheckBox("Process only geometry", this), "chkProsGeomOnly", x, 2190, w, 255);
    chkPrtTxrSm = place(new QCheckBox("Protect texture seams", this), "chkPrtTxrSm", x, 2460, w, 255);
    chkProtectPolClrBndr = place(new QCheckBox("Protect color boundaries", this), "chkProtectPolClrBndr", x, 2730, w, 255);
    chkLockSelVertices = place(new QCheckBox("Lock selected vertices", this), "chkLockSelVertices", x, 3000, w, 255);
    chkZeroErrSimp = place(new QCheckBox("Zero Error Simplification", this), "chkZeroErrSimp", x, 3270, w, 255);
    cmdSimplify = place(new QPushButton("&Simplify", this), "cmdSimplify", x, 3630, 1500, 375);
    Command1 = place(new QPushButton("3D Card Toggle", this), "Command1", x + 1620, 3630, 1620, 375);
    Frame5 = place(new QGroupBox(this), "Frame5", x, 4110, w, 1080);
    opnSelectPts = place(new QRadioButton("Select Vertices", Frame5), "opnSelectPts", 120, 150, 2900, 255);
    opnMoveCam = place(new QRadioButton("Move Camera", Frame5), "opnMoveCam", 120, 450, 2900, 255);
    chkIgnoreBckFaced = place(new QCheckBox("Ignore Backfaced", Frame5), "chkIgnoreBckFaced", 120, 750, 2900, 255);
    cmdHlp = place(new QPushButton("&Help", this), "cmdHlp", x, 5370, 1500, 375);
    cmdAbout = place(new QPushButton("About", this), "cmdAbout", x + 1620, 5370, 1620, 375);
    lblProgress = place(new QLabel(this), "lblProgress", 60, 6150, 9390, 255);
    ProgressBar1 = place(new QProgressBar(this), "ProgressBar1", 60, 6450, 9390, 300);
    ProgressBar1->setTextVisible(false);
    // Its place is lower than the bar this face draws: it grows downwards, into the margin.
    ProgressBar1->resize(ProgressBar1->width(), std::max(ProgressBar1->height(), ProgressBar1->sizeHint().height()));
    enter_presses_focused_button(*this);

    // toggled fires for setChecked as well as for a click, so filling_ keeps Refresh from calling
    // the handlers. A real click is followed by a Refresh, which brings the box and the other
    // controls into line with whatever state the handler left.
    auto check = [this](QCheckBox *box, void (SurfaceSimplification::*handler)(bool)) {
        connect(box, &QCheckBox::toggled, this, [this, handler](bool on) {
            if (filling_) return;
            (logic_.*handler)(on);
            Refresh();
        });
    };
    check(chkProsGeomOnly, &SurfaceSimplification::chkProsGeomOnly_Click);
    check(chkPrtTxrSm, &SurfaceSimplification::chkPrtTxrSm_Click);
    check(chkProtectPolClrBndr, &SurfaceSimplification::chkProtectPolClrBndr_Click);
    check(chkLockSelVertices, &SurfaceSimplification::chkLockSelVertices_Click);
    check(chkZeroErrSimp, &SurfaceSimplification::chkZeroErrSimp_Click);
    check(chkIgnoreBckFaced, &SurfaceSimplification::chkIgnoreBckFaced_Click);
    connect(opnSelectPts, &QRadioButton::toggled, this, [this](bool on) {
        // Both radio buttons fire when the choice changes, one going off and one coming on; only
        // the one turned on reports it.
        if (filling_ || !on) return;
        logic_.opnSelectPts_Click();
        Refresh();
    });
    connect(opnMoveCam, &QRadioButton::toggled, this, [this](bool on) {
        if (filling_ || !on) return;
        logic_.opnMoveCam_Click();
        Refresh();
    });
    connect(UpDown1, &twirlex::UpDown::Change, this, [this] {
        if (filling_) return;
        // The step is read before the reset to 0, and filling_ stops the Change raised by that
        // reset from coming back in as another step.
        const int step = UpDown1->Value();
        filling_ = true;
        UpDown1->setValue(0);
        filling_ = false;
        logic_.UpDown1_Change(step);
        Refresh();
    });
    connect(cmdSimplify, &QPushButton::clicked, this, [this] { logic_.cmdSimplify_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { logic_.Command1_Click(); });
    connect(cmdHlp, &QPushButton::clicked, this, [this] { logic_.cmdHlp_Click(); });

    // The texts of the current language, then the logic's load.
    try {
        // A failure here does not stop the dialog: captions that were not yet replaced keep the
        // English given above.
        apply_dialog_texts(this, "formSurfaceSimplification");
    } catch (...) {
    }
    // Taken after the texts, so that Refresh falls back on the title in the current language when
    // the logic's Caption is empty.
    title_ = windowTitle();
    // Both are set before Form_Load, so that the load can already use the view and the preview's
    // window.
    logic_.View = this;
    logic_.PreviewWindow = picBox->window();
    logic_.Form_Load();
    qApp->installEventFilter(this);
    Refresh();
}

SurfaceSimplificationWindow::~SurfaceSimplificationWindow() {
    // The preview is a child and is destroyed after this body, so the logic gives up its window id
    // first. View is cleared only if it still points here.
    qApp->removeEventFilter(this);
    if (logic_.View == this) logic_.View = nullptr;
    logic_.PreviewWindow = 0;
}

void SurfaceSimplificationWindow::Refresh() {
    // filling_ ends as false whatever it was before, so Refresh must not be called inside another
    // filling_ block that still relies on it.
    filling_ = true;
    setWindowTitle(logic_.Caption.empty() ? title_ : q(logic_.Caption));
    lblOriginal->setText(q(logic_.lblOriginal));
    lblSimp->setText(q(logic_.lblSimp));
    lblReduction->setText(q(logic_.lblReduction));
    UpDown1->setTag(q(logic_.UpDownTag));
    lblProgress->setText(q(logic_.lblProgress));
    chkProsGeomOnly->setChecked(logic_.chkProsGeomOnly);
    chkPrtTxrSm->setChecked(logic_.chkPrtTxrSm);
    chkProtectPolClrBndr->setChecked(logic_.chkProtectPolClrBndr);
    chkLockSelVertices->setChecked(logic_.chkLockSelVertices);
    chkZeroErrSimp->setChecked(logic_.chkZeroErrSimp);
    chkIgnoreBckFaced->setChecked(logic_.chkIgnoreBckFaced);
    chkPrtTxrSm->setEnabled(logic_.ProtectionsEnabled);
    chkProtectPolClrBndr->setEnabled(logic_.ProtectionsEnabled);
    chkIgnoreBckFaced->setEnabled(logic_.IgnoreBckFacedEnabled);
    (logic_.opnSelectPts ? opnSelectPts : opnMoveCam)->setChecked(true);
    Frame5->setEnabled(logic_.Frame5Enabled);
    cmdAbout->setEnabled(false);
    // Rounds down, 12.7 to 12 and -0.5 to -1, and holds the value within 2e9 either way, because
    // converting a number beyond int's range is undefined.
    auto to_int = [](float v) { return static_cast<int>(std::clamp(std::floor(static_cast<double>(v)), -2e9, 2e9)); };
    // The range is set before the value, because QProgressBar ignores a value outside its range.
    // The maximum is raised to the minimum if it is lower: 5 and 3 give 5 to 5.
    ProgressBar1->setRange(to_int(logic_.ProgressMin), std::max(to_int(logic_.ProgressMin), to_int(logic_.ProgressMax)));
    ProgressBar1->setValue(to_int(logic_.ProgressValue));
    picBox->update();
    filling_ = false;
}

void SurfaceSimplificationWindow::DispatchEvents() {
    lblProgress->setText(q(logic_.lblProgress));
    Refresh();
    // Everything, the user's input too: the window system may hand the close box over as input
    // (X11 does), and input held back would let the close through only once the run had ended.
    // Every handler but the close turns the input away during a run; Esc is the close box.
    QCoreApplication::processEvents();
}

// The text is recorded in BoxesShown before QuietBoxes is checked, so a silenced box still leaves
// its trace; ShowMessage does the same.
void SurfaceSimplificationWindow::ShowHelp(const std::string &text) {
    BoxesShown.push_back(text);
    if (QuietBoxes) return;
    app_box(text, vxp::box_icon::information);
}

void SurfaceSimplificationWindow::ShowMessage(const std::string &text) {
    BoxesShown.push_back(text);
    if (QuietBoxes) return;
    app_box(text, vxp::box_icon::information, vxp::box_buttons::ok_cancel);
}

// closing_ is set first, so that a closeEvent from here on is accepted without asking the logic or
// unloading it again.
void SurfaceSimplificationWindow::Close() {
    closing_ = true;
    done(QDialog::Accepted);
}

void SurfaceSimplificationWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (QWidget *owner = parentWidget()) move(owner->window()->frameGeometry().center() - rect().center());
    if (shown_once_) return;
    shown_once_ = true;
    logic_.picBox_Paint();
    // Activated once the window is up.
    QTimer::singleShot(0, this, [this] {
        logic_.Form_Activate();
        logic_.picBox_Paint();
        Refresh();
    });
}

void SurfaceSimplificationWindow::closeEvent(QCloseEvent *event) {
    if (closing_) {
        event->accept();
        return;
    }
    if (!logic_.Form_QueryUnload()) {
        // A run is under way: it stops at its next collapse, and the logic closes afterwards.
        event->ignore();
        return;
    }
    logic_.Form_Unload();
    closing_ = true;
    event->accept();
}

// Calls close() rather than QDialog::reject(), so that Esc passes through closeEvent and the logic
// can refuse it during a run.
void SurfaceSimplificationWindow::reject() {
    // Esc is the close box: the dialog has no Ok or Cancel.
    close();
}

// Feeds the dialog's keys to the logic and returns false in all cases, so the focused control
// still gets them. A press gives a character and a release a key code; keys without an ASCII
// character, such as the arrows, are therefore reported only on release.
bool SurfaceSimplificationWindow::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    // A key is taken once, as the window system hands it to the dialog's window, before the window
    // passes it to the focused control and that control up its parents. (Taken further on, a key
    // that opened a box would be taken again on its way up once the box had closed: the focus is
    // not back yet, and the dialog looks like the key's first stop.)
    if (watched != static_cast<QObject *>(windowHandle())) return false;
    auto *k = static_cast<QKeyEvent *>(event);
    if (type == QEvent::KeyPress) {
        if (k->key() == Qt::Key_Backspace) logic_.Form_KeyPress('\b');
        else if (k->text().size() == 1 && k->text()[0].unicode() < 128)
            logic_.Form_KeyPress(static_cast<char>(k->text()[0].unicode()));
    } else if (!k->isAutoRepeat()) {
        // Releases produced by auto-repeat are left out, so a key held down counts as one
        // Form_KeyUp; a negative code is not passed on.
        const int key = virtual_key(*k);
        if (key >= 0) logic_.Form_KeyUp(key, shift_mask(k->modifiers()));
    }
    Refresh();
    return false;
}

// Blocks until the window is closed. The window lives on the stack, so its destructor detaches it
// from dialog before this returns; dialog itself has to outlive the call.
void ReductionWindows::show_surface_simplification(SurfaceSimplification &dialog) {
    SurfaceSimplificationWindow w(dialog, owner_);
    w.exec();
}

}  // namespace braxel
