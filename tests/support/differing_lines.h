#pragma once
// What differs between two texts line by line, for a test's message when two saves of a file
// should be the same.
#include <sstream>
#include <string>

namespace vxtest {

// The lines of `b` that differ from those of `a` at the same place (an empty line standing for
// one missing), each after its number and the line of `a`; at most `most` of them.
inline std::string differing_lines(const std::string &a, const std::string &b, int most = 6) {
    std::istringstream la(a), lb(b);
    std::string x, y, out;
    for (int n = 1, shown = 0; shown < most; ++n) {
        const bool more_a = static_cast<bool>(std::getline(la, x)), more_b = static_cast<bool>(std::getline(lb, y));
        if (!more_a && !more_b) break;
        if (!more_a) x.clear();
        if (!more_b) y.clear();
        if (x == y) continue;
        out += "line " + std::to_string(n) + ":\n  " + x + "\n  " + y + "\n";
        ++shown;
    }
    return out;
}

}  // namespace vxtest
