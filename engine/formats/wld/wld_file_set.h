#pragma once
// A set of text files written all or nothing: each is written to a temporary file beside its
// target as its text comes (every write, flush, sync and close checked, the target's mode and
// owner kept), and only when all were written are they put in place of their targets, the old
// ones kept aside until all are in (vxplatform/file_write.h). Lines end in CR LF on disk.
//
// The text goes to disk through a bounded buffer while the writer makes it, so a large world is
// never held whole in memory.
#include <string>
#include <string_view>
#include <vector>

#include "vxplatform/file_write.h"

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
    // Files written whole beside their targets by another writer, which go in with the set: their
    // temporary files are the set's from now (put in place by commit, or removed).
    void add_written(const std::vector<vxp::file_replace::piece> &written);
    // Puts the files in place under `locks`, those of the prepare: 0, or -1 (reported) with no
    // target changed.
    int commit(const vxp::save_locks &locks);

    // Before a save of the set `path` (without extension) "." `extension` and its numbered files
    // path.NNN, under `locks`, the save's (which hold its folder to its end): puts back the old
    // files of a save killed among its renames, and removes what earlier saves left. 0, or -1
    // (reported) when that fails.
    int prepare(const std::string &path, const std::string &extension, const vxp::save_locks &locks);
    // Before a load of the top file of a set: puts back the old files of a save killed among its
    // renames (a load must not read a mix of old and new files).
    static void settle(const std::string &top);

private:
    bool finish_current();
    bool flush();

    vxp::files_beside files_;  // every file written or added
    vxp::file_replace::piece current_;  // the file begun last
    int fd_ = -1;
    bool failed_ = false;
    std::string buffer_;
    char before_ = '\0';  // the last character written, across the pieces
};

}  // namespace wld
