#pragma once
// What the engine reported while a capture lived, in order, as one text.
#include <string>

#include "core/log/report_internal.h"

namespace vxtest {

class report_capture {
public:
    report_capture() {
        previous_ = set_report_listener([this](const char *text) { text_ += text; });
    }
    ~report_capture() { set_report_listener(std::move(previous_)); }
    report_capture(const report_capture &) = delete;
    report_capture &operator=(const report_capture &) = delete;

    // Everything reported so far.
    std::string text() const { return text_; }

private:
    std::string text_;
    report_listener previous_;
};

}  // namespace vxtest
