/*
 * Turns the world in memory into one block of bytes in the binary world layout and saves it, with
 * its pictures when the flags ask for them. writer::build first collects groups, polygons and
 * animations, whose places in the collected lists become their numbers in the file, then appends
 * section after section and notes the extents in head_. The order is binding: polygon records need
 * the shared corners, the name tables and the section counts made before them. Most references
 * count from 1, with 0 for none. A save also touches the live world: it shifts texture coordinates
 * and numbers the tree's nodes.
 */
#include "formats/binary_world/binary_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/files/file_helpers.h"
#include "core/frame/handle_table.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/log/engine_log_text.h"
#include "core/log/host_progress.h"
#include "core/log/report.h"
#include "core/math/scalar.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/binary_world/binary_hooks.h"
#include "formats/binary_world/binary_layout.h"
#include "formats/binary_world/binary_writer_state.h"
#include "formats/binary_world/binary_settings.h"
#include "formats/bitmaps/bitmap_save.h"

using namespace bwf;

namespace bwf::writing {

// The number of a group's record, counted from 1. A virtual top takes number 1 and moves the
// others up, so the group at index 0 gets 2 with it and 1 without it. A null group means the
// virtual top where there is one; a group that was not collected gives 0.
std::uint32_t writer::group_ref(const group *g) const {
    if (!g) return virtual_top_ ? 1 : 0;
    auto it = group_index_.find(g);
    if (it == group_index_.end()) return 0;
    return it->second + (virtual_top_ ? 2 : 1);
}

// The topmost dynamic group above (or at) g within the saved parts.
group *writer::dynamic_owner(const group *g) const {
    // The climb goes on after a match, so an outer dynamic group replaces an inner one: for a
    // dynamic wheel inside a dynamic car the answer is the car. NULL means that the group belongs
    // to the fixed world.
    group *owner = nullptr;
    for (group *up = const_cast<group *>(g); up; up = up->father) {
        if (up->dynamic && included(up)) owner = up;
        // Tested after the match, so that top_ itself can be the owner while groups above it
        // cannot.
        if (up == top_) break;
    }
    return owner;
}

// Gives each saved polygon its place in the file and records it in polygon_index_, through which
// later sections turn polygon pointers into numbers. collect_groups must have run, because
// dynamic_owner stops at the top_ settled there.
void writer::collect_polygons() {
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next_including_patches(p)) {
        if (!included(p->group)) continue;
        // A second entry would give the polygon two records and move its index to the later one.
        if (polygon_index_.count(p)) continue;
        saved_polygon s{p, nullptr, {0, 0, 0}};
        // In editor mode the polygons of a dynamic group are stored relative to the group's
        // reference point: with the point at x = 100, a corner at x = 105 is written as 5. Other
        // polygons keep a zero offset and no owner.
        if (editor_) {
            if ((s.owner_group = dynamic_owner(p->group)))
                std::memcpy(s.offset, group_reference_point(s.owner_group), sizeof s.offset);
        }
        polygon_index_[p] = static_cast<std::uint32_t>(polygons_.size());
        polygons_.push_back(s);
    }
}

// The group a whole-world save stands on: the world's one group without a father, when it is
// saved and every polygon lies in a group. A world of several top groups (or with polygons outside
// every group) is saved under a group named after the file, which holds them all.
namespace {
group *sole_top_group() {
    group *top = nullptr;
    for (group *g = world_lists.groups; g; g = g->next) {
        if (g->father) continue;
        if (top) return nullptr;
        top = g;
    }
    if (!top || group_is_groupA_included_in_enabled_parts_of_groupB(top, nullptr) != 1) return nullptr;
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next_including_patches(p))
        if (!p->group) return nullptr;
    return top;
}
}  // namespace

