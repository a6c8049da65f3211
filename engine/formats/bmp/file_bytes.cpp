#include "formats/bmp/file_bytes.h"

#include <cstdio>
#include <unistd.h>

bool read_file_bytes(const std::string &path, std::vector<unsigned char> &out, std::size_t max_size) {
    out.clear();
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = true;
    unsigned char chunk[65536];
    for (;;) {
        std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n == 0) break;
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

bool write_file_bytes(const std::string &path, const void *data, std::size_t size) {
    std::string temporary = path + ".vxtmp";
    std::FILE *f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}
