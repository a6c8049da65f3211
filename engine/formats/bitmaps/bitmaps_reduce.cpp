/*
 * Packs the small bitmap files of a folder into square group pictures and makes the world's
 * polygons show those instead, so that fewer bitmaps are needed. The entry point lists the files,
 * keeps those that pass the filter and that some polygon can give up, sorts them by height and
 * lays them out in rows. Each full picture is written to disk first; only then are its polygons
 * given the new bitmap and their coordinates squeezed into the member's rectangle. One table of
 * records carries the work: the layout fills in each record's position, and the remapping reads it
 * back.
 */
#include "formats/bitmaps/bitmaps_reduce.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/bsp/walk.h"
#include "core/files/file_helpers.h"
#include "core/files/find_file.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "formats/bmp/winbmp.h"

namespace {

constexpr int longest_path = 4096;

// Folder and extension are dropped, so files and bitmaps are matched by title alone, whatever
// folder they come from. A null path, or one whose title cannot be taken, gives an empty string.
std::string title_of(const char *path) {
    char title[longest_path];
    if (!path || str_get_file_name_without_extension(title, sizeof title, path) != 0) return {};
    return title;
}

bool shows(const bitmap_texture *t, const std::string &title) {
    return t && jstricmp(title_of(t->image.name).c_str(), title.c_str()) == 0;
}

// Whether the polygon may show its first bitmap (or its second) from a group bitmap: it shows the
// file without transparent index and animation, and its own coordinates stay inside one repeat.
bool first_can_move(const polygon *p, const std::string &title) {
    // The call to shows comes first because it turns away a null bitmap before the transparent
    // index is read through it.
    return shows(p->bitmap, title) && !p->has_animation && p->bitmap->image.transparent_index < 0 &&
           !bitmap_coord_exceeds_one_repeat(COORD_U, p) && !bitmap_coord_exceeds_one_repeat(COORD_V, p);
}

bool second_can_move(const polygon *p, const std::string &title) {
    return shows(p->rare().second_bitmap, title) && !bitmap_coord_exceeds_one_repeat(COORD_U2, p) &&
           !bitmap_coord_exceeds_one_repeat(COORD_V2, p);
}

// Goes through the polygons with the same walk and the same two tests as
// replace_a_bitmap_in_world, so a file is accepted only if that function would find something to
// move.
bool some_polygon_can_move(const std::string &title) {
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p))
        if (first_can_move(p, title) || second_can_move(p, title)) return true;
    return false;
}

// The filter is looked for in the title, not in the folder part of the path. A null filter lets
// every file through, whatever exclude says.
bool passes_filter(const char *file, const char *filter, int exclude) {
    if (!filter) return true;
    const bool contains = jstristr(title_of(file).c_str(), filter) != nullptr;
    return exclude ? !contains : contains;
}

// The records borrow the path strings in files, which must outlive the table. Each image is loaded
// only for its size and freed at once; copy_bitmap reads it again later, so the sources are not
// all held in memory together.
int init_bmp_table(std::vector<bmp_table_record> &table, char **files, int count, int largest_side,
                   const char *filter, int exclude) {
    for (int i = 0; i < count; ++i) {
        if (!passes_filter(files[i], filter, exclude)) continue;
        if (!some_polygon_can_move(title_of(files[i]))) continue;
        unsigned char *image = winbmp_load_file(files[i]);
        if (!image) continue;
        const int w = winbmp_get_width(image), h = winbmp_get_height(image);
        j_free(image);
        if (w >= 1 && h >= 1 && w <= largest_side && h <= largest_side) table.push_back({files[i], w, h, 0, 0});
    }
    return static_cast<int>(table.size());
}

// Copies the file's pixels into the group picture at (x, y); false when it cannot be read again.
bool copy_bitmap(const bmp_table_record &r, unsigned char *group, int x, int y) {
    unsigned char *image = winbmp_load_file(r.file);
    if (!image) return false;
    for (int sy = 0; sy < r.height; ++sy) {
        for (int sx = 0; sx < r.width; ++sx) {
            int red, green, blue;
            winbmp_get_pixel(image, sx, sy, &red, &green, &blue);
            winbmp_set_pixel(group, x + sx, y + sy, red, green, blue);
        }
    }
    j_free(image);
    return true;
}

