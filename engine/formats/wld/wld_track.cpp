/*
 * Turns TRACK: blocks into tracks on the world's list and turns that list back into text. Reading
 * takes the name, the CYCLIC: flag and then the point lines, and links the track only once
 * everything has succeeded. Writing and the read-back count share one point formatter, and the
 * count runs its text through the loader's own point parser, so a writer can learn beforehand
 * whether a track would load again.
 */
#include "formats/wld/wld_track.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/log/engine_log_text.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"
#include "formats/wld/wld_motion_items.h"

namespace {

using wld::text_view;
using wld::word;
constexpr std::size_t npos = std::string::npos;

void report(const char *text) { wld::report_warning(text); }

// `format` must take a string and then an int, in that order; a line longer than 599 characters is
// cut.
void log_line(const char *format, const char *name, int count) {
    char line[600];
    std::snprintf(line, sizeof line, format, name, count);
    write_engine_log_text(line);
}

// The point lines up to END_TRACK:, a point equal to the one before it taken once. `pos` moves
// behind the END_TRACK: line. False (reported) for a line that is not a point or a missing end.
bool read_points(const text_view &text, std::size_t &pos, std::vector<double> &points) {
    // Works on a copy, so `pos` stays where it was when a line is refused.
    std::size_t p = pos;
    for (;;) {
        word w;
        if (!text.next_word(p, text.size(), w)) {
            report("set_track_num_of_points: error !, check if you have END_TRACK: !\n");
            return false;
        }
        // Whatever follows the keyword on its line, such as the repeated name, is skipped
        // unchecked.
        if (w.is("END_TRACK:")) {
            pos = text.after_line(w.end);
            return true;
        }
        p = w.start;
        double v[3];
        if (!text.read_reals(p, text.size(), v, 3, true)) {
            report("set_track_num_of_points: error 2222 !, check if you have END_TRACK: !\n");
            return false;
        }
        const std::size_t n = points.size();
        // Compares with the last point kept only: A, A, B, A gives A, B, A.
        if (n == 0 || points[n - 3] != v[0] || points[n - 2] != v[1] || points[n - 1] != v[2])
            points.insert(points.end(), v, v + 3);
        p = text.after_line(p);
    }
}

}  // namespace

// `pos` advances as the parts are read, so after -1 it may stand inside the block.
int read_track_block(const text_view &text, std::size_t &pos) {
    track *t = init_jtrack();
    if (!t) {
        report("read_jtrack: init_track failed\n");
        return -1;
    }
    // Frees the unfinished track, so it may be used only before the track is linked into the
    // world's list.
    auto fail = [&](const char *message) {
        if (message) report(message);
        free_track(t);
        return -1;
    };
    word name;
    if (!text.next_word(pos, text.line_end(pos), name, true)) {
        report("read_track_name: cant find track name string\n");
        return fail("read_track: faild to read jtrack name\n");
    }
    pos = text.after_line(name.end);
    std::string unique = name.name(name_kind::track);
    if (track *known = track_find_using_name(world_lists.tracks, unique.c_str())) {
        known->part_of_last_world = 1;
        if (trk_find_unique_name(world_lists.tracks, unique) != 0) return fail("read_track: faild to read jtrack name\n");
    }
    if (!(t->name = j_strdup(unique.c_str()))) return fail("read_track: faild to read jtrack name\n");

    // The block's own items only: a missing CYCLIC: is never taken from a later block.
    const std::size_t end_word = text.find_keyword(pos, text.size(), "END_TRACK:");
    // The search gives the position behind the keyword: a result of 130 means END_TRACK: starts at
    // 120, its length being 10. Without the keyword the bound is the end of the text, and
    // read_points reports the missing end.
    const std::size_t bound = end_word == npos ? text.size() : end_word - std::strlen("END_TRACK:");
    std::size_t at = text.find_keyword(pos, bound, "CYCLIC:");
    if (at == npos) {
        report("read_track_cyclic_flag: cant CYCLIC:\n");
        return fail("read_track: faild to read cyclic flag\n");
    }
    word flag;
    if (!text.next_word(at, text.line_end(at), flag, true) || !(flag.is("YES") || flag.is("NO"))) {
        report("read_track_cyclic_flag: cant find YES or NO\n");
        write_engine_log_text(("\tInstead we got " + flag.text + "\n").c_str());
        return fail("read_track: faild to read cyclic flag\n");
    }
    t->cyclic = flag.is("YES") ? 1 : 0;
    // Points are read from the line after the flag, so a point line placed before CYCLIC: is
    // passed over.
    pos = text.after_line(flag.end);

    std::vector<double> points;
    if (!read_points(text, pos, points)) return fail("read_track: set_track_num_of_points faild\n");
    // Counted after repeats are dropped: two identical point lines leave three values, one point,
    // and the track is refused.
    const int count = static_cast<int>(points.size() / 3);
    if (count < 2) {
        report("set_track_num_of_points: Too few points in track\n");
        log_line("\tThe bad track is %s. it has %d points\n", t->name, count);
        return fail("read_track: set_track_num_of_points faild\n");
    }
    if (track_set_points_buffer(t, points.data(), count, "read_jtrack") != 0)
        return fail("read_jtrack: faild to read points: \n");
    t->part_of_last_world = 1;
    // Linking at the head reverses file order: blocks A, B become the list B, A.
    t->next = world_lists.tracks;
    world_lists.tracks = t;
    return 0;
}

namespace {

// The point lines of a track as the file holds them.
void append_point_lines(std::string &out, const track *t) {
    char line[200];
    for (int i = 0; i < t->point_count; ++i) {
        const double *p = t->points + 3 * i;
        std::snprintf(line, sizeof line, "\t% .16lG % .16lG % .16lG\n", p[0], p[1], p[2]);
        out += line;
    }
}

}  // namespace

// Counts from the text because 16 digits can merge points: x values 0.3 and 0.30000000000000004
// are both written as 0.3, so two points differing only there come back as one. Gives 0 if the
// text cannot be read.
int track_points_read_back(const track *t) {
    std::string block;
    append_point_lines(block, t);
    block += "END_TRACK:\n";
    std::vector<double> points;
    std::size_t pos = 0;
    if (!read_points(text_view(block.data(), block.size()), pos, points)) return 0;
    return static_cast<int>(points.size() / 3);
}

void output_tracks(std::string &out, bool write_all) {
    std::vector<const track *> all;
    for (const track *t = world_lists.tracks; t; t = t->next)
        if (write_all || t->save_flag) all.push_back(t);
    // Walking backwards writes the list B, A as A, B, which head insertion turns into B, A again.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const track *t = *it;
        const std::string name = wld::quote_name(t->name ? t->name : "track");
        out += "TRACK: " + name + "\n";
        out += t->cyclic ? "\tCYCLIC: YES\n" : "\tCYCLIC: NO\n";
        append_point_lines(out, t);
        out += "END_TRACK: " + name + "\n\n";
    }
}
