#include "core/memory/mapped_file.h"

#include <sys/mman.h>
#include <unistd.h>

mapped_file::~mapped_file() { unmap(); }

bool mapped_file::map(int descriptor, std::size_t size) {
    unmap();
    if (size == 0) return false;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t file_pages = (size + page - 1) / page * page;
    if (file_pages < size) return false;
    // One page more than the file takes: a file that ends on a page boundary still has a zero
    // byte behind it (the rest of a last page that the file does not fill reads as zeros).
    const std::size_t room_size = file_pages + page;
    void *room = ::mmap(nullptr, room_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) return false;
    void *file = ::mmap(room, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, descriptor, 0);
    if (file == MAP_FAILED) {
        ::munmap(room, room_size);
        return false;
    }
#ifdef MADV_POPULATE_READ
    // Every page mapped in one call instead of a fault for each few, and mapped for reading: a
    // writable private mapping populated for writing (MAP_POPULATE) would copy every page.
    // Without the call (an older system) the pages come in on the faults.
    ::madvise(file, size, MADV_POPULATE_READ);
#endif
    data_ = static_cast<char *>(file);
    size_ = size;
    mapped_ = room_size;
    return true;
}

void mapped_file::unmap() {
    if (data_) ::munmap(data_, mapped_);
    data_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}
