// The filter that cleans the background of a JPEG picture: JPEG noise leaves the background in many
// near colours; the filter turns them, and the fringe pixels surrounded by background, into one
// palette entry that can then be made transparent.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>

#include "core/files/file_helpers.h"
#include "core/files/find_file.h"
#include "core/log/report.h"
#include "formats/jbm/jbm_convert.h"

namespace {

constexpr std::size_t most_filter_lines = 256;

// The text of the default filter file for a colour.
std::string default_filter_text(int r, int g, int b) {
    char text[256];
    std::snprintf(text, sizeof text, "%d\t %d\t %d\n%d\n%d\t %d\n%d\t %d\n%d\t %d\n%d\t %d\n%d\t %d\n", b, g, r, 20000,
                  8, 1000000, 6, 22000, 3, 24000, 6, 28000, 8, 1000000);
    return text;
}

struct text_reader {
    const char *at, *end;
    void skip_blanks() {
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\r')) ++at;
    }
    bool integer(int &out) {
        skip_blanks();
        auto [next, error] = std::from_chars(at, end, out);
        if (error != std::errc()) return false;
        at = next;
        return true;
    }
    // The end of a line (or of the text) after optional blanks.
    bool line_end() {
        skip_blanks();
        if (at == end) return true;
        if (*at != '\n') return false;
        ++at;
        return true;
    }
    bool only_blank_lines_left() {
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n')) ++at;
        return at == end;
    }
};

int squared_distance(const unsigned char *bgr, int b, int g, int r) {
    const int db = bgr[0] - b, dg = bgr[1] - g, dr = bgr[2] - r;
    return db * db + dg * dg + dr * dr;
}

}  // namespace

int write_filter_file(int r, int g, int b, const char *file_name) {
    if (!file_name || !*file_name) {
        reportf("write_filter_file: couldnt create filter file\n");
        return -1;
    }
    if (!find_file_without_case(file_name).empty()) return 0;
    const std::string text = default_filter_text(r, g, b);
    // Through the checked steps, and only under a free name: one put there meanwhile stays. A load
    // takes the file as it finds it: it goes in synced.
    const int written = save_side_file(file_name, text.data(), text.size(), true, true);
    if (written < 0) {
        const int error = errno;
        reportf("write_filter_file: couldnt create filter file\n");
        reportf("file name: %s\n", file_name);
        errno = error;
        return -1;
    }
    return written == 0 ? 1 : 0;
}

bool jbm_filter_parse(const char *text, std::size_t size, jbm_filter_settings &out) {
    out = jbm_filter_settings{};
    if (!text) return false;
    text_reader in{text, text + size};
    if (!in.integer(out.blue) || !in.integer(out.green) || !in.integer(out.red) || !in.line_end()) return false;
    // Colour values are bytes: anything else is no colour (and would overflow the distances).
    for (int v : {out.blue, out.green, out.red})
        if (v < 0 || v > 255) return false;
    if (!in.integer(out.threshold) || !in.line_end()) return false;
    while (!in.only_blank_lines_left()) {
        int count = 0, threshold = 0;
        if (out.neighbours.size() == most_filter_lines || !in.integer(count) || !in.integer(threshold) ||
            !in.line_end())
            return false;
        out.neighbours.push_back(count);
        out.thresholds.push_back(threshold);
    }
    return true;
}

int jbm_filter_apply(unsigned char *pixels, int width, int height, const unsigned char *bgr0_palette,
                     const jbm_filter_settings &settings) {
    if (!pixels || !bgr0_palette || width < 1 || height < 1) {
        reportf("filter failed\n");
        return -1;
    }
    const std::size_t count = static_cast<std::size_t>(width) * height;
    bool used[256] = {};
    for (std::size_t i = 0; i < count; ++i) used[pixels[i]] = true;
    // The entry in use nearest to the wanted colour becomes the background.
    int e = -1;
    long best = 0;
    for (int i = 0; i < 256; ++i) {
        if (!used[i]) continue;
        long d = squared_distance(bgr0_palette + 4 * i, settings.blue, settings.green, settings.red);
        if (e < 0 || d < best) e = i, best = d;
    }
    const unsigned char *background = bgr0_palette + 4 * e;
    auto near_background = [&](unsigned char index, int threshold) {
        return squared_distance(bgr0_palette + 4 * index, background[0], background[1], background[2]) < threshold;
    };
    const unsigned char to = static_cast<unsigned char>(e);
    for (std::size_t i = 0; i < count; ++i)
        if (pixels[i] != to && near_background(pixels[i], settings.threshold)) pixels[i] = to;
    for (std::size_t pass = 0; pass < settings.neighbours.size(); ++pass) {
        const int wanted = settings.neighbours[pass], threshold = settings.thresholds[pass];
        for (int y = 1; y + 1 < height; ++y)
            for (int x = 1; x + 1 < width; ++x) {
                unsigned char *p = pixels + static_cast<std::size_t>(y) * width + x;
                if (*p == to || !near_background(*p, threshold)) continue;
                int around = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if ((dx || dy) && p[static_cast<std::ptrdiff_t>(dy) * width + dx] == to) ++around;
                if (around >= wanted) *p = to;
            }
    }
    return 0;
}
