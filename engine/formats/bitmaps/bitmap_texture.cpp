// The bitmap record, finding textures and files by name, power-of-two sizes, texels and unique names.
#include "formats/bitmaps/bitmap_texture.h"
#include "core/records/drop_count.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/files/file_helpers.h"
#include "core/files/find_file.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/records/intrusive_list.h"
#include "core/records/new_record.h"
#include "core/text/jstring.h"
#include "formats/bitmaps/bitmap_file_marks.h"
#include "formats/bitmaps/bitmaps_index.h"

namespace {

constexpr int longest_path = 4096;

// Modification time of path.<extension> found without regard to case; -1 when missing.
long long sibling_time(const std::string &path, const char *extension, std::string *found) {
    *found = find_file_without_case(path + "." + extension);
    return found->empty() ? -1 : get_file_modification_time(found->c_str());
}

// Recognises a name that ends in an underscore and digits and gives the length before the
// underscore: "wall_12" gives 4. "wall12" and "wall_" are refused, and so is "_5", since cutting
// it would leave an empty base.
bool has_suffix_cut(const std::string &name, std::size_t *cut) {
    std::size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    if (i == name.size() || i < 2 || name[i - 1] != '_') return false;
    *cut = i - 1;
    return true;
}

// Asks bitmap_texture_find, so a name is judged by its title alone, and a texture of the same
// title with another transparent index does not make it taken.
bool name_taken(bitmap_texture *first, const std::string &name, int transparent_index) {
    return bitmap_texture_find(first, name.c_str(), transparent_index) != nullptr;
}

}  // namespace

bitmap_texture *bitmap_texture_new() {
    bitmap_texture *t = new_record<bitmap_texture>();
    if (t) jbm_info_init(&t->image);
    return t;
}

// Takes a whole chain, with NULL as an empty one. The caller's own pointer to the first level is
// left dangling, so it must be cleared or refilled afterwards.
void mipmap_levels_free(mipmap_level *first) {
    while (first) {
        mipmap_level *next = first->next;
        jbm_info_delete(first->image);
        j_free(first);
        first = next;
    }
}

// Both hooks start as null, being a global's zero initialisation, so each use tests its pointer
// before calling.
card_texture_hooks card_textures;

// Does not take the texture out of a table: one that was pushed must be unlinked first, or the
// list and the index keep a dead pointer.
void bitmap_texture_free(bitmap_texture *t) {
    if (!t) return;
    ++dropped_record_count;
    jbm_info_free(&t->image);
    mipmap_levels_free(t->mipmap_levels);
    t->mipmap_levels = nullptr;
    bitmap_file_marks_free(t);
    // The release hook gets the texture itself, so it has to run while the record still exists.
    if (card_textures.release) card_textures.release(t);
    t->card_texture = nullptr;
    drop_record(t);
}

const char *bitmap_texture_get_name(const bitmap_texture *t) { return t ? t->image.name : nullptr; }
int bitmap_texture_get_transparent_index(const bitmap_texture *t) { return t ? t->image.transparent_index : -1; }
vornix_handle bitmap_texture_get_handle(const bitmap_texture *t) { return t ? t->handle : 0; }
int bitmap_texture_get_width(const bitmap_texture *t) { return t ? t->image.width : 0; }
int bitmap_texture_get_height(const bitmap_texture *t) { return t ? t->image.height : 0; }

unsigned char *bitmap_texture_get_pixels(const bitmap_texture *t) {
    return t && t->image.data ? t->image.data + jbm_header_size : nullptr;
}

std::uint16_t *bitmap_texture_get_normal_palette(const bitmap_texture *t) {
    if (!t) return nullptr;
    const int level = t->image.palettes.normal_level;
    return level >= 0 && level < number_of_palettes ? t->image.palettes.levels[level] : nullptr;
}

