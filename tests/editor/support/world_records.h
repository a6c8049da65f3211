#pragma once
// What a world holds, record kind by record kind, by name so that a reopened world compares with
// the one saved: the groups below the root with their fathers and polygons (name, fill, points,
// texture coordinates), and the saved cameras, lights, tracks, backgrounds and animations. Numbers
// compare within what the binary formats keep (single precision); polygons compare as a set, since
// a file need not keep their order.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/texture_calls.h"
#include "engine/world_calls.h"

namespace braxel::test {

// A file title without its folder and extension, in lower case: bitmaps are written to a folder of
// the save's own, so only the title names the same picture after a reopening.
inline std::string picture_title(std::string name) {
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

struct PolygonRecord {
    std::string name, fill;
    std::vector<std::array<double, 7>> points;  // x, y, z, u, v, and u, v of the second bitmap
};

struct GroupRecord {
    std::string father;  // "" the root
    std::vector<PolygonRecord> polygons;
};

// One entity other than a group: its name, a text of what is exact and numbers compared loosely.
struct EntityRecord {
    std::string text;
    std::vector<double> numbers;
};

struct WorldRecords {
    std::map<std::string, GroupRecord> groups;
    // Kind ("camera", "light", "track", "background", "animation") to name to record.
    std::map<std::string, std::map<std::string, EntityRecord>> entities;

    int polygon_count() const {
        int n = 0;
        for (const auto &[name, g] : groups) n += static_cast<int>(g.polygons.size());
        return n;
    }
};

// What a file form keeps of a number: an absolute step for points and texture coordinates (the
// binary forms round them to a grid) and a relative part (their single precision).
struct Precision {
    double point = 1e-9, texture = 1e-9, relative = 1e-12;
};
constexpr Precision kTextPrecision{};
constexpr Precision kBinaryPrecision{0.5e-5, 0.5e-4, 1.2e-7};

inline bool close_enough(double a, double b, double step, double relative) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= step * 1.001 + relative * std::max(std::fabs(a), std::fabs(b));
}
inline bool close_enough(double a, double b) { return close_enough(a, b, 1e-5, 1.2e-7); }

inline std::string first_fill_of(std::uint32_t p) {
    if (std::uint32_t a = engine::polygon_animation(p)) return "animation " + engine::entity_name(a);
    if (std::uint32_t b = engine::polygon_bitmap(p)) return "bitmap " + picture_title(engine::entity_name(b));
    int r = 0, g = 0, bl = 0;
    engine::polygon_color(p, &r, &g, &bl);
    return "colour " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(bl);
}

// The fill and the second bitmap (a light map) when there is one.
inline std::string fill_of(std::uint32_t p) {
    std::uint32_t second = engine::polygon_second_bitmap(p);
    return first_fill_of(p) + (second ? ", second bitmap " + picture_title(engine::entity_name(second)) : "");
}

// The world below `root` as the engine holds it now.
inline WorldRecords read_world_records(std::uint32_t root) {
    WorldRecords w;
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) {
        if (g == root || engine::group_included_in(g, root) != 1) continue;
        GroupRecord &entry = w.groups[engine::entity_name(g)];
        std::uint32_t father = engine::group_father(g);
        entry.father = father == root ? "" : engine::entity_name(father);
        for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) {
            if (engine::polygon_group(p) != g) continue;  // a sub-group's polygon
            PolygonRecord rec;
            rec.name = engine::polygon_name(p);
            rec.fill = fill_of(p);
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
                std::array<double, 7> v{};
                engine::point_xyz(pt, v.data());
                engine::point_bitmap_xy(pt, v.data() + 3);
                // The second pair means something only under a second bitmap (the files keep it then).
                if (engine::polygon_second_bitmap(p)) engine::point_second_bitmap_xy(pt, v.data() + 5);
                rec.points.push_back(v);
            }
            entry.polygons.push_back(std::move(rec));
        }
        // A set: by name, then by the points rounded well above the formats' precision.
        auto key = [](const PolygonRecord &r) {
            std::ostringstream out;
            out << r.name << "|";
            for (const auto &v : r.points)
                for (double c : v) out << std::lround(c * 100) << ",";
            return out.str();
        };
        std::sort(entry.polygons.begin(), entry.polygons.end(),
                  [&](const PolygonRecord &a, const PolygonRecord &b) { return key(a) < key(b); });
    }
    auto &cameras = w.entities["camera"];
    for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c)) {
        if (engine::camera_save_flag(c) != 1) continue;
        EntityRecord &e = cameras[engine::entity_name(c)];
        double loc[3], dir[3];
        engine::camera_location(c, loc);
        engine::camera_direction(c, dir);
        e.numbers = {loc[0], loc[1], loc[2], dir[0], dir[1], dir[2], engine::camera_zoom(c)};
    }
    auto &lights = w.entities["light"];
    for (std::uint32_t l = engine::light_first(); l; l = engine::light_next(l)) {
        if (engine::light_save_flag(l) != 1) continue;
        EntityRecord &e = lights[engine::entity_name(l)];
        double loc[3];
        unsigned char rgb[3] = {0, 0, 0};
        engine::light_location(l, loc);
        engine::light_color(l, rgb);
        e.text = "type " + std::to_string(engine::light_type(l)) + " rgb " + std::to_string(rgb[0]) + " " +
                 std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
        e.numbers = {loc[0], loc[1], loc[2]};
    }
    auto &tracks = w.entities["track"];
    for (std::uint32_t t = engine::track_first(); t; t = engine::track_next(t)) {
        if (engine::track_save_flag(t) != 1) continue;
        EntityRecord &e = tracks[engine::entity_name(t)];
        int n = engine::track_num_points(t);
        e.text = std::to_string(n) + " points";
        for (int i = 0; i < n; ++i) {
            double at[3];
            engine::track_point(t, i, at);
            e.numbers.insert(e.numbers.end(), at, at + 3);
        }
    }
    auto &backgrounds = w.entities["background"];
    for (std::uint32_t b = engine::background_first(); b; b = engine::background_next(b)) {
        if (engine::background_save_flag(b) != 1) continue;
        EntityRecord &e = backgrounds[engine::entity_name(b)];
        std::uint32_t bitmap = engine::background_bitmap(b);
        e.text = "bitmap " + (bitmap ? picture_title(engine::entity_name(bitmap)) : std::string("none"));
        e.numbers = {engine::background_distance(b), engine::background_bottom(b)};
    }
    auto &animations = w.entities["animation"];
    namespace tex = engine::textures;
    for (std::uint32_t a = tex::animation_first(); a; a = tex::animation_next(a)) {
        // Only those a polygon uses or that are saved with the world.
        EntityRecord &e = animations[engine::entity_name(a)];
        int frames = tex::animation_frames(a);
        e.text = std::to_string(frames) + " frames:";
        for (int side = 1; side <= 8; ++side)
            for (int f = 0; f < frames; ++f) {
                std::string name = tex::animation_frame_bitmap_name(a, side, f);
                if (!name.empty())
                    e.text += " " + std::to_string(side) + "/" + std::to_string(f) + "=" + picture_title(name) + " " +
                              std::to_string(tex::animation_frame_transparent_index(a, side, f));
            }
        for (int f = 0; f < frames; ++f) e.numbers.push_back(tex::animation_frame_time(a, f));
    }
    return w;
}

