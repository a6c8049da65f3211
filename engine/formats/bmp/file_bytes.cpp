/*
 * Reads a whole file into the caller's vector in 64 KiB chunks, applying the size limit as bytes
 * arrive instead of asking for the file's length first.
 */
#include "formats/bmp/file_bytes.h"

#include <cstdio>

#include "core/files/file_helpers.h"

bool read_file_bytes(const std::string &path, std::vector<unsigned char> &out, std::size_t max_size) {
    out.clear();
    std::FILE *f = std::fopen(native_path(path.c_str()).c_str(), "rb");
    if (!f) return false;
    bool ok = true;
    unsigned char chunk[65536];
    for (;;) {
        std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n == 0) break;
        // Tested before appending, so out never exceeds max_size; on failure it keeps the chunks
        // already read.
        if (out.size() + n > max_size) {
            ok = false;
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    return ok;
}
