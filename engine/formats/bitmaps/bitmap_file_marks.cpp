#include "formats/bitmaps/bitmap_file_marks.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/files/file_helpers.h"
#include "core/memory/alloc.h"
#include "core/text/names_without_case.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "vxplatform/file_steps.h"

namespace {

// The marks a bitmap keeps: its file and the copies of a few saves elsewhere (a hold, a viewer's
// copy) before the oldest goes.
constexpr int kept_marks = 4;

struct fingerprint_state {
    std::uint64_t h = 0x6A09E667F3BCC908ull;
    static std::uint64_t mixed(std::uint64_t h, std::uint64_t w) {
        h ^= w * 0x9E3779B97F4A7C15ull;
        return ((h << 27) | (h >> 37)) * 0xC2B2AE3D27D4EB4Full;
    }
    void word(std::uint64_t w) { h = mixed(h, w); }
    // The words go into four lanes side by side, folded into the value at the end: each step of a
    // lane waits for the one before it, and four lanes keep the processor busy (a lit level's
    // save takes the fingerprint of each of its thousands of light maps).
    void bytes(const void *data, std::size_t size) {
        const unsigned char *p = static_cast<const unsigned char *>(data);
        word(size);
        std::uint64_t lanes[4] = {h, h ^ 1, h ^ 2, h ^ 3};
        for (; size >= 32; p += 32, size -= 32)
            for (int k = 0; k < 4; ++k) {
                std::uint64_t w;
                std::memcpy(&w, p + 8 * k, 8);
                lanes[k] = mixed(lanes[k], w);
            }
        for (const std::uint64_t lane : lanes) word(lane);
        for (; size >= 8; p += 8, size -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            word(w);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, p, size);
        word(tail);
    }
};

// The folder of a path ("/" for a file at the root, "" for a bare name) and its name.
std::string_view folder_part(std::string_view path) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string_view::npos) return {};
    return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

std::string_view name_part(std::string_view path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view title_part(std::string_view path) {
    const std::string_view name = name_part(path);
    return name.substr(0, std::min(name.find_last_of('.'), name.size()));
}

bool same_place(std::string_view path, std::string_view folder, std::string_view title) {
    return folder_part(path) == folder && names_without_case::equal()(title_part(path), title);
}

// Names looked up one by one in a folder before it is listed.
constexpr int looked_up_before_listing = 32;

bool is_regular_file(const char *path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void free_mark(bitmap_file_mark *m) {
    j_free(m->path);
    j_free(m);
}

}  // namespace

std::uint64_t bitmap_texture_fingerprint(const bitmap_texture *t) {
    fingerprint_state f;
    if (!t) return f.h;
    const jbm_info &image = t->image;
    const shaded_palettes &p = image.palettes;
    f.word(static_cast<std::uint64_t>(image.width) << 32 | image.height);
    f.word(static_cast<std::uint64_t>(static_cast<std::uint32_t>(image.transparent_index)) << 32 |
           static_cast<std::uint32_t>(image.transparent_slot));
    f.bytes(image.transparent_rgb, sizeof image.transparent_rgb);
    const int n = p.palette_size > 0 && p.palette_size <= 256 ? p.palette_size : 0;
    // The palette as drawn (what the files hold), and the colours it was built from.
    if (p.normal_level >= 0 && p.normal_level < number_of_palettes && p.levels[p.normal_level])
        f.bytes(p.levels[p.normal_level], sizeof(std::uint16_t) * static_cast<std::size_t>(n));
    if (p.rgb_palette) f.bytes(p.rgb_palette, 3 * static_cast<std::size_t>(n));
    if (const unsigned char *pixels = bitmap_texture_get_pixels(t))
        f.bytes(pixels, static_cast<std::size_t>(image.width) * image.height);
    return f.h;
}

void bitmap_texture_fetch_ahead(const bitmap_texture *t) {
    if (!t) return;
    // The start of each array: the processor fetches the rest of a long one itself once it sees it
    // read in order.
    auto fetch = [](const void *data, std::size_t size) {
        const std::size_t end = size < 4096 ? size : 4096;
        for (std::size_t at = 0; at < end; at += 64) __builtin_prefetch(static_cast<const char *>(data) + at);
    };
    const jbm_info &image = t->image;
    const shaded_palettes &p = image.palettes;
    const int n = p.palette_size > 0 && p.palette_size <= 256 ? p.palette_size : 0;
    if (p.normal_level >= 0 && p.normal_level < number_of_palettes && p.levels[p.normal_level])
        fetch(p.levels[p.normal_level], sizeof(std::uint16_t) * static_cast<std::size_t>(n));
    if (p.rgb_palette) fetch(p.rgb_palette, 3 * static_cast<std::size_t>(n));
    if (const unsigned char *pixels = bitmap_texture_get_pixels(t))
        fetch(pixels, static_cast<std::size_t>(image.width) * image.height);
    if (t->file_marks) __builtin_prefetch(t->file_marks);
}

void bitmap_texture_mark_file(bitmap_texture *t, const std::string &path, std::uint64_t fingerprint,
                              const file_identity &file) {
    if (!t || path.empty()) return;
    const std::string_view folder = folder_part(path), title = title_part(path);
    bitmap_file_mark **at = &t->file_marks;
    int kept = 0;
    while (bitmap_file_mark *m = *at) {
        // The file of that title in that folder is the one marked now; beyond the few kept, the
        // oldest go (the newest come first).
        if (same_place(m->path, folder, title) || ++kept >= kept_marks) {
            *at = m->next;
            free_mark(m);
        } else {
            at = &m->next;
        }
    }
    auto *mark = static_cast<bitmap_file_mark *>(j_alloc(sizeof(bitmap_file_mark)));
    char *copy = mark ? j_strdup(path.c_str()) : nullptr;
    if (!copy) {
        // Without the mark the file is written again at the next save: nothing is lost.
        j_free(mark);
        return;
    }
    *mark = {t->file_marks, copy, fingerprint, file};
    t->file_marks = mark;
}

void regular_files_there::list_folder() {
    names_.clear();
    table_.clear();
    // A listing cut short by an error leaves names out: their pictures are written again.
    listing_ = listing::failed;
    std::vector<listed> entries;
    const bool whole = vxp::read_folder(folder_.empty() ? "." : folder_, [&](std::string_view name, unsigned char kind) {
        if (name.empty() || names_.size() + name.size() > UINT32_MAX) return;
        entries.push_back({static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(name.size()), kind});
        names_.append(name);
    });
    if (!whole) return;
    // At most half full: a name not there ends its probe soon.
    std::size_t slots = 16;
    while (slots < 2 * entries.size()) slots *= 2;
    table_.assign(slots, listed{});
    for (const listed &entry : entries) {
        std::size_t at = std::hash<std::string_view>()(std::string_view(names_).substr(entry.at, entry.length)) & (slots - 1);
        while (table_[at].length) at = (at + 1) & (slots - 1);
        table_[at] = entry;
    }
    listing_ = listing::done;
}

const regular_files_there::listed *regular_files_there::find(std::string_view name) const {
    if (table_.empty() || name.empty()) return nullptr;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = std::hash<std::string_view>()(name) & mask; table_[at].length; at = (at + 1) & mask)
        if (std::string_view(names_).substr(table_[at].at, table_[at].length) == name) return &table_[at];
    return nullptr;
}

