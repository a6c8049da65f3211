/*
 * Turns the text of a camera block into a camera in world_lists.cameras, and a camera back into
 * such text. Reading finds the end word first, then takes the items in a fixed order into local
 * variables. The camera is built only after the closing name has matched, so a fault in the text
 * leaves nothing to free. Writing puts the items out in the order the reader takes them, and gets
 * the orientation from the camera's matrix, as one direction where that is enough and as three
 * axes otherwise.
 */
#include "formats/wld/wld_camera.h"
#include "formats/wld/wld_motion_items.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/camera/camera.h"
#include "core/chase/chase_codes.h"
#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"

namespace {

using wld::text_view;
using wld::word;
constexpr std::size_t npos = std::string::npos;

void report(const char *text) { wld::report_warning(text); }
using wld::keyword_then_reals;
using wld::name_and_offset;
using wld::appendf;
using wld::degrees_per_radian;

// The chase type as written: the word of the chase code and the falling state. A camera read from a
// file whose chase has not been bound to a code yet keeps the word it was read with.
std::string chase_type_word(const camera *c) {
    // A falling camera goes to the conversion below even with CHASE_NONE, because the falling
    // state and fall_height are part of what the word is made from.
    if (c->chase_type == CHASE_NONE && !c->falling && c->chase_type_name && *c->chase_type_name)
        return wld::quote_name(c->chase_type_name);
    char word[CHASE_NAME_BUFFER_SIZE];
    chase_convert_number_to_string(word, sizeof word, c->chase_type, c->falling, c->fall_height);
    return word;
}

}  // namespace

