#pragma once
// A set of text files written all or nothing: each is written to a temporary file beside its
// target (every write, flush, sync and close checked), and only when all were written are they
// renamed over their targets. Lines end in CR LF on disk.
#include <string>
#include <utility>
#include <vector>

namespace wld {

class file_set {
public:
    // Adds a file; `text` ends its lines with "\n" alone.
    void add(std::string path, std::string text);
    // Adds a file made of the pieces one after the other, without joining them first.
    void add_joined(std::string path, std::vector<std::string> pieces);
    // 0, or -1 (reported) with no target changed.
    int commit();

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> files_;
};

}  // namespace wld