bool regular_files_there::holds(const char *path) {
    const std::string_view folder = folder_part(path);
    if (folder != folder_) {
        folder_ = folder;
        looked_up_ = 0;
        listing_ = listing::not_yet;
    }
    if (listing_ == listing::not_yet && ++looked_up_ > looked_up_before_listing) list_folder();
    if (listing_ == listing::done) {
        const listed *found = find(name_part(path));
        if (!found) return false;
        if (found->kind == DT_REG) return true;
        // A link, or a kind the listing does not tell, is looked up.
    }
    return is_regular_file(path);
}

bool bitmap_texture_file_holds(const bitmap_texture *t, const std::string &folder, const std::string &title,
                               std::uint64_t fingerprint, regular_files_there *there) {
    if (!t) return false;
    for (const bitmap_file_mark *m = t->file_marks; m; m = m->next) {
        if (m->fingerprint != fingerprint || !same_place(m->path, folder, title)) continue;
        if (there ? there->holds(m->path) : is_regular_file(m->path)) return true;
    }
    return false;
}

bool bitmap_texture_file_marked(const bitmap_texture *t, const std::string &path, std::uint64_t fingerprint,
                                change_times file_system) {
    if (!t) return false;
    for (const bitmap_file_mark *m = t->file_marks; m; m = m->next)
        if (m->fingerprint == fingerprint && path == m->path)
            return m->file.tells_apart(file_system) && m->file.same_as(file_identity::of_file(path));
    return false;
}

void bitmap_file_marks_free(bitmap_texture *t) {
    if (!t) return;
    while (bitmap_file_mark *m = t->file_marks) {
        t->file_marks = m->next;
        free_mark(m);
    }
}

std::string real_folder_path(const std::string &folder) {
    const std::string given = native_path(folder.empty() ? "." : folder.c_str());
    char resolved[PATH_MAX];
    if (::realpath(given.c_str(), resolved)) return resolved;
    return given;
}

std::string real_file_path(const std::string &path) {
    const std::string given = native_path(path.c_str());
    const std::size_t cut = given.find_last_of('/');
    if (cut == std::string::npos) return real_folder_path(".") + "/" + given;
    const std::string folder = real_folder_path(cut == 0 ? "/" : given.substr(0, cut));
    return (folder == "/" ? std::string() : folder) + given.substr(cut);
}
