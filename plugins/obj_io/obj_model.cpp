#include "obj_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace objio {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The next word of a line (empty at its end).
std::string_view next_word(std::string_view &rest) {
    std::size_t i = 0;
    while (i < rest.size() && is_space(rest[i])) ++i;
    std::size_t j = i;
    while (j < rest.size() && !is_space(rest[j])) ++j;
    std::string_view word = rest.substr(i, j - i);
    rest.remove_prefix(j);
    return word;
}

// A number as written, "nan" and "inf" among them; one beyond the range of doubles is infinite
// (too small in size: zero, or the smallest double there is), to be refused with its faces.
bool to_double(std::string_view word, double &out) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const char *end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    if (ec == std::errc::result_out_of_range && p == end) {
        long double wide = 0;
        auto [q, wide_ec] = std::from_chars(word.data(), end, wide);
        const bool negative = !word.empty() && word.front() == '-';
        if (wide_ec != std::errc() || q != end || std::fabs(wide) > std::numeric_limits<double>::max())
            out = negative ? -HUGE_VAL : HUGE_VAL;
        else
            out = static_cast<double>(wide);
        return true;
    }
    return ec == std::errc() && p == end;
}

bool to_index(std::string_view word, std::int64_t &out) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const char *end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end;
}

template <std::size_t N>
std::array<double, N> numbers(std::string_view rest, std::size_t required, int line, const char *what) {
    std::array<double, N> out{};
    for (std::size_t k = 0; k < N; ++k) {
        std::string_view word = next_word(rest);
        if (word.empty()) {
            if (k < required) throw ObjError(line, std::string("a ") + what + " needs " + std::to_string(required) + " numbers");
            break;
        }
        if (!to_double(word, out[k])) throw ObjError(line, std::string("not a number in a ") + what + ": " + std::string(word));
    }
    return out;
}

// An index as written (1-based or negative) resolved against the count read so far: from 0, or -1
// when it names nothing that can exist (0, or before the first).
std::int64_t resolve(std::int64_t written, std::size_t count) {
    if (written > 0) return written - 1;
    // Compared as written: the smallest index cannot be negated.
    if (written < 0 && written >= -static_cast<std::int64_t>(count)) return static_cast<std::int64_t>(count) + written;
    return -1;
}

// Why faces are left out, as the designer is told.
constexpr const char *kNotAnIndex = "a corner that is not an index";
constexpr const char *kNamesNothing = "a corner naming a position or texture coordinate that is not in the file";
constexpr const char *kTooFew = "fewer than three corners";
constexpr const char *kNotFinite = "a corner whose position is not a finite number";
constexpr const char *kCoordinateNotFinite = "a corner whose texture coordinate is not a finite number";

// One face; empty, or why it cannot be taken. Positive indexes are checked once the whole file is
// read (a face may name positions that come after it).
std::string read_face(std::string_view rest, const Model &m, std::vector<Corner> &face) {
    for (std::string_view word = next_word(rest); !word.empty(); word = next_word(rest)) {
        std::string_view parts[3];
        std::size_t n = 0;
        for (std::size_t start = 0;;) {
            std::size_t slash = word.find('/', start);
            if (n == 3) return kNotAnIndex;
            parts[n++] = word.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        std::int64_t v = 0, vt = 0;
        if (!to_index(parts[0], v)) return kNotAnIndex;
        Corner c;
        std::int64_t rv = resolve(v, m.v.size());
        if (rv < 0 || rv > INT32_MAX) return kNamesNothing;
        c.v = static_cast<std::int32_t>(rv);
        if (n > 1 && !parts[1].empty()) {
            if (!to_index(parts[1], vt)) return kNotAnIndex;
            std::int64_t rt = resolve(vt, m.vt.size());
            if (rt < 0 || rt > INT32_MAX) return kNamesNothing;
            c.vt = static_cast<std::int32_t>(rt);
        }
        // A normal index, when written, must at least be a number; normals are not kept.
        std::int64_t vn = 0;
        if (n > 2 && !parts[2].empty() && !to_index(parts[2], vn)) return kNotAnIndex;
        face.push_back(c);
    }
    return face.size() >= 3 ? "" : kTooFew;
}

void put(std::string &out, double d) {
    char buffer[64];
    auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    out.append(buffer, ec == std::errc() ? p : buffer);
}

}  // namespace

