#include "formats/wld/wld_camera.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/camera/camera.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"

namespace {

using wld::text_view;
using wld::word;
constexpr std::size_t npos = std::string::npos;
constexpr double degrees_per_radian = 180.0 / 3.14159265358979323846;

void report(const char *text) {
    if (report_switch) report_error(2, text);
}

bool keyword_then_reals(const text_view &text, std::size_t &p, std::size_t bound, const char *keyword, double *values,
                        int count, const char *missing, const char *no_values) {
    std::size_t at = text.find_keyword(p, bound, keyword);
    if (at == npos) {
        report(missing);
        return false;
    }
    if (!text.read_reals(at, bound, values, count)) {
        report(no_values);
        return false;
    }
    p = at;
    return true;
}

// A name, then three reals unless the name is exactly `none`.
bool name_and_offset(const text_view &text, std::size_t &p, std::size_t bound, const char *keyword, const char *none,
                     std::string &name, double *offset, const char *missing, const char *no_name) {
    const std::size_t at = text.find_keyword(p, bound, keyword);
    word w;
    if (at == npos) {
        report(missing);
        return false;
    }
    if (!text.next_word(at, bound, w)) {
        report(no_name);
        return false;
    }
    name = w.text;
    p = w.end;
    offset[0] = offset[1] = offset[2] = 0;
    if (w.is(none)) return true;
    if (!text.read_reals(p, bound, offset, 3)) {
        report("read_vector: cant find three values\n");
        return false;
    }
    return true;
}

struct physics {
    double speed[3] = {0, 0, 0}, force[3] = {0, 0, 0};
    double max_speed = 0, friction = 0, elasticity = 0;
    double rotation[3] = {0, 0, 0};
    int rotation_space = 0;
};

bool read_physics(const text_view &text, std::size_t &p, std::size_t bound, physics &out) {
    std::size_t at = text.find_keyword(p, bound, "PHYSICS:");
    if (at == npos) {
        report("read_camera_physics: cant find PHISICS: \n");
        return false;
    }
    const std::size_t line_end = text.line_end(at);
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
    if (out.friction > 1) out.friction = 1;
    const std::size_t end = at > line_end ? text.line_end(at) : line_end;
    const std::size_t rotation = text.find_keyword(at, end, "ROTATION:");
    if (rotation != npos) {
        word space;
        if (!text.next_word(rotation, end, space, true)) {
            report("read_physics: faild to read rotation world space\n");
            return false;
        }
        if (space.is("OBJECT_SPACE"))
            out.rotation_space = 1;
        else if (space.is("WORLD_SPACE"))
            out.rotation_space = 0;
        else {
            report("read_physics: unsupported rotation space\n");
            return false;
        }
        std::size_t q = space.end;
        if (!text.read_reals(q, end, out.rotation, 3, true)) {
            report(out.rotation_space ? "read_physics: faild to read rotation OBJECT_SPACE\n"
                                      : "read_physics: faild to read rotation WORLD_SPACE\n");
            return false;
        }
        for (double &r : out.rotation) r /= degrees_per_radian;
        at = q;
    }
    p = at;
    return true;
}

void append(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string &out, const char *format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1);
}

}  // namespace

