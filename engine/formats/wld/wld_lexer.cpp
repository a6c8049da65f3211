#include "formats/wld/wld_lexer.h"

#include <algorithm>
#include <array>
#include <vector>
#include <iterator>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text/jstring.h"

namespace wld {

namespace {

bool starts_word(const char *data, std::size_t i) { return i == 0 || is_blank(data[i - 1]); }

// The first byte in [from, stop) that is one of `Bytes`, else `stop`. Sixteen bytes are looked at
// in one step, all the bytes sought at once: a world file is far larger than the caches, and each
// search over it is one pass.
template <char... Bytes>
std::size_t find_first_of(const char *data, std::size_t from, std::size_t stop) {
#if defined(__SSE2__)
    for (; from + 16 <= stop; from += 16) {
        const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + from));
        const int found = _mm_movemask_epi8((_mm_cmpeq_epi8(piece, _mm_set1_epi8(Bytes)) | ...));
        if (found) return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
    }
#endif
    for (; from < stop; ++from)
        if (((data[from] == Bytes) || ...)) return from;
    return stop;
}

// find_first_of for one pass whose searches only move forward: the finds of the last block of
// sixteen bytes are kept, so that a search that starts inside it takes its next find from them
// instead of loading the bytes again. A world file's colons stand a few bytes apart.
template <char... Bytes>
class forward_search {
public:
    forward_search(const char *data, std::size_t stop) : data_(data), stop_(stop) {}
    std::size_t next(std::size_t from) {
#if defined(__SSE2__)
        if (from >= block_ && from < block_ + 16) {
            const unsigned left = finds_ & (~0u << (from - block_));
            if (left) return block_ + static_cast<std::size_t>(__builtin_ctz(left));
            from = block_ + 16;
        }
        for (; from + 16 <= stop_; from += 16) {
            const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data_ + from));
            const unsigned found =
                static_cast<unsigned>(_mm_movemask_epi8((_mm_cmpeq_epi8(piece, _mm_set1_epi8(Bytes)) | ...)));
            if (found) {
                block_ = from;
                finds_ = found;
                return from + static_cast<std::size_t>(__builtin_ctz(found));
            }
        }
#endif
        return find_first_of<Bytes...>(data_, from, stop_);
    }

private:
    const char *data_;
    std::size_t stop_;
    std::size_t block_ = static_cast<std::size_t>(-1) - 16;  // no block kept yet
    unsigned finds_ = 0;
};

// The colon keywords of the grammar and the value words a name could be taken for.
const char *const reserved_words[] = {
    "BEGIN_DESIGN:", "END_DESIGN:", "BEGIN_MODULE:", "END_MODULE:", "POLYGON:", "OBJECT:", "DYNAMIC:",
    "END_OBJECT:", "ORIENTATION:", "RELEASE_SAVE:", "COLOR:", "BITMAP:", "TRANSPARENT:", "ROTATED:",
    "LIGHT_DIMINUTION:", "NUM_OF_POINTS:", "MODULE_NAME:", "MATRIX:", "FATHER:", "TYPE:", "CONTROL:",
    "TRACK:", "CHASE:", "CHASE_TYPE:", "CHASE_DISTANCE:", "PHYSICS:", "SPEED:", "FORCE:", "MAX_SPEED:",
    "FRICTION:", "ELASTICITY:", "ROTATION:", "LOCATION:", "SCALE:", "INCLUDE_FILE:", "ANIMATION:",
    "SOUND:", "CAMERA:", "BACKGROUND:", "LIGHT:", "ATMOSPHERE:", "DEFAULT_COLOR:", "RGB:", "ALPHA:",
    "FOG:", "N:", "UV2:", "ANIMATION", "SECOND", "NO_BITMAP", "END_OF_DESIGN"};

}  // namespace

using detail::classes;

