/*
 * Converts backgrounds between the text world format and the list in world_lists. Reading takes
 * the fields in a fixed order, each search starting behind the line of the field before, and links
 * the new record into the list only once the whole block has been accepted. Writing walks the same
 * list backwards and puts out the keywords in the order the reader expects. A change to the order
 * or the spelling of a keyword therefore has to be made on both sides.
 */
#include "render/background/background_wld.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/records/new_record.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "render/background/background.h"
#include "formats/wld/wld_motion_items.h"

namespace {

using wld::text_view;
using wld::word;
constexpr std::size_t npos = std::string::npos;

void report(const char *text) { wld::report_warning(text); }

// A keyword searched inside the block, its value read, then the end of its line.
bool keyword_value(const text_view &text, std::size_t &pos, std::size_t bound, const char *keyword, double &value,
                   const char *missing, const char *no_value) {
    // find_keyword answers the position just behind the keyword, so the value is read straight
    // from there. The caller's pos moves only on success.
    std::size_t at = text.find_keyword(pos, bound, keyword);
    if (at == npos) {
        report(missing);
        return false;
    }
    if (!text.read_real(at, bound, value)) {
        report(no_value);
        return false;
    }
    pos = text.after_line(at);
    return true;
}

// Reads number_of_frames names, so that count must be set before the call. On failure the frames
// already linked stay on the background, and the caller's free_background has to release them.
bool read_pictures(const text_view &text, std::size_t &pos, std::size_t bound, background *b) {
    std::size_t at = text.find_keyword(pos, bound, "PICTURES:");
    if (at == npos) {
        report("read_background_bitmap_list: cant find PICTURES:\n");
        return false;
    }
    // tail holds the address of the pointer to fill next: first b->frames, then the next field of
    // the newest item. This keeps the frames in file order without walking the list again.
    frame_item **tail = &b->frames;
    for (int i = 0; i < b->number_of_frames; ++i) {
        word w;
        // The search runs to the end of the text rather than to bound, so a list that is too short
        // can run into the block's end keyword; the test below catches that.
        if (!text.next_word(at, text.size(), w)) {
            report("read_a_bg_frame_item: sscanf failed to read bitmap name\n");
            return false;
        }
        // Only an unquoted word counts as the end of the block, so a picture may bear this name
        // when it is quoted. Comparing 14 characters leaves the colon out of the test.
        if (!w.quoted && w.text.compare(0, 14, "END_BACKGROUND") == 0) {
            report("read_a_bg_frame_item: There are not enough pictures name in the list !!!\n");
            return false;
        }
        frame_item *item = init_frame_item();
        if (!item) {
            report("read_a_frame_item: init_frame_item failed\n");
            return false;
        }
        item->transparent_index = -1;
        // The item is not linked yet, so it must be freed here if its name can't be copied;
        // free_background would not reach it.
        if (!(item->bitmap_name = j_strdup(w.text.c_str()))) {
            free_frame_item(item);
            report("read_a_frame_item: cant allocate mem\n");
            return false;
        }
        *tail = item;
        tail = &item->next;
        at = w.end;
    }
    pos = text.after_line(at);
    return true;
}

}  // namespace