// Settles the top group before anything is numbered. A group given by the caller stays; otherwise
// sole_top_group is asked, and its NULL switches on the virtual top, which shifts the numbers
// group_ref gives.
void writer::collect_groups() {
    if (!top_) top_ = sole_top_group();
    virtual_top_ = top_ == nullptr;
    for (group *g = world_lists.groups; g; g = g->next) {
        if (!included(g)) continue;
        group_index_[g] = static_cast<std::uint32_t>(groups_.size());
        groups_.push_back(g);
        // A dynamic group nested in another is left out here, since dynamic_owner assigns its
        // polygons to the outer one.
        if (editor_ && g->dynamic && dynamic_owner(g) == g) dynamic_groups_.push_back(g);
    }
    if (!editor_)
        for (dynamic_object *o = world_lists.dynamic_objects; o; o = o->next) objects_.push_back(o);
}

// With neither flag every animation is saved. Flag 0x1 takes those with save_flag 1 and also those
// a saved polygon uses; 0x40 alone takes just the used ones. Either way a saved polygon keeps its
// animation. The search reads polygons_, so collect_polygons must come first.
void writer::collect_animations() {
    const bool marked = flags_ & 0x1, only_used = flags_ & 0x40;
    for (animation2d *a = world_lists.animations; a; a = a->next) {
        bool take = !marked && !only_used;
        if (marked && a->save_flag == 1) take = true;
        if (!take && (marked || only_used))
            for (const saved_polygon &s : polygons_)
                if (s.p->rare().anim == a) {
                    take = true;
                    break;
                }
        if (take) animations_.push_back(a);
    }
}

// Moves every coordinate of the saved polygons by whole repeats so that its smallest value over the
// polygon lies in [0, 1): the file then holds small numbers, which floats keep exactly.
void writer::shift_texture_repeats() {
    // The live polygons are changed, not copies. All corners of a polygon move by the same whole
    // number, so the picture keeps its place on it: u from 7.25 to 9.5 has floor 7 and becomes
    // 0.25 to 2.5.
    for (const saved_polygon &s : polygons_) {
        for (int index : {COORD_U, COORD_V, COORD_U2, COORD_V2}) {
            const point *low = polygon_get_point_with_min_coord(s.p, index);
            if (!low) continue;
            const double whole = std::floor(point_coord(low, index));
            // A NaN minimum also differs from 0, so the finite test is what keeps it from
            // spreading to the other corners.
            if (whole != 0 && std::isfinite(whole)) polygon_shift_points_coord(s.p, index, -whole);
        }
    }
}

// Shared records: the corners are sorted by their keys and each corner equal in every stored field
// to the record stored last takes that record.
template <typename Record, typename Keys, typename Equal, typename Put>
void share_records(std::vector<std::pair<Record, std::uint32_t>> &corners, Keys keys, Equal equal, Put put,
                   std::vector<std::uint32_t> &index_of_corner, int &stored) {
    // The second member of each pair is the corner's place before sorting, which lets the loop
    // below fill index_of_corner in the original order. Comparison is with the last record only:
    // corners at one position with colours A, B, A make three records, and each corner still gets
    // its exact values.
    std::stable_sort(corners.begin(), corners.end(), [&](const auto &a, const auto &b) { return keys(a.first, b.first); });
    stored = 0;
    const Record *last = nullptr;
    for (auto &c : corners) {
        if (!last || !equal(*last, c.first)) {
            put(c.first);
            ++stored;
            // The pointer stays valid because the vector does not change size during the loop.
            last = &c.first;
        }
        // Corner indices count from 0, unlike the references to names, groups and polygons.
        index_of_corner[c.second] = static_cast<std::uint32_t>(stored - 1);
    }
}