// "" when the two hold the same, else each difference on a line, kind by kind.
inline std::string compare_world_records(const WorldRecords &saved, const WorldRecords &read,
                                         const Precision &precision = kTextPrecision) {
    std::ostringstream out;
    for (const auto &[name, g] : saved.groups) {
        auto it = read.groups.find(name);
        if (it == read.groups.end()) {
            out << "group " << name << ": lost with its " << g.polygons.size() << " polygons\n";
            continue;
        }
        const GroupRecord &r = it->second;
        if (r.father != g.father) out << "group " << name << ": father '" << g.father << "' became '" << r.father << "'\n";
        if (r.polygons.size() != g.polygons.size()) {
            out << "group " << name << ": " << g.polygons.size() << " polygons came back as " << r.polygons.size() << "\n";
            continue;
        }
        for (std::size_t i = 0; i < g.polygons.size(); ++i) {
            const PolygonRecord &a = g.polygons[i], &b = r.polygons[i];
            std::string at = "group " + name + " polygon " + a.name + ": ";
            if (a.name != b.name) out << at << "name became " << b.name << "\n";
            if (a.fill != b.fill) out << at << a.fill << " became " << b.fill << "\n";
            if (a.points.size() != b.points.size()) {
                out << at << a.points.size() << " points became " << b.points.size() << "\n";
                continue;
            }
            for (std::size_t k = 0; k < a.points.size(); ++k)
                for (std::size_t c = 0; c < 7; ++c)
                    if (!close_enough(a.points[k][c], b.points[k][c], c < 3 ? precision.point : precision.texture,
                                      precision.relative)) {
                        out << at << (c < 3 ? "point " : "texture coordinate ") << k << "." << c << " " << a.points[k][c]
                            << " became " << b.points[k][c] << "\n";
                        c = 7;
                    }
        }
    }
    for (const auto &[name, g] : read.groups)
        if (!saved.groups.count(name)) out << "group " << name << ": appeared\n";
    for (const auto &[kind, all] : saved.entities) {
        const auto found = read.entities.find(kind);
        for (const auto &[name, e] : all) {
            if (found == read.entities.end() || !found->second.count(name)) {
                out << kind << " " << name << ": lost\n";
                continue;
            }
            const EntityRecord &r = found->second.at(name);
            if (r.text != e.text) out << kind << " " << name << ": '" << e.text << "' became '" << r.text << "'\n";
            if (r.numbers.size() != e.numbers.size()) {
                out << kind << " " << name << ": " << e.numbers.size() << " values became " << r.numbers.size() << "\n";
                continue;
            }
            for (std::size_t i = 0; i < e.numbers.size(); ++i)
                if (!close_enough(e.numbers[i], r.numbers[i]))
                    out << kind << " " << name << ": value " << i << " " << e.numbers[i] << " became " << r.numbers[i] << "\n";
        }
        if (found != read.entities.end())
            for (const auto &[name, r] : found->second) {
                // The engine gives a world read without a camera one of its own.
                if (kind == "camera" && all.empty() && name == "default_camera") continue;
                if (!all.count(name)) out << kind << " " << name << ": appeared\n";
            }
    }
    return out.str();
}

}  // namespace braxel::test
