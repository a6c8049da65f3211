#pragma once
// What the engine reported while one of these lived: its error reporter writes to standard error
// or, once the logs are open, to error.log in the current folder; both are collected.
#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"

namespace vxtest {

class captured_reports {
public:
    captured_reports() : before_(read_file("error.log")) { testing::internal::CaptureStderr(); }
    ~captured_reports() { text(); }

    const std::string &text() {
        if (!done_) {
            text_ = testing::internal::GetCapturedStderr() + read_file("error.log").substr(before_.size());
            done_ = true;
        }
        return text_;
    }
    int count(const std::string &needle) {
        int n = 0;
        for (std::size_t at = text().find(needle); at != std::string::npos; at = text().find(needle, at + 1)) ++n;
        return n;
    }

private:
    std::string before_, text_;
    bool done_ = false;
};

}  // namespace vxtest