// Lists the corners of all saved polygons in file order, shares equal ones and leaves each
// corner's record index in corner_points_. first_corner_ holds where each polygon's corners begin:
// polygons of 4, 3 and 5 corners give 0, 4 and 7.
bool writer::points_section() {
    std::vector<std::pair<point_record, std::uint32_t>> corners;
    corners.reserve(corner_count());
    first_corner_.clear();
    for (const saved_polygon &s : polygons_) {
        first_corner_.push_back(static_cast<std::uint32_t>(corners.size()));
        for (const point *q = s.p->points; q; q = q->next) {
            point_record r;
            const double xyz[3] = {q->x - s.offset[0], q->y - s.offset[1], q->z - s.offset[2]};
            // Rounding comes before sharing because the equality test compares bytes: corners that
            // differ by a tiny calculation error fall on the same multiple and can share a record.
            // The offset is taken off first, while the numbers are still doubles.
            for (int i = 0; i < 3; ++i) r.xyz[i] = narrow(round_to_multiple(xyz[i], point_step));
            r.rgb[0] = q->r, r.rgb[1] = q->g, r.rgb[2] = q->b;
            std::memcpy(r.normal, q->normal, 3);
            corners.emplace_back(r, static_cast<std::uint32_t>(corners.size()));
        }
    }
    corner_points_.assign(corners.size(), 0);
    // The offset must be taken before share_records appends anything. The number of records is
    // known only after it, so the section is entered in the header at the end.
    const int at = static_cast<int>(out_->size());
    int stored = 0;
    share_records(
        corners,
        [](const point_record &a, const point_record &b) {
            return std::lexicographical_compare(a.xyz, a.xyz + 3, b.xyz, b.xyz + 3);
        },
        [](const point_record &a, const point_record &b) {
            return std::memcmp(a.xyz, b.xyz, sizeof a.xyz) == 0 && std::memcmp(a.rgb, b.rgb, 3) == 0 &&
                   std::memcmp(a.normal, b.normal, 3) == 0;
        },
        [&](const point_record &r) { put_point(*sink_, r); }, corner_points_, stored);
    head_.set_section(SECTION_POINTS, point_record_size, stored, at);
    return true;
}

// Goes through polygons and corners in the same order as points_section, so one running number
// finds a corner in both corner_points_ and corner_textures_. A corner may share its position
// without sharing its texture coordinates, and the reverse.
bool writer::texture_section() {
    std::vector<std::pair<texture_record, std::uint32_t>> corners;
    corners.reserve(corner_count());
    for (const saved_polygon &s : polygons_)
        for (const point *q = s.p->points; q; q = q->next) {
            texture_record r;
            const double uv[4] = {q->u, q->v, q->u2, q->v2};
            for (int i = 0; i < 4; ++i) r.uv[i] = narrow(round_to_multiple(uv[i], texture_step));
            corners.emplace_back(r, static_cast<std::uint32_t>(corners.size()));
        }
    corner_textures_.assign(corners.size(), 0);
    const int at = static_cast<int>(out_->size());
    int stored = 0;
    share_records(
        corners,
        [](const texture_record &a, const texture_record &b) {
            return std::lexicographical_compare(a.uv, a.uv + 4, b.uv, b.uv + 4);
        },
        [](const texture_record &a, const texture_record &b) { return std::memcmp(a.uv, b.uv, sizeof a.uv) == 0; },
        [&](const texture_record &r) { put_texture(*sink_, r); }, corner_textures_, stored);
    head_.set_section(SECTION_TEXTURE_COORDS, texture_record_size, stored, at);
    return true;
}

// The ordering key of a polygon name: its first 50 characters as digits of base 256.
long double name_key(const char *name) {
    // "AB" gives 65 * 256 + 66 = 16706, more than the 66 of "B", so shorter names of plain letters
    // come first. Fifty digits fit the range of a long double but not its precision: long names
    // with the same beginning can have equal keys. The key therefore only orders names and does
    // not decide whether two are equal.
    const std::size_t k = std::min<std::size_t>(std::strlen(name), 50);
    long double key = 0;
    // The cast fixes the sign of characters above 127, which for plain char differs between
    // platforms and would change the order.
    for (std::size_t i = 0; i < k; ++i) key = key * 256 + static_cast<signed char>(name[i]);
    return key;
}

