#include "formats/wld/wld_writer.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/bsp/static_object.h"
#include "core/files/file_helpers.h"
#include "core/bsp/walk.h"
#include "core/groups/group.h"
#include "core/log/host_progress.h"
#include "core/log/report.h"
#include "core/polygons/glass_types.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/text/number_text.h"
#include "core/text/world_safe_name.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_save.h"
#include "core/colour/brightness.h"
#include "core/camera/camera.h"
#include "core/lights/light.h"
#include "core/tracks/track.h"
#include "core/objects/dynamic_object.h"
#include "formats/wld/wld_dynamic.h"
#include "formats/wld/wld_camera.h"
#include "formats/wld/wld_file_set.h"
#include "formats/wld/wld_lexer.h"
#include "formats/wld/wld_motion_items.h"
#include "formats/wld/wld_light.h"
#include "formats/wld/wld_reader.h"
#include "formats/wld/wld_track.h"

namespace {

using wld::appendf;

std::string name_of(const char *name, const char *fallback) {
    return wld::quote_name(name ? name : fallback);
}

// The part after the last folder separator.
std::string bare(const char *name) {
    std::string s = name ? name : "";
    const std::size_t cut = s.find_last_of("\\/");
    return cut == std::string::npos ? s : s.substr(cut + 1);
}

// The shortest percentage that reads back as exactly this level, so that the text of a point's
// brightness stays the same from save to save.
// Neighbouring points mostly share their level: the last answer is kept.
double stable_brightness(double level) {
    static thread_local double last_level = std::nan(""), last_answer = 0;
    if (level == last_level && std::signbit(level) == std::signbit(last_level)) return last_answer;
    const double exact = convert_palette_index_to_light_intensity(level, 8);
    double answer = exact;
    for (int digits = 1; digits <= 17; ++digits) {
        char text[64];
        auto written = std::to_chars(text, text + sizeof text - 1, exact, std::chars_format::general, digits);
        *written.ptr = '\0';
        double candidate = 0;
        // Out of range (a level whose intensity underflows) reads as strtod reads it.
        if (std::from_chars(text, written.ptr, candidate).ec != std::errc()) candidate = std::strtod(text, nullptr);
        if (convert_light_intensity_to_palette_index(candidate, 8) == level) {
            answer = candidate;
            break;
        }
    }
    last_level = level;
    last_answer = answer;
    return answer;
}

// One point line, made in a buffer of its own and appended to the text at once: a world has
// millions of points, and appending each of a line's thirty pieces checked the text's room every
// time.
// "\t\t\t% .16G\t… RGB: %d %d %d ALPHA: %d  FOG: %d [N: %d %d %d\t][UV2: % .16G\t% .16G]\n"
class point_line {
public:
    point_line() { text("\t\t\t"); }
    template <std::size_t size>
    void text(const char (&words)[size]) {
        std::memcpy(end_, words, size - 1);
        end_ += size - 1;
    }
    void number(double value) { end_ = write_printf_g(end_, value, 16, positive_sign::blank); }
    // Each followed by a tab.
    void numbers(std::initializer_list<double> values) {
        for (double v : values) {
            number(v);
            text("\t");
        }
    }
    // The label, then each value after a blank.
    template <std::size_t size>
    void integers(const char (&label)[size], std::initializer_list<int> values) {
        text(label);
        for (int v : values) {
            text(" ");
            end_ = std::to_chars(end_, end_ + integer_room, v).ptr;
        }
    }
    std::string_view view() const { return {buffer_, static_cast<std::size_t>(end_ - buffer_)}; }

private:
    static constexpr std::size_t integer_room = 11;  // "-2147483648"
    // Eight numbers, seven integers and the words between them, with room to spare.
    char buffer_[8 * printf_g_room + 7 * integer_room + 64];
    char *end_ = buffer_;
};

// The polygons ordered by where their points lie in memory. The points of a polygon are mostly
// made one after the other, but the polygon list does not follow them: walked in list order,
// every polygon waited for memory. Only where the result does not depend on the order.
template <typename polygon_pointer>
std::vector<polygon_pointer> in_memory_order(std::vector<polygon_pointer> list) {
    std::sort(list.begin(), list.end(), [](const polygon *a, const polygon *b) {
        return reinterpret_cast<std::uintptr_t>(a->points) < reinterpret_cast<std::uintptr_t>(b->points);
    });
    return list;
}

struct switches {
    bool bare_names = false;
    bool single_file = true;
    bool without_groups = false;
    bool write_all = true;
    bool only_models = false;
};

void output_polygon(std::string &out, const polygon *p, const double *offset, const switches &s) {
    if (p->patch_type != 0) return;
    const polygon_rare &rare = p->rare();
    if (p->name) {
        out += "\n\tPOLYGON: ";
        wld::append_name(out, p->name);
        out += '\n';
    } else {
        out += "\n\tPOLYGON:\n";
    }
    if (rare.orientation != 0) {
        char word[64];
        convert_orientation_number_to_string(rare.orientation, word, sizeof word);
        out += "\t\tORIENTATION: ";
        out += word;
        out += '\n';
    }
    if (rare.release_save == 0) out += "\t\tRELEASE_SAVE: NO\n";
    out += "\t\tCOLOR: ";
    wld::append_int(out, p->rgb[0]);
    out += ' ';
    wld::append_int(out, p->rgb[1]);
    out += ' ';
    wld::append_int(out, p->rgb[2]);
    out += "\n\t\tBITMAP:";
    auto bitmap_text = [&](const char *name) {
        out += ' ';
        if (!s.bare_names) return wld::append_name(out, name);
        const std::string_view whole = name ? name : "";
        const std::size_t cut = whole.find_last_of("\\/");
        wld::append_name(out, cut == std::string_view::npos ? whole : whole.substr(cut + 1));
    };
    if (p->has_animation) {
        out += " ANIMATION ";
        wld::append_name(out, p->bitmap_name ? p->bitmap_name : "no_name");
    } else if (!p->bitmap_name) {
        out += " NO_BITMAP";
    } else {
        bitmap_text(p->bitmap_name);
    }
    const bool second = rare.second_bitmap_name != nullptr;
    if (second) {
        out += " SECOND";
        bitmap_text(rare.second_bitmap_name);
    }
    out += "\n\t\tTRANSPARENT: ";
    wld::append_int(out, p->transparent_index);
    out += "  ";
    out += glass_keyword_of_internal_code(p->translucent);
    out += '\n';
    out += p->rotated ? "\t\tROTATED: YES\n" : "\t\tROTATED: NO\n";
    out += "\t\tLIGHT_DIMINUTION: ";
    append_printf_g(out, convert_light_diminution_to_external(p->light_diminution), 6, positive_sign::none);
    out += '\n';
    out += "\t\tNUM_OF_POINTS: ";
    wld::append_int(out, p->num_points);
    out += '\n';
    // A bitmap mirrored for the current viewing side is written as it was before mirroring: the u
    // values mirrored back, without touching the polygon.
    double mirror_shift = 0;
    if (rare.mirrored) {
        double smallest = 0;
        bool any = false;
        for (const point *q = p->points; q; q = q->next) {
            smallest = any ? std::min(smallest, -q->u) : -q->u;
            any = true;
        }
        if (smallest < 0) mirror_shift = -smallest;
    }
    auto u_of = [&](const point *q) { return rare.mirrored ? -q->u + mirror_shift : q->u; };
    // Texture coordinates are shifted by whole numbers so that none is negative.
    double shift[4] = {0, 0, 0, 0};
    double least[4] = {0, 0, 0, 0};
    bool first = true;
    for (const point *q = p->points; q; q = q->next) {
        const double values[4] = {u_of(q), q->v, q->u2, q->v2};
        for (int i = 0; i < 4; ++i) least[i] = first ? values[i] : std::min(least[i], values[i]);
        first = false;
    }
    for (int i = 0; i < 4; ++i)
        if ((i < 2 || second) && least[i] < 0) shift[i] = -std::floor(least[i]);
    for (const point *q = p->points; q; q = q->next) {
        point_line line;
        line.numbers({q->x + offset[0], q->y + offset[1], q->z + offset[2], u_of(q) + shift[0], q->v + shift[1],
                      stable_brightness(q->brightness)});
        line.integers("RGB:", {q->r, q->g, q->b});
        line.integers(" ALPHA:", {q->alpha});
        line.integers("  FOG:", {q->fog});
        line.text(" ");
        if (q->normal[0] || q->normal[1] || q->normal[2]) {
            line.integers("N:", {q->normal[0], q->normal[1], q->normal[2]});
            line.text("\t");
        }
        if (second) {
            line.text("UV2: ");
            line.number(q->u2 + shift[2]);
            line.text("\t");
            line.number(q->v2 + shift[3]);
        }
        line.text("\n");
        out += line.view();
    }
}

// An object that places the module of `name` at `location` without turning it.
void output_static_object(std::string &out, const char *name, const double *location) {
    out += "\n\tOBJECT:\n";
    appendf(out, "\t\tMODULE_NAME: %s\n", name_of(name, "no_name").c_str());
    out += "\t\tMATRIX: \n";
    const double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, location[0], location[1], location[2], 1};
    for (int row = 0; row < 4; ++row) {
        out += "\t\t\t";
        for (int column = 0; column < 4; ++column) {
            wld::append_g16(out, matrix[row * 4 + column]);
            out += column < 3 ? '\t' : '\n';
        }
    }
    out += "\tEND_OBJECT: \n\n";
}

