#include "formats/wld/wld_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/objects/dynamic_object.h"
#include "core/files/file_helpers.h"
#include "core/files/find_file.h"
#include "core/log/engine_log_text.h"
#include "core/log/host_progress.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/memory/large_buffer.h"
#include "core/polygons/glass_types.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_log.h"
#include "core/polygons/polygon_spanning_plane.h"
#include "core/settings/engine_settings.h"
#include "core/world/refused_polygons.h"
#include "core/text/jstring.h"
#include "core/world/world_reset.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "core/colour/brightness.h"
#include "core/colour/pixel16.h"
#include "formats/wld/wld_block.h"
#include "formats/wld/wld_camera.h"
#include "formats/wld/wld_dynamic.h"
#include "formats/wld/wld_file_set.h"
#include "formats/wld/wld_lexer.h"
#include "formats/wld/wld_light.h"
#include "formats/wld/wld_names.h"
#include "formats/wld/wld_track.h"
#include "vxplatform/file_names.h"

wld_sound_handlers wld_sounds;
wld_background_handlers wld_backgrounds;

namespace {

using wld::text_view;

// The two settings lines may each stand once in a load, in any of its files.
struct settings_lines {
    bool default_colour_taken = false;
    bool default_colour_allowed = true;
    bool atmosphere_allowed = true;
} settings_state;
using wld::word;
constexpr std::size_t npos = std::string::npos;

// A warning or an error of the reader: reported as one line.
void report(int severity, const char *text) {
    if (report_switch) report_error(severity, text);
}
void log_text(const std::string &text) { write_engine_log_text(text.c_str()); }

// The words that end a module entry: an item missing from one entry is never taken from the next.
const char *const entry_words[] = {"POLYGON:", "OBJECT:", "DYNAMIC:", "END_MODULE:"};

struct file_reader {
    text_view text;
    std::size_t pos = 0;
    bool lost = false;  // the reading position was lost: the dump says so
    int polygons_expected = 0;
    int polygons_met = 0;
    std::vector<std::string> *includes = nullptr;

    explicit file_reader(const char *data, std::size_t size) : text(data, size) {}

    wld::word_index index;  // the entry words and POLYGON: count of the whole design

    std::size_t entry_bound(std::size_t from) const { return text.find_marked(index, from, entry_words, 4); }

