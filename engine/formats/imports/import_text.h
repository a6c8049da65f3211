#pragma once
// Numbers of imported text files, read in the C locale whatever the process locale.
#include <charconv>
#include <clocale>
#include <locale.h>
#include <cstddef>
#include <string>

namespace import_text {

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The whole word as a finite or infinite real (a leading '+' is allowed).
inline bool parse_double_c(const std::string &word, double &value) {
    const char *p = word.data(), *end = p + word.size();
    if (p < end && *p == '+') ++p;
    const auto r = std::from_chars(p, end, value, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == end;
}

// The next real from p (blanks and, with `lines`, line ends skipped first), stopping at `end`;
// p moves behind it.
inline bool read_real(const char *&p, const char *end, double &value, bool lines = false) {
    const char *q = p;
    while (q < end && (*q == ' ' || *q == '\t' || (lines && (*q == '\r' || *q == '\n')))) ++q;
    if (q < end && *q == '+') ++q;
    const auto r = std::from_chars(q, end, value, std::chars_format::general);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    return true;
}

// While it lives, printf writes numbers of this thread in the C locale (a decimal point).
class c_numbers {
public:
    c_numbers() : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0))) {
        if (c_) previous_ = uselocale(c_);
    }
    ~c_numbers() {
        if (!c_) return;
        uselocale(previous_);
        freelocale(c_);
    }
    c_numbers(const c_numbers &) = delete;
    c_numbers &operator=(const c_numbers &) = delete;

private:
    locale_t c_;
    locale_t previous_ = static_cast<locale_t>(0);
};

}  // namespace import_text
