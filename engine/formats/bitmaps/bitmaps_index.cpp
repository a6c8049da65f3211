#include "formats/bitmaps/bitmaps_index.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/text/names_without_case.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"

namespace {

// Titles as long as this or longer are never found (the walk's buffer for a title).
constexpr std::size_t longest_title = 4096;

// A title and a transparent index: the key of the index, and of what it knows of numbered names.
struct key {
    std::string title;
    int transparent_index;
};
struct key_view {
    std::string_view title;
    int transparent_index;
};

struct key_hash {
    using is_transparent = void;
    std::size_t operator()(const key_view &k) const {
        return names_without_case::hash{}(k.title) ^ (static_cast<std::size_t>(k.transparent_index + 1) * 0x9E3779B97F4A7C15ull);
    }
    std::size_t operator()(const key &k) const { return (*this)(key_view{k.title, k.transparent_index}); }
};

struct key_equal {
    using is_transparent = void;
    static key_view view(const key &k) { return {k.title, k.transparent_index}; }
    static key_view view(const key_view &k) { return k; }
    template <typename A, typename B>
    bool operator()(const A &a, const B &b) const {
        const key_view x = view(a), y = view(b);
        return x.transparent_index == y.transparent_index && names_without_case::equal{}(x.title, y.title);
    }
};

struct table_index {
    bool built = false;
    const bitmap_texture *head = nullptr;  // the head of the table the index describes
    // The textures of each key, oldest first: the newest, which a walk from the head meets first, last.
    std::unordered_map<key, std::vector<bitmap_texture *>, key_hash, key_equal> textures;
    // For a base name: every "<base>_<j>" with 2 <= j < the number is taken.
    std::unordered_map<key, int, key_hash, key_equal> taken_below;
};

table_index index;

bool checking() {
    static const bool on = std::getenv("VX_CHECK_BITMAP_INDEX") != nullptr;
    return on;
}

// The texture's title as the walk reads it; false for one the walk never finds.
bool title_of(const bitmap_texture *t, std::string &out) {
    char title[longest_title];
    if (str_get_file_name_without_extension(title, sizeof title, t->image.name) != 0) return false;
    out = title;
    return true;
}

void add(bitmap_texture *t) {
    std::string title;
    if (title_of(t, title)) index.textures[key{std::move(title), t->image.transparent_index}].push_back(t);
}

void build() {
    index.textures.clear();
    index.taken_below.clear();
    std::vector<bitmap_texture *> table;
    for (bitmap_texture *t = shared_tables.bitmaps; t; t = t->next) table.push_back(t);
    for (auto it = table.rbegin(); it != table.rend(); ++it) add(*it);
    index.head = shared_tables.bitmaps;
    index.built = true;
}

void make_current() {
    if (!index.built || index.head != shared_tables.bitmaps) build();
}

// "<base>_<j>" with j written as the unique names write it: the base and j, else j = 0.
int numbered(std::string_view title, std::string_view *base) {
    const std::size_t cut = title.rfind('_');
    if (cut == std::string_view::npos) return 0;
    const std::string_view digits = title.substr(cut + 1);
    if (digits.empty() || digits.size() > 5 || digits[0] == '0') return 0;
    int j = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        j = j * 10 + (c - '0');
    }
    *base = title.substr(0, cut);
    return j;
}

bitmap_texture *walk(std::string_view title, int transparent_index) {
    for (bitmap_texture *t = shared_tables.bitmaps; t; t = t->next) {
        std::string own;
        if (t->image.transparent_index == transparent_index && title_of(t, own) &&
            names_without_case::equal{}(own, title))
            return t;
    }
    return nullptr;
}

[[noreturn]] void stale(const char *what, std::string_view title) {
    std::fprintf(stderr, "bitmaps index: stale answer (%s) for %.*s\n", what, static_cast<int>(title.size()), title.data());
    std::abort();
}

}  // namespace

void bitmaps_index_pushed(bitmap_texture *const *table, bitmap_texture *t) {
    if (table != &shared_tables.bitmaps || !index.built) return;
    if (t->next != index.head) {
        index.built = false;
        return;
    }
    add(t);
    index.head = t;
}

void bitmaps_index_unlinking(bitmap_texture *const *table, const bitmap_texture *t) {
    if (table != &shared_tables.bitmaps || !index.built) return;
    // The table must be the one the index knows (a texture pushed without it is not).
    if (*table != index.head) {
        index.built = false;
        return;
    }
    index.head = t == *table ? t->next : *table;
    std::string title;
    if (!title_of(t, title)) return;
    const auto found = index.textures.find(key_view{title, t->image.transparent_index});
    if (found == index.textures.end()) return;
    std::vector<bitmap_texture *> &same = found->second;
    for (auto it = same.rbegin(); it != same.rend(); ++it)
        if (*it == t) {
            same.erase(std::next(it).base());
            break;
        }
    if (same.empty()) index.textures.erase(found);
    // Its number may be free again.
    std::string_view base;
    if (const int j = numbered(title, &base)) {
        const auto below = index.taken_below.find(key_view{base, t->image.transparent_index});
        if (below != index.taken_below.end() && below->second > j) below->second = j;
    }
}

void bitmaps_index_forget() { index.built = false; }

bool bitmaps_index_serves(const bitmap_texture *first) { return first == shared_tables.bitmaps; }

bitmap_texture *bitmaps_index_find(std::string_view title, int transparent_index) {
    if (title.size() >= longest_title) return nullptr;
    make_current();
    const auto found = index.textures.find(key_view{title, transparent_index});
    bitmap_texture *t = found == index.textures.end() ? nullptr : found->second.back();
    if (checking() && walk(title, transparent_index) != t) stale("find", title);
    return t;
}

int bitmaps_index_first_free_suffix(std::string_view base, int transparent_index) {
    make_current();
    const auto found = index.taken_below.find(key_view{base, transparent_index});
    const int k = found == index.taken_below.end() ? 2 : found->second;
    if (checking())
        for (int j = 2; j < k; ++j)
            if (!walk(std::string(base) + "_" + std::to_string(j), transparent_index)) stale("numbered names", base);
    return k;
}

void bitmaps_index_note_free_suffix(std::string_view base, int transparent_index, int k) {
    make_current();
    index.taken_below[key{std::string(base), transparent_index}] = k;
}
