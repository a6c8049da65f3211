#pragma once
// The words and numbers of a world file. The text is one NUL-terminated buffer held in memory;
// positions are offsets into it. A word is a run of non-blank bytes, or a name in double quotes
// ("" stands for one quote inside) which is read whole and never taken for a keyword.
#include <charconv>
#include <cstddef>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/wld/wld_names.h"

namespace wld {

inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

namespace detail {
// Byte classes of the scanner, looked up once per byte: the words are scanned on every search.
struct byte_classes {
    bool skipped[256];          // passed over before a word: blanks, control bytes and bytes above 127 (never NUL)
    bool skipped_on_line[256];  // as skipped, but for the line feed
    bool ends_word[256];        // ends a plain word: a blank or NUL
    constexpr byte_classes() : skipped(), skipped_on_line(), ends_word() {
        for (int c = 1; c < 256; ++c) skipped[c] = skipped_on_line[c] = c <= 32 || c > 127;
        skipped_on_line[static_cast<int>('\n')] = false;
        for (int c : {' ', '\t', '\r', '\n', '\0'}) ends_word[c] = true;
    }
};
inline constexpr byte_classes classes;

inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The end of the plain word at `from`: its first blank or NUL, or `stop`. Sixteen bytes are
// looked at in one step: the words of a point line (its items) differ in length, and a loop over
// their bytes kept guessing wrong where they end.
inline std::size_t plain_word_end(const char *data, std::size_t from, std::size_t stop) {
#if defined(__SSE2__)
    for (; from + 16 <= stop; from += 16) {
        const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + from));
        const __m128i ends = _mm_cmpeq_epi8(piece, _mm_set1_epi8(' ')) | _mm_cmpeq_epi8(piece, _mm_set1_epi8('\t')) |
                             _mm_cmpeq_epi8(piece, _mm_set1_epi8('\r')) | _mm_cmpeq_epi8(piece, _mm_set1_epi8('\n')) |
                             _mm_cmpeq_epi8(piece, _mm_setzero_si128());
        const int found = _mm_movemask_epi8(ends);
        if (found) return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
    }
#endif
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(data);
    while (from < stop && !classes.ends_word[bytes[from]]) ++from;
    return from;
}

