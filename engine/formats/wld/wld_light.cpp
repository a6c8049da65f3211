/*
 * Turns the text blocks of lights into light objects and writes them back. Reading creates the
 * light on world_lists.lights first, then fills it through a cursor that only moves forward, so
 * the items must stand in the order in which the writer emits them. A failure on the way takes the
 * half-filled light off the list again. A target read from a file is held as a kind and a name
 * with a zero handle, and the writer uses that name until a handle is set. Both directions share
 * one table of type words, whose order fixes the bits.
 */
#include "formats/wld/wld_light.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/math/scalar.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/wld/wld_motion_items.h"

namespace {

using wld::text_view;
using wld::word;
constexpr std::size_t npos = std::string::npos;

void report(const char *text) { wld::report_warning(text); }

// The cursor of one block: every keyword search stops at the block's own END_LIGHT:.
struct light_items {
    const text_view &text;
    std::size_t pos;
    std::size_t bound;

    bool keyword(const char *name, const char *missing) {
        // find_keyword gives the position behind the keyword. The search starts at the cursor, so
        // an item standing before the last one read is not found, while text in between is
        // skipped.
        const std::size_t at = text.find_keyword(pos, bound, name);
        if (at == npos) {
            report(missing);
            return false;
        }
        // Moved only on success: after a miss the cursor still stands where the last item ended.
        pos = at;
        return true;
    }
    bool reals(const char *name, double *values, int count, const char *missing, const char *no_values) {
        return wld::keyword_then_reals(text, pos, bound, name, values, count, missing, no_values);
    }
    bool next(word &w) {
        if (!text.next_word(pos, bound, w)) {
            report("read_word: faild\n");
            return false;
        }
        pos = w.end;
        return true;
    }
};

// The index of a word is its bit number: LIGHT_DIRECTIONAL is 1, LIGHT_DIFFUSE is 16,
// LIGHT_SPECULAR is 32. Reordering the table changes the meaning of type_of_light, and a new word
// also needs the two loops to 6 and the mask 63 adjusted.
const char *const type_words[] = {"LIGHT_DIRECTIONAL", "LIGHT_EFFECTED_BY_DISTANCE_LINEAR",
                                  "LIGHT_EFFECTED_BY_DISTANCE_SQUARE", "LIGHT_AMBIENT", "LIGHT_DIFFUSE",
                                  "LIGHT_SPECULAR"};

// Fills the light item by item and stops at the first one missing. Fields set before that stay
// set, so after false the caller has to discard the light.
bool read_items(light *l, light_items &in) {
    double v[4];
    const char *three = "read_vector: cant find three values\n";
    if (!in.reals("LOCATION:", v, 3, "read_light: cant find LOCATION: \n", three)) return false;
    std::memcpy(l->location, v, sizeof l->location);
    if (!in.reals("DIRECTION:", v, 3, "read_light: cant find DIRECTION: \n", three)) return false;
    // A unit vector as written is kept as it is: normalising it again would move its last digit from
    // save to save.
    const double length2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // The squared length is compared, which needs no root: 0.6 0.8 0 sums to 1 within the
    // tolerance and is copied, while 0 0 2 gives 4 and goes through light_set_direction.
    if (std::fabs(length2 - 1) < 1e-12)
        std::memcpy(l->direction, v, sizeof l->direction);
    else
        light_set_direction(l, v);
    if (!in.reals("COLOR:", v, 3, "read_light: cant find COLOR: \n", three)) return false;
    // A channel beyond the int range is held at its ends before it is cut to a byte.
    l->red = static_cast<std::uint8_t>(truncate_to_int(v[0]));
    // The fraction is dropped and the cast keeps the low eight bits: 255.9 is stored as 255, 300
    // as 44.
    l->green = static_cast<std::uint8_t>(truncate_to_int(v[1]));
    l->blue = static_cast<std::uint8_t>(truncate_to_int(v[2]));
    if (!in.reals("AMBIENT:", v, 4, "read_light: cant find AMBIENT: \n", "read_plane: cant find four values\n"))
        return false;
    l->ambient = v[0];
    l->diffuse = v[1];
    l->specular = v[2];
    l->specular_shining = v[3];
    word w;
    if (!in.keyword("RAYTRACING:", "read_light: cant find RAYTRACING: \n") || !in.next(w)) return false;
    // Any word other than YES turns it off, whereas AUTO: below refuses words that are neither YES
    // nor NO.
    l->ray_tracing = w.is("YES") ? 1 : 0;
    if (!in.reals("DISTANCE:", v, 1, "read_light: cant find DISTANCE: \n", "read_double: cant find value\n"))
        return false;
    l->distance_reach = v[0];

    if (!in.keyword("TARGET:", "read_light: cant find TARGET: \n") || !in.next(w)) return false;
    if (w.is("GROUP")) {
        l->entity_kind = VORNIX_KIND_GROUP;
    } else if (w.is("OBJECT")) {
        l->entity_kind = VORNIX_KIND_OBJECT;
    } else if (w.is("POLYGON")) {
        l->entity_kind = VORNIX_KIND_POLYGON;
    } else {
        report("read_light: invalid target type\n");
        // Stepping back makes the next read deliver this word again, so "TARGET: lamp" yields the
        // name lamp. The kind stays as light_create left it.
        in.pos = w.start;  // the same word is the target's name
    }
    word target;
    if (!in.next(target)) return false;
    // The old name is released before the new one replaces it. If j_strdup fails, the field holds
    // null and not the released pointer when the caller frees the light.
    j_free(l->entity_name);
    const name_kind kind = l->entity_kind == VORNIX_KIND_POLYGON  ? name_kind::polygon
                           : l->entity_kind == VORNIX_KIND_OBJECT ? name_kind::object
                                                                  : name_kind::group;
    if (!(l->entity_name = j_strdup(target.name(kind).c_str()))) return false;
    // Zero marks the target as not bound yet, which is what makes target_name fall back to
    // entity_name.
    l->entity_to_light = 0;

    if (!in.keyword("AUTO:", "read_light: cant find AUTO: \n")) return false;
    // Read directly and not through next(), so that a missing word and a wrong one give the same
    // AUTO: message.
    if (!in.text.next_word(in.pos, in.bound, w) || !(w.is("YES") || w.is("NO"))) {
        report("read_light: cant find YES or NO (AUTO:) \n");
        return false;
    }
    in.pos = w.end;
    l->activate_before_each_render = w.is("YES") ? 1 : 0;
    if (!in.next(w)) return false;
    // The operation has no keyword of its own: it is simply the word after YES or NO. Anything but
    // the two named words becomes LIGHT_SET.
    l->operation = w.is("LIGHT_ADD") ? LIGHT_ADD : w.is("LIGHT_SUBTRACT") ? LIGHT_SUBTRACT : LIGHT_SET;

    if (!in.keyword("TYPE:", "read_light: cant find TYPE: \n")) return false;
    // Cleared first because the loop below only adds bits.
    l->type_of_light = 0;
    // The two default words stand for a whole value, not a bit, so reading ends with them and no
    // further type words are combined.
    if (in.text.next_word(in.pos, in.bound, w) && (w.is("LIGHT_DEFAULT") || w.is("LIGHT_DEFAULT_POINTED_LIGHT"))) {
        l->type_of_light = w.is("LIGHT_DEFAULT") ? LIGHT_DEFAULT : LIGHT_DEFAULT_POINTED_LIGHT;
        in.pos = w.end;
        return true;
    }
    while (in.text.next_word(in.pos, in.bound, w)) {
        int bit = 0;
        for (int i = 0; i < 6; ++i)
            if (w.is(type_words[i])) bit = 1 << i;
        // The first word outside the table ends the list without being consumed.
        // "LIGHT_DIRECTIONAL LIGHT_DIFFUSE" gives 1 | 16 = 17; BLACK_LIGHT stops the loop at once
        // and leaves 0.
        if (!bit) break;
        l->type_of_light |= bit;
        in.pos = w.end;
    }
    return true;
}

// The name a target is written under; empty for the whole world.
std::string target_name(const light *l, const group *saved, bool &lost) {
    const vornix_handle h = l->entity_to_light;
    switch (l->entity_kind) {
    case VORNIX_KIND_GROUP: {
        // Not bound yet: the name from the file is passed on, except the word NULL, which the
        // writer uses for the whole world.
        if (!h) return l->entity_name && std::strcmp(l->entity_name, "NULL") != 0 ? l->entity_name : "";
        const group *g = lookup<group>(h);
        // A group that can't be looked up, has no name or is the one being saved becomes the whole
        // world silently. `lost` is not set here, unlike for objects and polygons.
        return g && g != saved && g->name ? g->name : "";
    }
    case VORNIX_KIND_OBJECT:
    case VORNIX_KIND_POLYGON: {
        const char *name = nullptr;
        if (h) {
            if (l->entity_kind == VORNIX_KIND_OBJECT) {
                // If the lookup gives null, the name stays null and the target is reported as lost
                // below.
                if (const dynamic_object *o = lookup<dynamic_object>(h)) name = o->name;
            } else if (const polygon *p = lookup<polygon>(h)) {
                name = p->name;
            }
        } else {
            name = l->entity_name;  // read from a file and not bound yet
        }
        if (name && *name) return name;
        // The name is cut to 300 characters so that the message fits in 400 with its line end.
        char line[400];
        std::snprintf(line, sizeof line, "output_lights: %s to light is null or has no name. light=%.300s\n",
                      l->entity_kind == VORNIX_KIND_OBJECT ? "object" : "polygon", l->name ? l->name : "");
        report(line);
        lost = true;
        return "";
    }
    default:
        return "";
    }
}

}  // namespace