bool animation_used_in(const animation2d *a, const group *g) {
    for (const polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
        if (!p->has_animation || !p->bitmap_name || jstricmp(p->bitmap_name, a->name) != 0) continue;
        if (!g || group_is_groupA_included_in_enabled_parts_of_groupB(p->group, g)) return true;
    }
    return false;
}

// The animations in the order of their names: a fixed point from save to save.
void output_animations(std::string &out, const group *g, bool write_all, bool only_models, bool bare_names) {
    std::vector<const animation2d *> all;
    for (const animation2d *a = world_lists.animations; a; a = a->next)
        if (write_all || animation_used_in(a, g) || (!only_models && a->save_flag)) all.push_back(a);
    std::sort(all.begin(), all.end(),
              [](const animation2d *a, const animation2d *b) { return jstrcmp(a->name, b->name) < 0; });
    static const char *const labels[LIST_COUNT] = {"\tBACK:       ", "\tBACK_SIDED: ", "\tSIDE:       ",
                                                   "\tFRONT_SIDED:", "\tFRONT:      "};
    for (const animation2d *a : all) {
        appendf(out, "ANIMATION: %s\n", name_of(a->name, "no_name").c_str());
        appendf(out, "\tNUMBER_OF_FRAMES: %d\n", a->frame_count);
        out += "\tTIMES:";
        for (int i = 0; i < a->frame_count; ++i) appendf(out, " %d", a->frame_times ? a->frame_times[i] : 0);
        out += "\n";
        for (int list = 0; list < LIST_COUNT; ++list) {
            if (!a->lists[list]) continue;
            out += labels[list];
            // Fillers are not written: the reader pads a short list again.
            for (const frame_item *item = a->lists[list]; item; item = item->next) {
                if (item->filler) continue;
                const std::string name = bare_names ? bare(item->bitmap_name) : std::string(item->bitmap_name ? item->bitmap_name : "");
                appendf(out, " %s\t", wld::quote_name(name).c_str());
                if (item->transparent_index != 0) appendf(out, " %d", item->transparent_index);
            }
            out += "\n";
        }
        appendf(out, "END_ANIMATION: %s\n\n", name_of(a->name, "no_name").c_str());
    }
    out += "\n\n";
}

