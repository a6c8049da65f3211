#pragma once
// What the engine reported while one of these lived.
#include <string>

#include "support/report_capture.h"
#include "support/scratch_dir.h"

namespace vxtest {

class captured_reports {
public:
    std::string text() const { return reports_.text(); }
    int count(const std::string &needle) const {
        const std::string all = text();
        int n = 0;
        for (std::size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) ++n;
        return n;
    }

private:
    report_capture reports_;
};

}  // namespace vxtest
