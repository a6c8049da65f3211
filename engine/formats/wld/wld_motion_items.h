#pragma once
// The items that cameras and dynamic objects share in world files: a track or chase name with its
// offset, the chase type with its softness, and the physics line.
#include <cstddef>
#include <string>

#include "core/text/append_format.h"
#include "formats/wld/wld_lexer.h"

namespace wld {

using ::appendf;

// Appends what printf's "% .16G" gives for the value (a blank before a value without a sign, the
// exponent and the words for non-finite values in capitals), without printf: a point line holds
// eight such numbers and printf's exact conversion was most of a save.
void append_g16(std::string &out, double value);
// Appends the decimal text of the value, as printf's "%d".
void append_int(std::string &out, int value);

// Reports one reader message as a warning, behind the report switch.
void report_warning(const char *text);

// `keyword` searched from `p` up to `bound`, then `count` reals. `p` moves behind them.
bool keyword_then_reals(const text_view &text, std::size_t &p, std::size_t bound, const char *keyword, double *values,
                        int count, const char *missing, const char *no_values);

// `keyword`, a name (as the file writes it), then three reals unless the name is exactly `none`
// (the offset is cleared first).
bool name_and_offset(const text_view &text, std::size_t &p, std::size_t bound, const char *keyword, const char *none,
                     std::string &name, double *offset, const char *missing, const char *no_name);

// CHASE_TYPE: a word, then the softness unless the word is exactly NO_CHASE (whose softness is
// optional: the camera writer keeps it). `softness` keeps its value when none is read.
bool read_chase_type(const text_view &text, std::size_t &p, std::size_t bound, std::string &word, double &softness);

struct physics_line {
    double speed[3] = {0, 0, 0}, force[3] = {0, 0, 0};
    double max_speed = 0, friction = 0, elasticity = 0;
    double rotation[3] = {0, 0, 0};  // radians per step
    int rotation_space = 0;          // 1: object space
};
bool read_physics(const text_view &text, std::size_t &p, std::size_t bound, physics_line &out);

// The physics values as written: "PHYSICS: SPEED: ... ELASTICITY: ..." without a line end.
void append_physics(std::string &out, const double *speed, const double *force, double max_speed, double friction,
                    double elasticity);
// "\tROTATION: <space> x y z" in degrees.
void append_rotation(std::string &out, const double *radians, int space);

constexpr double degrees_per_radian = 180.0 / 3.14159265358979323846;

}  // namespace wld
