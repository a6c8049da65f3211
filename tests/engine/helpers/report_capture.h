#pragma once
// What the engine reported while a capture lived. The reporter writes each report to standard
// error, so the capture reads that stream.
#include <gtest/gtest.h>

#include <string>

namespace vxtest {

class report_capture {
public:
    report_capture() { ::testing::internal::CaptureStderr(); }
    ~report_capture() {
        if (!taken_) ::testing::internal::GetCapturedStderr();
    }
    // Everything reported so far; ends the capture.
    std::string text() {
        taken_ = true;
        return ::testing::internal::GetCapturedStderr();
    }

private:
    bool taken_ = false;
};

}  // namespace vxtest
