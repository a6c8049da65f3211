#include "vxplatform/messages.h"

#include <cstdio>

namespace vxp {
namespace {

box_handler &current_handler() {
    static box_handler handler;
    return handler;
}

const char *icon_word(box_icon icon) {
    switch (icon) {
    case box_icon::information: return "information";
    case box_icon::warning: return "warning";
    case box_icon::error: return "error";
    case box_icon::question: return "question";
    case box_icon::none: break;
    }
    return "message";
}

int headless_box(const box_request &r) {
    // One line, with line breaks of the text shown as \n so a log reader sees one box per line.
    std::string flat;
    for (char c : r.text) {
        if (c == '\n') flat += "\\n";
        else flat += c;
    }
    std::fprintf(stderr, "[%s box] %s: %s\n", icon_word(r.icon), r.caption.c_str(), flat.c_str());
    switch (r.buttons) {
    case box_buttons::yes_no:
    case box_buttons::yes_no_cancel: return box_yes;
    default: return box_ok;
    }
}

}  // namespace

int show_box(const box_request &request) {
    box_handler &h = current_handler();
    if (!h) return headless_box(request);
    // Boxes are shown from inside exports that must never throw: a handler that fails is treated
    // as absent for this box.
    try {
        return h(request);
    } catch (...) {
        return headless_box(request);
    }
}

box_handler set_box_handler(box_handler handler) {
    box_handler previous = std::move(current_handler());
    current_handler() = std::move(handler);
    return previous;
}

box_recorder::box_recorder(int answer) : answer_(answer) {
    previous_ = set_box_handler([this](const box_request &r) {
        boxes_.push_back(r);
        return answer_;
    });
}

box_recorder::~box_recorder() { set_box_handler(std::move(previous_)); }

}  // namespace vxp