const char *header = "// This file was created by vornix Graphics Engine\n/* notes ....\n*/\n";

struct writer {
    explicit writer(vxp::save_locks &locks) : locks(locks), made(locks) {}
    vxp::save_locks &locks;  // the save's, held from its start to its end
    std::string path;       // without extension
    std::string extension;  // the caller's spelling
    std::string folder;     // of the top file
    switches s;
    wld::file_set files;
    int result = 0;
    // The side files (sound copies, pictures) made where none was: a save that fails takes them back.
    made_files made;

    std::string file_name(int number) const {
        if (number == 0) return path + "." + extension;
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%03d", number);
        return path + suffix;
    }

    // One walk of the world and of the group list up front: the sub-groups and the polygons of
    // every group, and the box of every group's enabled parts (so that no group's centre walks the
    // whole world again).
    std::unordered_map<const group *, std::vector<group *>> children;
    std::unordered_map<const group *, std::vector<const polygon *>> members;
    std::unordered_map<const group *, std::array<double, 6>> boxes;
    void index_world() {
        for (group *c = world_lists.groups; c; c = c->next) children[c->father].push_back(c);
        // The sub-groups by name: their order in the file does not depend on the order in which
        // the last load made them.
        for (auto &entry : children)
            std::sort(entry.second.begin(), entry.second.end(),
                      [](const group *a, const group *b) { return jstrcmp(a->name, b->name) < 0; });
        std::vector<polygon *> enabled;
        for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
            members[p->group].push_back(p);
            if (!p->disabled) enabled.push_back(p);
            ++polygons_to_write;
        }
        for (polygon *p : in_memory_order(enabled)) polygon_calculate_bounding_box(p, 0);
        // The boxes are joined in list order, as ever: the order decides which of two equal zeros
        // of different signs a group box keeps.
        for (const polygon *p : enabled) {
            // The polygon counts in the box of every group whose enabled parts hold it: up the
            // father chain until a disabled group.
            for (const group *g = p->group; g && !group_disabled(g); g = g->father) {
                auto [it, added] = boxes.try_emplace(g);
                std::array<double, 6> &box = it->second;
                if (added) box = {GROUP_FLOAT_MAX, GROUP_FLOAT_MAX, GROUP_FLOAT_MAX,
                                  -GROUP_FLOAT_MAX, -GROUP_FLOAT_MAX, -GROUP_FLOAT_MAX};
                for (int axis = 0; axis < 3; ++axis) {
                    box[axis] = std::fmin(box[axis], p->box[axis]);
                    box[axis + 3] = std::fmax(box[axis + 3], p->box[axis + 3]);
                }
            }
        }
    }

    // The centre of the group's box, as group_get_center_of_mass gives it.
    void centre_of(const group *g, double *centre) const {
        const auto found = boxes.find(g);
        for (int axis = 0; axis < 3; ++axis)
            centre[axis] = found == boxes.end() ? (GROUP_FLOAT_MAX + -GROUP_FLOAT_MAX) / 2
                                                : (found->second[axis] + found->second[axis + 3]) / 2;
    }

    const std::vector<group *> &sub_groups(const group *g) {
        static const std::vector<group *> none;
        const auto found = children.find(g);
        return found == children.end() ? none : found->second;
    }

    int subtree_size(const group *g) {
        int size = 1;
        for (const group *c : sub_groups(g)) size += subtree_size(c);
        return size;
    }

    // The host's progress: the polygons written, of those of the world.
    long long polygons_written = 0;
    long long polygons_to_write = 0;

    // The texts of one module's polygons one after the other, and where each lies: kept from
    // module to module, so that their memory is reused.
    std::string polygon_texts;
    std::vector<std::pair<std::size_t, std::size_t>> polygon_spans;  // start, length

    // The polygons written in the order of their text: a fixed point from save to save. `out`,
    // the text before them, goes to the file first.
    void output_polygons(std::string &out, const std::vector<const polygon *> &list, const double *offset) {
        files.write(out);
        out.clear();
        polygon_texts.clear();
        polygon_spans.clear();
        // The texts are sorted afterwards: they are made in the order that reads memory best.
        for (const polygon *p : in_memory_order(list)) {
            const std::size_t start = polygon_texts.size();
            output_polygon(polygon_texts, p, offset, s);
            polygon_spans.emplace_back(start, polygon_texts.size() - start);
            host_progress_advance(++polygons_written, polygons_to_write);
        }
        auto text_of = [&](const std::pair<std::size_t, std::size_t> &span) {
            return std::string_view(polygon_texts).substr(span.first, span.second);
        };
        std::sort(polygon_spans.begin(), polygon_spans.end(),
                  [&](const auto &a, const auto &b) { return text_of(a) < text_of(b); });
        for (const auto &span : polygon_spans) files.write(text_of(span));
    }

    // The object a dynamic group stands for: the world's object of that name, or one made from the
    // group (`made` set; the caller frees it).
    dynamic_object *object_of(const group *g, bool &made) {
        made = false;
        if (dynamic_object *o = g->name ? dynamic_find_using_name(world_lists.dynamic_objects, g->name) : nullptr)
            return o;
        double centre[3];
        centre_of(g, centre);
        dynamic_object *o = dynamic_create_from_group(g, centre);
        if (!o) {
            reportf("engine_save_wld_format: cant make the dynamic object of group %s\n", g->name ? g->name : "");
            result = -1;
        }
        made = o != nullptr;
        return o;
    }

    void output_scene(std::string &out, const group *g) {
        if (!s.only_models) {
            const render_settings_record &r = render_settings;
            appendf(out, "ATMOSPHERE: %d %d %d FOG: %.4lf  LIGHT: %d\n\n", r.atmosphere_rgb[0], r.atmosphere_rgb[1],
                    r.atmosphere_rgb[2], r.fog_value, opposite_brightness(r.brightness));
            appendf(out, "DEFAULT_COLOR: %d %d %d \n\n", r.background_rgb[0], r.background_rgb[1],
                    r.background_rgb[2]);
            for (const camera *c = world_lists.cameras; c; c = c->next)
                if (s.write_all || c->save_flag) output_camera(out, c);
            if (wld_backgrounds.write) wld_backgrounds.write(out, s.write_all, s.bare_names);
            // A light whose target has no name is written aimed at the world (reported); the save goes on.
            output_lights(out, s.write_all, g);
            output_tracks(out, s.write_all);
            if (wld_sounds.write && wld_sounds.write(out, folder.c_str(), &made) != 0) result = -1;
        }
        output_animations(out, g, s.write_all, s.only_models, s.bare_names);
    }

    // Writes the module of `g`, then the modules of its sub-groups: in one file the modules follow
    // one another in the order of their file numbers, depth first.
    void output_design_file(group *g, int number, const double *offset, bool top) {
        const bool separate = !s.single_file;
        if (separate) files.begin(file_name(number));
        std::string out;
        if (separate || top) {
            out += header;
            out += "BEGIN_DESIGN:\n\n";
        }
        const std::vector<group *> &subs = sub_groups(g);
        std::vector<int> numbers;
        int next = number + 1;
        for (group *c : subs) {
            numbers.push_back(next);
            next += subtree_size(c);
        }
        if (separate) {
            for (std::size_t i = 0; i < subs.size(); ++i) {
                const std::string name = bare(file_name(numbers[i]).c_str());
                if (subs[i]->name)
                    appendf(out, "INCLUDE_FILE: %s   // %s\n", wld::quote_name(name).c_str(), subs[i]->name);
                else
                    appendf(out, "INCLUDE_FILE: %s\n", wld::quote_name(name).c_str());
            }
            out += "\n\n";
        }
        if (top) output_scene(out, g);
        if (top)
            out += "BEGIN_MODULE: main\n";
        else
            appendf(out, "\n\nBEGIN_MODULE: %s\n", name_of(g ? g->name : nullptr, "no_name").c_str());
        // Where each sub-group's module lies, relative to this one; a sub-group without an object
        // is not written.
        struct placed_module {
            group *g;
            int number;
            std::array<double, 3> offset;
        };
        std::vector<placed_module> placed;
        for (std::size_t i = 0; i < subs.size(); ++i) {
            group *c = subs[i];
            double shifted[3];
            bool own_coordinates = false;  // an object of the world keeps its module in its own space
            if (c->dynamic) {
                bool made = false;
                dynamic_object *o = object_of(c, made);
                if (!o) continue;
                for (int k = 0; k < 3; ++k) shifted[k] = o->total_move[12 + k] + offset[k];
                output_dynamic_object(out, o, offset);
                own_coordinates = !made;
                if (made) free_dynamic_object(o);
            } else {
                centre_of(c, shifted);
                for (int k = 0; k < 3; ++k) shifted[k] += offset[k];
                output_static_object(out, c->name, shifted);
            }
            // The sub-group's polygons are stored relative to where its object places them.
            placed.push_back({c, numbers[i],
                              {own_coordinates ? 0 : offset[0] - shifted[0], own_coordinates ? 0 : offset[1] - shifted[1],
                               own_coordinates ? 0 : offset[2] - shifted[2]}});
        }
        output_polygons(out, members[g], offset);
        if (top)
            out += "\n\nEND_MODULE: main\n";
        else
            appendf(out, "\n\nEND_MODULE: %s\n", name_of(g ? g->name : nullptr, "no_name").c_str());
        if (separate) out += "\n\nEND_DESIGN:\n\n";
        files.write(out);
        for (const placed_module &m : placed) output_design_file(m.g, m.number, m.offset.data(), false);
    }

    // Without groups: every dynamic group a module of its own, placed in the main module by its
    // object; every other polygon of the saved group in the main module. One file.
    void output_without_groups(group *g) {
        files.begin(file_name(0));
        std::string out = header;
        out += "BEGIN_DESIGN:\n\n";
        output_scene(out, g);
        std::vector<group *> dynamic_groups;
        for (group *d = world_lists.groups; d; d = d->next)
            if (d->dynamic) dynamic_groups.push_back(d);
        std::sort(dynamic_groups.begin(), dynamic_groups.end(),
                  [](const group *a, const group *b) { return jstrcmp(a->name, b->name) < 0; });
        // Each polygon is written once: the first dynamic module that holds it takes it. The marks
        // are the writer's own; the world is not touched.
        std::unordered_set<const polygon *> written;
        for (group *d : dynamic_groups) {
            appendf(out, "\n\nBEGIN_MODULE: %s\n", name_of(d->name, "no_name").c_str());
            double centre[3];
            centre_of(d, centre);
            const double offset[3] = {-centre[0], -centre[1], -centre[2]};
            std::vector<const polygon *> list;
            for (polygon *p = group_get_first_polygon(d); p; p = group_get_next_polygon(d, p))
                if (written.insert(p).second) list.push_back(p);
            output_polygons(out, list, offset);
            appendf(out, "\n\nEND_MODULE: %s\n", name_of(d->name, "no_name").c_str());
        }
        out += "BEGIN_MODULE: main\n";
        const double zero[3] = {0, 0, 0};
        for (group *d : dynamic_groups) {
            if (!group_is_groupA_included_in_enabled_parts_of_groupB(d, g)) continue;
            bool made = false;
            dynamic_object *o = object_of(d, made);
            if (!o) continue;
            output_dynamic_object(out, o, zero);
            if (made) free_dynamic_object(o);
        }
        std::vector<const polygon *> list;
        for (polygon *p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p))
            if (p->rare().release_save && !written.count(p)) list.push_back(p);
        output_polygons(out, list, zero);
        out += "\n\nEND_MODULE: main\n\n\nEND_DESIGN:\n\n";
        files.write(out);
    }
};

}  // namespace