std::size_t text_view::quoted_end(std::size_t pos) const {
    ++pos;
    while (pos < size_ && data_[pos] != '\0') {
        if (data_[pos] == '"') {
            if (data_[pos + 1] == '"') {
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        ++pos;
    }
    return pos;
}

bool text_view::span_is(const span &s, const char *keyword, std::size_t length) const {
    return !s.quoted && s.end - s.start == length && std::memcmp(data_ + s.start, keyword, length) == 0;
}

bool text_view::next_word(std::size_t pos, std::size_t bound, word &out, bool on_line) const {
    span s;
    if (!next_span(pos, bound, s, on_line)) return false;
    out.start = s.start;
    out.end = s.end;
    out.quoted = s.quoted;
    out.text.clear();
    if (!s.quoted) {
        out.text.assign(data_ + s.start, s.end - s.start);
        return true;
    }
    // The name between the quotes, "" standing for one quote.
    for (std::size_t i = s.start + 1; i < s.end; ++i) {
        if (data_[i] == '"') {
            if (i + 1 < s.end && data_[i + 1] == '"') {
                out.text.push_back('"');
                ++i;
                continue;
            }
            break;
        }
        out.text.push_back(data_[i]);
    }
    return true;
}

std::size_t text_view::find_keyword(std::size_t pos, std::size_t bound, const char *keyword) const {
    const std::size_t length = std::strlen(keyword);
    span s;
    while (next_span(pos, bound, s)) {
        if (span_is(s, keyword, length)) return s.end;
        pos = s.end;
    }
    return std::string::npos;
}

std::size_t text_view::find_any_keyword(std::size_t pos, std::size_t bound, const char *const *keywords,
                                        int count) const {
    std::size_t lengths[8];
    for (int i = 0; i < count && i < 8; ++i) lengths[i] = std::strlen(keywords[i]);
    span s;
    while (next_span(pos, bound, s)) {
        for (int i = 0; i < count; ++i)
            if (span_is(s, keywords[i], i < 8 ? lengths[i] : std::strlen(keywords[i]))) return s.start;
        pos = s.end;
    }
    return bound < size_ ? bound : size_;
}

std::size_t text_view::count_keyword(std::size_t pos, const char *keyword) const {
    const std::size_t length = std::strlen(keyword);
    std::size_t count = 0;
    span s;
    while (next_span(pos, size_, s)) {
        if (span_is(s, keyword, length)) ++count;
        pos = s.end;
    }
    return count;
}

word_index text_view::index_words(std::size_t pos, const char *counted, const char *const *marks,
                                  int count) const {
    word_index index;
    index.begin = pos;
    const std::size_t counted_length = std::strlen(counted);
    std::size_t lengths[8];
    for (int i = 0; i < count && i < 8; ++i) lengths[i] = std::strlen(marks[i]);
    // The bytes that stand before the colon of one of the keywords (most colons of a world file
    // end other words).
    bool before_colon[256] = {};
    auto note_keyword = [&](const char *keyword) {
        const std::size_t length = std::strlen(keyword);
        if (length >= 2)
            before_colon[static_cast<unsigned char>(keyword[length - 2])] = true;
        else
            std::fill(std::begin(before_colon), std::end(before_colon), true);  // no byte before its colon
    };
    note_keyword(counted);
    for (int i = 0; i < count; ++i) note_keyword(marks[i]);
    // The pass reads the words as next_span does, but only a word ending in a colon can be a
    // keyword, and only a word starting with a quote reads differently: it jumps from one colon or
    // quote to the next and looks only at the word around it. Every word ends at the first NUL, so
    // the pass does too.
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(data_);
    if (pos >= size_) {
        index.stop = pos;
        return index;
    }
    // `pos` stays where a word may start: behind the last word looked at. The pass ends at the
    // first NUL, met by the same search as the colons and quotes.
    std::size_t stop = size_;
    forward_search<':', '"', '\0'> search(data_, size_);
    for (;;) {
        const std::size_t at = search.next(pos);
        if (at >= size_ || data_[at] == '\0') {
            stop = at;
            break;
        }
        // Most colons end a word that no keyword ends like: passed at once (as below, the word
        // ending behind its colon).
        if (bytes[at] == ':' && classes.ends_word[bytes[at + 1]] && !before_colon[at > 0 ? bytes[at - 1] : 0]) {
            pos = at + 1;
            continue;
        }
        // The word holding `at` starts behind the last blank before it (no nearer than `pos`), at
        // the first byte the scanner does not pass over. It is looked for only where it matters: at
        // a quote, and for a word ending in a colon that one of the keywords could be.
        auto word_start = [&, from = pos] {
            std::size_t start = at;
            while (start > from && !classes.ends_word[bytes[start - 1]]) --start;
            while (classes.skipped[bytes[start]]) ++start;
            return start;
        };
        std::size_t start = at;
        if (bytes[at] == '"') {
            start = word_start();
            if (start == at) {
                span s;
                next_span(at, size_, s);
                index.quoted.emplace_back(s.start, s.end);
                pos = s.end;
                continue;
            }
        }
        std::size_t end = at + 1;
        while (end < size_ && !classes.ends_word[bytes[end]]) ++end;
        if (bytes[end - 1] != ':' || !before_colon[end >= 2 ? bytes[end - 2] : 0]) {
            pos = end;
            continue;
        }
        if (bytes[at] != '"') start = word_start();
        pos = end;
        const span s{start, end, false};
        if (span_is(s, counted, counted_length)) ++index.counted;
        for (int i = 0; i < count; ++i)
            if (span_is(s, marks[i], i < 8 ? lengths[i] : std::strlen(marks[i]))) {
                index.marked.push_back(s.start);
                break;
            }
    }
    index.stop = stop;
    return index;
}

std::size_t text_view::find_marked(const word_index &index, std::size_t from, const char *const *marks,
                                   int count) const {
    // A search from a word boundary of the indexed pass meets the same words as the pass did; one
    // from inside a word (a quoted name may hold blanks) reads the text differently and scans.
    bool boundary = from >= index.begin && from <= index.stop &&
                    (from == index.begin || is_blank(data_[from - 1]) || from == size_ || is_blank(data_[from]) ||
                     data_[from] == '\0');
    if (boundary) {
        auto inside = std::upper_bound(index.quoted.begin(), index.quoted.end(), from,
                                       [](std::size_t at, const std::pair<std::size_t, std::size_t> &q) {
                                           return at < q.first;
                                       });
        if (inside != index.quoted.begin() && std::prev(inside)->first < from && from < std::prev(inside)->second)
            boundary = false;
    }
    if (!boundary) return find_any_keyword(from, size_, marks, count);
    const auto next = std::lower_bound(index.marked.begin(), index.marked.end(), from);
    return next != index.marked.end() ? *next : size_;
}

std::size_t text_view::after_line(std::size_t pos) const {
    pos = line_end(pos);
    return pos < size_ && data_[pos] == '\n' ? pos + 1 : pos;
}

std::size_t text_view::line_end(std::size_t pos) const {
    return pos < size_ ? find_first_of<'\n', '\0'>(data_, pos, size_) : pos;
}

bool blank_comments(char *data, std::size_t size) {
    // Straight to the next quote or slash.
    std::size_t i = 0;
    while (i < size) {
        i = find_first_of<'"', '/'>(data, i, size);
        if (i >= size) break;
        const char c = data[i];
        if (c == '"' && starts_word(data, i)) {
            // A quoted name: skip to its closing quote ("" is a quote inside).
            ++i;
            while (i < size) {
                if (data[i] == '"') {
                    if (i + 1 < size && data[i + 1] == '"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == '/' && i + 1 < size && data[i + 1] == '/') {
            if (i > 0 && data[i - 1] == ':') {
                i += 3;  // a drive path's "://x" stays
                continue;
            }
            while (i < size && data[i] != '\n') data[i++] = ' ';
            continue;
        }
        if (c == '/' && i + 1 < size && data[i + 1] == '*') {
            std::size_t j = i + 2;
            while (j + 1 < size && !(data[j] == '*' && data[j + 1] == '/')) ++j;
            if (j + 1 >= size) return false;
            for (std::size_t k = i; k < j + 2; ++k)
                if (data[k] != '\n') data[k] = ' ';
            i = j + 2;
            continue;
        }
        ++i;
    }
    return true;
}

bool name_needs_quotes(std::string_view name) {
    if (name.empty()) return true;
    // The reader passes over bytes above 127 before a word: a name starting with one is quoted.
    if (static_cast<unsigned char>(name[0]) > 127) return true;
    for (char c : name)
        if (static_cast<unsigned char>(c) <= 32 || c == '"') return true;
    if (name.find("//") != std::string_view::npos || name.find("/*") != std::string_view::npos) return true;
    if (name.size() == 4 && jstricmp(std::string(name).c_str(), "main") == 0) return true;
    // Every reserved word starts with a capital: most names are turned away here, the rest are
    // compared only with the words of their own length.
    if (name[0] < 'A' || name[0] > 'Z') return false;
    static const auto by_length = [] {
        std::array<std::vector<std::string_view>, 32> table;
        for (const char *reserved : reserved_words) table[std::strlen(reserved)].emplace_back(reserved);
        return table;
    }();
    if (name.size() >= by_length.size()) return false;
    for (std::string_view reserved : by_length[name.size()])
        if (name == reserved) return true;
    return false;
}

void append_name(std::string &out, std::string_view name) {
    if (!name_needs_quotes(name)) {
        out += name;
        return;
    }
    out.push_back('"');
    for (char c : name) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

std::string quote_name(std::string_view name) {
    std::string out;
    append_name(out, name);
    return out;
}

}  // namespace wld
