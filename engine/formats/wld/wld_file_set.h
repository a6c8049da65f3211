#pragma once
// A set of text files written all or nothing: each is written to a temporary file beside its
// target as its text comes (every write, flush, sync and close checked), and only when all were
// written are they renamed over their targets. Lines end in CR LF on disk.
//
// The text goes to disk through a bounded buffer while the writer makes it, so a large world is
// never held whole in memory.
#include <string>
#include <string_view>
#include <vector>

namespace wld {

class file_set {
public:
    file_set();
    file_set(const file_set &) = delete;
    file_set &operator=(const file_set &) = delete;
    // A set never committed leaves no temporary file behind and no target changed.
    ~file_set();

    // Finishes the file begun before and starts the next one.
    void begin(const std::string &path);
    // Appends to the file begun last; `text` ends its lines with "\n" alone.
    void write(std::string_view text);
    // A file of one text.
    void add(const std::string &path, std::string_view text);
    // 0, or -1 (reported) with no target changed.
    int commit();

private:
    bool finish_current();
    bool flush();
    void discard();

    struct file {
        std::string target, temporary;
    };
    std::vector<file> files_;
    int fd_ = -1;
    bool failed_ = false;
    std::string buffer_;
    char before_ = '\0';  // the last character written, across the pieces
};

}  // namespace wld
