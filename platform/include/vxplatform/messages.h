#pragma once
// Message boxes, for C++ callers and tests. The engine and the framework ask the user through this
// sink; a host (the editor, a plug-in's host) installs a callback through the C interface of
// host_callbacks.h that shows a real dialog. With none installed a box is one line on standard
// error and is answered OK, so nothing ever blocks a headless run. The handlers below are
// installed into the same single slot as the C callback.
#include <functional>
#include <string>
#include <vector>

#include "vxplatform/api.h"
#include "vxplatform/host_callbacks.h"

namespace vxp {

// In the order of the C interface's numbers (VXP_ICON_..., VXP_BUTTONS_...).
enum class box_icon { none, information, warning, error, question };
enum class box_buttons { ok, ok_cancel, yes_no, yes_no_cancel };

// The answers a box gives; callers compare results with these fixed numbers.
constexpr int box_ok = VXP_ANSWER_OK;
constexpr int box_cancel = VXP_ANSWER_CANCEL;
constexpr int box_yes = VXP_ANSWER_YES;
constexpr int box_no = VXP_ANSWER_NO;

struct box_request {
    std::string text;
    std::string caption;
    box_icon icon = box_icon::none;
    box_buttons buttons = box_buttons::ok;
    bool system_modal = false;
    // The button Enter picks and a box nobody sees answers (box_yes ...); 0: the first button.
    int default_answer = 0;
};

using box_handler = std::function<int(const box_request &)>;

// Shows a box through the installed handler (or the default) and returns its answer.
VXP_API int show_box(const box_request &request);
// Installs a handler; an empty one restores the default. Returns the previous handler (a callback
// installed through the C interface comes back wrapped, and can be installed again).
VXP_API box_handler set_box_handler(box_handler handler);

// The program is ending at the system's request: from now on no box is shown. Each is written to
// standard error and answered as its close box would answer it: the default it names, else
// Cancel, else No, else OK. `false` shows boxes again.
VXP_API void dismiss_boxes(bool dismissed = true);
VXP_API bool boxes_dismissed();

// Test helper: records every box while it lives and answers each with `answer`.
class VXP_API box_recorder {
public:
    explicit box_recorder(int answer = box_ok);
    ~box_recorder();
    box_recorder(const box_recorder &) = delete;
    box_recorder &operator=(const box_recorder &) = delete;

    const std::vector<box_request> &boxes() const { return boxes_; }
    void clear() { boxes_.clear(); }

private:
    std::vector<box_request> boxes_;
    box_handler previous_;
    int answer_;
};

}  // namespace vxp