    int read_file();
    int read_a_module();
    int read_a_polygon(world_module *module, bsp_node *root);
    int read_an_object(bsp_node *root);
    int read_include_file();
    int read_animation();
    // The opening both settings lines share: refused (`twice`, at `severity`) when the line is not
    // allowed any more, skipped whole when an added file keeps the world's settings, else its three
    // whole numbers (`missing` reported when one is not there). 1: `rgb` holds them and `end` is the
    // line's end; 0: skipped, `pos` behind the line; -1: refused.
    int open_settings_line(bool allowed, int severity, const char *twice, const char *missing, std::size_t &end,
                           long *rgb);
    int read_atmosphere();
    int read_default_color();
    int read_sound();
    std::string folder;  // of the file being read
    void dump();
};

// The dynamic objects staged in the roots of the modules this load read: a failed load frees them
// (a module's root does not own its staged objects); after a load that succeeded the digest
// collects or frees them.
std::vector<std::pair<bsp_node *, dynamic_object *>> staged_objects;

void forget_staged_objects(bsp_node *root) {
    for (auto &[node, o] : staged_objects) {
        if (node != root || !o) continue;
        dynamic_remove_from_node_list(&node->dynamic_objects[0], o);
        free_dynamic_object(o);
        o = nullptr;
    }
}

void free_staged_objects() {
    for (auto &[node, o] : staged_objects)
        if (o) {
            dynamic_remove_from_node_list(&node->dynamic_objects[0], o);
            free_dynamic_object(o);
        }
    staged_objects.clear();
}

// One step of the log window's bar. When the bar is full it starts again towards a new target of
// 10 to 30 steps (a bar past its target would show more than 100 %).
void advance_progress() {
    ++log_window.progress;
    if (log_window.progress > log_window.target) {
        log_window.target = 10 + static_cast<int>((std::rand() & 32767) * 20.0 / 32767);
        log_window.progress = 1;
    }
    log_window_update_progress();
}

// ---- polygons ----

// Removes the points that add nothing to the outline (a repeat, a corner on a straight edge), with
// a warning and the points in the log.
void remove_redundant_points(polygon *poly) {
    report(1, "set_derived_values: Warning, polygon has redandent points\n");
    log_polygon_points(poly);
    remove_polys_redandent_points(poly, 1e-10);
    // The plane comes from the first three corners. A repeat among them (a corner welded onto its
    // neighbour) leaves none, though the corners left once it is gone may span a face the designer
    // saw: the plane is taken again from them, and only a polygon still without one is deleted.
    if (poly->plane[0] == 0 && poly->plane[1] == 0 && poly->plane[2] == 0 && calculate_poly_plane_quietly(poly) == 0)
        polygon_make_coplanner(poly, 0.001);
}

// Reads the point lines from `p`; each point on its own line. 0, or -1 (reported).
int read_points(const text_view &text, std::size_t &p, std::size_t bound, polygon *poly, int count) {
    point *last = nullptr;
    for (int i = 0; i < count; ++i) {
        // Blank lines between points are passed over.
        if (!text.next_word_start(p, bound, p)) {
            report(2, "read_points: cant find 6 points cords\n");
            return -1;
        }
        // Numbers read on the line stop at its end (a line feed or a NUL) by themselves: the end
        // is looked for only behind them.
        double v[8] = {0, 0, 0, 0, 0, 100, 0, 0};
        std::size_t q = p;
        if (!text.read_reals(q, text.size(), v, 6, true)) {
            q = p;
            v[3] = v[4] = 0;
            v[5] = 100;
            if (!text.read_reals(q, text.size(), v, 3, true)) {
                report(2, "read_points: cant find 6 points cords\n");
                return -1;
            }
        }
        const std::size_t end = text.line_end(q);
        v[5] = convert_light_intensity_to_palette_index(v[5], 8);
        v[6] = v[7] = 0;
        if (polygon_add_point(poly, v) != 0) return -1;
        last = last ? last->next : poly->points;
        // The optional items of the line, each told by its first letter.
        std::size_t item, item_end;
        while (text.next_word_at(q, end, item, item_end, true)) {
            q = item_end;
            // Told by the first letter; a quoted word is no item.
            const char c = text.at(item) == '"' ? '\0' : text.at(item);
            long values[3];
            auto ints = [&](int n, const char *message) {
                for (int k = 0; k < n; ++k)
                    if (!text.read_int(q, end, values[k], true)) {
                        report(2, message);
                        return false;
                    }
                return true;
            };
            if (c == 'R') {
                if (!ints(3, "read_points: cant find 3 RGB elements\n")) return -1;
                last->r = static_cast<std::uint8_t>(values[0]);
                last->g = static_cast<std::uint8_t>(values[1]);
                last->b = static_cast<std::uint8_t>(values[2]);
            } else if (c == 'A') {
                if (!ints(1, "read_points: cant find alpha value\n")) return -1;
                last->alpha = static_cast<std::uint8_t>(values[0]);
            } else if (c == 'F') {
                if (!ints(1, "read_points: cant find fog value\n")) return -1;
                last->fog = static_cast<std::uint8_t>(values[0]);
            } else if (c == 'N') {
                if (!ints(3, "read_points: cant find 3 NORMAL elements\n")) return -1;
                for (int k = 0; k < 3; ++k) last->normal[k] = static_cast<std::int8_t>(values[k]);
            } else if (c == 'U') {
                double uv[2];
                if (!text.read_reals(q, end, uv, 2, true)) {
                    report(2, "read_points: cant find 2 UV2 elements\n");
                    return -1;
                }
                last->u2 = uv[0];
                last->v2 = uv[1];
            }
        }
        p = text.at(end) == '\n' ? end + 1 : end;
    }
    if (calculate_poly_plane(poly) != 0) {
        report(1, "read_points:  calculate_poly_plane failed\n");
        // The correction fits the coordinates over the first three corners too, and a repeat among
        // them fails the fit whatever the plane. When the corners span a face all the same, the
        // repeat goes before the check rather than after it (the correction off, it goes with
        // the derived values).
        double spanned[4];
        if (engine_settings.coordinates_auto_correct_mode && polygon_plane_of_spanning_corners(poly, spanned) == 0)
            remove_redundant_points(poly);
    }
    // The coordinate check passes unchanged with the auto-correction mode off: a polygon whose
    // texture coordinates are not an affine function of position (a sphere's or torus's quad, the
    // side of an extrusion) is kept as written, not refused. With the mode on the coordinates are
    // corrected against the plane just computed.
    if (polygon_auto_correct_coordinates_on_plane(poly) != 1) {
        report(2, "read_points: bad bitmaps cord OR bad light cords\n");
        return -1;
    }
    return 0;
}

void set_derived_values(polygon *poly) {
    polygon_make_coplanner(poly, 0.001);
    if (does_poly_has_redandent_points(poly, 1e-10, nullptr) == 1) {
        remove_redundant_points(poly);
    }
    if (poly->num_points >= 3 && is_poly_convex(poly) == 0) {
        report(1, "set_derived_values: Warning, polygon is not convex\n");
        log_polygon_points(poly);
    }
    polygon_calculate_bounding_box(poly, 1);
    polygon_calculate_brightness(poly);
}

// BITMAP: first word, then an optional SECOND name on the same line.
bool read_bitmap(const text_view &text, std::size_t &p, std::size_t bound, polygon *poly) {
    const std::size_t at = text.find_keyword(p, bound, "BITMAP:");
    if (at == npos) {
        report(2, "read_bitmap: cant find BITMAP: 03\n");
        return false;
    }
    const std::size_t end = text.line_end(at);
    word w;
    if (!text.next_word(at, end, w, true)) {
        report(2, "read_bitmap: cant find BITMAP string\n");
        return false;
    }
    std::size_t q = w.end;
    if (w.is("ANIMATION")) {
        word name;
        if (!text.next_word(q, end, name, true)) {
            report(2, "read_bitmap: cant find ANIMATION name\n");
            return false;
        }
        poly->has_animation = 1;
        // The animation's name, not a file's: stored as the animation's own name is.
        if (polygon_set_bitmap_name(poly, name.name(name_kind::animation).c_str()) != 0) return false;
        q = name.end;
    } else if (w.is("SECOND")) {
        q = w.start;  // read below as the second bitmap
    } else if (!w.is("NO_BITMAP")) {
        if (polygon_set_bitmap_name(poly, w.text.c_str()) != 0) return false;
    }
    word rest;
    while (text.next_word(q, end, rest, true)) {
        q = rest.end;
        if (!rest.is("SECOND")) continue;
        word name;
        if (!text.next_word(q, end, name, true)) {
            report(2, "read_bitmap: cant find second bitmap name\n");
            return false;
        }
        if (j_duplicate_name(&poly->rare_to_write().second_bitmap_name, name.text.c_str()) != 0) return false;
        q = name.end;
        break;
    }
    p = end;
    return true;
}

bool read_transparent(const text_view &text, std::size_t &p, std::size_t bound, polygon *poly) {
    const std::size_t at = text.find_keyword(p, bound, "TRANSPARENT:");
    if (at == npos) {
        report(2, "read_transparent: cant find TRANSPARENT: 03\n");
        return false;
    }
    std::size_t q = at;
    const std::size_t end = text.line_end(at);
    long index;
    if (!text.read_int(q, end, index, true)) {
        report(2, "read_transparent: cant find TRANSPARENT value\n");
        return false;
    }
    poly->transparent_index = static_cast<int>(index);
    word glass;
    if (text.next_word(q, end, glass, true)) {
        const int code = convert_translucent_string_to_number(glass.text.c_str());
        if (code < 0)
            report(1, "read_transparent: Illegal blending mode - glass\n");
        else
            polygon_set_translucent(poly, code);
    }
    p = end;
    return true;
}

bool find_then_int(const text_view &text, std::size_t &p, std::size_t bound, const char *keyword, long &value,
                   const char *no_keyword, const char *no_value) {
    const std::size_t at = text.find_keyword(p, bound, keyword);
    if (at == npos) {
        report(2, no_keyword);
        return false;
    }
    std::size_t q = at;
    if (!text.read_int(q, bound, value)) {
        report(2, no_value);
        return false;
    }
    p = q;
    return true;
}

// 0: read; 1: dropped alone (reported), reading goes on at the next entry; -1: the module fails.
int file_reader::read_a_polygon(world_module *module, bsp_node *root) {
    const std::size_t bound = entry_bound(pos);
    polygon *poly = init_poly();
    if (!poly) {
        report(2, "read_a_polygon: init_poly failed\n");
        return -1;
    }
    // A polygon dropped is told to the caller of the load too, not only to the logs.
    auto drop = [&](const char *message) {
        if (message) report(2, message);
        note_refused_polygon(module ? module->name : nullptr, poly->name);
        free_polygon(poly);
        pos = bound;
        return 1;
    };
    std::size_t p = pos;
    // The word at `p`, read again only when `p` has moved: the name, ORIENTATION: and RELEASE_SAVE:
    // are each optional, and most polygons have only the first, so the word behind it was read
    // three times.
    word w;
    std::size_t read_at = npos;
    bool found = false;
    auto word_at = [&](std::size_t at) {
        if (at != read_at) {
            found = text.next_word(at, bound, w);
            read_at = at;
        }
        return found;
    };
    if (word_at(p) && !w.is("COLOR:") && !w.is("ORIENTATION:") && !w.is("RELEASE_SAVE:")) {
        if (polygon_set_name(poly, w.name(name_kind::polygon).c_str()) != 0)
            return drop("read_a_polygon: faild to read name\n");
        p = w.end;
    }
    if (word_at(p) && w.is("ORIENTATION:")) {
        word value;
        if (!text.next_word(w.end, bound, value)) {
            report(2, "read_polygon_orientation: sscanf failed 02 !\n");
            return drop("read_a_polygon: faild to read orientation\n");
        }
        poly->set_rare(&polygon_rare::orientation, convert_orientation_string_to_number(value.text.c_str()));
        p = value.end;
    }
    if (word_at(p) && w.is("RELEASE_SAVE:")) {
        word value;
        if (!text.next_word(w.end, bound, value)) {
            report(2, "read_polygon_release_save: sscanf failed 02 !\n");
            return drop("read_a_polygon: faild to read RELEASE_SAVE\n");
        }
        poly->set_rare(&polygon_rare::release_save, jstricmp(value.text.c_str(), "no") == 0 ? 0 : 1);
        p = value.end;
    }
    {
        const std::size_t at = text.find_keyword(p, bound, "COLOR:");
        long rgb[3];
        std::size_t q = at;
        if (at == npos) {
            report(2, "read_color: cant find COLOR: 03\n");
            return drop("read_a_polygon: faild to read COLOR\n");
        }
        for (long &c : rgb)
            if (!text.read_int(q, bound, c)) {
                report(2, "read_color: cant find COLOR rgb values \n");
                return drop("read_a_polygon: faild to read COLOR\n");
            }
        for (int i = 0; i < 3; ++i) poly->rgb[i] = rgb[i] < 0 ? (std::rand() & 255) : static_cast<int>(rgb[i]);
        poly->pixel = static_cast<std::int16_t>(convert_rgb_to_pixel16(poly->rgb[0], poly->rgb[1], poly->rgb[2]));
        p = q;
    }
    if (!read_bitmap(text, p, bound, poly)) return drop("read_a_polygon: faild to read BITMAP\n");
    if (!read_transparent(text, p, bound, poly)) return drop("read_a_polygon: faild to read transparent\n");
    {
        const std::size_t at = text.find_keyword(p, bound, "ROTATED:");
        if (at == npos) {
            report(2, "read_rotated: cant find ROTATED: 03\n");
            return drop("read_a_polygon: faild to read rotated\n");
        }
        word value;
        if (!text.next_word(at, bound, value)) {
            report(2, "read_rotated: cant find ROTATED string\n");
            return drop("read_a_polygon: faild to read rotated\n");
        }
        if (value.is("YES")) {
            poly->rotated = 1;
        } else if (value.is("NO")) {
            poly->rotated = 0;
        } else {
            report(2, "read_rotated: expected YES or NO got");
            log_text(value.text + "\n");
            return drop("read_a_polygon: faild to read rotated\n");
        }
        p = value.end;
    }
    {
        const std::size_t at = text.find_keyword(p, bound, "LIGHT_DIMINUTION:");
        if (at == npos) {
            report(2, "read_light_dimuntion: cant find LIGHT_DIMINUTION\n");
            return drop("read_a_polygon: faild to read LIGHT_DIMUNTION\n");
        }
        std::size_t q = at;
        double value;
        if (!text.read_real(q, bound, value)) {
            report(2, "read_light_dimuntion: cant find LIGHT_DIMINUTION value\n");
            return drop("read_a_polygon: faild to read LIGHT_DIMUNTION\n");
        }
        poly->light_diminution = convert_light_diminution_to_internal(value);
        p = q;
    }
    long count;
    if (!find_then_int(text, p, bound, "NUM_OF_POINTS:", count, "read_num_of_points: cant find NUM_OF_POINTS: 03\n",
                       "read_num_of_points: cant find number of points value\n"))
        return drop("read_a_polygon: faild to read NUM_OF_POINTS\n");
    if (count < 3 || count > MAX_POINTS_IN_POLYGON) {
        // A wrong count makes the point lines unreadable: the module fails.
        report(2, "read_a_polygon: NUM_OF_POINTS<3\n");
        free_polygon(poly);
        pos = p;
        return -1;
    }
    p = text.after_line(p);
    if (read_points(text, p, bound, poly, static_cast<int>(count)) != 0)
        return drop("read_a_polygon: faild to read points\n");
    pos = p;
    set_derived_values(poly);
    if (poly->plane[0] == 0 && poly->plane[1] == 0 && poly->plane[2] == 0) {
        char line[512];
        std::snprintf(line, sizeof line,
                      "read_a_polygon: fatal error in polygon %.300s. probably identical points. Polygon is being "
                      "deleted\n",
                      poly->name ? poly->name : "");
        report(1, line);
        note_refused_polygon(module ? module->name : nullptr, poly->name);
        free_polygon(poly);
        return 0;
    }
    if (polygon_add_to_list(&root->polygons, poly) != 0) {
        report(2, "read_a_polygon: failed to add polygon\n");
        free_polygon(poly);
        return -1;
    }
    poly->module = module;
    return 0;
}

// ---- static objects ----

int file_reader::read_an_object(bsp_node *root) {
    const std::size_t bound = entry_bound(pos);
    std::size_t p = pos;
    std::size_t at = text.find_keyword(p, bound, "MODULE_NAME:");
    word name;
    bool named = false;
    if (at == npos)
        report(2, "read_object_module_name: cant find MODULE_NAME: \n");
    else if (!(named = text.next_word(at, bound, name)))
        report(2, "read_object_module_name: cant find module name string\n");
    if (!named) {
        report(2, "read_an_object: faild to read object name\n");
        return -1;
    }
    p = name.end;
    double matrix[16];
    at = text.find_keyword(p, bound, "MATRIX:");
    if (at == npos) report(2, "read_object_matrix: cant find MATRIX: 03\n");
    else if (!text.read_reals(at, bound, matrix, 16)) {
        report(2, "read_object_matrix: cant find matrix points\n");
        at = npos;
    }
    if (at == npos) {
        report(2, "read_an_object: faild to read matrix\n");
        return -1;
    }
    p = at;
    const std::size_t end_word = text.find_keyword(p, bound, "END_OBJECT:");
    if (end_word == npos) {
        report(1, "read_an_object: cant find END_OBJECT:\n");
        return -1;
    }
    pos = text.after_line(end_word);
    static_object *object = init_object();
    if (!object) {
        report(2, "read_an_object: init_object failed\n");
        return -1;
    }
    if (object_set_module_name(object, name.name(name_kind::group).c_str()) != 0) {
        free_object(object);
        return -1;
    }
    std::memcpy(object->matrix, matrix, sizeof matrix);
    object_add_to_list(&root->objects, object);
    return 0;
}

// ---- 2D animations ----

bool is_integer_word(const word &w) {
    if (w.quoted || w.text.empty()) return false;
    std::size_t i = w.text[0] == '-' ? 1 : 0;
    if (i == w.text.size()) return false;
    for (; i < w.text.size(); ++i)
        if (w.text[i] < '0' || w.text[i] > '9') return false;
    return true;
}

// One frame list: up to `count` names on the rest of the line, each optionally followed by its
// transparent index. A short list ends at its line; normalisation pads it later.
bool read_frame_list(const text_view &text, std::size_t &p, frame_item **list, int count) {
    const std::size_t end = text.line_end(p);
    frame_item *last = nullptr;
    int names = 0;
    word w;
    while (text.next_word(p, end, w, true)) {
        if (is_integer_word(w)) {
            if (!last) {
                report(2, "read_a_frame_item: The bitmap list starts with a number instead of a file_name\n");
                return false;
            }
            last->transparent_index = std::atoi(w.text.c_str());
            p = w.end;
            continue;
        }
        if (w.is(",")) {
            p = w.end;
            continue;
        }
        if (names == count) break;
        frame_item *item = init_frame_item();
        // A frame whose bitmap was taken away is written "": it reads back without one.
        const char *bitmap_name = w.quoted && w.text.empty() ? nullptr : w.text.c_str();
        if (!item || j_duplicate_name(&item->bitmap_name, bitmap_name) != 0) {
            free_frame_item(item);
            report(2, "read_a_frame_item: init_frame_item failed\n");
            return false;
        }
        item->transparent_index = 0;
        add_frame_item_as_last(list, item);
        last = item;
        ++names;
        p = w.end;
    }
    p = text.after_line(end);
    return true;
}

int file_reader::read_animation() {
    const std::size_t bound = text.size();
    word name;
    if (!text.next_word(pos, text.line_end(pos), name, true)) {
        report(2, "read_aniamtion_name: cant find aniamtion name string\n");
        report(2, "read_animation: faild to read animation name\n");
        return -1;
    }
    pos = text.after_line(name.end);
    const std::string stored = name.name(name_kind::animation);
    if (animation2d *known = animation_find_using_name(world_lists.animations, stored.c_str())) {
        known->part_of_last_world = 1;
        const std::size_t end = text.find_keyword(pos, bound, "END_ANIMATION:");
        if (end == npos) {
            lost = true;
            report(2, "read_animation: cant find END_ANIMATION -1-:\n");
            return -1;
        }
        pos = text.after_line(end);
        return 0;
    }
    animation2d *a = init_animation();
    if (!a) {
        report(2, "read_animation: init_animation failed\n");
        return -1;
    }
    auto fail = [&](const char *message) {
        if (message) report(2, message);
        free_animation(a);
        return -1;
    };
    if (!(a->name = j_strdup(stored.c_str()))) return fail("read_animation: faild to read animation name\n");
    long count;
    if (!find_then_int(text, pos, bound, "NUMBER_OF_FRAMES:", count, "read_num_of_frames: cant find NUM_OF_FRAMES:\n",
                       "read_num_of_frames: cant find read_num_of_frames value\n") ||
        count < 0 || count > 100000)
        return fail("read_animation: faild to read number_of_frames\n");
    pos = text.after_line(pos);
    // An animation made without frames is written with 0 and read back as such.
    a->frame_count = static_cast<int>(count);
    if (count > 0) {
        a->frame_times = static_cast<int *>(j_alloc(sizeof(int) * static_cast<std::size_t>(count)));
        a->exact_frame_times = static_cast<double *>(j_alloc(sizeof(double) * static_cast<std::size_t>(count)));
        if (!a->frame_times || !a->exact_frame_times) return fail("read_animation: faild to read times\n");
    }
    std::size_t at = text.find_keyword(pos, bound, "TIMES:");
    if (at == npos) {
        report(2, "read_animations_times: cant find TIMES:\n");
        return fail("read_animation: faild to read times\n");
    }
    for (long i = 0; i < count; ++i) {
        long t;
        if (!text.read_int(at, bound, t)) {
            report(2, "read_animations_times: cant find  values\n");
            return fail("read_animation: faild to read times\n");
        }
        a->frame_times[i] = static_cast<int>(t);
        a->exact_frame_times[i] = static_cast<double>(t);
    }
    pos = text.after_line(at);
    static const char *const labels[LIST_COUNT] = {"BACK:", "BACK_SIDED:", "SIDE:", "FRONT_SIDED:", "FRONT:"};
    static const wld::refused_word refused[] = {
        {"END_OF_DESIGN", "read_animation: end_of_design was recieved before END_ANIMATION\n"},
        {"BEGIN_ANIMATION:", "read_animation: cant declare begine_animation inside a animation declaration !\n"}};
    static const wld::block_grammar grammar{labels, "END_ANIMATION:", false, "read_animation: sscanf failes\n", refused,
                                            "read_animation: cant find BACK: or BACK_SIDED etc ...\n"};
    for (;;) {
        word w;
        const int list = wld::next_in_block(text, pos, grammar, w, lost);
        if (list == wld::block_fault) return fail(nullptr);
        if (list == wld::block_end) {
            pos = text.after_line(w.end);
            a->part_of_last_world = 1;
            animation_add_to_list_head(&world_lists.animations, a);
            return 0;
        }
        if (a->lists[list]) {
            pos = w.start;
            return fail("read_animation_bitmap_list: The same list is used twice !!!\n");
        }
        if (!read_frame_list(text, pos, &a->lists[list], static_cast<int>(count))) return fail(nullptr);
    }
}

// ---- settings lines and sounds ----

void set_background_colour(const long *rgb) {
    for (int i = 0; i < 3; ++i) render_settings.background_rgb[i] = static_cast<unsigned char>(rgb[i] & 255);
    render_settings.background_pixel = convert_rgb_to_pixel16(static_cast<int>(rgb[0] & 255),
                                                              static_cast<int>(rgb[1] & 255),
                                                              static_cast<int>(rgb[2] & 255));
}

int file_reader::open_settings_line(bool allowed, int severity, const char *twice, const char *missing,
                                    std::size_t &end, long *rgb) {
    if (!allowed) {
        report(severity, twice);
        return -1;
    }
    end = text.line_end(pos);
    if (load_options.adding_without_settings) {
        pos = text.after_line(end);
        return 0;
    }
    for (int i = 0; i < 3; ++i)
        if (!text.read_int(pos, end, rgb[i], true)) {
            report(2, missing);
            return -1;
        }
    return 1;
}

int file_reader::read_atmosphere() {
    std::size_t end;
    long rgb[3];
    const int opened = open_settings_line(settings_state.atmosphere_allowed, 2,
                                          "read_atmosphere: two atmosphere declerations !!! delete one of them\n",
                                          "read_atmosphere: cant find atmosphere rgb values \n", end, rgb);
    if (opened <= 0) return opened;
    for (int i = 0; i < 3; ++i)
        render_settings.atmosphere_rgb[i] = render_settings.default_atmosphere_rgb[i] =
            static_cast<unsigned char>(rgb[i] & 255);
    if (!settings_state.default_colour_taken) set_background_colour(rgb);
    word w;
    while (text.next_word(pos, end, w, true)) {
        pos = w.end;
        const char c = w.quoted || w.text.empty() ? '\0' : static_cast<char>(std::toupper(w.text[0]));
        if (c == 'F') {
            double fog;
            if (!text.read_real(pos, end, fog, true)) {
                report(2, "read_atmosphere: cant find fog value\n");
                return -1;
            }
            render_settings.fog_value = fog;
        } else if (c == 'L') {
            long light;
            if (!text.read_int(pos, end, light, true)) {
                report(2, "read_atmosphere: cant find light value\n");
                return -1;
            }
            // Held within the int range before it is negated: a huge value would wrap round to
            // another brightness (the least long has no opposite at all).
            const long held = std::clamp(light, -static_cast<long>(INT_MAX), static_cast<long>(INT_MAX));
            render_settings.brightness = static_cast<int>(-held);
        }
    }
    settings_state.atmosphere_allowed = false;
    pos = text.after_line(end);
    return 0;
}

int file_reader::read_default_color() {
    std::size_t end;
    long rgb[3];
    const int opened = open_settings_line(settings_state.default_colour_allowed, 1,
                                          "read_default_color: two default color declerations !!! delete one of them\n",
                                          "read_default_color: cant find default color rgb values \n", end, rgb);
    if (opened <= 0) return opened;
    set_background_colour(rgb);
    render_settings.default_background_pixel = render_settings.background_pixel;
    settings_state.default_colour_taken = true;
    settings_state.default_colour_allowed = false;
    pos = text.after_line(end);
    return 0;
}

int file_reader::read_sound() {
    if (!wld_sounds.read) {
        report(2, "engine_read_world_file: SOUND: blocks cannot be read without the sound service\n");
        return -1;
    }
    int consumed = 0;
    if (wld_sounds.read(text.data() + pos, &consumed, folder.c_str()) != 0) return -1;
    if (consumed < 0 || static_cast<std::size_t>(consumed) > text.size() - pos) return -1;
    pos += static_cast<std::size_t>(consumed);
    return 0;
}

// ---- modules ----

int file_reader::read_a_module() {
    world_module *module = init_module();
    if (!module) {
        report(2, "read_a_module: init_object failed\n");
        return -1;
    }
    auto fail = [&](const char *message) {
        if (message) report(2, message);
        if (module->bsp_root) forget_staged_objects(module->bsp_root);
        free_module(module);
        return -1;
    };
    word name;
    if (!text.next_word(pos, text.size(), name)) {
        report(2, "read_module_name: cant find module name string\n");
        return fail("read_a_module: faild to read module name\n");
    }
    std::string module_name = name.name(name_kind::group);
    // The main module is known by its name as written: the names of a world it is added to may
    // have numbered the name stored for it.
    if (!name.quoted && jstricmp(name.text.c_str(), "MAIN") == 0) {
        char unique[module_name_capacity + 1];
        jstrcpy(unique, sizeof unique, name.text.c_str());
        if (module_find_unique_name(world_lists.modules, unique) != 0) return fail(nullptr);
        module_name = unique;
        if (engine_set_last_main_module_name(unique) != 0) return fail(nullptr);
        module->declared_main = 1;
    }
    if (!(module->name = j_strdup(module_name.c_str()))) return fail("read_a_module: faild to read module name\n");
    pos = text.after_line(name.end);
    bsp_node *root = init_bsp_node();
    if (!root) return fail("read_a_module: faild init bsp_node\n");
    module->bsp_root = root;
    enum { POLYGON, OBJECT, DYNAMIC };
    static const char *const keywords[] = {"POLYGON:", "OBJECT:", "DYNAMIC:"};
    static_assert(std::size(keywords) == DYNAMIC + 1);
    static const wld::refused_word refused[] = {
        {"END_OF_DESIGN", "read_a_module: end_of_design recieved before end_module\n"},
        {"BEGIN_MODULE:", "read_a_module: cant declare begine_module inside a module declaration !\n"}};
    static const wld::block_grammar grammar{keywords, "END_MODULE:", false, "read_a_module: cant find next object\n",
                                            refused, "read_a_module: cant find POLYGON: or OBJECT: 1\n"};
    for (;;) {
        word w;
        switch (wld::next_in_block(text, pos, grammar, w, lost)) {
        case POLYGON:
            ++polygons_met;
            if (read_a_polygon(module, root) < 0) return fail(nullptr);
            if (polygons_met % 20 == 0) {
                advance_progress();
                host_progress_advance(static_cast<long long>(pos), static_cast<long long>(text.size()));
            }
            break;
        case OBJECT:
            if (read_an_object(root) != 0) return fail(nullptr);
            break;
        case DYNAMIC: {
            dynamic_object *o = read_dynamic_block(text, pos, entry_bound(pos));
            if (!o) return fail(nullptr);
            // Staged in the root until the digest collects the objects of the world.
            dynamic_add_to_node_list(&root->dynamic_objects[0], o);
            staged_objects.emplace_back(root, o);
            break;
        }
        case wld::block_end:
            pos = text.after_line(w.end);
            module_add_to_list(&world_lists.modules, module);
            return 0;
        default:
            return fail(nullptr);
        }
    }
}

int file_reader::read_include_file() {
    word name;
    const std::size_t end = text.line_end(pos);
    if (!text.next_word(pos, end, name, true)) {
        report(2, "read_include_file: cant read include_file name !\n");
        return -1;
    }
    bool known = false;
    for (const std::string &entry : *includes) known = known || entry == name.text;
    if (!known) includes->push_back(name.text);
    pos = text.after_line(name.end);
    return 0;
}

void file_reader::dump() {
    if (lost || pos >= text.size()) {
        report(1, "Error Dump: End of file was reached\n");
        return;
    }
    const std::size_t left = text.size() - pos;
    const std::size_t shown = left <= 210 ? left : 200;
    std::string dump = "Error Dump (The bug is above this point):\n---------------------------------------\n";
    dump.append(text.data() + pos, std::strlen(text.data() + pos) < shown ? std::strlen(text.data() + pos) : shown);
    dump += "\n";
    log_text(dump);
}

int file_reader::read_file() {
    const std::size_t begin = text.find_keyword(0, text.size(), "BEGIN_DESIGN:");
    if (begin == npos) {
        report(1, "engine_read_world_file: cant find BEGIN_DESIGN:\n");
        return -1;
    }
    pos = begin;
    enum { MODULE, INCLUDE_FILE, ANIMATION, ATMOSPHERE, DEFAULT_COLOR, SOUND, CAMERA, TRACK, LIGHT, BACKGROUND };
    static const char *const keywords[] = {"BEGIN_MODULE:", "INCLUDE_FILE:", "ANIMATION:", "ATMOSPHERE:", "DEFAULT_COLOR:",
                                           "SOUND:",        "CAMERA:",       "TRACK:",     "LIGHT:",      "BACKGROUND:"};
    static_assert(std::size(keywords) == BACKGROUND + 1);
    static const wld::block_grammar grammar{keywords, "END_DESIG", true, "engine_read_world_file: cant find next object\n",
                                            {}, "engine_read_world_file: we expected BEGIN_MODULE: or ANIMATION:\n"};
    for (;;) {
        word w;
        int read = 0;
        switch (wld::next_in_block(text, pos, grammar, w, lost)) {
        case MODULE: read = read_a_module(); break;
        case INCLUDE_FILE: read = read_include_file(); break;
        case ANIMATION: read = read_animation(); break;
        case ATMOSPHERE: read = read_atmosphere(); break;
        case DEFAULT_COLOR: read = read_default_color(); break;
        case SOUND:
            // The sound service reads its block from the keyword on.
            pos = w.start;
            read = read_sound();
            break;
        case CAMERA: read = read_camera_block(text, pos); break;
        case TRACK: read = read_track_block(text, pos); break;
        case LIGHT: read = read_light_block(text, pos); break;
        case BACKGROUND:
            if (!wld_backgrounds.read) {
                report(2, "engine_read_world_file: BACKGROUND: blocks cannot be read here\n");
                return -1;
            }
            read = wld_backgrounds.read(text, pos);
            break;
        case wld::block_end:
            if (polygons_met == polygons_expected) return 0;
            report(1, "engine_read_world_file: wrong number of polygons !!!");
            pos = w.start;
            return -1;
        default: return -1;
        }
        if (read != 0) return -1;
    }
}

// Reads one file's text (a NUL-terminated copy of `size` bytes). 0 or -1.
int read_world_text(char *data, std::size_t size, const char *path, std::vector<std::string> &includes) {
    std::string folder = path;
    const std::size_t cut = folder.find_last_of("\\/");
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
    if (!wld::blank_comments(data, size)) {
        report(2, "engine_read_world_file: bad comments missing closing *\\ \n");
        return -1;
    }
    file_reader reader(data, size);
    reader.includes = &includes;
    reader.folder = folder;
    const std::size_t begin = reader.text.find_keyword(0, size, "BEGIN_DESIGN:");
    if (begin != npos) {
        // POLYGON: counted at a word's start, outside quoted names; the entry words found on the way.
        reader.index = reader.text.index_words(begin, "POLYGON:", entry_words, 4);
        reader.polygons_expected = static_cast<int>(reader.index.counted);
        char line[4200];
        std::snprintf(line, sizeof line, "Reading file %.4000s\tThere are %d polygons in file\n", path,
                      reader.polygons_expected);
        write_engine_log_text(line);
    }
    const int result = reader.read_file();
    if (result != 0) reader.dump();
    return result;
}

// The whole file, NUL-terminated, in a buffer of its own: read once, not cleared first (a world
// file can be large). False for a file that cannot be read or is empty.
bool read_whole_file(const char *path, large_buffer &data, std::size_t &size) {
    std::FILE *file = std::fopen(native_path(path).c_str(), "rb");
    if (!file) return false;
    struct stat st;
    bool ok = ::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    if (ok) {
        size = static_cast<std::size_t>(st.st_size);
        ok = data.allocate(size + 1) && std::fread(data.data(), 1, size, file) == size;
        if (ok) data.data()[size] = '\0';
    }
    std::fclose(file);
    return ok;
}

// The engine's kept buffer while no other read holds it, else one of this read's own.
class file_buffer {
public:
    file_buffer() : kept_(!kept_in_use) {
        if (kept_) kept_in_use = true;
    }
    file_buffer(const file_buffer &) = delete;
    file_buffer &operator=(const file_buffer &) = delete;
    ~file_buffer() {
        if (!kept_) return;
        kept_file_buffer().give_up_contents();
        kept_in_use = false;
    }
    large_buffer &get() { return kept_ ? kept_file_buffer() : own_; }

private:
    static inline bool kept_in_use = false;
    bool kept_;
    large_buffer own_;
};

int engine_read_world_file(const char *path, std::vector<std::string> &includes) {
    const std::string found = find_file_without_case(path);
    file_buffer buffer;
    large_buffer &data = buffer.get();
    std::size_t size = 0;
    if (found.empty() || !read_whole_file(found.c_str(), data, size)) {
        report(2, "engine_read_world_file: cant load file for parsing\n");
        return -1;
    }
    return read_world_text(data.data(), size, path, includes);
}

}  // namespace

