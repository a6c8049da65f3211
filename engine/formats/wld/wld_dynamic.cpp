/*
 * Reads the block of one dynamic object into a newly made dynamic_object, and writes an object
 * back as text. read_dynamic_block makes the object and hands it to a block_reader, which fills it
 * item by item in a fixed order, each search starting where the item before it ended. A failing
 * item goes through fail, which frees the object, so the caller gets a filled object or null. The
 * writer keeps to the reader's order, but writes the location as the only part of the object's
 * placement.
 */
#include "formats/wld/wld_dynamic.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/objects/dynamic_object.h"
#include "core/text/jstring.h"
#include "formats/wld/wld_motion_items.h"

namespace {

using wld::text_view;
using wld::word;
constexpr std::size_t npos = std::string::npos;

void report_error_line(const char *text) {
    if (report_switch) report_error(1, text);
}

// The word after `keyword`; `p` moves behind it.
bool keyword_then_word(const text_view &text, std::size_t &p, std::size_t bound, const char *keyword, word &w,
                       const char *missing, const char *no_word) {
    // The position found lies behind the keyword, so the next word from there is its value. p
    // changes only on success.
    const std::size_t at = text.find_keyword(p, bound, keyword);
    if (at == npos) {
        wld::report_warning(missing);
        return false;
    }
    if (!text.next_word(at, bound, w)) {
        wld::report_warning(no_word);
        return false;
    }
    p = w.end;
    return true;
}

std::string upper(std::string s) {
    // The cast matters for letters outside ASCII: toupper is undefined for a negative char.
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The match ignores case. An unknown word changes nothing, so the object keeps the type it was
// made with; the caller stores the word itself in type_name.
void set_type(dynamic_object *o, const std::string &type) {
    const std::string u = upper(type);
    // Found anywhere in the word, and tested first: "car_disabled" sets disabled and type 1, and
    // doesn't become a car. The other types must match the whole word.
    if (u.find("DISABLED") != std::string::npos) {
        o->object_type = 1;
        o->disabled = 1;
    } else if (u == "PLANE") {
        o->object_type = OBJECT_PLANE;
    } else if (u == "CAR") {
        o->object_type = OBJECT_CAR;
    } else if (u == "CAR_BACK_WHEEL") {
        o->object_type = OBJECT_CAR_BACK_WHEEL;
    } else if (u == "CAR_FRONT_WHEEL") {
        o->object_type = OBJECT_CAR_FRONT_WHEEL;
    }
}

// PLAYER, COMPUTER (any case) or an integer.
bool control_number(const word &w, int &out) {
    if (jstricmp(w.text.c_str(), "PLAYER") == 0) {
        out = CONTROL_PLAYER;
        return true;
    }
    if (jstricmp(w.text.c_str(), "COMPUTER") == 0) {
        out = CONTROL_COMPUTER;
        return true;
    }
    const char *s = w.text.c_str();
    char *end = nullptr;
    const long value = std::strtol(s, &end, 10);
    // The number must be unquoted, begin with digits after an optional sign, and lie within plus
    // or minus 2147483647, so that the cast to int keeps its value; -2147483648 is refused. `out`
    // is left alone on failure.
    if (w.quoted || end == s || value < -2147483647L || value > 2147483647L) return false;
    out = static_cast<int>(value);
    return true;
}

// The state of one read: p is the place reached, bound the limit no search may pass, and o the
// half-filled object, which the reader owns until read returns it.
struct block_reader {
    const text_view &text;
    std::size_t p;
    std::size_t bound;
    dynamic_object *o;

    // Each failing item gives its own line and then the block's line for it.
    dynamic_object *fail(const char *message) {
        if (message) wld::report_warning(message);
        // The object is freed here, so each failing item can leave with a single return. Nothing
        // may use o after this call.
        free_dynamic_object(o);
        return nullptr;
    }
    // Turns the 0 for success into true, so that storing a text can stand in the same condition as
    // reading it.
    bool text_field(char **field, const std::string &value) { return dynamic_set_text(field, value.c_str()) == 0; }

    dynamic_object *read(std::size_t &pos);
};

// Fills the object directly, without local copies for most items, since a failure discards the
// whole object. The order of the items is fixed: p only moves forward, so an item written too
// early is not found again.
dynamic_object *block_reader::read(std::size_t &pos) {
    word name;
    if (!text.next_word(p, bound, name)) return fail("read_a_dynamic_object: cant read dynamic object name !\n");
    p = name.end;
    if (!text_field(&o->name, name.name(name_kind::object)))
        return fail("read_a_dynamic_object: cant read dynamic object name !\n");
    word w;
    // The short circuit matters: w holds the module name only if the first call succeeded, and
    // only then is it stored.
    if (!keyword_then_word(text, p, bound, "MODULE_NAME:", w, "read_dynamic_object_module_name: cant find MODULE_NAME: \n",
                           "read_dynamic_object_module_name: cant find module name string\n") ||
        !text_field(&o->module_name, w.name(name_kind::group)))
        return fail("read_a_dynamic_object: faild to read dyn name\n");
    // FATHER: is optional and must be the next word.
    if (!text.next_word(p, bound, w)) {
        wld::report_warning("read_dynamic_object_father_name: sscanf failed  !\n");
        return fail("read_a_dynamic_object: faild to read father name\n");
    }
    // The word was read ahead without moving p. If it isn't FATHER:, p still stands before it and
    // the search for TYPE: starts from there, so nothing is lost.
    if (w.is("FATHER:")) {
        word father;
        if (!text.next_word(w.end, bound, father)) {
            wld::report_warning("read_dynamic_object_father_name: sscanf failed 02 !\n");
            return fail("read_a_dynamic_object: faild to read father name\n");
        }
        if (!text_field(&o->father_name, father.name(name_kind::object)))
            return fail("read_a_dynamic_object: faild to read father name\n");
        p = father.end;
    }
    if (!keyword_then_word(text, p, bound, "TYPE:", w, "read_dynamic_object_type: cant find TYPE: \n",
                           "read_dynamic_object_type: cant find type string\n") ||
        !text_field(&o->type_name, w.text))
        return fail("read_a_dynamic_object: faild to read dyn type\n");
    // w still holds the word after TYPE:. It must be used before the next item, which reads into
    // the same variable.
    set_type(o, w.text);
    if (!keyword_then_word(text, p, bound, "CONTROL:", w, "read_dynamic_object_control: cant find CONTROL: \n",
                           "read_dynamic_object_control: cant find string\n"))
        return fail("read_a_dynamic_object: faild to read dyn control\n");
    // An unknown control word refuses the object, unlike an unknown type, which is let through.
    if (!control_number(w, o->control_type)) {
        report_error_line("read_dynamic_object_control: unknowen control type");
        write_engine_log_text((" ( " + w.text + " )\n").c_str());
        return fail("read_a_dynamic_object: faild to read dyn control\n");
    }
    std::string track, chased, chase_type;
    if (!wld::name_and_offset(text, p, bound, "TRACK:", "NO_TRACK", track, o->track_offset,
                              "read_dynamic_object_track: cant find TRACK: \n",
                              "read_dynamic_object_track: cant find track name string\n") ||
        !text_field(&o->track_name, wld::stored_name(name_kind::track, track)))
        return fail("read_a_dynamic_object: faild to read dyn control\n");
    if (!wld::name_and_offset(text, p, bound, "CHASE:", "NO_CHASE", chased, o->chase_offset,
                              "read_camera_chase: cant find CHASE: \n", "read_camera_chase: cant find name string\n") ||
        !text_field(&o->chased_name, wld::chased_name(chased, &o->chased_name)))
        return fail("read_a_dynamic_object: faild to read CHASE:\n");
    // Set before the read, so the object has 0.3 if read_chase_type leaves the softness untouched.
    o->chase_softness = 0.3;
    if (!wld::read_chase_type(text, p, bound, chase_type, o->chase_softness) ||
        !text_field(&o->chase_type_name, chase_type))
        return fail("read_a_dynamic_object: faild to read CHASE:\n");
    o->chase_distance = 0;
    if (!wld::keyword_then_reals(text, p, bound, "CHASE_DISTANCE:", &o->chase_distance, 1,
                                 "read_dynamic_object_chase_distance: cant find chase_distance: \n",
                                 "read_dynamic_object_chase_distance: cant find chase_distance value\n"))
        return fail("read_a_dynamic_object: faild to read dyn CHASE_DISTANCE\n");
    wld::physics_line ph;
    if (!wld::read_physics(text, p, bound, ph)) return fail("read_a_dynamic_object: faild to read PHYSICS:\n");
    dynamic_set_speed(o, ph.speed);
    dynamic_set_force(o, ph.force);
    o->max_speed = ph.max_speed;
    o->friction = ph.friction;
    o->elasticity = ph.elasticity;
    std::memcpy(o->physics_rotation, ph.rotation, sizeof ph.rotation);
    o->physics_rotation_space = ph.rotation_space;
    double rotation[9];
    if (!wld::keyword_then_reals(text, p, bound, "MATRIX:", rotation, 9, "read_dynamic_object_matrix: cant find MATRIX: 03\n",
                                 "read_dynamic_object_matrix: cant find matrix points\n"))
        return fail("read_a_dynamic_object: faild to read matrix\n");
    // Starting from the identity gives the fourth row and column their values, as the text holds
    // only nine numbers. They go into a matrix with rows of four: for r = 1, c = 2, rotation[5]
    // lands in total_move[6].
    init_identity_mat(o->total_move);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) o->total_move[r * 4 + c] = rotation[r * 3 + c];
    const double determinant = get_mat_determinant(o->total_move);
    // Only a warning: the object is kept with the matrix as written. A mirrored matrix, with
    // determinant -1, is reported too. Written as a negated range, the test also catches a NaN,
    // which fails both comparisons.
    if (!(determinant >= 0.9999 && determinant <= 1.0001)) {
        report_error_line("read_dynamic_object_matrix: WARNIG determinanta != 1");
        char line[64];
        // %lf writes a huge value with hundreds of digits; the size given cuts the line to 63
        // characters.
        std::snprintf(line, sizeof line, "%lf\n", determinant);
        write_engine_log_text(line);
    }
    double location[3];
    if (!wld::keyword_then_reals(text, p, bound, "LOCATION:", location, 3,
                                 "read_dynamic_object_location: cant find LOCATION: 03\n",
                                 "read_dynamic_object_location: cant find location values\n"))
        return fail("read_a_dynamic_object: faild to read location\n");
    // Must follow the identity above, which would wipe the location out again.
    set_mat_translation(o->total_move, location[0], location[1], location[2]);
    if (!wld::keyword_then_reals(text, p, bound, "SCALE:", o->scale, 3, "read_dynamic_object_matrix: cant find SCALE: 03\n",
                                 "read_dynamic_object_location: cant find scaling values\n"))
        return fail("read_a_dynamic_object: faild to read scaling\n");
    // Called once rotation, location and scale are all in the object; an earlier call would work
    // with the values from before the block was read.
    dynamic_rebuild_transformation(o);
    // Whatever stands between SCALE: and the end word is passed over without a report. Without an
    // end word before bound the object is dropped, even though its items were read.
    const std::size_t end_word = text.find_keyword(p, bound, "END_OBJECT:");
    if (end_word == npos) return fail("read_a_dynamic_object: cant find END_OBJECT:\n");
    word closing;
    if (!text.next_word(end_word, bound, closing))
        return fail("read_a_dynamic_object: cant read dynamic object after END_OBJECT name !\n");
    // A different closing name is only reported and the object is kept, whereas a camera is
    // refused for it. Case doesn't count: "Car1" closed by "CAR1" passes silently.
    if (jstricmp(closing.text.c_str(), name.text.c_str()) != 0) {
        report_error_line("read_a_dynamic_object: warning the name in END_OBJECT: doesnt match the name at the begining\n");
        write_engine_log_text(("\t\t name==" + name.text + ", closing name==" + closing.text + "\n").c_str());
    }
    // The only place that moves the caller's position, to the line after the closing name.
    pos = text.after_line(closing.end);
    return o;
}

}  // namespace