// Builds the three name tables and writes the group records between them, since those refer to the
// group names. It leaves bitmap_names_, polygon_names_ and polygon_name_index_ for
// polygon_section.
void writer::names_sections() {
    std::unordered_set<std::string> seen;
    auto add_unique = [&](std::vector<std::string> &table, const std::string &name) {
        if (seen.insert(name).second) table.push_back(name);
    };
    for (const saved_polygon &s : polygons_) {
        if (nonempty(s.p->bitmap_name)) add_unique(bitmap_names_, file_part(s.p->bitmap_name));
        if (nonempty(s.p->rare().second_bitmap_name)) add_unique(bitmap_names_, file_part(s.p->rare().second_bitmap_name));
    }
    // The set serves both tables. Without clearing it, a group named like a bitmap would be
    // missing from the group names.
    seen.clear();
    if (virtual_top_) add_unique(group_names_, title_);
    for (group *g : groups_)
        if (g->name) add_unique(group_names_, g->name);

    // Polygon names: sorted by key; neighbours equal without case share one entry.
    std::vector<std::pair<long double, std::uint32_t>> named;
    for (std::uint32_t i = 0; i < polygons_.size(); ++i)
        if (nonempty(polygons_[i].p->name)) named.emplace_back(name_key(polygons_[i].p->name), i);
    std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    polygon_name_index_.assign(polygons_.size(), 0);
    // Only neighbours in key order are compared, and the first spelling met is the one stored.
    // Keys depend on case, so "Wall" and "WALL" share an entry only if no other name sorts between
    // them.
    for (const auto &n : named) {
        const char *name = polygons_[n.second].p->name;
        if (polygon_names_.empty() || jstricmp(polygon_names_.back().c_str(), name) != 0) polygon_names_.push_back(name);
        // Taken after the name is added, so the first name has number 1; the 0 set above remains
        // for polygons without a name.
        polygon_name_index_[n.second] = static_cast<std::uint32_t>(polygon_names_.size());
    }

    name_table(SECTION_BITMAP_NAMES, bitmap_names_);
    name_table(SECTION_GROUP_NAMES, group_names_);
    std::unordered_map<std::string, std::uint32_t> group_numbers;
    for (std::uint32_t k = 0; k < group_names_.size(); ++k) group_numbers.emplace(group_names_[k], k + 1);
    auto name_index = [&](const char *name) -> std::uint32_t {
        auto it = group_numbers.find(name ? name : "");
        return it == group_numbers.end() ? 0 : it->second;
    };
    begin(SECTION_GROUPS, group_record_size, static_cast<int>(groups_.size()) + (virtual_top_ ? 1 : 0));
    // The virtual top must be the first record, as group_ref counts it as number 1.
    if (virtual_top_) put_group(*sink_, group_record{name_index(title_.c_str()), 0, 0});
    for (group *g : groups_) {
        group_record r;
        r.name = name_index(g->name);
        // The top group is written without a father even if it has one in the world, for that
        // father lies outside the saved part. Under a virtual top, a group without a father gets
        // reference 1 and so hangs below it.
        r.father = g == top_ ? 0 : group_ref(g->father);
        r.dynamic = static_cast<std::uint8_t>(g->dynamic != 0);
        put_group(*sink_, r);
    }
    // This header field counts from 0, hence the subtraction: a top group with reference 3 is
    // stored as 2.
    head_.set(top_group_at, virtual_top_ ? 0 : static_cast<int>(group_ref(top_)) - 1);
    name_table(SECTION_POLYGON_NAMES, polygon_names_);
}