// Eight bytes at once, in text order whatever the machine's byte order.
inline std::uint64_t load_eight(const char *p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

// How many of the eight bytes (in text order) are digits before the first that is not: 0 to 8.
// A byte above '9' gets its high bit from adding 0x46, one below '0' from taking 0x30 away (a
// byte from 0x80 up from one or the other). Carries and borrows start only at a byte that is no
// digit, so they never reach the first one.
inline int leading_digit_count(std::uint64_t v) {
    const std::uint64_t not_digit = ((v + 0x4646464646464646) | (v - 0x3030303030303030)) & 0x8080808080808080;
    return not_digit ? std::countr_zero(not_digit) / 8 : 8;
}

// The value of eight digit values (0..9 each, the first in the lowest byte): pairs, then fours,
// then all eight.
inline std::uint64_t digit_values(std::uint64_t v) {
    v = v * 10 + (v >> 8);  // each even byte now holds a two-digit pair
    return ((v & 0x000000FF000000FF) * 0x000F424000000064 + ((v >> 16) & 0x000000FF000000FF) * 0x0000271000000001) >>
           32;
}

// The value of eight digits (the first digit in the lowest byte).
inline std::uint64_t eight_digits_value(std::uint64_t v) { return digit_values(v - 0x3030303030303030); }

// Digits from `p` added to `m` (wrapping for a long run, which the caller refuses by its count).
// Eight bytes are looked at in one step, and a run that ends inside them is taken in the same
// step: the numbers of a world file end after digit counts of every kind, which a loop over the
// bytes kept guessing wrong.
inline const char *add_digits(const char *p, const char *last, std::uint64_t &m) {
    static constexpr std::uint64_t scales[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    while (last - p >= 8) {
        const std::uint64_t v = load_eight(p);
        const int count = leading_digit_count(v);
        if (count == 8) {
            m = m * 100000000 + eight_digits_value(v);
            p += 8;
            continue;
        }
        if (count == 0) return p;
        // The digits moved to the top bytes, zeros (as leading digits) below them; what followed
        // the run, borrows and all, shifted out.
        m = m * scales[count] + digit_values((v - 0x3030303030303030) << (64 - 8 * count));
        return p + count;
    }
    while (p < last && is_digit(*p)) m = m * 10 + static_cast<unsigned>(*p++ - '0');
    return p;
}

// m / 10^k for a mantissa m beyond 2^53 of at most 19 digits (the last digits of sixteen-digit
// numbers that start above 9007 make about half of those from_chars read): divided in the 64 bits
// of precision of the 80-bit long double, where m and 10^k are exact, then rounded to a double.
// The two roundings give the one rounding of the exact quotient unless the first one lands on a
// point halfway between two doubles (the last 11 of its 64 bits are 10000000000): then false, and
// from_chars reads the number. False too where long double is not of that kind.
inline bool divide_long_mantissa(std::uint64_t m, std::ptrdiff_t k, double &value) {
    if constexpr (std::numeric_limits<long double>::digits == 64 && std::endian::native == std::endian::little) {
        static constexpr long double powers_of_ten[20] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                                          1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                                          1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
        const long double quotient = static_cast<long double>(m) / powers_of_ten[k];
        std::uint64_t bits;
        std::memcpy(&bits, &quotient, sizeof bits);  // the explicit 64-bit mantissa comes first
        if ((bits & 0x7FF) == 0x400) return false;
        value = static_cast<double>(quotient);
        return true;
    } else {
        return false;
    }
}

// The numbers of a world file are nearly all short plain decimals. Those are read here, giving
// exactly what from_chars gives; for anything else (an exponent, too many digits, inf, nan, no
// digit at all) these return nullptr and from_chars reads the number.
//
// A real "-"? digits ("." digits)? of at most 19 digits is m / 10^k. With m <= 2^53 and k <= 22
// both are exact doubles, so the one division rounds the exact value once, as from_chars does; a
// larger m is divided as divide_long_mantissa tells.
inline const char *read_short_number(const char *p, const char *last, double &value) {
    static constexpr double powers_of_ten[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < last && *p == '-';
    p += negative;
    std::uint64_t m = 0;  // wraps for a long run of digits, which is refused below
    const char *digits = p;
    p = add_digits(p, last, m);
    std::ptrdiff_t count = p - digits, fraction = 0;
    if (p < last && *p == '.') {
        const char *first = ++p;
        p = add_digits(p, last, m);
        fraction = p - first;
        count += fraction;
    }
    if (count == 0 || count > 19 || fraction > 22) return nullptr;
    if (p < last && (*p == 'e' || *p == 'E')) return nullptr;
    double v;
    if (m <= (std::uint64_t(1) << 53))
        v = static_cast<double>(m) / powers_of_ten[fraction];
    else if (!divide_long_mantissa(m, fraction, v))
        return nullptr;
    // The sign is set without a branch: the signs of a world's coordinates follow no pattern that
    // a guess could learn, and each wrong guess cost more than the division.
    value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | (std::uint64_t(negative) << 63));
    return p;
}

// A whole number "-"? digits of at most 18 digits (never out of range).
inline const char *read_short_number(const char *p, const char *last, long &value) {
    const bool negative = p < last && *p == '-';
    if (negative) ++p;
    long v = 0;
    const char *digits = p;
    for (; p < last && is_digit(*p); v = v * 10 + (*p++ - '0'))
        if (p - digits == 18) return nullptr;
    if (p == digits) return nullptr;
    value = negative ? -v : v;
    return p;
}
}  // namespace detail

struct word {
    std::string text;
    bool quoted = false;
    std::size_t start = 0;  // first byte (the opening quote of a quoted word)
    std::size_t end = 0;    // the byte behind it
    bool is(const char *keyword) const { return !quoted && text == keyword; }
    // The word as the name of a record of the kind (or a name a record refers to): the name the
    // engine stores for it, world-safe. A quoted name may hold line feeds and other bytes no name
    // keeps; file names (bitmaps, pictures, include files) are taken as `text`, byte for byte.
    std::string name(name_kind kind) const { return stored_name(kind, text); }
};

// Where some keywords stand in a text, found in one pass over its words, so that later searches
// for them from a word boundary are look-ups instead of scans.
struct word_index {
    // The pass started at `begin` and ended at `stop` (a NUL or the end of the text); an index
    // never built covers nothing.
    std::size_t begin = static_cast<std::size_t>(-1);
    std::size_t stop = 0;
    std::size_t counted = 0;                                   // words equal to the counted keyword
    std::vector<std::size_t> marked;                           // starts of the marked keywords, ascending
    std::vector<std::pair<std::size_t, std::size_t>> quoted;  // quoted names [start, end), ascending
};

class text_view {
public:
    text_view(const char *data, std::size_t size) : data_(data), size_(size) {}
    std::size_t size() const { return size_; }
    char at(std::size_t i) const { return i < size_ ? data_[i] : '\0'; }
    const char *data() const { return data_; }

    // The next word at or after `pos` that starts before `bound`; false when there is none. With
    // `on_line` the search stops at the end of the line.
    bool next_word(std::size_t pos, std::size_t bound, word &out, bool on_line = false) const;
    // As next_word, giving only where the word lies (its text is not copied).
    bool next_word_at(std::size_t pos, std::size_t bound, std::size_t &start, std::size_t &end,
                      bool on_line = false) const;
    // As next_word_at, giving only where the word starts (its end is not looked for).
    bool next_word_start(std::size_t pos, std::size_t bound, std::size_t &start) const;
    // The byte behind the next keyword at a word's start, from `pos` up to `bound`; npos when none.
    std::size_t find_keyword(std::size_t pos, std::size_t bound, const char *keyword) const;
    // The start of the first word from `pos` that is one of the keywords; `bound` when none.
    std::size_t find_any_keyword(std::size_t pos, std::size_t bound, const char *const *keywords,
                                 int count) const;
    // How often the keyword stands as a word of its own from `pos` to the end of the text (quoted
    // names not counted).
    std::size_t count_keyword(std::size_t pos, const char *keyword) const;
    // One pass from `pos` over the words to the end of the text: counts `counted`, marks the
    // starts of the `marks` (all of them keywords ending in a colon).
    word_index index_words(std::size_t pos, const char *counted, const char *const *marks, int count) const;
    // As find_any_keyword(from, size(), ...) for the keywords marked in `index`, looked up when
    // `from` lies on a word boundary of the indexed pass, else scanned for.
    std::size_t find_marked(const word_index &index, std::size_t from, const char *const *marks, int count) const;
    // The byte behind the next line feed, or the end of the text.
    std::size_t after_line(std::size_t pos) const;
    // The end of the line that holds `pos` (its line feed, or the end of the text).
    std::size_t line_end(std::size_t pos) const;

    // Numbers in the C locale whatever the process locale; leading blanks (not line feeds when
    // `on_line`) are skipped. On success `pos` moves behind the number.
    bool read_real(std::size_t &pos, std::size_t bound, double &value, bool on_line = false) const;
    bool read_int(std::size_t &pos, std::size_t bound, long &value, bool on_line = false) const;
    bool read_reals(std::size_t &pos, std::size_t bound, double *values, int count, bool on_line = false) const;

private:
    // Where the next word lies, without copying it.
    struct span {
        std::size_t start = 0, end = 0;
        bool quoted = false;
    };
    bool next_span(std::size_t pos, std::size_t bound, span &out, bool on_line = false) const;
    bool span_is(const span &s, const char *keyword, std::size_t length) const;
    // The byte behind the quoted name that starts at `pos` ("" stands for a quote inside).
    std::size_t quoted_end(std::size_t pos) const;
    std::size_t skip_blanks(std::size_t pos, std::size_t bound, bool on_line) const;
    // A number behind the blanks (and a '+'), read with from_chars and its format.
    template <typename T, typename... Format>
    bool read_number(std::size_t &pos, std::size_t bound, T &value, bool on_line, Format... format) const;
    const char *data_;
    std::size_t size_;
};

// The scanner's steps run for every number and word of a world file: they are inline.

inline std::size_t text_view::skip_blanks(std::size_t pos, std::size_t bound, bool on_line) const {
    const std::size_t limit = bound < size_ ? bound : size_;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(data_);
    if (on_line) {
        while (pos < limit && detail::classes.skipped_on_line[bytes[pos]]) ++pos;
    } else {
        while (pos < limit && detail::classes.skipped[bytes[pos]]) ++pos;
    }
    return pos;
}

inline bool text_view::next_span(std::size_t pos, std::size_t bound, span &out, bool on_line) const {
    if (bound > size_) bound = size_;
    pos = skip_blanks(pos, bound, on_line);
    if (pos >= bound || data_[pos] == '\0' || (on_line && data_[pos] == '\n')) return false;
    out.start = pos;
    out.quoted = data_[pos] == '"';
    if (out.quoted) {
        out.end = quoted_end(pos);
        return true;
    }
    out.end = detail::plain_word_end(data_, pos, size_);
    return true;
}

inline bool text_view::next_word_at(std::size_t pos, std::size_t bound, std::size_t &start, std::size_t &end,
                                    bool on_line) const {
    span s;
    if (!next_span(pos, bound, s, on_line)) return false;
    start = s.start;
    end = s.end;
    return true;
}

inline bool text_view::next_word_start(std::size_t pos, std::size_t bound, std::size_t &start) const {
    if (bound > size_) bound = size_;
    pos = skip_blanks(pos, bound, false);
    if (pos >= bound || data_[pos] == '\0') return false;
    start = pos;
    return true;
}

template <typename T, typename... Format>
inline bool text_view::read_number(std::size_t &pos, std::size_t bound, T &value, bool on_line,
                                   Format... format) const {
    if (bound > size_) bound = size_;
    std::size_t p = skip_blanks(pos, bound, on_line);
    if (p < bound && data_[p] == '+') ++p;
    if (p >= bound) return false;
    if (const char *behind = detail::read_short_number(data_ + p, data_ + bound, value)) {
        pos = static_cast<std::size_t>(behind - data_);
        return true;
    }
    const auto result = std::from_chars(data_ + p, data_ + bound, value, format...);
    if (result.ec != std::errc()) return false;
    pos = static_cast<std::size_t>(result.ptr - data_);
    return true;
}

inline bool text_view::read_real(std::size_t &pos, std::size_t bound, double &value, bool on_line) const {
    return read_number(pos, bound, value, on_line, std::chars_format::general);
}

inline bool text_view::read_int(std::size_t &pos, std::size_t bound, long &value, bool on_line) const {
    return read_number(pos, bound, value, on_line);
}

inline bool text_view::read_reals(std::size_t &pos, std::size_t bound, double *values, int count,
                                  bool on_line) const {
    std::size_t p = pos;
    for (int i = 0; i < count; ++i)
        if (!read_real(p, bound, values[i], on_line)) return false;
    pos = p;
    return true;
}

// Overwrites every comment with blanks in place: "//" to the end of the line (unless its first slash
// follows a colon, as in a drive path), "/*" to the next "*/". Quoted names are left alone. False
// for a block comment that is never closed. `data[size]` must be a NUL.
bool blank_comments(char *data, std::size_t size);

// Whether a name must be written in double quotes to be read back as itself.
bool name_needs_quotes(std::string_view name);
// The name as written into a world file, added to the end of `out`.
void append_name(std::string &out, std::string_view name);
// The name as written into a world file.
std::string quote_name(std::string_view name);

}  // namespace wld