Model read_obj(std::string_view text, std::size_t max_corners, double farthest) {
    Model m;
    int line = 0;
    while (!text.empty()) {
        ++line;
        std::size_t end = text.find('\n');
        std::string_view rest = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
        std::string_view key = next_word(rest);
        if (key == "v") {
            m.v.push_back(numbers<3>(rest, 3, line, "position"));
        } else if (key == "vt") {
            m.vt.push_back(numbers<2>(rest, 1, line, "texture coordinate"));
        } else if (key == "f") {
            std::vector<Corner> face;
            std::string why = read_face(rest, m, face);
            if (why.empty() && max_corners != 0 && face.size() > max_corners)
                why = "more than " + std::to_string(max_corners) + " corners";
            if (why.empty()) {
                m.faces.push_back(std::move(face));
                m.face_lines.push_back(line);
            } else {
                m.refused.push_back({line, std::move(why)});
            }
        }
    }
    // Forward references are resolved now: a face naming a position or coordinate that never came
    // is left out, and so is one with a corner at a position no polygon can keep. The refusals
    // stay in the order of their lines.
    std::vector<std::vector<Corner>> kept;
    std::vector<int> kept_lines;
    kept.reserve(m.faces.size());
    std::vector<Refusal> late;
    const std::string far_out = beyond(farthest);
    for (std::size_t f = 0; f < m.faces.size(); ++f) {
        std::string why;
        for (const Corner &c : m.faces[f]) {
            if (static_cast<std::size_t>(c.v) >= m.v.size() || (c.vt >= 0 && static_cast<std::size_t>(c.vt) >= m.vt.size())) {
                why = kNamesNothing;
                break;
            }
            const auto &p = m.v[static_cast<std::size_t>(c.v)];
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) why = kNotFinite;
            else if (why.empty() && std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])}) > farthest) why = far_out;
            else if (why.empty() && c.vt >= 0) {
                const auto &t = m.vt[static_cast<std::size_t>(c.vt)];
                if (!std::isfinite(t[0]) || !std::isfinite(t[1])) why = kCoordinateNotFinite;
            }
        }
        if (why.empty()) {
            kept.push_back(std::move(m.faces[f]));
            kept_lines.push_back(m.face_lines[f]);
        } else {
            late.push_back({m.face_lines[f], std::move(why)});
        }
    }
    m.faces = std::move(kept);
    m.face_lines = std::move(kept_lines);
    if (!late.empty()) {
        std::vector<Refusal> all;
        all.reserve(m.refused.size() + late.size());
        std::merge(m.refused.begin(), m.refused.end(), late.begin(), late.end(), std::back_inserter(all),
                   [](const Refusal &a, const Refusal &b) { return a.line < b.line; });
        m.refused = std::move(all);
    }
    return m;
}

std::vector<Corner> without_repeated_places(const Model &m, const std::vector<Corner> &face) {
    auto place = [&m](const Corner &c) { return m.v[static_cast<std::size_t>(c.v)]; };
    std::vector<Corner> kept;
    kept.reserve(face.size());
    for (const Corner &c : face)
        if (kept.empty() || place(c) != place(kept.back())) kept.push_back(c);
    while (kept.size() > 1 && place(kept.back()) == place(kept.front())) kept.pop_back();
    return kept;
}

const char *const kCoversNothing = "corners that lie at one place or on one line";
const char *const kCrossesItself = "an outline that crosses or touches itself";

std::string beyond(double farthest) {
    char buffer[400];
    auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, farthest, std::chars_format::fixed);
    return "a corner farther than " + std::string(buffer, ec == std::errc() ? p : buffer) + " from the origin along an axis";
}