// Moves coordinates from the whole file to its rectangle in the group. The whole part of the
// smallest value is taken off first, so a polygon lying in [3, 4] lands like one in [0, 1]. The V
// coordinate must directly follow the U one in numbering. With a 64 by 32 member at x 64, y 0 in a
// side of 256, u 0.5 becomes 0.125 + 0.25 = 0.375, and v 0.5 becomes 1 - 0.125 + 0.0625 = 0.9375:
// y counts down from the top edge, v counts up.
void remap(polygon *p, int u_coordinate, const bmp_table_record &r, int side) {
    double smallest_u = HUGE_VAL, smallest_v = HUGE_VAL;
    for (const point *q = p->points; q; q = q->next) {
        smallest_u = std::fmin(smallest_u, point_coord(q, u_coordinate));
        smallest_v = std::fmin(smallest_v, point_coord(q, u_coordinate + 1));
    }
    const double fu = std::floor(smallest_u), fv = std::floor(smallest_v), b = side;
    for (point *q = p->points; q; q = q->next) {
        double &u = point_coord(q, u_coordinate);
        double &v = point_coord(q, u_coordinate + 1);
        u = (u - fu) * r.width / b + r.x / b;
        v = 1 - (r.y + r.height) / b + (v - fv) * r.height / b;
    }
}

int replace_a_bitmap_in_world(const bmp_table_record &r, int side, const std::string &group_file) {
    bitmap_texture *group = bitmap_texture_create(&shared_tables.bitmaps, group_file.c_str(), -1);
    if (!group) {
        reportf("VORNIX_engine_reduce_number_of_bitmaps(), replace_a_bitmap_in_world() : Internal error. Cant find "
                "bitmap\n");
        return -1;
    }
    const std::string title = title_of(r.file);
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
        // Both answers are taken before either bitmap or coordinate is changed, so the first move
        // cannot influence the second test.
        const bool first = first_can_move(p, title), second = second_can_move(p, title);
        if (first) {
            polygon_set_bitmap_fill(p, group);
            remap(p, COORD_U, r, side);
        }
        if (second) {
            polygon_set_second_bitmap(p, group);
            remap(p, COORD_U2, r, side);
        }
    }
    return 0;
}

// The next group file name that no file of the folder has yet (compared without case).
std::string free_group_file(const std::string &base, long *number) {
    for (;; ++*number) {
        const std::string name = base + std::to_string(*number) + ".bmp";
        if (!name_taken_without_case(name)) return name;
    }
}

// Writes one group and moves its polygons. 0, or -1.
int finish_group(unsigned char *picture, const std::vector<bmp_table_record *> &members, const std::string &base,
                 long *number, int side, int eight_bit) {
    // The picture stays the caller's to free on every path; only a converted copy is freed here.
    if (members.size() < 2) return 0;  // one bitmap alone gains nothing: it keeps its own file
    unsigned char *written = picture;
    if (eight_bit == 1 && !(written = winbmp_convert_24bit_to_8bit(picture))) return -1;
    const std::string file = free_group_file(base, number);
    ++*number;
    // Writing comes before any polygon is touched, so a failed write leaves the world as it was.
    const int status = winbmp_write_file(file.c_str(), written);
    if (written != picture) j_free(written);
    if (status != 0) return -1;
    int result = 0;
    for (const bmp_table_record *r : members)
        if (replace_a_bitmap_in_world(*r, side, file) != 0) result = -1;
    return result;
}

