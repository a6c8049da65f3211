#include "obj_model.h"

#include <charconv>
#include <cmath>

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

bool to_double(std::string_view word, double &out) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const char *end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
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

// One face; false when any corner cannot be read. Positive indexes are checked once the whole file
// is read (a face may name positions that come after it).
bool read_face(std::string_view rest, const Model &m, std::vector<Corner> &face) {
    for (std::string_view word = next_word(rest); !word.empty(); word = next_word(rest)) {
        std::string_view parts[3];
        std::size_t n = 0;
        for (std::size_t start = 0;;) {
            std::size_t slash = word.find('/', start);
            if (n == 3) return false;
            parts[n++] = word.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        std::int64_t v = 0, vt = 0;
        if (!to_index(parts[0], v)) return false;
        Corner c;
        std::int64_t rv = resolve(v, m.v.size());
        if (rv < 0 || rv > INT32_MAX) return false;
        c.v = static_cast<std::int32_t>(rv);
        if (n > 1 && !parts[1].empty()) {
            if (!to_index(parts[1], vt)) return false;
            std::int64_t rt = resolve(vt, m.vt.size());
            if (rt < 0 || rt > INT32_MAX) return false;
            c.vt = static_cast<std::int32_t>(rt);
        }
        // A normal index, when written, must at least be a number; normals are not kept.
        std::int64_t vn = 0;
        if (n > 2 && !parts[2].empty() && !to_index(parts[2], vn)) return false;
        face.push_back(c);
    }
    return face.size() >= 3;
}

void put(std::string &out, double d) {
    char buffer[64];
    auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    out.append(buffer, ec == std::errc() ? p : buffer);
}

}  // namespace

Model read_obj(std::string_view text, std::size_t max_corners) {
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
            if (read_face(rest, m, face) && (max_corners == 0 || face.size() <= max_corners)) m.faces.push_back(std::move(face));
            else ++m.refused;
        }
    }
    // Forward references are resolved now: a face naming a position or coordinate that never came
    // is left out.
    std::vector<std::vector<Corner>> kept;
    kept.reserve(m.faces.size());
    for (std::vector<Corner> &face : m.faces) {
        bool good = true;
        for (const Corner &c : face)
            good = good && static_cast<std::size_t>(c.v) < m.v.size() &&
                   (c.vt < 0 || static_cast<std::size_t>(c.vt) < m.vt.size());
        if (good) kept.push_back(std::move(face));
        else ++m.refused;
    }
    m.faces = std::move(kept);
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