int read_camera_block(const text_view &text, std::size_t &pos) {
    // The block ends at its own end word: an item missing from it is never taken from a later block.
    const std::size_t bound = text.find_keyword(pos, text.size(), "END_CAMERA:");
    if (bound == npos) {
        report("read_camera_end: cant find END_CAMERA:\n");
        return -1;
    }
    word name;
    if (!text.next_word(pos, text.line_end(pos), name, true)) {
        report("read_camera: faild to read camera name\n");
        return -1;
    }
    std::size_t p = text.after_line(name.end);
    double location[3];
    if (!keyword_then_reals(text, p, bound, "LOCATION:", location, 3, "read_camera_location: cant find LOCATION: 03\n",
                            "read_camera_location: cant find location values\n")) {
        report("read_camera: faild to read camera location\n");
        return -1;
    }
    p = text.after_line(p);
    double direction[3] = {-1, 0, 0};
    double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int axes_read = 0;
    bool direction_read = false;
    static const char *const axis_words[3] = {"AXIS_X:", "AXIS_Y:", "AXIS_Z:"};
    while (axes_read < 3 && !direction_read) {
        word w;
        if (!text.next_word(p, bound, w)) {
            report("read_camera_axis_system: sscanf failed\n");
            report("read_camera: faild to read camera location\n");
            return -1;
        }
        p = w.end;
        if (w.is("DIRECTION:")) {
            if (axes_read) {
                report("read_camera_axis_system: Can't have both: DIRECTION and AXIS \n");
                return -1;
            }
            if (!text.read_reals(p, bound, direction, 3)) {
                report("read_camera_axis_system: cant find DIRECTION 2\n");
                return -1;
            }
            direction_read = true;
        } else if (w.is(axis_words[axes_read])) {
            if (!text.read_reals(p, bound, axes[axes_read], 3)) {
                report("read_camera_axis_system: cant find AXIS_X 2\n");
                return -1;
            }
            ++axes_read;
        } else {
            static const char *const order[3] = {"read_camera_axis_system: We expect AXIS_X to be the first axis\n",
                                                 "read_camera_axis_system: We expect AXIS_Y to be the second axis\n",
                                                 "read_camera_axis_system: We expect AXIS_Z to be the theird axis\n"};
            if (w.is("AXIS_X:") || w.is("AXIS_Y:") || w.is("AXIS_Z:"))
                report(order[axes_read]);
            else if (report_switch)
                reportf("read_camera_axis_system: we expected AXIS_? or DIRECTION instead we got %.200s\n",
                        w.text.c_str());
            report("read_camera: faild to read camera location\n");
            return -1;
        }
    }
    double fov = 0, culling = 0, eye = 0;
    if (!keyword_then_reals(text, p, bound, "VIEW_FIELD:", &fov, 1, "read_camera_field_of_view: cant find view_field value\n",
                            "read_camera_field_of_view: cant find view_field value\n") ||
        fov < 0) {
        report("read_camera: faild to read camera field of view\n");
        return -1;
    }
    if (!keyword_then_reals(text, p, bound, "CULLING_DEPTH:", &culling, 1,
                            "read_camera_culling_depth: cant find CULLING_DEPTH:\n",
                            "read_camera_culling_depth: cant find depth valu\n"))
        culling = 0;
    if (!keyword_then_reals(text, p, bound, "EYE_DISTANCE:", &eye, 1,
                            "read_camera_allowed_distance_from_eye: cant find EYE_DISTANCE:\n",
                            "read_camera_allowed_distance_from_eye: cant find eye_distance value\n") ||
        eye < 0) {
        report("read_camera: faild to read camera allowed_distance_from_eye\n");
        return -1;
    }
    std::string track_name, chase_name, chase_type;
    double track_offset[3], chase_offset[3];
    if (!name_and_offset(text, p, bound, "TRACK:", "NO_TRACK", track_name, track_offset,
                         "read_camera_track: cant find TRACK: \n", "read_camera_track: cant find track name string\n")) {
        report("read_camera: faild to read TRACK:\n");
        return -1;
    }
    if (!name_and_offset(text, p, bound, "CHASE:", "NO_CHASE", chase_name, chase_offset,
                         "read_camera_chase: cant find CHASE: \n", "read_camera_chase: cant find name string\n")) {
        report("read_camera: faild to read CHASE:\n");
        return -1;
    }
    double softness = 0.3;
    {
        const std::size_t at = text.find_keyword(p, bound, "CHASE_TYPE:");
        word w;
        if (at == npos || !text.next_word(at, bound, w)) {
            report(at == npos ? "read_camera_chase_type: cant find CHASE_TYPE: \n"
                              : "read_camera_chase_type: cant find name string\n");
            report("read_camera: faild to read CHASE:\n");
            return -1;
        }
        chase_type = w.text;
        p = w.end;
        // Without a chase the softness is optional: the writer keeps it, an older file may not.
        if (w.is("NO_CHASE")) {
            text.read_real(p, text.line_end(p), softness, true);
        } else if (!text.read_real(p, bound, softness)) {
            report("read_camera_chase_type: cant find sofness value\n");
            report("read_camera: faild to read CHASE:\n");
            return -1;
        }
    }
    double chase_distance = 0;
    if (!keyword_then_reals(text, p, bound, "CHASE_DISTANCE:", &chase_distance, 1,
                            "read_camera_chase_distance: cant find chase_distance: \n",
                            "read_camera_chase_distance: cant find chase_distance value\n")) {
        report("read_camera: faild to read CHASE_DISTANCE:\n");
        return -1;
    }
    physics ph;
    if (!read_physics(text, p, bound, ph)) {
        report("read_camera: faild to read PHYSICS:\n");
        return -1;
    }
    word closing;
    if (!text.next_word(bound, text.line_end(bound), closing, true) || jstricmp(closing.text.c_str(), name.text.c_str()) != 0) {
        write_engine_log_text(("\t\t name==" + name.text + ", closing name==" + closing.text + "\n").c_str());
        report("read_camera: faild to read END_CAMERA:\n");
        return -1;
    }
    if (!direction_read && axes_read == 0) direction[0] = -1;
    if (direction[0] == 0 && direction[1] == 0 && direction[2] == 0) {
        if (report_switch) report_error(1, "read_camera: direction= 0,0,0 !!\n");
        direction[0] = -1;
    }
    const double along_x[3] = {1, 0, 0};
    camera *c = camera_init(name.text.c_str(), 500, 500, fov, culling > 0 ? 1 : 0, culling, location,
                            axes_read == 3 ? along_x : direction, eye);
    if (!c) {
        report("read_camera: camera_init failed\n");
        return -1;
    }
    if (axes_read == 3) camera_set_axis_system(c, axes[0], axes[1], axes[2]);
    bool ok = j_duplicate_name(&c->track_name, track_name.c_str()) == 0 &&
              j_duplicate_name(&c->chase_name, chase_name.c_str()) == 0 &&
              j_duplicate_name(&c->chase_type_name, chase_type.c_str()) == 0;
    std::memcpy(c->track_offset, track_offset, sizeof track_offset);
    std::memcpy(c->chase_offset, chase_offset, sizeof chase_offset);
    std::memcpy(c->track_target_point, location, sizeof location);
    c->chase_distance = chase_distance;
    c->chase_softness = softness;
    camera_set_speed(c, ph.speed);
    std::memcpy(c->force, ph.force, sizeof ph.force);
    c->max_speed = ph.max_speed;
    c->friction = ph.friction;
    c->elasticity = ph.elasticity;
    std::memcpy(c->rotation, ph.rotation, sizeof ph.rotation);
    c->rotation_space = ph.rotation_space;
    c->part_of_last_world = 1;
    if (!ok || camera_add_camera(c, &world_lists.cameras) != 0) {
        free_camera(c);
        return -1;
    }
    pos = text.after_line(closing.end);
    return 0;
}