int engine_read_world_design_wld_format(const char *folder, const char *file_name) {
    if (!file_name) return -1;
    const char *given = folder ? folder : "";
    char path[4096];
    const bool named = str_concatenate_paths(path, sizeof path, file_name, given) == 0;
    if (named) {
        set_world_file_path(path);
        // A save of this design killed among its renames left a mix of old and new files.
        wld::file_set::settle(path);
    }
    settings_state = settings_lines();
    wld::read_names names;  // one table for the design and every file it includes
    log_window.target = 50;
    log_window.progress = 1;
    // The log window goes on with the caption it had (the unload before the read set "Closing");
    // the host is told what the work is.
    host_progress_step("Load world");
    std::vector<std::string> includes{file_name};
    std::vector<bool> read{false};
    // A file the design includes lies beside the design (its writer puts it there): a relative
    // name is looked for in the folder given and, where it is not there (or no folder is given),
    // in the folder of the file the design's name stands for. Through a link the writer put the
    // set beside the file the link names, and a game loads the world naming the link's folder.
    std::string beside;
    if (named) {
        const std::string found = find_file_without_case(path);
        const std::string design = vxp::file_named_by(found.empty() ? native_path(path) : found);
        const std::size_t slash = design.find_last_of('/');
        if (slash != std::string::npos) beside = design.substr(0, slash == 0 ? 1 : slash);
    }
    // Where the include file `name` is read from (where it is in neither folder, the folder given:
    // the failure names it there).
    auto include_path = [&](const std::string &name, char (&file_path)[4096]) {
        if (!*given) return str_concatenate_paths(file_path, sizeof file_path, name.c_str(), beside.c_str()) == 0;
        const bool joined = str_concatenate_paths(file_path, sizeof file_path, name.c_str(), given) == 0;
        if (joined && !find_file_without_case(file_path).empty()) return true;
        char other[sizeof file_path];
        if (beside.empty() || str_concatenate_paths(other, sizeof other, name.c_str(), beside.c_str()) != 0 ||
            find_file_without_case(other).empty())
            return joined;
        std::memcpy(file_path, other, sizeof other);
        return true;
    };
    for (bool any = true; any;) {
        any = false;
        // Newest entries first.
        for (std::size_t i = includes.size(); i-- > 0;) {
            if (i < read.size() && read[i]) continue;
            if (read.size() < includes.size()) read.resize(includes.size(), false);
            read[i] = true;
            any = true;
            char file_path[4096];
            const bool found = i == 0 ? str_concatenate_paths(file_path, sizeof file_path, file_name, given) == 0
                                      : include_path(includes[i], file_path);
            if (!found || engine_read_world_file(file_path, includes) != 0) {
                char line[4200];
                std::snprintf(line, sizeof line, "engine_read_world_design_wld_format: failed reading %.4000s\n",
                              file_path);
                report(1, line);
                free_staged_objects();
                return -1;
            }
            if (read.size() < includes.size()) read.resize(includes.size(), false);
        }
    }
    staged_objects.clear();  // the digest collects them now
    names.bind_chases();
    write_engine_log_text("\n\n==========================================\n\n");
    return 0;
}

int engine_read_world_text_wld_format(const char *text, unsigned long size) {
    settings_state = settings_lines();
    wld::read_names names;
    // Copied once, NUL-terminated (a world's text can be large).
    const std::unique_ptr<char[]> copy(new char[size + 1]);
    if (size) std::memcpy(copy.get(), text, size);
    copy[size] = '\0';
    std::vector<std::string> includes;
    const int result = read_world_text(copy.get(), size, "(memory)", includes);
    if (result != 0) free_staged_objects();
    staged_objects.clear();
    if (result == 0) names.bind_chases();
    return result;
}
