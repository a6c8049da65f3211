#pragma once
// The binary world writer's working state, shared by its files: the geometry sections
// (binary_writer.cpp) and the scene records (binary_writer_records.cpp). Not for use outside the
// writer.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math/scalar.h"
#include "core/polygons/polygon.h"
#include "formats/binary_world/binary_layout.h"

struct group;
struct animation2d;
struct dynamic_object;

namespace bwf::writing {

inline constexpr double point_step = 0.00001;
inline constexpr double texture_step = 0.0001;
inline constexpr double default_diminution = 40 * LIGHT_DIMINUTION_UNIT;


inline bool nonempty(const char *s) { return s && *s; }

inline float narrow(double x) { return static_cast<float>(clamp_to_float_range(x)); }

// The saved polygons and what each of them is in the file.
struct saved_polygon {
    polygon *p;
    group *owner_group;  // editor mode: the dynamic group that becomes its object; else NULL
    double offset[3];    // subtracted from its points (the owner group's location)
};

class writer {
public:
    writer(const char *title, group *g, int flags) : title_(title ? title : ""), top_(g), flags_(flags) {}
    int build(std::vector<std::uint8_t> &out);

    // The steps of build(), each in the file named after what it writes.
    bool included(const group *g) const { return group_is_groupA_included_in_enabled_parts_of_groupB(g, top_) == 1; }
    std::uint32_t polygon_ref(const polygon *p) const {
        auto it = polygon_index_.find(p);
        return it == polygon_index_.end() ? 0 : it->second + 1;
    }
    std::uint32_t group_ref(const group *g) const;
    group *dynamic_owner(const group *g) const;

    void collect_polygons();
    std::size_t corner_count() const {
        std::size_t n = 0;
        for (const saved_polygon &s : polygons_) n += static_cast<std::size_t>(std::max(0, s.p->num_points));
        return n;
    }
    void collect_groups();
    void collect_animations();
    void shift_texture_repeats();
    bool points_section();
    bool texture_section();
    void names_sections();
    bool polygon_section();
    void node_section();
    void camera_section();
    void track_section();
    bool dynamic_section();
    bool animation_section();
    void background_section();
    void light_section();
    void settings_section();

    // Starts a section of `count` fixed records at the end of the file.
    void begin(section s, int record_size, int count) {
        const int at = static_cast<int>(out_->size());
        head_.set_section(s, count ? record_size : 0, count, at);
    }
    // Appends a text and stores its offset at byte `at` of the file; nothing for an absent text.
    void text(std::size_t at, const char *s) {
        if (!s) return;
        sink_->patch_u32(at, static_cast<std::uint32_t>(out_->size()));
        sink_->text(s);
    }
    void name_table(section s, const std::vector<std::string> &names) {
        const int at = static_cast<int>(out_->size());
        for (const std::string &n : names) sink_->text(n.c_str());
        head_.set_section(s, static_cast<int>(out_->size()) - at, static_cast<int>(names.size()), at);
    }

    std::string title_;
    group *top_;
    int flags_;
    bool editor_ = false;
    header head_;
    std::vector<std::uint8_t> *out_ = nullptr;
    byte_sink *sink_ = nullptr;

    std::vector<saved_polygon> polygons_;
    std::unordered_map<const polygon *, std::uint32_t> polygon_index_;
    std::vector<group *> groups_;  // saved groups in world order (without the top group of a whole save)
    std::unordered_map<const group *, std::uint32_t> group_index_;  // 0-based in groups_
    bool virtual_top_ = false;
    std::vector<group *> dynamic_groups_;  // editor mode: the groups written as dynamic objects
    std::vector<dynamic_object *> objects_;
    std::vector<animation2d *> animations_;
    std::vector<std::uint32_t> corner_points_, corner_textures_;  // per corner, in polygon order
    std::vector<std::uint32_t> first_corner_;                      // per polygon
    std::vector<std::string> bitmap_names_, group_names_, polygon_names_;
    std::vector<std::uint32_t> polygon_name_index_;
};

}  // namespace bwf::writing