int create_group_bitmaps(std::vector<bmp_table_record> &table, const std::string &base, int side, int eight_bit) {
    if (table.size() < 2) return 0;
    long number = 0;
    int result = 0;
    unsigned char *picture = nullptr;
    std::vector<bmp_table_record *> members;
    int x = 0, y = 0, shelf = 0;
    // The members point into the table, so it must not grow or be reordered during this loop.
    for (bmp_table_record &r : table) {
        if (r.width > side || r.height > side) {
            reportf("comp_bmp.cpp, create_group_bitmaps() Internal error\n. big group bmp is too small\n");
            j_free(picture);
            return -1;
        }
        // The row is full: with a side of 256 and widths of 100, the third bitmap would end at 300
        // and opens a new row below.
        if (picture && x + r.width > side) {
            y += shelf;
            x = 0;
            shelf = r.height;
        }
        // Height is checked only at the start of a row. The table is sorted tallest first, so
        // whatever follows in the row is no taller than its first bitmap.
        if (picture && x == 0 && y + r.height > side) {
            if (finish_group(picture, members, base, &number, side, eight_bit) != 0) result = -1;
            picture = static_cast<unsigned char *>(j_free(picture));
            members.clear();
        }
        if (!picture) {
            if (!(picture = winbmp_init_bitmap(side, side, 24))) return -1;
            x = y = 0;
            shelf = r.height;
        }
        // An unreadable file is skipped without advancing x, so the next one takes its place.
        if (!copy_bitmap(r, picture, x, y)) continue;
        r.x = x;
        r.y = y;
        members.push_back(&r);
        x += r.width;
    }
    if (picture && finish_group(picture, members, base, &number, side, eight_bit) != 0) result = -1;
    j_free(picture);
    return result < 0 ? -1 : static_cast<int>(table.size());
}

}  // namespace

// Values from 0.25 to 1.0 fit, and so do 1.0 to 2.0, but 0.9 to 1.1 crosses a whole number and
// does not. The small tolerance absorbs rounding; a value that is not finite counts as exceeding.
int bitmap_coord_exceeds_one_repeat(int coordinate, const polygon *poly) {
    if (!poly || !poly->points) return 0;
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const point *q = poly->points; q; q = q->next) {
        const double c = point_coord(q, coordinate);
        if (!std::isfinite(c)) return 1;
        low = std::fmin(low, c);
        high = std::fmax(high, c);
    }
    // The values must lie in one repeat [k, k + 1] with k the whole number at or below the smallest.
    return high > std::floor(low) + 1 + 1e-7 ? 1 : 0;
}

// Tallest first, by trying each height downwards and swapping matches to the front: 8, 32, 16
// becomes 32, 8, 16 and then 32, 16, 8. A height below 1 is never placed and is reported.
int sort_bmp_table(bmp_table_record *table, int count) {
    int largest = 0;
    for (int i = 0; i < count; ++i)
        if (table[i].height > largest) largest = table[i].height;
    int placed = 0;
    for (int h = largest; h >= 1 && placed < count; --h)
        for (int i = placed; i < count; ++i)
            if (table[i].height == h) std::swap(table[placed++], table[i]);
    if (placed < count) reportf("engine_reduce_bitmaps, sort_bmp_table: Internal error\n");
    return largest;
}

// Returns how many files were accepted for grouping, 0 when there are none or just one, and -1 on
// failure.
int engine_reduce_number_of_bitmaps(int largest_side, int group_side, const char *folder, const char *filter,
                                    int exclude, int eight_bit) {
    const int side = bitmap_texture_get_power_of_two_number(group_side, power_of_two_nearest);
    if (side != group_side)
        reportf("engine_reduce_number_of_bitmaps: big_bitmaps_width must be in the power of two. Size will be "
                "rounded to the closest value\n");
    // The limit must stay below the group side, so every accepted bitmap fits into an empty
    // picture.
    if (largest_side <= 0 || largest_side >= side || !folder) return -1;
    const int found = count_files_matching(folder, "*.bmp");
    if (found <= 0) return found < 0 ? -1 : 0;
    std::vector<char *> files(static_cast<std::size_t>(found), nullptr);
    const int listed = list_files_matching(files.data(), found, folder, "*.bmp");
    std::vector<bmp_table_record> table;
    int accepted = init_bmp_table(table, files.data(), listed < 0 ? 0 : listed, largest_side, filter, exclude);
    if (accepted == 1) {
        reportf("Only one bitmap to group. No point in doing ... Exiting\n\n");
        accepted = 0;
    } else if (accepted > 1) {
        sort_bmp_table(table.data(), accepted);
        if (create_group_bitmaps(table, std::string(folder) + "/group", side, eight_bit) < 0) accepted = -1;
    }
    // Freed last, since the table's records point at these strings until the groups are done.
    for (char *file : files) j_free(file);
    return accepted;
}
