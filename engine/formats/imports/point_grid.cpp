// Height grids read as arrays of points: point lists (x y z a point, row by row) and ESRI ASCII
// grids (a header of keys, then NROWS lines of NCOLS heights, the northern row first).
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/log/report.h"
#include "core/text/jstring.h"
#include "formats/imports/import_text.h"
#include "formats/imports/imports.h"

namespace {

// Fills a point_grid from text, either from a plain list of points or from a header of keys
// followed by heights. Both readers skip the leading header lines, count the words behind them,
// check that count before sizing the array, and then read the numbers in order. The list reader
// has to find the row length from the points, while the other takes its sizes from the keys and
// fills holes afterwards. A key that is absent or unreadable yields missing_key, which the size
// checks refuse. After a failed read the grid is left empty.
constexpr long long missing_key = 2147483647;

bool header_line(const char *p, const char *end) {
    for (; p < end; ++p)
        if (std::isalpha(static_cast<unsigned char>(*p)) || *p == '*' || *p == '/' || *p == '\\') return true;
    return false;
}

// The start of the data: behind the leading lines that hold a letter, a star or a slash.
const char *skip_header(const char *p, const char *end) {
    while (p < end) {
        const char *line_end = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!line_end) line_end = end;
        // The first line without such a character ends the header, even a blank one; the number
        // reader skips the blanks later.
        if (!header_line(p, line_end)) break;
        p = line_end < end ? line_end + 1 : end;
    }
    return p;
}

// Counts the starts of words, with a NUL taken as a blank. It does not check that a word is a
// number; read_real finds that out later.
long long count_words(const char *p, const char *end) {
    long long n = 0;
    bool in_word = false;
    for (; p < end; ++p) {
        const bool blank = import_text::blank(*p) || *p == '\0';
        if (!blank && !in_word) ++n;
        in_word = !blank;
    }
    return n;
}

// The word after the first occurrence of the key (without case) anywhere in the text.
bool key_value(const char *text, std::size_t size, const char *key, std::string &word) {
    const std::size_t n = std::strlen(key);
    for (std::size_t i = 0; i + n <= size; ++i) {
        if (strncasecmp(text + i, key, n) != 0) continue;
        std::size_t p = i + n;
        while (p < size && import_text::blank(text[p])) ++p;
        const std::size_t start = p;
        while (p < size && !import_text::blank(text[p]) && text[p] != '\0') ++p;
        // A key with nothing behind it counts as absent; later occurrences are not tried.
        if (p == start) return false;
        word.assign(text + start, p - start);
        return true;
    }
    return false;
}

// The alternative key is tried when the first is absent or when its word is not wholly a number.
double key_real(const char *text, std::size_t size, const char *key, const char *alternative = nullptr) {
    std::string word;
    double value;
    if (key_value(text, size, key, word) && import_text::parse_double_c(word, value)) return value;
    if (alternative && key_value(text, size, alternative, word) && import_text::parse_double_c(word, value))
        return value;
    return static_cast<double>(missing_key);
}

long long key_integer(const char *text, std::size_t size, const char *key, const char *alternative = nullptr) {
    const double v = key_real(text, size, key, alternative);
    // The range is tested before the cast because a real outside long long has no defined
    // conversion; NaN fails both comparisons and becomes missing_key too. A fraction is cut off,
    // so 12.7 gives 12.
    return v >= -9.2e18 && v <= 9.2e18 ? static_cast<long long>(v) : missing_key;
}

}  // namespace