namespace {

// A face laid on the plane it most nearly lies in: its corners without repeated places, each at
// its place on that plane, turned so that the face runs to the left (counter-clockwise); or why
// it cannot be.
struct Flat {
    std::vector<Corner> ring;
    std::vector<std::array<double, 2>> at;
    double no_area = 0;  // a twice-area this small, against the face's size, is none
    double turn = 1;     // +1 or -1: the side the face turns to on the plane
    const char *fault = nullptr;

    // Twice the area of the triangle of corners a, b, c, positive when it turns as the face does.
    double left(std::size_t a, std::size_t b, std::size_t c) const {
        return turn * ((at[b][0] - at[a][0]) * (at[c][1] - at[a][1]) - (at[b][1] - at[a][1]) * (at[c][0] - at[a][0]));
    }
    // -1, 0 or +1: the side of the line a, b on which c lies, 0 on it.
    int side(std::size_t a, std::size_t b, std::size_t c) const {
        const double area = left(a, b, c);
        return area > no_area ? 1 : area < -no_area ? -1 : 0;
    }
    // Whether corner c lies within the box of corners a and b (on their line, so on the edge).
    bool within(std::size_t a, std::size_t b, std::size_t c) const {
        for (std::size_t k = 0; k < 2; ++k)
            if (at[c][k] < std::min(at[a][k], at[b][k]) || at[c][k] > std::max(at[a][k], at[b][k])) return false;
        return true;
    }
    // Whether the edges from a to b and from c to d cross or meet.
    bool meet(std::size_t a, std::size_t b, std::size_t c, std::size_t d) const {
        const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
        if (s1 * s2 < 0 && s3 * s4 < 0) return true;
        return (s1 == 0 && within(a, b, c)) || (s2 == 0 && within(a, b, d)) || (s3 == 0 && within(c, d, a)) ||
               (s4 == 0 && within(c, d, b));
    }
};

Flat lay_flat(const Model &m, const std::vector<Corner> &face) {
    Flat flat;
    flat.ring = without_repeated_places(m, face);
    const std::size_t k = flat.ring.size();
    flat.fault = kCoversNothing;
    if (k < 3) return flat;
    auto place = [&m](const Corner &c) -> const std::array<double, 3> & { return m.v[static_cast<std::size_t>(c.v)]; };
    // The plane it most nearly lies in: the normal of the sum of its edges' areas (Newell's), and
    // the size of the face, for what counts as no area.
    double n[3] = {0, 0, 0}, low[3], high[3];
    for (int a = 0; a < 3; ++a) low[a] = high[a] = place(flat.ring[0])[static_cast<std::size_t>(a)];
    for (std::size_t i = 0; i < k; ++i) {
        const auto &p = place(flat.ring[i]), &q = place(flat.ring[(i + 1) % k]);
        n[0] += (p[1] - q[1]) * (p[2] + q[2]);
        n[1] += (p[2] - q[2]) * (p[0] + q[0]);
        n[2] += (p[0] - q[0]) * (p[1] + q[1]);
        for (std::size_t a = 0; a < 3; ++a) low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
    }
    const double size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    flat.no_area = size * size * 1e-12;
    auto largest_axis = [](const double (&v)[3]) {
        std::size_t a = 0;
        for (std::size_t b = 1; b < 3; ++b)
            if (std::fabs(v[b]) > std::fabs(v[a])) a = b;
        return a;
    };
    // A face whose parts turn both ways in equal measure (a bow-tie of equal halves) has no such
    // normal: the plane is then the one of the widest triangle its corners make.
    if (!(std::fabs(n[largest_axis(n)]) > flat.no_area)) {
        const auto &o = place(flat.ring[0]);
        double widest = 0;
        for (std::size_t i = 1; i < k; ++i)
            for (std::size_t j = i + 1; j < k; ++j) {
                const auto &p = place(flat.ring[i]), &q = place(flat.ring[j]);
                const double u[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]}, w[3] = {q[0] - o[0], q[1] - o[1], q[2] - o[2]};
                const double c[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
                if (std::fabs(c[largest_axis(c)]) > widest) {
                    widest = std::fabs(c[largest_axis(c)]);
                    std::copy(c, c + 3, n);
                }
            }
        if (!(widest > flat.no_area)) return flat;
    }
    const std::size_t drop = largest_axis(n), u = (drop + 1) % 3, w = (drop + 2) % 3;
    flat.at.resize(k);
    for (std::size_t i = 0; i < k; ++i) flat.at[i] = {place(flat.ring[i])[u], place(flat.ring[i])[w]};
    // Every two edges that are not neighbours must keep apart; neighbours meet only at their
    // corner (one running back over the other is a corner on the line of its neighbours, which
    // adds nothing and is passed over when the face is cut).
    flat.fault = kCrossesItself;
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = i + 2; j < k; ++j)
            if ((j + 1) % k != i && flat.meet(i, (i + 1) % k, j, (j + 1) % k)) return flat;
    double area = 0;
    for (std::size_t i = 0; i < k; ++i) {
        const auto &p = flat.at[i], &q = flat.at[(i + 1) % k];
        area += p[0] * q[1] - q[0] * p[1];
    }
    // An outline that keeps apart from itself yet encloses nothing has run back over itself.
    if (!(std::fabs(area) > flat.no_area)) return flat;
    flat.turn = area > 0 ? 1.0 : -1.0;
    flat.fault = nullptr;
    return flat;
}

}  // namespace

