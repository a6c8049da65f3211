// Message boxes: one C slot (callback and user pointer) that every caller goes through; the C++
// handlers of messages.h are installed into that slot through a trampoline.
#include "vxplatform/messages.h"

#include <atomic>
#include <cstdio>

#include "vxplatform/host_callbacks.h"
#include "vxplatform/host_slot.h"
#include "vxplatform/text_bounds.h"

namespace {

using box_slot = vxp::host_slot<vxp_box_callback>;

box_slot &slot() {
    static box_slot current;
    return current;
}

const char *icon_word(int icon) {
    switch (icon) {
    case VXP_ICON_INFORMATION: return "information";
    case VXP_ICON_WARNING: return "warning";
    case VXP_ICON_ERROR: return "error";
    case VXP_ICON_QUESTION: return "question";
    default: break;
    }
    return "message";
}

int headless_box(const vxp_box &box) {
    // One line, with line breaks of the text shown as \n so a log reader sees one box per line.
    std::fprintf(stderr, "[%s box] %s: ", icon_word(box.icon), box.caption ? box.caption : "");
    for (const char *c = box.text ? box.text : ""; *c; ++c) {
        if (*c == '\n') std::fputs("\\n", stderr);
        else std::fputc(*c, stderr);
    }
    std::fputc('\n', stderr);
    if (box.default_answer) return box.default_answer;
    return box.buttons == VXP_BUTTONS_YES_NO || box.buttons == VXP_BUTTONS_YES_NO_CANCEL ? VXP_ANSWER_YES
                                                                                         : VXP_ANSWER_OK;
}

std::atomic<bool> g_dismissed{false};

int dismissed_answer(const vxp_box &box) {
    headless_box(box);  // its line on standard error
    if (box.default_answer) return box.default_answer;
    switch (box.buttons) {
    case VXP_BUTTONS_OK_CANCEL:
    case VXP_BUTTONS_YES_NO_CANCEL: return VXP_ANSWER_CANCEL;
    case VXP_BUTTONS_YES_NO: return VXP_ANSWER_NO;
    default: return VXP_ANSWER_OK;
    }
}

vxp::box_request to_request(const vxp_box &box) {
    vxp::box_request r;
    r.text = box.text ? box.text : "";
    r.caption = box.caption ? box.caption : "";
    r.icon = static_cast<vxp::box_icon>(box.icon);
    r.buttons = static_cast<vxp::box_buttons>(box.buttons);
    r.system_modal = box.system_modal != 0;
    r.default_answer = box.default_answer;
    return r;
}

// The slot's callback while a C++ handler is installed; its user pointer owns the handler.
int cpp_handler_trampoline(void *user, const vxp_box *box) {
    return (*static_cast<vxp::box_handler *>(user))(to_request(*box));
}

}  // namespace

extern "C" {

void vxp_set_box_callback(vxp_box_callback callback, void *user) {
    box_slot &s = slot();
    if (s.callback == cpp_handler_trampoline) delete static_cast<vxp::box_handler *>(s.user);
    s.set(callback, user);
}

vxp_box_callback vxp_get_box_callback(void **user) {
    return slot().get(user);
}

int vxp_show_box(const vxp_box *box) {
    const vxp_box none{"", "", VXP_ICON_NONE, VXP_BUTTONS_OK, 0, 0};
    if (!box) box = &none;
    // Whoever asked, and whatever a file or a plug-in put into the text, the box stays the size of
    // a screen: every handler (and the line on standard error) gets the text held to its bounds.
    const std::string text = vxp::bound_box_text(box->text ? box->text : "");
    const std::string caption = vxp::cut_for_box(box->caption ? box->caption : "", vxp::box_text_line_chars);
    vxp_box bounded = *box;
    bounded.text = text.c_str();
    bounded.caption = caption.c_str();
    box = &bounded;
    if (g_dismissed) return dismissed_answer(*box);
    const box_slot s = slot();
    if (!s.callback) return headless_box(*box);
    // Boxes are shown from inside exports that must never throw: a handler that fails is treated
    // as absent for this box.
    try {
        return s.callback(s.user, box);
    } catch (...) {
        return headless_box(*box);
    }
}

}  // extern "C"

namespace vxp {

int show_box(const box_request &request) {
    const vxp_box box{request.text.c_str(), request.caption.c_str(), static_cast<int>(request.icon),
                      static_cast<int>(request.buttons), request.system_modal ? 1 : 0, request.default_answer};
    return vxp_show_box(&box);
}

box_handler set_box_handler(box_handler handler) {
    box_slot &s = slot();
    box_handler previous;
    if (s.callback == cpp_handler_trampoline) {
        previous = std::move(*static_cast<box_handler *>(s.user));
    } else if (s.callback) {
        // A callback installed through the C interface comes back as a handler that calls it.
        previous = [callback = s.callback, user = s.user](const box_request &r) {
            const vxp_box box{r.text.c_str(), r.caption.c_str(), static_cast<int>(r.icon),
                              static_cast<int>(r.buttons), r.system_modal ? 1 : 0, r.default_answer};
            return callback(user, &box);
        };
    }
    if (handler) vxp_set_box_callback(cpp_handler_trampoline, new box_handler(std::move(handler)));
    else vxp_set_box_callback(nullptr, nullptr);
    return previous;
}

void dismiss_boxes(bool dismissed) { g_dismissed = dismissed; }
bool boxes_dismissed() { return g_dismissed; }

box_recorder::box_recorder(int answer) : answer_(answer) {
    previous_ = set_box_handler([this](const box_request &r) {
        boxes_.push_back(r);
        return answer_;
    });
}

box_recorder::~box_recorder() { set_box_handler(std::move(previous_)); }

}  // namespace vxp