// Writes one record for each polygon, with a mask bit for each optional field in use. The widths
// of the indices follow from the counts of the other tables, so the points, texture and names
// sections must be complete before this runs.
bool writer::polygon_section() {
    index_widths w;
    w.polygon = index_width(static_cast<std::int64_t>(polygons_.size()));
    w.bitmap_name = index_width(static_cast<std::int64_t>(bitmap_names_.size()));
    w.polygon_name = index_width(static_cast<std::int64_t>(polygon_names_.size()));
    w.group = index_width(head_.count(SECTION_GROUPS));
    w.animation = index_width(static_cast<std::int64_t>(animations_.size()));
    w.point = index_width(head_.count(SECTION_POINTS));
    w.texture = index_width(head_.count(SECTION_TEXTURE_COORDS));
    std::unordered_map<std::string, std::uint32_t> bitmap_numbers;
    for (std::uint32_t k = 0; k < bitmap_names_.size(); ++k) bitmap_numbers.emplace(bitmap_names_[k], k + 1);
    // names_sections stored the names through the same file_part, so the lookup finds them.
    // Cutting names differently in one place would yield 0, no bitmap.
    auto bitmap_index = [&](const char *name) -> std::uint32_t { return bitmap_numbers[file_part(name)]; };
    const int at = static_cast<int>(out_->size());
    polygon_record r;  // one record reused: its corner vectors keep their memory
    for (std::uint32_t i = 0; i < polygons_.size(); ++i) {
        host_progress_advance(i, static_cast<long long>(polygons_.size()));
        const saved_polygon &s = polygons_[i];
        const polygon *p = s.p;
        // The reused record still holds the last polygon's values. Clearing the mask voids them,
        // so an optional field has to be set along with its bit.
        r.mask = r.flags = 0;
        r.points.clear();
        r.textures.clear();
        r.flags = static_cast<std::uint32_t>(p->rare().orientation) & FLAG_ORIENTATION;
        if (p->rotated == 1) r.flags |= FLAG_ROTATED;
        if (p->collisional == 1) r.flags |= FLAG_COLLISIONAL;
        if (p->disabled == 1) r.flags |= FLAG_DISABLED;
        // A negative index means no transparent colour. Index 0 is a real one and is marked by a
        // second flag as well.
        if (p->transparent_index >= 0) {
            r.flags |= FLAG_TRANSPARENT;
            if (p->transparent_index == 0) r.flags |= FLAG_TRANSPARENT_ZERO;
            r.transparent = static_cast<std::uint8_t>(p->transparent_index);
        }
        // The list link: the next polygon of its list that is saved into the same module.
        for (const polygon *n = p->next; n; n = n->next) {
            // Polygons left out of the save or owned by another module are stepped over. In a list
            // A, B, C where B belongs to a dynamic group and A and C do not, A links to C; with C
            // at index 6 the link is 7.
            auto it = polygon_index_.find(n);
            if (it == polygon_index_.end() || polygons_[it->second].owner_group != s.owner_group) continue;
            r.mask |= MASK_LIST_NEXT;
            r.list_next = it->second + 1;
            break;
        }
        const point *first = p->points;
        // The point records already carry the corner colours, so the polygon's own colour is
        // stored only where it differs from its first corner's.
        if (first && (p->rgb[0] != first->r || p->rgb[1] != first->g || p->rgb[2] != first->b)) {
            r.mask |= MASK_COLOUR;
            for (int c = 0; c < 3; ++c) r.rgb[c] = static_cast<std::uint8_t>(p->rgb[c]);
        }
        if (nonempty(p->bitmap_name)) r.mask |= MASK_BITMAP, r.bitmap = bitmap_index(p->bitmap_name);
        if (nonempty(p->rare().second_bitmap_name))
            r.mask |= MASK_SECOND_BITMAP, r.second_bitmap = bitmap_index(p->rare().second_bitmap_name);
        if (polygon_name_index_[i]) r.mask |= MASK_NAME, r.name = polygon_name_index_[i];
        if (const std::uint32_t g = group_ref(p->group)) r.mask |= MASK_GROUP, r.group = g;
        if (p->light_diminution != default_diminution) r.mask |= MASK_DIMINUTION, r.diminution = p->light_diminution;
        if (p->rare().anim) {
            // Numbers count from 1. An animation that was not collected leaves the bit clear, and
            // the polygon is saved without one.
            auto it = std::find(animations_.begin(), animations_.end(), p->rare().anim);
            if (it != animations_.end())
                r.mask |= MASK_ANIMATION, r.animation = static_cast<std::uint32_t>(it - animations_.begin()) + 1;
        }
        if (p->translucent) r.mask |= MASK_TRANSLUCENCY, r.translucency = p->translucent;
        if (p->patch_type) r.mask |= MASK_PATCH_TYPE, r.patch_type = p->patch_type;
        if ((r.first_patch = polygon_ref(p->rare().next_patch))) r.mask |= MASK_FIRST_PATCH;
        if ((r.patch_father = polygon_ref(p->rare().patch_father))) r.mask |= MASK_PATCH_FATHER;
        if ((r.family_head = polygon_ref(p->rare().family_head))) {
            r.mask |= MASK_FAMILY_HEAD;
            // The centre is stored only with a family head, and relative to the same offset as the
            // corners, so that both move together with a dynamic group.
            for (int c = 0; c < 3; ++c) r.centre[c] = p->centre[c] - s.offset[c];
        }
        if ((r.family_next = polygon_ref(p->rare().family_next))) r.mask |= MASK_FAMILY_NEXT;
        // This field and the next three are left out when they hold their defaults of 86, 85, 85
        // and 1. Whoever reads the record must assume the same numbers, so changing one here
        // alters the meaning of files already saved.
        if (p->rare().ambient != 86) r.mask |= MASK_AMBIENT, r.ambient = static_cast<std::uint8_t>(p->rare().ambient);
        if (p->rare().diffuse != 85) r.mask |= MASK_DIFFUSE, r.diffuse = static_cast<std::uint8_t>(p->rare().diffuse);
        if (p->rare().specular != 85) r.mask |= MASK_SPECULAR, r.specular = static_cast<std::uint8_t>(p->rare().specular);
        if (p->rare().specular_shining != 1) r.mask |= MASK_SHINING, r.shining = p->rare().specular_shining;
        // Runs on through this polygon's corners in the order in which points_section and
        // texture_section numbered them.
        std::uint32_t corner = first_corner_[i];
        for (const point *q = p->points; q; q = q->next, ++corner) {
            r.points.push_back(corner_points_[corner]);
            r.textures.push_back(corner_textures_[corner]);
        }
        // A refused record ends the whole build. The disk is untouched at this point, because
        // pictures and file are written only after a successful build.
        if (!set_point_count_flags(r)) {
            reportf("engine_save_VORNIX_binary_format: polygon section failed\n");
            return false;
        }
        put_polygon(*sink_, r, w);
    }
    // These records vary in length, so the section's size in bytes is given where sections of
    // equal records give the record size.
    head_.set_section(SECTION_POLYGONS, static_cast<int>(out_->size()) - at, static_cast<int>(polygons_.size()), at);
    return true;
}