// Each item is required except CULLING_DEPTH:, whose absence means no culling. On failure pos
// keeps its value, since it is assigned only at the very end.
int read_camera_block(const text_view &text, std::size_t &pos) {
    // The block ends at its own end word: an item missing from it is never taken from a later block.
    const std::size_t bound = text.find_keyword(pos, text.size(), "END_CAMERA:");
    if (bound == npos) {
        report("read_camera_end: cant find END_CAMERA:\n");
        return -1;
    }
    // The name must stand on the same line as CAMERA:, as the search stops at the end of that
    // line. A missing name therefore fails here instead of taking LOCATION: as the name.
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
    // The loop below reads word by word and does not search for a keyword, so anything left on the
    // LOCATION: line, such as a fourth number, would be taken for a wrong axis keyword.
    p = text.after_line(p);
    double direction[3] = {-1, 0, 0};
    double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int axes_read = 0;
    bool direction_read = false;
    static const char *const axis_words[3] = {"AXIS_X:", "AXIS_Y:", "AXIS_Z:"};
    // Ends after one DIRECTION: or after the three axes in the order X, Y, Z. Behind the loop
    // exactly one of direction_read and axes_read == 3 holds, and the code that builds the camera
    // relies on it.
    while (axes_read < 3 && !direction_read) {
        word w;
        if (!text.next_word(p, bound, w)) {
            report("read_camera_axis_system: sscanf failed\n");
            report("read_camera: faild to read camera location\n");
            return -1;
        }
        p = w.end;
        if (w.is("DIRECTION:")) {
            // A direction after one or two axes is refused, because the axes read so far would
            // have to be thrown away.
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
            // Indexed by the number of axes already read, so the message names the axis that was
            // due and not the one found. With AXIS_X: read and AXIS_Z: next, axes_read is 1 and
            // the line says that AXIS_Y was expected.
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
    // The value is tested only after it has been read, thanks to the short circuit. A negative
    // field of view refuses the camera, while 0 passes.
    if (!keyword_then_reals(text, p, bound, "VIEW_FIELD:", &fov, 1, "read_camera_field_of_view: cant find view_field value\n",
                            "read_camera_field_of_view: cant find view_field value\n") ||
        fov < 0) {
        report("read_camera: faild to read camera field of view\n");
        return -1;
    }
    // The only item that may fail without losing the camera: the depth falls back to 0, which
    // switches culling off when the camera is built.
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
    // The softness the camera gets when read_chase_type leaves the variable as it is.
    double softness = 0.3;
    if (!wld::read_chase_type(text, p, bound, chase_type, softness)) {
        report("read_camera: faild to read CHASE:\n");
        return -1;
    }
    double chase_distance = 0;
    if (!keyword_then_reals(text, p, bound, "CHASE_DISTANCE:", &chase_distance, 1,
                            "read_camera_chase_distance: cant find chase_distance: \n",
                            "read_camera_chase_distance: cant find chase_distance value\n")) {
        report("read_camera: faild to read CHASE_DISTANCE:\n");
        return -1;
    }
    wld::physics_line ph;
    if (!wld::read_physics(text, p, bound, ph)) {
        report("read_camera: faild to read PHYSICS:\n");
        return -1;
    }
    // bound lies just behind END_CAMERA:, so the closing name is read from there, on the same
    // line. It must equal the opening name apart from case; a different name refuses the whole
    // camera, as the block may have run into another one.
    word closing;
    if (!text.next_word(bound, text.line_end(bound), closing, true) || jstricmp(closing.text.c_str(), name.text.c_str()) != 0) {
        write_engine_log_text(("\t\t name==" + name.text + ", closing name==" + closing.text + "\n").c_str());
        report("read_camera: faild to read END_CAMERA:\n");
        return -1;
    }
    if (!direction_read && axes_read == 0) direction[0] = -1;
    // A zero vector points nowhere, so no axes could be made from it. It is reported and replaced
    // by -1 0 0, and the camera is kept.
    if (direction[0] == 0 && direction[1] == 0 && direction[2] == 0) {
        if (report_switch) report_error(1, "read_camera: direction= 0,0,0 !!\n");
        direction[0] = -1;
    }
    const double along_x[3] = {1, 0, 0};
    // With three axes given, the direction passed here only has to be a valid one, since
    // camera_set_axis_system then puts the axes that were read in its place. A depth of 0 or less
    // passes 0 as the culling flag.
    camera *c = camera_init(name.name(name_kind::camera).c_str(), 500, 500, fov, culling > 0 ? 1 : 0, culling,
                            location, axes_read == 3 ? along_x : direction, eye);
    if (!c) {
        report("read_camera: camera_init failed\n");
        return -1;
    }
    if (axes_read == 3) camera_set_axis_system(c, axes[0], axes[1], axes[2]);
    // The copies are chained, so the first one that fails skips the rest. The result is only
    // looked at further down, where one exit frees the camera for this failure and for a failed
    // insertion.
    bool ok = j_duplicate_name(&c->track_name, wld::stored_name(name_kind::track, track_name).c_str()) == 0 &&
              j_duplicate_name(&c->chase_name, wld::chased_name(chase_name, &c->chase_name).c_str()) == 0 &&
              j_duplicate_name(&c->chase_type_name, chase_type.c_str()) == 0;
    std::memcpy(c->track_offset, track_offset, sizeof track_offset);
    std::memcpy(c->chase_offset, chase_offset, sizeof chase_offset);
    // The target point starts at the camera's own location.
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
    // The camera joins the world's list only when its names were copied. Until that call succeeds
    // it belongs to this function, which must free it; afterwards it must not be freed here.
    if (!ok || camera_add_camera(c, &world_lists.cameras) != 0) {
        free_camera(c);
        return -1;
    }
    pos = text.after_line(closing.end);
    return 0;
}

// Appends to out and leaves earlier text in place. The matrix holds one axis in each group of four
// entries, from 0, 4 and 8, and the location in entries 12 to 14.
void output_camera(std::string &out, const camera *c) {
    const double *m = c->camera_to_world;
    appendf(out, "CAMERA: %s\n", wld::quote_name(c->name ? c->name : "camera").c_str());
    appendf(out, "\tLOCATION: %lG %lG %lG\n", m[12], m[13], m[14]);
    // The axes the direction alone gives; other axes (a rolled camera) are written whole.
    const double direction[3] = {-m[0], -m[1], -m[2]};
    bool plain = false;
    // Builds a temporary camera from the location and direction alone and compares its twelve axis
    // entries with the real ones. If they agree within 1e-9, the direction is enough to restore
    // the camera. If the probe can't be made, plain stays false and the full axes are written,
    // which loses nothing.
    if (camera *probe = camera_init("wld_probe", 10, 10, 90, 0, 0, &m[12], direction, 1)) {
        plain = true;
        for (int i = 0; i < 12; ++i)
            if (std::fabs(probe->camera_to_world[i] - m[i]) > 1e-9) plain = false;
        free_camera(probe);
    }
    if (plain)
        appendf(out, "\tDIRECTION: %lG %lG %lG\n", direction[0], direction[1], direction[2]);
    else
        for (int axis = 0; axis < 3; ++axis)
            appendf(out, "\tAXIS_%c: % .16lG % .16lG % .16lG\n", "XYZ"[axis], m[axis * 4], m[axis * 4 + 1],
                   m[axis * 4 + 2]);
    appendf(out, "\tVIEW_FIELD: %lG\n", c->field_of_view);
    // A camera without culling writes 0, which the reader turns back into no culling.
    appendf(out, "\tCULLING_DEPTH: %lG\n", c->has_culling_depth ? c->culling_depth : 0.0);
    appendf(out, "\tEYE_DISTANCE: %lG\n", c->distance_from_eye);
    if (c->track_name && std::strcmp(c->track_name, "NO_TRACK") != 0)
        appendf(out, "\tTRACK: %s %lG %lG %lG\n", wld::quote_name(c->track_name).c_str(), c->track_offset[0],
               c->track_offset[1], c->track_offset[2]);
    else
        out += "\tTRACK: NO_TRACK\n";
    // A null or empty name and NO_CHASE in any case all give the same NO_CHASE line, so no CHASE:
    // item goes out without a name.
    if (c->chase_name && *c->chase_name && jstricmp(c->chase_name, "NO_CHASE") != 0)
        appendf(out, "\tCHASE: %s % .16lG % .16lG % .16lG\n", wld::quote_name(c->chase_name).c_str(), c->chase_offset[0],
               c->chase_offset[1], c->chase_offset[2]);
    else
        out += "\t\tCHASE: NO_CHASE\n";
    appendf(out, "\tCHASE_TYPE: %s %lG\n", chase_type_word(c).c_str(), c->chase_softness);
    appendf(out, "\tCHASE_DISTANCE: % .16lG\n", c->chase_distance);
    out += "\t";
    wld::append_physics(out, c->speed, c->force, c->max_speed, c->friction, c->elasticity);
    if (c->rotation[0] != 0 || c->rotation[1] != 0 || c->rotation[2] != 0)
        wld::append_rotation(out, c->rotation, c->rotation_space);
    out += "\n";
    // Uses the same fallback as the first line, because the reader refuses a block whose two names
    // differ.
    appendf(out, "END_CAMERA: %s\n\n", wld::quote_name(c->name ? c->name : "camera").c_str());
}