// `pos` is where the object's name is looked for, and `bound` limits the search for each item. The
// object is returned to the caller, who then owns it; it is not added to any list here. On null,
// `pos` is unchanged.
dynamic_object *read_dynamic_block(const text_view &text, std::size_t &pos, std::size_t bound) {
    dynamic_object *o = init_dynamic_object();
    if (!o) {
        wld::report_warning("read_a_dynamic_object: init_dynamic failed\n");
        return nullptr;
    }
    // The reader gets its own copy of pos, which is why a failed read doesn't disturb the
    // caller's.
    block_reader reader{text, pos, bound, o};
    return reader.read(pos);
}

// `offset` must point to three numbers, which are added to the location; it is read without a test
// for null. Missing names get fixed words, so every item has a value to read back.
void output_dynamic_object(std::string &out, const dynamic_object *o, const double *offset) {
    using wld::appendf;
    const std::string name = wld::quote_name(o->name ? o->name : "NO_NAME");
    appendf(out, "\n\tDYNAMIC: %s\n", name.c_str());
    appendf(out, "\t\tMODULE_NAME: %s\n", name.c_str());
    // Taken from the linked father object and not from father_name, so an object whose father was
    // never linked is written with NONE.
    if (o->father && o->father->name)
        appendf(out, "\t\tFATHER: %s\n", wld::quote_name(o->father->name).c_str());
    else
        out += "\t\tFATHER: NONE\n";
    appendf(out, "\t\tTYPE: %s\n", wld::quote_name(o->type_name ? o->type_name : "regular").c_str());
    // Any other control type goes out as a plain integer, a form control_number accepts.
    if (o->control_type == CONTROL_COMPUTER)
        out += "\t\tCONTROL: COMPUTER\n";
    else if (o->control_type == CONTROL_PLAYER)
        out += "\t\tCONTROL: PLAYER\n";
    else
        appendf(out, "\t\tCONTROL: %d\n", o->control_type);
    // An empty name counts as no track, so the line is never written with a blank where the name
    // belongs.
    if (o->track_name && *o->track_name && std::strcmp(o->track_name, "NO_TRACK") != 0)
        appendf(out, "\t\tTRACK: %s % .16lG % .16lG % .16lG\n", wld::quote_name(o->track_name).c_str(),
                o->track_offset[0], o->track_offset[1], o->track_offset[2]);
    else
        out += "\t\tTRACK: NO_TRACK\n";
    if (o->chased_name && *o->chased_name && jstricmp(o->chased_name, "NO_CHASE") != 0)
        appendf(out, "\t\tCHASE: %s % .16lG % .16lG % .16lG\n", wld::quote_name(o->chased_name).c_str(),
                o->chase_offset[0], o->chase_offset[1], o->chase_offset[2]);
    else
        out += "\t\tCHASE: NO_CHASE\n";
    if (o->chase_type_name && *o->chase_type_name)
        appendf(out, "\t\tCHASE_TYPE: %s % .16lG\n", wld::quote_name(o->chase_type_name).c_str(), o->chase_softness);
    else
        out += "\t\tCHASE_TYPE: NO_CHASE\n";
    appendf(out, "\t\tCHASE_DISTANCE: % .16lG\n", o->chase_distance);
    out += "\t\t";
    wld::append_physics(out, o->speed, o->force, o->max_speed, o->friction, o->elasticity);
    wld::append_rotation(out, o->physics_rotation, o->physics_rotation_space);
    // Always the identity, and the scale below is always 1 1 1, whatever the object holds. Read
    // back, the object stands unturned and unscaled at the written location.
    out += "\n\t\tMATRIX: \n\t\t\t1\t0\t0\n\t\t\t0\t1\t0\n\t\t\t0\t0\t1\n";
    // Entries 12 to 14 hold the translation. With 10 in entry 12 and an offset of -2.5, the first
    // number written is 7.5.
    appendf(out, "\t\tLOCATION: % .16lG % .16lG % .16lG\n", o->total_move[12] + offset[0], o->total_move[13] + offset[1],
            o->total_move[14] + offset[2]);
    out += "\t\tSCALE: 1 1 1\n";
    // The same quoted text as in the DYNAMIC: line, so the reader finds both names equal and gives
    // no warning.
    appendf(out, "\tEND_OBJECT: %s\n\n", name.c_str());
}