// Only the title of the path counts, so "a/wall.bmp" and "b/wall" ask for the same texture.
bitmap_texture *bitmap_texture_find(bitmap_texture *first, const char *path, int transparent_index) {
    if (!path) return nullptr;
    char wanted[longest_path], title[longest_path];
    if (str_get_file_name_without_extension(wanted, sizeof wanted, path) != 0) return nullptr;
    // The index answers alone for the table it serves, a miss included. Any other list is walked
    // from its head, where new textures are pushed, so the newest match wins.
    if (bitmaps_index_serves(first)) return bitmaps_index_find(wanted, transparent_index);
    for (bitmap_texture *t = first; t; t = t->next) {
        if (t->image.transparent_index != transparent_index) continue;
        if (str_get_file_name_without_extension(title, sizeof title, t->image.name) != 0) continue;
        if (jstricmp(title, wanted) == 0) return t;
    }
    return nullptr;
}

int bitmap_texture_find_file(char *out, int out_size, const char *path) {
    if (!out || out_size < 1 || !path) return bitmap_file_none;
    out[0] = '\0';
    char extension[256];
    str_get_extension(extension, sizeof extension, path);
    static constexpr const char *given[] = {"jbm", "bmp", "jpg"};
    // The kinds run from 1 to 3 and pick given[kind - 1], so the array must keep the order of the
    // constants. A path that already has one of these extensions is returned as it stands, without
    // a look at whether the file exists.
    for (int kind = bitmap_file_jbm; kind <= bitmap_file_jpg; ++kind) {
        if (jstricmp(extension, given[kind - 1]) != 0) continue;
        jstrcpy(out, static_cast<std::size_t>(out_size), path);
        return kind;
    }
    // An existing .jbm counts as time 0: any .bmp or .jpg beats it, and a .jpg beats a .bmp only
    // when it is strictly newer.
    const std::string base(path);
    // The extension is added to the whole path, not put in place of another: "wall.v2" looks for
    // "wall.v2.jbm", "wall.v2.bmp" and "wall.v2.jpg".
    std::string jbm, bmp, jpg;
    const long long jbm_time = sibling_time(base, "jbm", &jbm) < 0 ? -1 : 0;
    const long long bmp_time = sibling_time(base, "bmp", &bmp);
    const long long jpg_time = sibling_time(base, "jpg", &jpg);
    int kind = bitmap_file_none;
    // Without a .jbm this starts at -1, so even a picture whose time is 0 is chosen over nothing.
    long long best = jbm_time;
    const std::string *chosen = nullptr;
    if (bmp_time > best) {
        best = bmp_time;
        kind = bitmap_file_bmp;
        chosen = &bmp;
    }
    if (jpg_time > best) {
        kind = bitmap_file_jpg;
        chosen = &jpg;
    }
    if (!chosen && jbm_time == 0) {
        kind = bitmap_file_jbm;
        chosen = &jbm;
    }
    if (!chosen) return bitmap_file_none;
    jstrcpy(out, static_cast<std::size_t>(out_size), chosen->c_str());
    return kind;
}

int bitmap_texture_get_power_of_two_number(int size, int mode) {
    if (mode != power_of_two_up && mode != power_of_two_nearest && mode != power_of_two_down) {
        reportf("bitmap_texture_get_power_of_two_number: Shouldnt have goten here\n");
        return 0;
    }
    if (size <= 0) return 0;
    if ((size & (size - 1)) == 0) return size;
    // The loop ends at the first power above size: for 100, above is 128 and below is 64, and
    // nearest takes 128 (28 away against 36). For 96 both are 32 away, so it takes 64. The 64-bit
    // type lets above pass the largest int.
    long long above = 1;
    while (above <= size) above <<= 1;
    const long long below = above / 2;
    long long chosen;
    if (mode == power_of_two_up) chosen = above;
    else if (mode == power_of_two_down) chosen = below;
    else chosen = (above - size < size - below) ? above : below;  // a tie takes the lower
    // Sides stay within the 16-bit sizes of an image.
    return chosen > jbm_largest_side ? static_cast<int>(below) : static_cast<int>(chosen);
}

