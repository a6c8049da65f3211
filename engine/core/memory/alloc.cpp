#include "core/memory/alloc.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "core/log/report.h"

namespace {
std::size_t running_total = 0;
std::size_t peak = 0;
}  // namespace

void *j_alloc(std::size_t size) {
    void *block = std::malloc(size ? size : 1);
    if (!block) return nullptr;
    std::size_t real = malloc_usable_size(block);
    std::memset(block, 0, real);
    running_total += real;
    if (running_total > peak) peak = running_total;
    return block;
}

void *j_free(void *block) {
    if (!block) return nullptr;
    running_total -= malloc_usable_size(block);
    std::free(block);
    return nullptr;
}

std::size_t get_total_allocated_bytes() { return running_total; }
std::size_t get_peak_allocated_bytes() { return peak; }

char *j_strdup(const char *text) {
    if (!text) return nullptr;
    std::size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(j_alloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}