int read_light_block(const text_view &text, std::size_t &pos) {
    word name;
    // The search ends with the line, so a block without a name is refused instead of taking the
    // next line's keyword as its name.
    if (!text.next_word(pos, text.line_end(pos), name, true)) {
        report("read_light_name: cant find light name string\n");
        report("read_light: faild to read light name\n");
        return -1;
    }
    // From here on `pos` is behind the name line even if a later step fails. The items are read
    // with a copy of it, so a failed block leaves `pos` there and not behind the block.
    pos = text.after_line(name.end);
    light *l = light_create(&world_lists.lights, name.name(name_kind::light).c_str());
    if (!l) {
        report("read_light: light_create failed\n");
        return -1;
    }
    const std::size_t end_word = text.find_keyword(pos, text.size(), "END_LIGHT:");
    // end_word lies behind the keyword, so its ten characters are taken off to keep END_LIGHT:
    // itself out of the items. Without a closing keyword the items are still read, up to the end
    // of the text, and the block is refused afterwards.
    light_items in{text, pos, end_word == npos ? text.size() : end_word - std::strlen("END_LIGHT:")};
    bool ok = read_items(l, in);
    if (ok && end_word == npos) {
        report("read_light: cant find END_LIGHT: \n");
        ok = false;
    }
    if (!ok) {
        // light_create pushed it at the head of the list.
        world_lists.lights = l->next;
        // Freed only after the unlinking, which still needs l->next.
        free_light(l);
        return -1;
    }
    word closing;
    // Letter case is ignored, and a different or missing closing name only gives a warning: the
    // light is kept.
    if (!text.next_word(end_word, text.line_end(end_word), closing, true) ||
        strcasecmp(closing.text.c_str(), name.text.c_str()) != 0)
        report("read_light: LIGHT_END: name is different than the light begin name !\n");
    pos = text.after_line(end_word);
    l->part_of_last_world = 1;
    return 0;
}