namespace {

// A name with a line break or another control character would be read back as something else (or
// end the block it stands in): such a world is not written. Names are made world-safe where they
// come in (the exports, the file readers); this catches one set straight on a record.
bool names_can_be_read_back() {
    const char *refused = nullptr;
    auto check = [&](const char *name) {
        if (refused || !name) return;
        for (const char *c = name; *c; ++c)
            if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) {
                refused = name;
                return;
            }
    };
    for (const group *x = world_lists.groups; x; x = x->next) check(x->name);
    for (const polygon *x = polygon_get_first_polygon(); x; x = polygon_get_next(x)) {
        check(x->name);
        check(x->bitmap_name);
        check(x->rare().second_bitmap_name);
    }
    for (const camera *x = world_lists.cameras; x; x = x->next) check(x->name);
    for (const light *x = world_lists.lights; x; x = x->next) check(x->name);
    for (const track *x = world_lists.tracks; x; x = x->next) check(x->name);
    for (const animation2d *x = world_lists.animations; x; x = x->next) check(x->name);
    if (!refused) return true;
    reportf("engine_save_wld_format: the name \"%.300s\" holds a character a world file cannot hold\n",
            world_safe_name(refused).c_str());
    return false;
}

// A track of fewer than two points (as the reader counts them) makes the reader refuse the whole
// world: such a world is not written, so that a save never leaves a file that no longer opens.
bool tracks_can_be_read_back(bool write_all) {
    for (const track *t = world_lists.tracks; t; t = t->next) {
        if (!write_all && !t->save_flag) continue;
        const int count = track_points_read_back(t);
        if (count >= 2) continue;
        reportf("engine_save_wld_format: the track \"%.300s\" would be read back with %d point%s, and a track "
                "needs at least 2: the world was not saved\n",
                t->name ? world_safe_name(t->name).c_str() : "", count, count == 1 ? "" : "s");
        return false;
    }
    return true;
}

}  // namespace