int bitmap_texture_is_power_of_two(const bitmap_texture *t) {
    if (!t) return 0;
    const int w = t->image.width, h = t->image.height;
    return bitmap_texture_get_power_of_two_number(w, power_of_two_nearest) == w &&
                   bitmap_texture_get_power_of_two_number(h, power_of_two_nearest) == h
               ? 1
               : 0;
}

// u picks the column and v the row, each from 0 to 1 across the image and repeating outside that
// range.
int bitmap_texture_get_index_at(const bitmap_texture *t, double u, double v) {
    const unsigned char *pixels = bitmap_texture_get_pixels(t);
    if (!pixels || !std::isfinite(u) || !std::isfinite(v)) return 0;
    const int w = t->image.width, h = t->image.height;
    if (w < 1 || h < 1) return 0;
    auto texel = [](double c, int n) {
        // Moves a negative coordinate up by whole repeats: -0.25 becomes 0.75, which is column 48
        // of 64. A tiny negative value can round to exactly 1, which the wrap below turns into 0.
        if (c < 0) c -= std::floor(c);
        // The scaled value is cut by fmod before the cast because a huge double does not fit a
        // long long. The divisor is 2 to the 40th, a multiple of every power-of-two side here, so
        // the wrapped texel stays the same.
        const double scaled = std::floor(c * n);
        // Sides are powers of two here; the remainder keeps any other side inside the image too.
        long long t = static_cast<long long>(std::fmod(scaled, 1099511627776.0));
        // For a power of two the mask is the remainder: u = 1.25 on 64 columns scales to 80, and
        // 80 & 63 is 16.
        if ((n & (n - 1)) == 0) return static_cast<int>(t & (n - 1));
        return static_cast<int>(((t % n) + n) % n);
    };
    return pixels[static_cast<std::size_t>(texel(v, h)) * w + texel(u, w)];
}

int bitmap_texture_find_unique_name(bitmap_texture *first, char *name, int size, int transparent_index) try {
    if (!name || size < 1) return -1;
    std::string base(name);
    if (!name_taken(first, base, transparent_index)) return 0;
    std::size_t cut;
    // An old number is replaced, not extended: when "wall_3" is taken, the search goes on with
    // "wall_2" and so on, not "wall_3_2".
    if (has_suffix_cut(base, &cut)) base.resize(cut);
    // In the world's table the numbers below the first that may be free are taken: they are not
    // tried again (a numbered name is its own title when the base has no folder and no dot).
    const bool indexed = bitmaps_index_serves(first) && base.find_first_of("/\\.") == std::string::npos;
    for (int suffix = indexed ? bitmaps_index_first_free_suffix(base, transparent_index) : 2;
         suffix <= largest_bitmap_name_suffix; ++suffix) {
        const std::string candidate = base + "_" + std::to_string(suffix);
        if (name_taken(first, candidate, transparent_index)) continue;
        // Later candidates are never shorter, so the search stops here. The caller's name is still
        // untouched on this failure.
        if (static_cast<int>(candidate.size()) >= size) break;
        // Noted only once every lower number has been found taken, so that the next search for
        // this base can start here.
        if (indexed) bitmaps_index_note_free_suffix(base, transparent_index, suffix);
        std::memcpy(name, candidate.c_str(), candidate.size() + 1);
        return 0;
    }
    reportf("bitmap_texture_find_unique_name: very strange indeed !\n");
    return -1;
} catch (...) {
    return -1;
}

int bitmaps_table_count(const bitmap_texture *first) { return intrusive_list<bitmap_texture>::count(first); }

// Index 0 is a transparent colour like any other; only a negative index, or no texture, gives the
// plain type.
int bitmap_texture_draw_type(const bitmap_texture *t) {
    return t && t->image.transparent_index >= 0 ? DRAW_TYPE_TRANSPARENT_BITMAP : DRAW_TYPE_BITMAP;
}