int output_lights(std::string &out, bool write_all, const group *saved) {
    // The list can only be followed forwards, so the lights are gathered first and then walked
    // backwards. A list A, B, C is written C, B, A, and since reading pushes each light at the
    // head, A ends up first again.
    std::vector<const light *> all;
    for (const light *l = world_lists.lights; l; l = l->next)
        if (write_all || l->save_flag) all.push_back(l);
    // Once -1 it stays -1, but the remaining lights are still written.
    int result = 0;
    char line[600];
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const light *l = *it;
        // The same quoted name opens and closes the block, so the reader's comparison of the two
        // agrees.
        const std::string name = wld::quote_name(l->name ? l->name : "light");
        out += "LIGHT: " + name + "\n";
        std::snprintf(line, sizeof line, "\tLOCATION: %.16lG %.16lG %.16lG\n", l->location[0], l->location[1],
                      l->location[2]);
        out += line;
        // Sixteen digits keep a unit vector well within the reader's tolerance of 1e-12, so it is
        // copied back without being normalised.
        std::snprintf(line, sizeof line, "\tDIRECTION: %.16lG %.16lG %.16lG\n", l->direction[0], l->direction[1],
                      l->direction[2]);
        out += line;
        std::snprintf(line, sizeof line, "\tCOLOR: %d %d %d\n", l->red, l->green, l->blue);
        out += line;
        std::snprintf(line, sizeof line, "\tAMBIENT: %.16lG %.16lG %.16lG %.16lG\n", l->ambient, l->diffuse,
                      l->specular, l->specular_shining);
        out += line;
        out += l->ray_tracing ? "\tRAYTRACING: YES\n" : "\tRAYTRACING: NO\n";
        std::snprintf(line, sizeof line, "\tDISTANCE: %.16lG\n", l->distance_reach);
        out += line;
        bool lost = false;
        const std::string target = target_name(l, saved, lost);
        if (lost) result = -1;
        // An empty name means the whole world. It is written as GROUP NULL whatever the light's
        // own kind is, and target_name turns an unbound NULL back into an empty name.
        if (target.empty())
            out += "\tTARGET: GROUP NULL\n";
        else
            out += std::string("\tTARGET: ") +
                   (l->entity_kind == VORNIX_KIND_OBJECT    ? "OBJECT "
                    : l->entity_kind == VORNIX_KIND_POLYGON ? "POLYGON "
                                                            : "GROUP ") +
                   wld::quote_name(target) + "\n";
        out += l->activate_before_each_render ? "\tAUTO: YES " : "\tAUTO: NO ";
        out += l->operation == LIGHT_ADD ? "LIGHT_ADD\n" : l->operation == LIGHT_SUBTRACT ? "LIGHT_SUBTRACT\n" : "LIGHT_SET\n";
        out += "\tTYPE:";
        // The whole values are tested before the bits, because the reader accepts a default word
        // only alone and in first place.
        if (l->type_of_light == LIGHT_DEFAULT) {
            out += " LIGHT_DEFAULT";
        } else if (l->type_of_light == LIGHT_DEFAULT_POINTED_LIGHT) {
            out += " LIGHT_DEFAULT_POINTED_LIGHT";
        } else if ((l->type_of_light & 63) == 0) {
            // Reached when none of the six known bits is set; higher bits are not written.
            out += " BLACK_LIGHT";
        } else {
            // Ascending bit order, so 17 is written as LIGHT_DIRECTIONAL LIGHT_DIFFUSE.
            for (int i = 0; i < 6; ++i)
                if (l->type_of_light & (1 << i)) out += std::string(" ") + type_words[i];
        }
        out += "\n";
        out += "END_LIGHT: " + name + "\n\n";
    }
    return result;
}