int engine_save_wld_format(const char *path, const char *extension, group *g, int flags, vxp::save_locks &locks,
                           pictures_for_placing *placing) {
    if (!path) return -1;
    if (!names_can_be_read_back()) return -1;
    writer w(locks);
    w.path = path;
    w.extension = extension && *extension ? extension : "wld";
    const std::size_t cut = w.path.find_last_of("\\/");
    w.folder = cut == std::string::npos ? std::string() : w.path.substr(0, cut);
    w.s.bare_names = (flags & (0x2 | 0x4 | 0x8 | 0x10)) != 0;
    w.s.without_groups = (flags & 0x80) != 0;
    w.s.only_models = (flags & 0x40) != 0;
    w.s.write_all = !(flags & (0x1 | 0x40));
    w.s.single_file = !((flags & 0x20) && !(flags & 0x80));
    if (!w.s.only_models && !tracks_can_be_read_back(w.s.write_all)) return -1;
    if (w.files.prepare(w.path, w.extension, locks) != 0) return -1;
    w.index_world();
    if (w.s.without_groups) {
        w.output_without_groups(g);
    } else {
        const double offset[3] = {0, 0, 0};
        if (w.s.single_file) w.files.begin(w.file_name(0));
        w.output_design_file(g, 0, offset, true);
        if (w.s.single_file) w.files.write("\n\nEND_DESIGN:\n\n");
    }
    // The side files go first: a world file in place names only files that are there. The engine
    // replaces no picture it finds but the .jbm pairs, which go in with the world's files as one
    // set; so a failure leaves the old world whole once the files this save made are taken back
    // (the set's temporary files go with `w`).
    const bool pictures_saved = w.result == 0 && (!(flags & (0x4 | 0x8 | 0x10 | 0x200)) ||
                                                  engine_save_used_bitmaps(g, w.file_name(0).c_str(), flags, 1, w.made, placing) == 0);
    if (pictures_saved) w.files.add_written(w.made.take_replacements());
    if (!pictures_saved || w.files.commit(locks) != 0) {
        w.made.take_back();
        return -1;
    }
    return 0;
}
