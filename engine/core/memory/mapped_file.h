#pragma once
// A file's bytes mapped into memory as a private copy: what the reader changes (a comment blanked)
// stays its own and never reaches the file. A byte 0 follows the last byte of the file. Reading a
// large world file into a buffer copied every byte once, into pages the system had to clear first
// on a first load; mapped, the pages of the system's file cache are used as they are and copied
// only where they are written.
//
// The file must not be cut short while it is mapped (the bytes cut away could no longer be read):
// the editor replaces a file it saves by a new one, which leaves the old file's bytes as they were.
#include <cstddef>

class mapped_file {
public:
    mapped_file() = default;
    mapped_file(const mapped_file &) = delete;
    mapped_file &operator=(const mapped_file &) = delete;
    ~mapped_file();

    // Maps the regular file open as `descriptor`, whose size is `size` (> 0); false (and nothing
    // mapped) when the system refuses. A file mapped before is unmapped first.
    bool map(int descriptor, std::size_t size);
    void unmap();
    char *data() { return data_; }
    std::size_t size() const { return size_; }

private:
    char *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;  // the whole room: the file's pages and the zero page behind them
};
