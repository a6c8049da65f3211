#pragma once
// Small pictures and files for the paletted-image tests, made in code so each test shows its bytes.
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "core/log/report_internal.h"
#include "core/memory/alloc.h"
#include "formats/bmp/winbmp.h"

namespace jbmtest {

using bytes = std::vector<unsigned char>;

inline bytes read(const std::string &path) {
    bytes out;
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    return out;
}

inline bool write(const std::string &path, const bytes &content) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = content.empty() || std::fwrite(content.data(), 1, content.size(), f) == content.size();
    return std::fclose(f) == 0 && ok;
}

inline bool write_text(const std::string &path, const std::string &text) {
    return write(path, bytes(text.begin(), text.end()));
}

// A .jbm file: type, width, 32-bit height, then the pixels.
inline bytes jbm_file(int width, int height, std::initializer_list<int> pixels, int type = 7) {
    bytes b = {static_cast<unsigned char>(type), static_cast<unsigned char>(type >> 8),
               static_cast<unsigned char>(width), static_cast<unsigned char>(width >> 8),
               static_cast<unsigned char>(height), static_cast<unsigned char>(height >> 8),
               static_cast<unsigned char>(height >> 16), static_cast<unsigned char>(height >> 24)};
    for (int p : pixels) b.push_back(static_cast<unsigned char>(p));
    return b;
}

// A .clr file of r, g, b colours (stored as blue, green, red).
inline bytes clr_file(std::initializer_list<std::initializer_list<int>> rgb) {
    bytes b = {static_cast<unsigned char>(rgb.size()), static_cast<unsigned char>(rgb.size() >> 8)};
    for (const auto &c : rgb) {
        const int *v = c.begin();
        b.push_back(static_cast<unsigned char>(v[2]));
        b.push_back(static_cast<unsigned char>(v[1]));
        b.push_back(static_cast<unsigned char>(v[0]));
    }
    return b;
}

// An 8-bit BMP whose palette entry i is (i, 255 - i, i / 2) and whose stored rows (bottom row
// first) hold the given indices.
inline bool write_bmp8(const std::string &path, int width, int height, std::initializer_list<int> stored_rows) {
    unsigned char *image = winbmp_init_bitmap(width, height, 8);
    if (!image) return false;
    unsigned char rgb[256 * 3];
    for (int i = 0; i < 256; ++i) rgb[3 * i] = i, rgb[3 * i + 1] = 255 - i, rgb[3 * i + 2] = i / 2;
    winbmp_set_palette(image, rgb);
    const int row = winbmp_get_row_size(image);
    int k = 0;
    for (int p : stored_rows) {
        image[1078 + (k / width) * row + k % width] = static_cast<unsigned char>(p);
        ++k;
    }
    bool ok = winbmp_write_file(path.c_str(), image) == 0;
    j_free(image);
    return ok;
}

// The little-endian 32-bit value at an offset.
inline long long get_int(const bytes &b, std::size_t at) {
    if (b.size() < at + 4) return -1;
    return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                     (static_cast<unsigned>(b[at + 3]) << 24));
}

// How many reports were made while one of these lived, and their text.
class report_counter {
public:
    report_counter() {
        previous_ = set_report_listener([this](const char *text) {
            ++calls_;
            text_ += text;
        });
    }
    ~report_counter() { set_report_listener(std::move(previous_)); }
    report_counter(const report_counter &) = delete;
    report_counter &operator=(const report_counter &) = delete;
    int calls() const { return calls_; }
    const std::string &text() const { return text_; }

private:
    int calls_ = 0;
    std::string text_;
    report_listener previous_;
};

// The names of the files in a folder (not in its sub-folders), sorted.
inline std::set<std::string> files_in(const std::string &folder) {
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace jbmtest
