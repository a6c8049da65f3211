#pragma once
// The binary world reader's working state, shared by its files: the reader of the sections
// (binary_reader.cpp), of the scene records (binary_reader_records.cpp) and the forms the read world
// takes in editor and viewer mode (binary_reader_forms.cpp). Not for use outside the reader.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/groups/group.h"
#include "core/groups/groups_made_of_names.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/objects/names_of_world.h"
#include "core/polygons/polygon.h"
#include "core/text/written_names.h"
#include "core/world/world_state.h"
#include "formats/binary_world/binary_layout.h"

struct animation2d;
struct dynamic_object;
struct bsp_node;

namespace bwf::reading {

inline constexpr double default_diminution = 40 * LIGHT_DIMINUTION_UNIT;

inline void warn(const char *text) { report_error(2, text); }
inline void error(const char *text) { report_error(1, text); }

inline bool finite(const double *v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}
inline bool finite3(const double *v) { return finite(v, 3); }
// A record whose numbers are not all finite is refused: NaN coordinates would spread through
// every later computation of the world.
template <typename... Values>
bool all_finite(Values... values) {
    return (std::isfinite(values) && ...);
}

// A polygon that is not valid and has no plane is disabled: it draws nothing, and the load deletes
// it. See binary_reader.cpp for the polygons that take a plane all the same.
void disable_when_without_plane(polygon *p, bool keep_corners);

// A section's extent in the file, checked before anything is built.
struct extent {
    std::int64_t offset = 0, bytes = 0, count = 0, record = 0;
};

class reader {
public:
    reader(const std::uint8_t *data, std::size_t size) : file_(data), size_(size) {
        if (engine_state.lists_added_to) tell_names_of_world(*engine_state.lists_added_to, names_);
    }
    // False (reported) when the file is not a well-formed file of the format.
    bool check_header();
    int read(polygon **root_list, group **top);

    // The steps of read(), each in the file named after what it reads.
    byte_source at(std::int64_t offset) const { return byte_source(file_, size_, static_cast<std::size_t>(offset)); }
    // The text at a stored offset; NULL for none (0) and for an offset that leads nowhere (then
    // `bad` is set).
    const char *text(std::uint32_t offset, bool &bad) {
        if (offset == 0) return nullptr;
        if (!text_at(file_, size_, offset, scratch_)) {
            bad = true;
            return nullptr;
        }
        return scratch_.c_str();
    }
    std::string text_copy(std::uint32_t offset, bool &bad) {
        const char *t = text(offset, bad);
        return t ? std::string(t) : std::string();
    }
    // The name of a record of the kind, or a name it refers to, as the engine stores it (see
    // written_names): two names the file writes differently stay apart, and a reference finds the
    // record it names. File names (bitmaps, pictures) are read as they stand.
    const char *name_at(name_kind kind, std::uint32_t offset, bool &bad) {
        const char *t = text(offset, bad);
        if (t) {
            scratch_ = names_.stored(kind, scratch_);
            t = scratch_.c_str();
        }
        return t;
    }
    std::string name_copy(name_kind kind, std::uint32_t offset, bool &bad) {
        const char *t = name_at(kind, offset, bad);
        return t ? std::string(t) : std::string();
    }
    // A chased record's name, stored into `field` (see written_names::chased); nothing for none.
    void chased_name_at(std::uint32_t offset, bool &bad, char **field) {
        if (const char *t = text(offset, bad)) j_duplicate_name(field, names_.chased(t, field).c_str());
    }
    bool fits(std::uint32_t offset, std::int64_t bytes) const {
        return offset != 0 && bytes >= 0 && offset <= size_ && static_cast<std::uint64_t>(bytes) <= size_ - offset;
    }

    void read_groups();
    void read_animations();
    void read_polygons(polygon **root_list);
    void resolve_polygon_links(polygon **root_list);
    bool resolve_patch_chains();
    void read_cameras();
    void read_tracks();
    void read_dynamics(polygon **root_list);
    void read_backgrounds();
    void read_lights();
    void editor_form(polygon **root_list);
    void viewer_form(polygon **root_list);
    bool read_tree(bsp_node *root, std::vector<char> &placed);
    void load_speed_database();

    const std::uint8_t *file_;
    std::size_t size_;
    header head_;
    extent ext_[SECTION_COUNT];
    std::string scratch_;
    written_names names_{GROUP_NAME_MAX_LENGTH};  // of this file, for every name of every record
    groups_made_of_names groups_made_;  // the groups made of the file's group records, by their names
    int result_ = 0;

    std::vector<std::string> bitmap_names_, group_names_, polygon_names_;
    std::vector<group *> groups_;
    std::vector<animation2d *> animations_;
    std::vector<polygon *> polygons_;  // file order; NULL for a refused record
    std::vector<polygon_record> records_;
    std::vector<char> in_chain_;  // a patch in a father's chain, in no list of the world
    std::vector<dynamic_object *> objects_;  // file order; NULL for a refused record
};

}  // namespace bwf::reading
