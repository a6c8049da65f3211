/*
 * Reads and writes the small keyword items from which larger world file blocks are built. Each
 * reader searches forward from the caller's position up to a bound, leaves the position behind
 * what it took, and answers a missing part with a warning and false. Angles are degrees in the
 * text and radians in memory, converted once on each side. The physics values and the rotation are
 * appended separately, but read_physics takes them in one pass, with the rotation optional.
 */
#include "formats/wld/wld_motion_items.h"

#include <charconv>
#include <cstdio>

#include "core/log/report.h"
#include "core/text/number_text.h"

namespace wld {

namespace {
constexpr std::size_t npos = std::string::npos;
}

void append_g16(std::string &out, double value) { append_printf_g(out, value, 16, positive_sign::blank); }

void append_int(std::string &out, int value) {
    // The longest int, -2147483648, takes 11 characters, so the conversion can't run out of room
    // and its error code needs no check. to_chars writes no terminating zero, hence the length
    // taken from r.ptr.
    char text[16];
    const auto r = std::to_chars(text, text + sizeof text, value);
    out.append(text, static_cast<std::size_t>(r.ptr - text));
}

void report_warning(const char *text) {
    // With the switch off the text is dropped, so callers must rely on the returned false to
    // notice a failure.
    if (report_switch) report_error(2, text);
}

bool keyword_then_reals(const text_view &text, std::size_t &p, std::size_t bound, const char *keyword, double *values,
                        int count, const char *missing, const char *no_values) {
    // Works on a copy: `p` is unchanged if the keyword or one of its numbers is missing.
    std::size_t at = text.find_keyword(p, bound, keyword);
    if (at == npos) {
        report_warning(missing);
        return false;
    }
    if (!text.read_reals(at, bound, values, count)) {
        report_warning(no_values);
        return false;
    }
    p = at;
    return true;
}

bool name_and_offset(const text_view &text, std::size_t &p, std::size_t bound, const char *keyword, const char *none,
                     std::string &name, double *offset, const char *missing, const char *no_name) {
    const std::size_t at = text.find_keyword(p, bound, keyword);
    word w;
    if (at == npos) {
        report_warning(missing);
        return false;
    }
    if (!text.next_word(at, bound, w)) {
        report_warning(no_name);
        return false;
    }
    name = w.text;
    // `name` and `p` are already changed if the numbers then fail, so after false the caller can't
    // assume that `p` is where it was.
    p = w.end;
    offset[0] = offset[1] = offset[2] = 0;
    // With the `none` word no numbers are looked for and the offset stays 0 0 0.
    if (w.is(none)) return true;
    if (!text.read_reals(p, bound, offset, 3)) {
        report_warning("read_vector: cant find three values\n");
        return false;
    }
    return true;
}

bool read_chase_type(const text_view &text, std::size_t &p, std::size_t bound, std::string &name, double &softness) {
    const std::size_t at = text.find_keyword(p, bound, "CHASE_TYPE:");
    word w;
    if (at == npos || !text.next_word(at, bound, w)) {
        report_warning(at == npos ? "read_camera_chase_type: cant find CHASE_TYPE: \n"
                                  : "read_camera_chase_type: cant find name string\n");
        return false;
    }
    name = w.text;
    p = w.end;
    if (w.is("NO_CHASE")) {
        // Only the rest of this line is searched, so a number on a later line is not mistaken for
        // the softness. The result is ignored because the value may be absent.
        text.read_real(p, text.line_end(p), softness, true);
        return true;
    }
    if (!text.read_real(p, bound, softness)) {
        report_warning("read_camera_chase_type: cant find sofness value\n");
        return false;
    }
    return true;
}

// `p` moves only once the whole item is accepted, but `out` is filled as the values are read and
// may be partly changed after false.
bool read_physics(const text_view &text, std::size_t &p, std::size_t bound, physics_line &out) {
    std::size_t at = text.find_keyword(p, bound, "PHYSICS:");
    if (at == npos) {
        report_warning("read_camera_physics: cant find PHISICS: \n");
        return false;
    }
    const std::size_t line_end = text.line_end(at);
    // Each call starts where the one before ended, so the five keywords must come in this order.
    // They may spread over several lines, as the limit is `bound` and not the line.
    if (!keyword_then_reals(text, at, bound, "SPEED:", out.speed, 3, "read_camera_physics: cant find SPEED: \n",
                            "read_vector: cant find three values\n") ||
        !keyword_then_reals(text, at, bound, "FORCE:", out.force, 3, "read_camera_physics: cant find FORCE: \n",
                            "read_vector: cant find three values\n") ||
        !keyword_then_reals(text, at, bound, "MAX_SPEED:", &out.max_speed, 1,
                            "read_camera_physics: cant find MAX_SPEED: \n",
                            "read_camera_physics: cant find max_speed value\n") ||
        !keyword_then_reals(text, at, bound, "FRICTION:", &out.friction, 1,
                            "read_camera_physics: cant find friction value\n",
                            "read_camera_physics: cant find friction value\n") ||
        !keyword_then_reals(text, at, bound, "ELASTICITY:", &out.elasticity, 1,
                            "read_camera_physics: cant find ELASTICITY: \n",
                            "read_camera_physics: cant find elicticity value\n"))
        return false;
    // Limited at the top only: 1.5 becomes 1.
    if (out.friction > 1) out.friction = 1;
    // ROTATION: has to stand on the line where the values end. If they ran past the line of
    // PHYSICS:, the line of the last value counts, and a ROTATION: further down is left alone.
    const std::size_t end = at > line_end ? text.line_end(at) : line_end;
    const std::size_t rotation = text.find_keyword(at, end, "ROTATION:");
    // Without a rotation, `out` keeps the rotation and space it came with, which are zeros in a
    // fresh physics_line.
    if (rotation != npos) {
        word space;
        if (!text.next_word(rotation, end, space, true)) {
            report_warning("read_physics: faild to read rotation world space\n");
            return false;
        }
        if (space.is("OBJECT_SPACE"))
            out.rotation_space = 1;
        else if (space.is("WORLD_SPACE"))
            out.rotation_space = 0;
        else {
            report_warning("read_physics: unsupported rotation space\n");
            return false;
        }
        std::size_t q = space.end;
        if (!text.read_reals(q, end, out.rotation, 3, true)) {
            report_warning(out.rotation_space ? "read_physics: faild to read rotation OBJECT_SPACE\n"
                                              : "read_physics: faild to read rotation WORLD_SPACE\n");
            return false;
        }
        // Done after all three numbers are in: 180 degrees becomes about 3.14159.
        for (double &r : out.rotation) r /= degrees_per_radian;
        at = q;
    }
    p = at;
    return true;
}

void append_physics(std::string &out, const double *speed, const double *force, double max_speed, double friction,
                    double elasticity) {
    // The keywords follow the order in which read_physics searches for them. A rotation must be
    // appended before the line is ended, or the reader won't find it.
    appendf(out,
            "PHYSICS: SPEED: % .16lG % .16lG % .16lG FORCE: % .16lG % .16lG % .16lG MAX_SPEED: % .16lG FRICTION: "
            "% .16lG ELASTICITY: % .16lG",
            speed[0], speed[1], speed[2], force[0], force[1], force[2], max_speed, friction, elasticity);
}

void append_rotation(std::string &out, const double *radians, int space) {
    // The inverse of the division in read_physics: pi / 2 is written as about 90. Any space other
    // than 1 is written as WORLD_SPACE.
    appendf(out, "\tROTATION: %s % .16lG % .16lG % .16lG", space == 1 ? "OBJECT_SPACE" : "WORLD_SPACE",
            radians[0] * degrees_per_radian, radians[1] * degrees_per_radian, radians[2] * degrees_per_radian);
}

}  // namespace wld