int create_point_array_from_xyz_text(const char *text, std::size_t size, bool four_numbers, point_grid &grid) {
    grid = point_grid{};
    const char *end = text + size;
    const char *p = skip_header(text, end);
    const long long words = count_words(p, end);
    const int per_point = four_numbers ? 4 : 3;
    if (words % per_point != 0) {
        reportf(four_numbers
                    ? "create_point_array_from_xyz_file: The number of numbers in the file is not dividable by four\n"
                    : "create_point_array_from_xyz_file: The number of numbers in the file is not dividable by three\n");
        return -1;
    }
    const long long count = words / per_point;
    // The upper bound lets the column and row numbers fit an int below.
    if (count == 0 || count > 0x7fffffff) {
        reportf("create_point_array_from_xyz_file: the file holds no points\n");
        return -1;
    }
    grid.xyz.resize(static_cast<std::size_t>(count) * 3);
    for (long long i = 0; i < count; ++i)
        for (int k = 0; k < per_point; ++k) {
            double value;
            // Fails on a word that was counted but is no number, such as a stray name among the
            // points.
            if (!import_text::read_real(p, end, value, true)) {
                reportf("create_point_array_from_xyz_file: interbal error\n");
                grid = point_grid{};
                return -1;
            }
            if (k < 3) grid.xyz[static_cast<std::size_t>(i) * 3 + k] = value;
        }
    // A row ends where the first point's x comes back exactly. With x = 0 1 2 0 1 2 the match is
    // at i = 3, giving 3 columns and 2 rows. Without a match the whole list is a single row, which
    // the triangulation refuses.
    long long row = count;
    for (long long i = 1; i < count; ++i)
        if (grid.xyz[static_cast<std::size_t>(i) * 3] == grid.xyz[0]) {
            row = i;
            break;
        }
    // Uneven rows cannot form a grid: 7 points with a row length of 3 leave 1 over.
    if (count % row != 0) {
        reportf("create_point_array_from_xyz_file: couldn't calculate row length\n");
        grid = point_grid{};
        return -1;
    }
    grid.columns = static_cast<int>(row);
    grid.rows = static_cast<int>(count / row);
    return 0;
}

int create_point_array_from_xyz_text_grd(const char *text, std::size_t size, point_grid &grid) {
    grid = point_grid{};
    const double llx = key_real(text, size, "XLLCENTER", "xllcorner");
    const double lly = key_real(text, size, "YLLCENTER", "yllcorner");
    const long long ncols = key_integer(text, size, "NCOLS"), nrows = key_integer(text, size, "NROWS");
    const double cell = key_real(text, size, "CELLSIZE");
    const double nodata = key_real(text, size, "NODATA_value");
    (void)llx;
    (void)lly;
    // The sizes are checked before anything is allocated.
    if (ncols <= 0 || ncols >= missing_key || nrows <= 0 || nrows >= missing_key || !(cell > 0) ||
        cell >= static_cast<double>(missing_key)) {
        reportf("create_point_array_from_xyz_file_grd: NCOLS, NROWS and CELLSIZE must be given and positive\n");
        return -1;
    }
    const char *end = text + size;
    const char *p = skip_header(text, end);
    const long long values = count_words(p, end);
    // Both sizes are below 2^31 after the check above, so the product cannot overflow a long long.
    if (values != nrows * ncols) {
        reportf("create_point_array_from_xyz_file_grd: grid size is different than specified in file header\n");
        return -1;
    }
    // The grid gets one row and one column more than there are heights. Row 0 and the last column
    // receive no height from the file and keep -9999 until the fill at the end.
    const long long columns = ncols + 1, rows = nrows + 1;
    // Keeps the number of reals, three a point, within an int.
    if (columns * rows > 0x7fffffff / 3) {
        reportf("create_point_array_from_xyz_file_grd: failed to allocate memory\n");
        return -1;
    }
    grid.columns = static_cast<int>(columns);
    grid.rows = static_cast<int>(rows);
    grid.xyz.resize(static_cast<std::size_t>(columns * rows) * 3);
    for (long long r = 0; r < rows; ++r)
        for (long long c = 0; c < columns; ++c) {
            double *q = &grid.xyz[static_cast<std::size_t>(r * columns + c) * 3];
            q[0] = c * cell;
            q[1] = r * cell;
            q[2] = -9999;
        }
    bool have_first = false;
    double first_value = 0;
    for (long long k = 0; k < nrows; ++k)
        for (long long c = 0; c < ncols; ++c) {
            double value;
            if (!import_text::read_real(p, end, value, true)) {
                reportf("create_point_array_from_xyz_file_grd: interbal error\n");
                grid = point_grid{};
                return -1;
            }
            // The first height of at least -999 is kept to start the fill, since row 0 has nothing
            // before it to copy.
            if (!have_first && value >= -999) {
                have_first = true;
                first_value = value;
            }
            // File row k lies at grid row k + 1 (counted from the top edge of the grid).
            grid.xyz[static_cast<std::size_t>((k + 1) * columns + c) * 3 + 2] = value;
        }
    // Each hole takes the height before it in storage order, also across the end of a row. Heights
    // 5 6 / 7 8 become 5 5 5 / 5 6 6 / 7 8 8. If no height reached -999 there is nothing to copy
    // and the grid stays as read.
    if (have_first) {
        double before = first_value;
        for (long long i = 0; i < columns * rows; ++i) {
            double &z = grid.xyz[static_cast<std::size_t>(i) * 3 + 2];
            if (z < -900 || z == nodata) z = before;
            before = z;
        }
    }
    return 0;
}
