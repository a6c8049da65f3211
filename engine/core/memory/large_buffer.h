#pragma once
// A buffer for a large piece of memory that is filled once and then read through, such as the
// whole text of a world file. From a few megabytes up it asks for huge pages: on a virtual machine
// the first touch of every 4 KB page (the file read copying into it, the first pass over it) can
// cost more than the reading itself, and huge pages cut the number of those touches 512-fold.
// Where the system has no huge pages it is an ordinary allocation. Not counted by j_alloc: it
// lives no longer than the call that made it, or it is the one kept_file_buffer.
#include <cstddef>

class large_buffer {
public:
    large_buffer() = default;
    large_buffer(const large_buffer &) = delete;
    large_buffer &operator=(const large_buffer &) = delete;
    ~large_buffer();

    // Room for `size` bytes (the old contents are given up); false when there is no memory. Room
    // the buffer already has is used again, pages and all.
    bool allocate(std::size_t size);
    // Tells the system that the contents are no longer needed: under memory pressure it may take
    // the pages back (they come back cleared), otherwise the next fill finds them ready.
    void give_up_contents();
    // Frees the memory.
    void release();
    char *data() { return data_; }
    const char *data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    char *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The buffer that world and other large files are read into, kept from one load to the next: a
// fresh 100 MB buffer for each load had the system clear 100 MB of pages every time, which cost
// more than reading the file into them. The engine's shutdown releases it.
large_buffer &kept_file_buffer();
