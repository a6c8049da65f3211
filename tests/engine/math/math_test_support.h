#pragma once
// Shared by the math tests: comparing small arrays of doubles, and reading what the engine
// reported while a test ran.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"

namespace mathtest {

inline void expect_near_values(const double *actual, std::initializer_list<double> expected, double tol = 1e-9) {
    int i = 0;
    for (double e : expected) {
        EXPECT_NEAR(actual[i], e, tol) << "value " << i;
        ++i;
    }
}

// Everything the engine reported since the capture began: report_error's lines wherever they
// go (standard error, and the log files in the scratch folder that is the current directory).
class report_capture {
public:
    report_capture() { ::testing::internal::CaptureStderr(); }
    ~report_capture() { take_stderr(); }
    report_capture(const report_capture &) = delete;
    report_capture &operator=(const report_capture &) = delete;

    std::string text() {
        take_stderr();
        return stderr_ + vxtest::read_file(home_.file("vornix.log")) + vxtest::read_file(home_.file("error.log"));
    }

private:
    void take_stderr() {
        if (taken_) return;
        stderr_ = ::testing::internal::GetCapturedStderr();
        taken_ = true;
    }

    vxtest::scratch_home home_;
    std::string stderr_;
    bool taken_ = false;
};

}  // namespace mathtest
