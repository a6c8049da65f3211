// The .bmp_swap cache: the finished image with its palettes, written field by field so that a
// cache is the same bytes on every machine, and read back only when every field checks out.
#include "formats/jbm/jbm_swap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/files/file_helpers.h"
#include "core/log/report.h"
#include "core/math/scalar.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "formats/jbm/jbm_bytes.h"
#include "vxplatform/file_names.h"
#include "vxplatform/file_write.h"

using namespace jbm_bytes;

namespace {

// Offsets of the fields in the 256-byte record.
namespace at {
constexpr std::size_t name = 0, data = 4, data_size = 8, type = 12, width = 14, height = 16, first_width = 18,
                      first_height = 20, width_exponent = 24, height_exponent = 28, transparent_index = 32,
                      transparent_slot = 36, palette_size = 40, levels = 44, normal_level = 172, average = 176,
                      transparent_rgb = 179, rgb_palette = 184, average_levels = 188, fog = 252;
}  // namespace at

constexpr std::uint32_t level_count = number_of_palettes;

// Whether [offset, offset + length) lies inside a file of `size` bytes.
bool inside(std::uint64_t offset, std::uint64_t length, std::size_t size) {
    return offset <= size && length <= size - offset;
}

bool same_time(const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
bool earlier(const timespec &a, const timespec &b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Dates the written cache (open as fd) for the sources: their stamp when it can be trusted, else a
// time no file's change time is (the epoch). 0, or the errno.
int date_cache(int fd, const jbm_swap_sources &sources) {
    const timespec stamp = sources.stamp();
    struct stat st;
    // A file system with coarse and fine times gives a change a fine time when the file's times
    // were asked for since its last change: asked here, the dating below reads the clock finely.
    if (!stat_descriptor(fd, st)) return errno;
    // Both times given: a file system may pass by a change of the modification time alone.
    const timespec dated[2] = {stamp, stamp};
    if (::futimens(fd, dated) != 0 || !stat_descriptor(fd, st)) return errno;
    // The cache's change time is the file system's "now". A source changed since it was taken, or
    // whose change time is not older than now, could be changed again with that same change time;
    // a file system that did not keep the time, or answers it as the change time too (it keeps no
    // change time of its own), cannot tell the sources from a copy of theirs: the cache then stands
    // for no file, and the next load reads the picture.
    if (same_time(st.st_mtim, stamp) && earlier(stamp, st.st_ctim) && sources.unchanged()) return 0;
    const timespec never[2] = {{0, 0}, {0, 0}};
    return ::futimens(fd, never) == 0 ? 0 : errno;
}

}  // namespace

bool jbm_swap_sources::take(const std::string &path, std::vector<unsigned char> *bytes, bool uncached) {
    opened_file file(path);
    const bool read = file.is_open() && (!bytes || file.read_all(*bytes, uncached));
    if (read && file.identity().known)
        files_.push_back({path, file.identity()});
    else
        failed_ = true;
    return read;
}

timespec jbm_swap_sources::stamp() const {
    timespec latest{0, 0};
    for (const taken &f : files_)
        if (earlier(latest, f.file.changed)) latest = f.file.changed;
    return latest;
}

bool jbm_swap_sources::unchanged() const {
    for (const taken &f : files_)
        if (!f.file.same_as(file_identity::of_file(f.path))) return false;
    return true;
}

int write_jbm_swap_file(const jbm_info *info, long long file_time, const char *swap_path,
                        const jbm_swap_sources &sources) {
    std::vector<unsigned char> bytes;
    if (!jbm_swap_build(info, file_time, bytes)) {
        reportf("write_jbm_swap_file: got an incomplete image\n");
        return -1;
    }
    // A folder, a link or a device under the name is not the cache: the work goes on without.
    if (!swap_path || !*swap_path || !sources.usable() || vxp::in_the_way(swap_path)) return -1;
    const vxp::file_writer write = [&](int fd, const std::string &temporary) {
        return vxp::write_bytes(fd, bytes.data(), bytes.size(), temporary) ? date_cache(fd, sources) : errno;
    };
    // A load checks a cache before it uses it: it goes in without a sync.
    return save_side_file_with(swap_path, write, false, false) == 0 ? 0 : -1;
}

bool jbm_swap_load_for(const std::string &swap_path, const jbm_swap_sources &sources,
                       std::vector<unsigned char> &bytes) {
    bytes.clear();
    if (swap_path.empty() || !sources.usable()) return false;
    const int fd = ::open(swap_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Where the file system keeps no change time of its own, the cache's equals the time it holds.
    bool fits = stat_descriptor(fd, st) && S_ISREG(st.st_mode) && same_time(st.st_mtim, sources.stamp()) &&
                earlier(st.st_mtim, st.st_ctim) && st.st_size > 0 && st.st_size <= 0x7FFFFFFF;
    if (fits) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        fits = got == bytes.size();
    }
    ::close(fd);
    if (!fits) bytes.clear();
    return fits;
}

std::string jbm_swap_path(const std::string &picture_path) { return path_stem(picture_path) + ".bmp_swap"; }

bool jbm_swap_build(const jbm_info *info, long long file_time, std::vector<unsigned char> &out) {
    out.clear();
    if (!info || !info->name || !info->data || !info->palettes.rgb_palette || !info->palettes.pixels) return false;
    const int n = info->palettes.palette_size;
    if (n < 1 || n > 256 || info->data_size < jbm_header_size) return false;
    for (int level = 0; level < number_of_palettes; ++level)
        if (!info->palettes.levels[level]) return false;
    const std::size_t name_length = std::strlen(info->name);
    const std::size_t data_at = jbm_swap_name_offset + name_length + 1;
    const std::size_t levels_at = data_at + static_cast<std::size_t>(info->data_size);
    const std::size_t rgb_at = levels_at + 2 * static_cast<std::size_t>(n) * number_of_palettes;
    const std::size_t total = rgb_at + 3 * static_cast<std::size_t>(n);
    if (total > 0x7FFFFFFF) return false;
    out.assign(total, 0);
    unsigned char *f = out.data();
    put32(f, jbm_swap_version);
    put32(f + 4, static_cast<std::uint32_t>(file_time));
    put32(f + 8, level_count);
    unsigned char *r = f + jbm_swap_header_size;
    put32(r + at::name, jbm_swap_name_offset);
    put32(r + at::data, static_cast<std::uint32_t>(data_at));
    put32(r + at::data_size, static_cast<std::uint32_t>(info->data_size));
    put16(r + at::type, info->type);
    put16(r + at::width, info->width);
    put16(r + at::height, info->height);
    put16(r + at::first_width, info->first_width);
    put16(r + at::first_height, info->first_height);
    put32(r + at::width_exponent, static_cast<std::uint32_t>(info->width_exponent));
    put32(r + at::height_exponent, static_cast<std::uint32_t>(info->height_exponent));
    put32(r + at::transparent_index, static_cast<std::uint32_t>(info->transparent_index));
    put32(r + at::transparent_slot, static_cast<std::uint32_t>(info->transparent_slot));
    put32(r + at::palette_size, static_cast<std::uint32_t>(n));
    for (int level = 0; level < number_of_palettes; ++level)
        put32(r + at::levels + 4 * level,
              static_cast<std::uint32_t>(levels_at + 2 * static_cast<std::size_t>(n) * level));
    put32(r + at::normal_level, static_cast<std::uint32_t>(info->palettes.normal_level));
    std::memcpy(r + at::average, info->palettes.average_rgb, 3);
    std::memcpy(r + at::transparent_rgb, info->transparent_rgb, 3);
    put32(r + at::rgb_palette, static_cast<std::uint32_t>(rgb_at));
    for (int level = 0; level < number_of_palettes; ++level)
        put16(r + at::average_levels + 2 * level, info->palettes.average_levels[level]);
    std::memcpy(r + at::fog, info->palettes.fog_rgb, 3);
    std::memcpy(f + jbm_swap_name_offset, info->name, name_length);
    std::memcpy(f + data_at, info->data, static_cast<std::size_t>(info->data_size));
    for (int level = 0; level < number_of_palettes; ++level)
        for (int i = 0; i < n; ++i)
            put16(f + levels_at + 2 * (static_cast<std::size_t>(n) * level + i), info->palettes.levels[level][i]);
    std::memcpy(f + rgb_at, info->palettes.rgb_palette, 3 * static_cast<std::size_t>(n));
    return true;
}

int jbm_swap_from_memory(jbm_info *info, const unsigned char *f, std::size_t size, long long file_time,
                         int transparent_index) {
    if (!info) return -1;
    jbm_info_free(info);
    if (!f || size < jbm_swap_name_offset + 1) return -1;
    if (get32(f) != jbm_swap_version || get32(f + 4) != static_cast<std::uint32_t>(file_time) ||
        get32(f + 8) != level_count)
        return -1;
    const unsigned char *r = f + jbm_swap_header_size;
    if (get_int(r + at::transparent_index) != transparent_index) return -1;

    // The name: where it belongs, and ended inside the file.
    if (get32(r + at::name) != jbm_swap_name_offset) return -1;
    const void *end = std::memchr(f + jbm_swap_name_offset, 0, size - jbm_swap_name_offset);
    if (!end) return -1;
    const std::size_t name_length = static_cast<const unsigned char *>(end) - (f + jbm_swap_name_offset);

    const int width = static_cast<int>(get16(r + at::width)), height = static_cast<int>(get16(r + at::height));
    const std::uint32_t data_at = get32(r + at::data), data_size = get32(r + at::data_size);
    const std::uint32_t n = get32(r + at::palette_size), rgb_at = get32(r + at::rgb_palette);
    const std::int32_t slot = get_int(r + at::transparent_slot);
    if (get16(r + at::type) != jbm_type_256 || width < 1 || height < 1 || n < 1 || n > 256 ||
        get_int(r + at::normal_level) != normal_palette || (slot != 0 && slot != 1))
        return -1;
    if (data_size != jbm_header_size + static_cast<std::uint64_t>(width) * height || data_size > 0x7FFFFFFF ||
        !inside(data_at, data_size, size) || !inside(rgb_at, 3 * n, size))
        return -1;
    if (static_cast<std::uint64_t>(size) != 269 + name_length + data_size + 67ull * n) return -1;
    for (int level = 0; level < number_of_palettes; ++level)
        if (!inside(get32(r + at::levels + 4 * level), 2 * n, size)) return -1;
    const unsigned char *data = f + data_at;
    if (jbm_get_type(data) != jbm_type_256 || jbm_get_width(data) != width || jbm_get_height(data) != height)
        return -1;
    for (std::uint32_t i = jbm_header_size; i < data_size; ++i)
        if (data[i] >= n && !(transparent_index >= 0 && data[i] == jbm_transparent_pixel)) return -1;

    info->data = static_cast<unsigned char *>(j_alloc(data_size));
    info->palettes.rgb_palette = static_cast<unsigned char *>(j_alloc(3 * n));
    info->name = static_cast<char *>(j_alloc(name_length + 1));
    if (!info->data || !info->palettes.rgb_palette || !info->name ||
        jbm_allocate_palettes(info, static_cast<int>(n)) != 0) {
        jbm_info_free(info);
        return -1;
    }
    std::memcpy(info->name, f + jbm_swap_name_offset, name_length);
    jstrupr(info->name);
    std::memcpy(info->data, data, data_size);
    info->data_size = static_cast<int>(data_size);
    jbm_info_set_sizes_from_header(info);
    info->first_width = static_cast<std::uint16_t>(get16(r + at::first_width));
    info->first_height = static_cast<std::uint16_t>(get16(r + at::first_height));
    info->transparent_index = transparent_index;
    info->transparent_slot = slot;
    std::memcpy(info->transparent_rgb, r + at::transparent_rgb, 3);
    shaded_palettes &p = info->palettes;
    p.normal_level = normal_palette;
    std::memcpy(p.average_rgb, r + at::average, 3);
    std::memcpy(p.fog_rgb, r + at::fog, 3);
    std::memcpy(p.rgb_palette, f + rgb_at, 3 * n);
    for (int level = 0; level < number_of_palettes; ++level) {
        p.average_levels[level] = static_cast<std::uint16_t>(get16(r + at::average_levels + 2 * level));
        const unsigned char *src = f + get32(r + at::levels + 4 * level);
        for (std::uint32_t i = 0; i < n; ++i) p.levels[level][i] = static_cast<std::uint16_t>(get16(src + 2 * i));
    }
    return 0;
}