const char *outline_fault(const Model &m, const std::vector<Corner> &face) { return lay_flat(m, face).fault; }

std::vector<std::array<Corner, 3>> triangles_of(const Model &m, const std::vector<Corner> &face) {
    std::vector<std::array<Corner, 3>> out;
    const Flat flat = lay_flat(m, face);
    if (flat.fault) return out;
    std::vector<std::size_t> left_over(flat.ring.size());
    for (std::size_t i = 0; i < left_over.size(); ++i) left_over[i] = i;
    while (left_over.size() >= 3) {
        const std::size_t count = left_over.size();
        bool cut = false;
        for (std::size_t i = 0; i < count && !cut; ++i) {
            const std::size_t a = left_over[(i + count - 1) % count], b = left_over[i], c = left_over[(i + 1) % count];
            const double area = flat.left(a, b, c);
            if (std::fabs(area) <= flat.no_area) {
                // On the line of its neighbours: the corner adds nothing to what is covered.
                left_over.erase(left_over.begin() + static_cast<std::ptrdiff_t>(i));
                cut = true;
            } else if (area > 0) {
                // An ear: no other corner on or inside it.
                bool clear = true;
                for (std::size_t j : left_over)
                    if (j != a && j != b && j != c && flat.left(a, b, j) >= -flat.no_area &&
                        flat.left(b, c, j) >= -flat.no_area && flat.left(c, a, j) >= -flat.no_area)
                        clear = false;
                if (clear) {
                    out.push_back({flat.ring[a], flat.ring[b], flat.ring[c]});
                    left_over.erase(left_over.begin() + static_cast<std::ptrdiff_t>(i));
                    cut = true;
                }
            }
        }
        // An outline that keeps apart from itself always has an ear; one that has none (corners a
        // rounding apart from touching) is not cut in part: none of it is covered, and the face is
        // left out whole, as one that touches itself.
        if (!cut) return {};
    }
    return out;
}

std::string write_obj(const Model &m) {
    std::string out;
    for (const auto &p : m.v) {
        out += "v";
        for (double d : p) {
            out += ' ';
            put(out, d);
        }
        out += '\n';
    }
    for (const auto &t : m.vt) {
        out += "vt ";
        put(out, t[0]);
        out += ' ';
        put(out, t[1]);
        out += '\n';
    }
    for (const auto &face : m.faces) {
        out += "f";
        for (const Corner &c : face) {
            out += ' ' + std::to_string(c.v + 1);
            if (c.vt >= 0) out += '/' + std::to_string(c.vt + 1);
        }
        out += '\n';
    }
    return out;
}

}  // namespace objio
