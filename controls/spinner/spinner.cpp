#include "spinner/spinner.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <exception>

#include "vxplatform/qt_cursor.h"

namespace twirlex {
namespace {

int pixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
double twips(int pixels) { return pixels * kTwipsPerPixel; }

// Qt calls into the control from its event loop, which an exception must not reach.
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

Spinner::Spinner(QWidget *parent) : QWidget(parent) {
    vxp::use_qt_cursor();
    text_ = new QLineEdit(this);
    text_->setObjectName("Text1");
    upDown_ = new UpDown(this);
    upDown_->setObjectName("UpDown1");
    upDown_->setMin(-1);
    upDown_->setMax(1);
    upDown_->setIncrement(1);
    setFocusProxy(text_);
    setFocusPolicy(Qt::StrongFocus);
    text_->installEventFilter(this);
    read_locale();

    // Initialize, then InitProperties: a new instance without stored settings.
    logic_.set_view(this);
    logic_.InitProperties();

    logic_.set_events({[this] { emit Changed(); }, [this] { emit MouseDown(); }, [this] { emit MouseUp(); },
                       [this] { emit ChangedStatic(); }});
    // Whoever changed the text (the user, the host through the box), a commit reads what it shows.
    connect(text_, &QLineEdit::textChanged, this,
            [this](const QString &t) { guarded("Text1_Change", [&] { logic_.Text_Edited(t.toStdString()); }); });
    connect(upDown_, &UpDown::Change, this,
            [this] { guarded("UpDown1_Change", [&] { logic_.UpDown_Change(upDown_->Value()); }); });
    connect(upDown_, &UpDown::MouseDown, this,
            [this](int, int, double, double) { guarded("UpDown1_MouseDown", [&] { logic_.UpDown_MouseDown(); }); });
    connect(upDown_, &UpDown::MouseMove, this, [this](int button, int, double, double y) {
        guarded("UpDown1_MouseMove", [&] { logic_.UpDown_MouseMove(button, y, twips(upDown_->height())); });
    });
    connect(upDown_, &UpDown::MouseUp, this,
            [this](int, int, double, double) { guarded("UpDown1_MouseUp", [&] { logic_.UpDown_MouseUp(); }); });
    resize(sizeHint());
}

void Spinner::setValue(double v) {
    guarded("Value", [&] { logic_.setValue(v); });
}

void Spinner::ReadProperties(const PropertyBag &bag) {
    guarded("ReadProperties", [&] { logic_.ReadProperties(bag); });
}

QSize Spinner::sizeHint() const {
    return QSize(pixels(1200), std::max(pixels(kMinimumTwips), text_->sizeHint().height()));
}

QSize Spinner::minimumSizeHint() const {
    return QSize(pixels(kUpDownWidthTwips + kMinimumTwips), pixels(kMinimumTwips));
}

void Spinner::resizeEvent(QResizeEvent *) {
    guarded("Resize", [&] {
        SpinnerLayout l = logic_.Layout(twips(width()), twips(height()));
        if (pixels(l.width) != width() || pixels(l.height) != height()) {
            resize(pixels(l.width), pixels(l.height));  // comes back here with the grown size
            return;
        }
        text_->setGeometry(0, 0, pixels(l.text_width), pixels(l.text_height));
        upDown_->setGeometry(pixels(l.up_down_left), 0, pixels(l.up_down_width), pixels(l.up_down_height));
    });
}

void Spinner::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LocaleChange) read_locale();
    QWidget::changeEvent(event);
}

void Spinner::read_locale() { logic_.set_decimal_separator(locale().decimalPoint().toStdString()); }

bool Spinner::eventFilter(QObject *watched, QEvent *event) {
    if (watched != text_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys that give a character code: text keys, and Enter, Backspace, Escape. Tab moves the
        // focus and Delete edits without one.
        int code = 0;
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Delete) code = 0;
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) code = 13;
        else if (key->key() == Qt::Key_Backspace) code = 8;
        else if (key->key() == Qt::Key_Escape) code = 27;
        else if (!key->text().isEmpty()) code = key->text().at(0).unicode();
        if (code) guarded("Text1_KeyPress", [&] { logic_.Text_KeyPress(code); });
        break;  // the key goes on to the text box
    }
    case QEvent::ShortcutOverride:
        // The keys a text box takes (select all, copy, cut, paste, undo) stay with the box, as in
        // every text box: the line edit claims them itself. One exception: Ctrl+Z with no typing
        // of the box to take back goes to the window's own Undo (its menu's shortcut), so that
        // after a click on an arrow, which leaves the focus in the box, the key takes back what
        // the click did. Where the window has no such shortcut the key comes back to the box.
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo) && !text_->isUndoAvailable()) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::FocusIn: {
        auto reason = static_cast<QFocusEvent *>(event)->reason();
        // The window coming back, or a menu closing, does not enter the box anew.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        guarded("EnterFocus", [&] { logic_.EnterFocus(); });
        // A click places the caret after the focus arrives: select again once it has.
        if (reason == Qt::MouseFocusReason) QTimer::singleShot(0, text_, [t = text_] { t->selectAll(); });
        break;
    }
    case QEvent::FocusOut: {
        auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Another window or a menu taking the keyboard does not leave the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            guarded("Text1_LostFocus", [&] { logic_.Text_LostFocus(); });
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Spinner::show_text(const std::string &text) { text_->setText(QString::fromStdString(text)); }

void Spinner::show_bold(bool bold) {
    typingBold_ = bold;
    apply_font();
}

void Spinner::show_font(const FontRecord &) { apply_font(); }

void Spinner::apply_font() {
    const FontRecord &r = logic_.font();
    QFont f = text_->font();
    f.setFamily(QString::fromStdString(r.Name));  // the font system substitutes what it has
    f.setPointSizeF(r.Size > 0 ? r.Size : kBaseFont.Size);
    f.setItalic(r.Italic);
    f.setUnderline(r.Underline);
    f.setStrikeOut(r.Strikethrough);
    int weight = std::clamp<int>(r.Weight, 1, 1000);
    if (r.Bold || typingBold_) weight = std::max(weight, 700);
    f.setWeight(static_cast<QFont::Weight>(weight));
    text_->setFont(f);
}

void Spinner::show_drag_pointer(bool custom) {
    if (custom) setCursor(drag_cursor());
    else unsetCursor();
}

void Spinner::reset_up_down() { upDown_->setValue(0); }

void Spinner::focus_and_select_all() {
    if (!text_->hasFocus()) text_->setFocus(Qt::OtherFocusReason);
    text_->selectAll();
}

}  // namespace twirlex