// The main module's tree in pre-order (node, back, front), walked without recursion: trees can be
// deep.
void writer::node_section() {
    // Nodes are numbered in a first pass and written in a second, because a node's record names
    // children that come after it. Without a main module or a root the section has no records.
    const world_module *main = world_lists.main_module;
    std::vector<bsp_node *> order;
    if (main && main->bsp_root) {
        std::vector<bsp_node *> stack{main->bsp_root};
        while (!stack.empty()) {
            bsp_node *n = stack.back();
            stack.pop_back();
            // Numbers count from 1, leaving 0 for a missing child. A root with two leaves gets 1,
            // its back child 2 and its front child 3.
            n->save_index = static_cast<int>(order.size()) + 1;
            order.push_back(n);
            if (editor_) break;  // the editor's world is one root list
            // The front child is pushed first so that the back child comes off the stack first.
            if (n->front) stack.push_back(n->front);
            if (n->back) stack.push_back(n->back);
        }
    }
    begin(SECTION_BSP_NODES, node_record_size, static_cast<int>(order.size()));
    for (bsp_node *n : order) {
        node_record r;
        std::memcpy(r.plane, n->plane, sizeof r.plane);
        // Finds the first polygon of the node that is saved and belongs to the fixed world. The
        // rest are reached through list_next, which polygon_section chains by the same rule.
        for (const polygon *p = n->polygons; p; p = p->next) {
            auto it = polygon_index_.find(p);
            if (it == polygon_index_.end() || polygons_[it->second].owner_group) continue;
            r.first_polygon = static_cast<std::int32_t>(it->second) + 1;
            break;
        }
        // In editor mode only the root was numbered, so a child's save_index could be left from an
        // earlier save.
        if (!editor_) {
            r.back = n->back ? n->back->save_index : 0;
            r.front = n->front ? n->front->save_index : 0;
        }
        put_node(*sink_, r);
    }
}

