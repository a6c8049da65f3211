#pragma once
// Shared by the math tests: comparing small arrays of doubles, and reading what the engine
// reported while a test ran.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/log/log_files.h"
#include "support/report_capture.h"
#include "support/scratch_dir.h"

namespace mathtest {

inline void expect_near_values(const double *actual, std::initializer_list<double> expected, double tol = 1e-9) {
    int i = 0;
    for (double e : expected) {
        EXPECT_NEAR(actual[i], e, tol) << "value " << i;
        ++i;
    }
}

// Everything the engine reported since the capture began: the lines handed to the reporter, and
// what went to the engine log alone (which is opened anew in this capture's scratch folder).
class report_capture {
public:
    report_capture() { close_engine_log(); }
    ~report_capture() { close_engine_log(); }
    report_capture(const report_capture &) = delete;
    report_capture &operator=(const report_capture &) = delete;

    std::string text() const {
        commit_engine_log();
        return reports_.text() + vxtest::read_file(home_.file("vornix.log"));
    }

private:
    vxtest::scratch_home home_;
    vxtest::report_capture reports_;
};

}  // namespace mathtest
