#include "app/box_handler.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "engine/engine_facade.h"
#include "errors/error_window.h"
#include "locale/locale_resources.h"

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

int BoxHandler::message_box(const vxp::box_request &r) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(r.caption.empty() ? app_locale().AppTitle : r.caption));
    box.setText(QString::fromStdString(r.text));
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
