#pragma once
// A buffer for a large piece of memory that is filled once and then read through, such as the
// whole text of a world file. From a few megabytes up it asks for huge pages: on a virtual machine
// the first touch of every 4 KB page (the file read copying into it, the first pass over it) can
// cost more than the reading itself, and huge pages cut the number of those touches 512-fold.
// Where the system has no huge pages it is an ordinary allocation. Not counted by j_alloc: it
// lives no longer than the call that made it.
#include <cstddef>

class large_buffer {
public:
    large_buffer() = default;
    large_buffer(const large_buffer &) = delete;
    large_buffer &operator=(const large_buffer &) = delete;
    ~large_buffer();

    // Room for `size` bytes (the old contents are given up); false when there is no memory.
    bool allocate(std::size_t size);
    char *data() { return data_; }
    const char *data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    char *data_ = nullptr;
    std::size_t size_ = 0;
};