void output_camera(std::string &out, const camera *c) {
    const double *m = c->camera_to_world;
    append(out, "CAMERA: %s\n", wld::quote_name(c->name ? c->name : "camera").c_str());
    append(out, "\tLOCATION: %lG %lG %lG\n", m[12], m[13], m[14]);
    // The axes the direction alone gives; other axes (a rolled camera) are written whole.
    const double direction[3] = {-m[0], -m[1], -m[2]};
    bool plain = false;
    if (camera *probe = camera_init("wld_probe", 10, 10, 90, 0, 0, &m[12], direction, 1)) {
        plain = true;
        for (int i = 0; i < 12; ++i)
            if (std::fabs(probe->camera_to_world[i] - m[i]) > 1e-9) plain = false;
        free_camera(probe);
    }
    if (plain)
        append(out, "\tDIRECTION: %lG %lG %lG\n", direction[0], direction[1], direction[2]);
    else
        for (int axis = 0; axis < 3; ++axis)
            append(out, "\tAXIS_%c: % .16lG % .16lG % .16lG\n", "XYZ"[axis], m[axis * 4], m[axis * 4 + 1],
                   m[axis * 4 + 2]);
    append(out, "\tVIEW_FIELD: %lG\n", c->field_of_view);
    append(out, "\tCULLING_DEPTH: %lG\n", c->has_culling_depth ? c->culling_depth : 0.0);
    append(out, "\tEYE_DISTANCE: %lG\n", c->distance_from_eye);
    if (c->track_name && std::strcmp(c->track_name, "NO_TRACK") != 0)
        append(out, "\tTRACK: %s %lG %lG %lG\n", wld::quote_name(c->track_name).c_str(), c->track_offset[0],
               c->track_offset[1], c->track_offset[2]);
    else
        out += "\tTRACK: NO_TRACK\n";
    if (c->chase_name && *c->chase_name && jstricmp(c->chase_name, "NO_CHASE") != 0)
        append(out, "\tCHASE: %s % .16lG % .16lG % .16lG\n", wld::quote_name(c->chase_name).c_str(), c->chase_offset[0],
               c->chase_offset[1], c->chase_offset[2]);
    else
        out += "\t\tCHASE: NO_CHASE\n";
    // LATER(motion): the chase type word comes from the chase code and the falling state.
    append(out, "\tCHASE_TYPE: %s %lG\n",
           c->chase_type_name && *c->chase_type_name ? wld::quote_name(c->chase_type_name).c_str() : "NO_CHASE",
           c->chase_softness);
    append(out, "\tCHASE_DISTANCE: % .16lG\n", c->chase_distance);
    append(out,
           "\tPHYSICS: SPEED: % .16lG % .16lG % .16lG FORCE: % .16lG % .16lG % .16lG MAX_SPEED: % .16lG FRICTION: "
           "% .16lG ELASTICITY: % .16lG",
           c->speed[0], c->speed[1], c->speed[2], c->force[0], c->force[1], c->force[2], c->max_speed, c->friction,
           c->elasticity);
    if (c->rotation[0] != 0 || c->rotation[1] != 0 || c->rotation[2] != 0)
        append(out, "\tROTATION: %s % .16lG % .16lG % .16lG", c->rotation_space == 1 ? "OBJECT_SPACE" : "WORLD_SPACE",
               c->rotation[0] * degrees_per_radian, c->rotation[1] * degrees_per_radian,
               c->rotation[2] * degrees_per_radian);
    out += "\n";
    append(out, "END_CAMERA: %s\n\n", wld::quote_name(c->name ? c->name : "camera").c_str());
}