// A failure can leave pos moved part of the way into the block, but the list of backgrounds gains
// nothing, because linking is the last step.
int read_background_block(const text_view &text, std::size_t &pos) {
    word name;
    if (!text.next_word(pos, text.line_end(pos), name, true)) {
        report("read_background_name: cant find backgrounf name string\n");
        report("read_background: faild to read background name\n");
        return -1;
    }
    pos = text.after_line(name.end);
    // The end is looked up before any field, as it serves both to skip a block whose name is known
    // and to keep the field searches from straying into the next block.
    const std::size_t end_word = text.find_keyword(pos, text.size(), "END_BACKGROUND:");
    const std::string stored = name.name(name_kind::background);
    if (background *known = background_find_using_name(world_lists.backgrounds, stored.c_str())) {
        known->part_of_last_world = 1;
        if (end_word == npos) {
            report("read_background_end: cant find END_BACKGROUND:\n");
            report("read_background: faild to read END_BACKGROUND 1:\n");
            return -1;
        }
        pos = text.after_line(end_word);
        return 0;
    }
    // end_word lies behind the 15 characters of the keyword, so they are taken off again: with
    // end_word at 215 the fields are searched up to 200. Without an end keyword the bound is the
    // end of the text, and the lack is reported only after the fields have been read.
    const std::size_t bound = end_word == npos ? text.size() : end_word - std::strlen("END_BACKGROUND:");
    background *b = new_record<background>();
    if (!b) {
        report("read_background: init_background failed\n");
        return -1;
    }
    // Every failure after the record exists must leave through here, since the record is not in
    // the list and nothing else would free it.
    auto fail = [&](const char *message) {
        if (message) report(message);
        free_background(b);
        return -1;
    };
    if (!(b->name = j_strdup(stored.c_str()))) return fail("read_background: faild to read background name\n");
    long value;
    std::size_t at = text.find_keyword(pos, bound, "NUMBER_OF_FRAMES:");
    if (at == npos) {
        report("read_bg_num_of_frames: cant find NUM_OF_FRAMES:\n");
        return fail("read_background: faild to read number_of_frames\n");
    }
    // The count drives the loop in read_pictures, so it is held to 1 up to 100000 before being
    // narrowed to int; at least one frame is thus asked for.
    if (!text.read_int(at, bound, value) || value < 1 || value > 100000) {
        report("read_bg_num_of_frames: cant find read_num_of_frames value\n");
        return fail("read_background: faild to read number_of_frames\n");
    }
    b->number_of_frames = static_cast<int>(value);
    pos = text.after_line(at);
    at = text.find_keyword(pos, bound, "REPLACE_RATE:");
    if (at == npos) {
        report("read_bg_replace_rate: cant find REPLACE_RATE:\n");
        return fail("read_background: faild to read number_of_frames\n");
    }
    if (!text.read_int(at, bound, value)) {
        report("read_bg_replace_rate: cant replace rate  value\n");
        return fail("read_background: faild to read number_of_frames\n");
    }
    b->replace_rate = static_cast<int>(value);
    pos = text.after_line(at);
    // The keyword must be present, but the word after it is not read: the pictures are marked as
    // paletted whatever it says.
    at = text.find_keyword(pos, bound, "PICTURES_EXTENSION:");
    if (at == npos) {
        report("read_bg_pictures_extension: cant find PICTURES_EXTENSIONS:\n");
        return fail("read_background: faild to read number_of_frames\n");
    }
    b->pictures_kind = background_pictures_paletted;
    pos = text.after_line(at);
    if (!read_pictures(text, pos, bound, b)) return fail("read_background: faild to read number_of_frames\n");
    if (!keyword_value(text, pos, bound, "DISTANCE:", b->distance, "read_background_distance: cant find DISTANCE:\n",
                       "read_background_distance: cant read value\n"))
        return fail("read_background: faild to read distance\n");
    if (!keyword_value(text, pos, bound, "BOTTOM:", b->bottom, "read_background_bottom_height: cant find BOTTOM:\n",
                       "read_background_bottom_height: cant read value\n"))
        return fail("read_background: faild to read bottom_height\n");
    if (!keyword_value(text, pos, bound, "BOTTOM_INTENSITY:", b->bottom_intensity,
                       "read_background_bottom_intensity: cant find BOTTOM_INTENSITY:\n",
                       "read_background_bottom_intensity: cant read value\n"))
        return fail("read_background: faild to read bottom_intensity: \n");
    if (!keyword_value(text, pos, bound, "INTENSITY_STEP:", b->intensity_step,
                       "read_background_intensity_step: cant find INTENSITY_STEP:\n",
                       "read_background_intensity_step: cant read value\n"))
        return fail("read_background: faild to read intensity_step: \n");
    if (end_word == npos) {
        report("read_background_end: cant find END_BACKGROUND:\n");
        return fail("read_background: faild to read END_BACKGROUND:\n");
    }
    pos = text.after_line(end_word);
    // The animation starts at its first frame. The names are known by now, but no bitmap is bound
    // to the frames here.
    b->current_frame = b->frames;
    b->part_of_last_world = 1;
    b->save_flag = 1;
    // Pushing on the head reverses the order of the file, which output_backgrounds makes up for by
    // writing from the tail.
    b->next = world_lists.backgrounds;
    world_lists.backgrounds = b;
    return 0;
}

void output_backgrounds(std::string &out, bool write_all, bool bare_names) {
    std::vector<const background *> all;
    // The current background is written even when its save flag is 0.
    for (const background *b = world_lists.backgrounds; b; b = b->next)
        if (write_all || b->save_flag || b == world_lists.current_background) all.push_back(b);
    if (all.empty()) return;
    // Holds only the lines made of numbers. Four doubles of at most 23 characters and their labels
    // come to about 150, so they fit; names can have any length and are appended to the string
    // directly.
    char line[200];
    // For a list C, B, A the blocks come out as A, B, C, and reading them, each pushed on the
    // head, gives C, B, A again.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const background *b = *it;
        const std::string name = wld::quote_name(b->name ? b->name : "background");
        // The frames are counted afresh rather than taken from number_of_frames, so the number
        // written agrees with the names that follow, as the reader requires.
        int count = 0;
        for (const frame_item *f = b->frames; f; f = f->next) ++count;
        out += "BACKGROUND: " + name + "\n";
        std::snprintf(line, sizeof line, "\tNUMBER_OF_FRAMES: %d\n\tREPLACE_RATE: %d\n", count, b->replace_rate);
        out += line;
        out += "\tPICTURES_EXTENSION: jbm\n\tPICTURES:";
        for (const frame_item *f = b->frames; f; f = f->next) {
            std::string picture = f->bitmap_name ? f->bitmap_name : "";
            // Cuts behind the last separator of either kind, so "sky/day.jbm" becomes "day.jbm"; a
            // name without a separator stays whole.
            if (bare_names) {
                const std::size_t cut = picture.find_last_of("\\/");
                if (cut != std::string::npos) picture = picture.substr(cut + 1);
            }
            out += " " + wld::quote_name(picture) + (bare_names ? "\t" : "");
        }
        out += "\n";
        std::snprintf(line, sizeof line, "\tDISTANCE: %.16lG\n\tBOTTOM: %.16lG\n\tBOTTOM_INTENSITY: %.16lG\n"
                      "\tINTENSITY_STEP: %.16lG\n", b->distance, b->bottom, b->bottom_intensity, b->intensity_step);
        out += line;
        out += "END_BACKGROUND: " + name + "\n\n";
    }
    out += "\n\n";
}