void writer::settings_section() {
    settings_record r;
    get_engine_settings(r);
    begin(SECTION_SETTINGS, settings_record_size, 1);
    put_settings(*sink_, r);
}

// Returns 0, or -1 when a section fails or the result is too large; out then holds unfinished
// bytes. out_ and sink_ point to the caller's vector and a local sink, so the section methods work
// only during this call.
int writer::build(std::vector<std::uint8_t> &out) {
    // Room for the header is kept from the start, so that the vector's size is at each moment the
    // offset in the file. The header itself is copied in last, when all extents are known.
    out.assign(header_size, 0);
    out_ = &out;
    byte_sink sink(out);
    sink_ = &sink;
    head_.set_identity();
    editor_ = world_status.editor_mode != 0;

    collect_groups();
    collect_polygons();
    collect_animations();
    // Must come before texture_section, which reads the shifted coordinates from the live
    // polygons.
    shift_texture_repeats();
    if (!points_section() || !texture_section()) return -1;
    names_sections();
    if (!polygon_section()) return -1;
    node_section();
    camera_section();
    track_section();
    if (!dynamic_section() || !animation_section()) return -1;
    background_section();
    light_section();
    settings_section();
    // Offsets and sizes are kept as int, which limits a file to 2147483647 bytes.
    if (out.size() > 0x7fffffffu) {
        reportf("engine_save_VORNIX_binary_format: the world is too large for the file format\n");
        return -1;
    }
    std::memcpy(out.data(), head_.bytes, header_size);
    return 0;
}

}  // namespace bwf::writing

using bwf::writing::writer;

// A writer serves one build: its lists start empty and build does not clear them all.
int build_binary_world(const char *title, group *g, int flags, std::vector<std::uint8_t> &out) {
    writer w(title, g, flags);
    return w.build(out);
}

// Returns 0 on success and -1 on failure. The world is built completely in memory before the first
// write, so a world that cannot be stored leaves the files on disk as they were.
int engine_save_binary_world(const char *path, group *g, int flags, vxp::save_locks &locks,
                             pictures_for_placing *placing) {
    if (!path) return -1;
    char title[1024];
    str_get_file_name_without_extension(title, sizeof title, path);
    // LATER(bsp): in editor mode with the save option 0x800 the modules' trees are built before the
    // file is written (and taken apart again after it), so that the file carries them.
    std::vector<std::uint8_t> bytes;
    if (build_binary_world(title, g, flags, bytes) != 0) return -1;
    // The pictures go before the world file, which then names only pictures that are there; those
    // this save made go again when the world file fails, and those that replace older ones go in
    // with it.
    made_files pictures(locks);
    if (flags & (0x4 | 0x8 | 0x10 | 0x200)) {
        std::string without(path);
        const std::size_t dot = without.find_last_of('.');
        const std::size_t slash = without.find_last_of("\\/");
        // The extension is cut only if the dot lies in the file name itself: "maps/town.x" becomes
        // "maps/town", while "maps.old/town" stays whole. Both kinds of slash count as separators.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) without.resize(dot);
        if (engine_save_used_bitmaps(g, without.c_str(), flags, 1, pictures, placing) != 0) return -1;
    }
    if (save_memory_to_file_with(path, bytes.data(), bytes.size(), pictures) != 0) {
        pictures.take_back();
        return -1;
    }
    return 0;
}
