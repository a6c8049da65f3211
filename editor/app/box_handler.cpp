#include "app/box_handler.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "engine/engine_facade.h"
#include "errors/error_window.h"
#include "locale/locale_resources.h"
#include "ui/text/plain_text.h"

namespace braxel {

BoxHandler::BoxHandler(Shower show) : show_(show ? std::move(show) : Shower(&BoxHandler::message_box)) {
    previous_ = vxp::set_box_handler([this](const vxp::box_request &r) { return handle(r); });
    engine::set_after_call_hook([this] { flush(); });
}

BoxHandler::~BoxHandler() {
    engine::set_after_call_hook(nullptr);
    vxp::set_box_handler(previous_);
}

int BoxHandler::handle(const vxp::box_request &r) {
    // Inside an engine call, or inside a paint or the window's show (where a modal box's event loop
    // frees what the event still walks): queued, answered OK, shown afterwards.
    if (engine::call_depth() > 0 || !nested_loops_allowed()) {
        queued_.push_back(r);
        if (engine::call_depth() == 0) flush();
        return vxp::box_ok;
    }
    return show_(r);
}

namespace {

// Room a message box takes besides its text: the title bar, margins and the button row; beside
// it the icon and margins.
constexpr int kBoxFrameHeight = 160;
constexpr int kBoxFrameWidth = 120;

// The height of the text wrapped as a message box wraps it (at half the screen's width at most).
int wrapped_height(const QFontMetrics &metrics, const QString &text, int width) {
    return metrics.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap | Qt::TextWrapAnywhere, text).height();
}

// A box sizes itself to its longest word, up to the screen's width: a run without spaces wider than
// the wrap width gets a break opportunity (a zero-width space) wherever it reaches that.
QString breakable(const QString &text, const QFontMetrics &metrics, int width) {
    QString out;
    out.reserve(text.size());
    int run = 0;
    for (QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else {
            const int advance = metrics.horizontalAdvance(c);
            if (run + advance > width) {
                out += QChar(0x200B);
                run = 0;
            }
            run += advance;
        }
        out += c;
    }
    return out;
}

}  // namespace

QString BoxHandler::fit_text_to_screen(const QString &whole, const QFont &font, const QSize &available) {
    const QFontMetrics metrics(font);
    // A box as wide as its longest word, and wider than half the screen (500 pixels) only when a
    // word is: with the words broken below, half the screen less its frame is the text's width.
    const int width = std::max(100, std::min(available.width() / 2, 500) - kBoxFrameWidth);
    const int height = std::max(metrics.lineSpacing(), available.height() - kBoxFrameHeight);
    const QString text = breakable(whole, metrics, width);
    if (wrapped_height(metrics, text, width) <= height) return text;
    const QStringList lines = text.split('\n');
    auto first = [&](qsizetype n) {
        QString out = QStringList(lines.mid(0, n)).join('\n');
        out += (n ? "\n" : "") + QString::fromUtf8("\u2026 and %1 more lines").arg(lines.size() - n);
        return out;
    };
    // The most lines that fit with the closing line (at least none).
    qsizetype low = 0, high = lines.size() - 1;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (wrapped_height(metrics, first(mid), width) <= height) low = mid;
        else high = mid - 1;
    }
    return first(low);
}

int BoxHandler::message_box(const vxp::box_request &r) {
    QMessageBox box(QApplication::activeWindow());
    // Texts and captions name files, groups and plug-ins: shown as they are, never as markup.
    box.setWindowTitle(plain_title(QString::fromStdString(r.caption.empty() ? app_locale().AppTitle : r.caption)));
    box.setTextFormat(Qt::PlainText);
    QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(800, 600);
    box.setText(fit_text_to_screen(QString::fromStdString(r.text), box.font(), available));
    switch (r.icon) {
    case vxp::box_icon::information: box.setIcon(QMessageBox::Information); break;
    case vxp::box_icon::warning: box.setIcon(QMessageBox::Warning); break;
    case vxp::box_icon::error: box.setIcon(QMessageBox::Critical); break;
    case vxp::box_icon::question: box.setIcon(QMessageBox::Question); break;
    case vxp::box_icon::none: break;
    }
    switch (r.buttons) {
    case vxp::box_buttons::ok: box.setStandardButtons(QMessageBox::Ok); break;
    case vxp::box_buttons::ok_cancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case vxp::box_buttons::yes_no: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case vxp::box_buttons::yes_no_cancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (r.default_answer) {
    case vxp::box_ok: box.setDefaultButton(QMessageBox::Ok); break;
    case vxp::box_cancel: box.setDefaultButton(QMessageBox::Cancel); break;
    case vxp::box_yes: box.setDefaultButton(QMessageBox::Yes); break;
    case vxp::box_no: box.setDefaultButton(QMessageBox::No); break;
    default: break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return vxp::box_cancel;
    case QMessageBox::Yes: return vxp::box_yes;
    case QMessageBox::No: return vxp::box_no;
    default: return vxp::box_ok;
    }
}

void BoxHandler::flush() {
    if (queued_.empty()) return;
    if (!nested_loops_allowed()) {
        if (!flush_posted_) {
            flush_posted_ = true;
            QTimer::singleShot(0, &flush_context_, [this] {
                flush_posted_ = false;
                flush();
            });
        }
        return;
    }
    std::vector<vxp::box_request> boxes;
    boxes.swap(queued_);
    for (const auto &r : boxes) show_(r);
}

}  // namespace braxel
