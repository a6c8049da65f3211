/*
 * Rebuilds a world from the bytes of a binary world file: groups, animations, polygons, cameras,
 * tracks, settings, dynamic objects, backgrounds and lights. check_header() must succeed first,
 * because it fills the section extents and name tables that the section readers index into. read()
 * then makes groups and animations before the polygons that refer to them, and links between
 * polygons are resolved from records_ once the polygons exist. groups_, animations_ and polygons_
 * keep file order, with null for what could not be built, so an index from the file still finds
 * its object. Trouble after the header sets result_ to -1 while reading goes on, so a caller can
 * get -1 together with a partly filled world.
 */
#include "formats/binary_world/binary_reader.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/walk.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/files/file_helpers.h"
#include "core/frame/world_status.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/log/engine_log_text.h"
#include "core/log/host_progress.h"
#include "core/log/log_window.h"
#include "core/log/report.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/memory/alloc.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/polygons/polygon_spanning_plane.h"
#include "core/text/jstring.h"
#include "core/tracks/track.h"
#include "core/world/world_state.h"
#include "formats/animations/animation2d.h"
#include "formats/binary_world/binary_hooks.h"
#include "formats/binary_world/binary_layout.h"
#include "formats/binary_world/binary_reader_state.h"
#include "formats/binary_world/binary_settings.h"
#include "core/colour/pixel16.h"

using namespace bwf;

// The digest member may stay unset, as read() tests it before the call. It runs on the linked root
// list before the editor or viewer form is made, and a nonzero return turns the result into -1
// without stopping the load.
binary_world_hooks binary_hooks;

namespace bwf::reading {

// Settles the bounds of each section once, so that the readers can compute record positions from
// ext_ without testing them again. A false return comes before a group, animation or polygon has
// been made.
bool reader::check_header() {
    if (size_ < static_cast<std::size_t>(header_size)) {
        error("bfl_read_world: This is not a kelmar or vornix file\n");
        return false;
    }
    std::memcpy(head_.bytes, file_, header_size);
    if (!head_.name_is_known()) {
        error("bfl_read_world: This is not a kelmar or vornix file\n");
        return false;
    }
    // Within major version 4 a minor of 5 or more passes, so 4.5, 4.6 and 4.9 are read, while 4.4
    // and 5.0 are refused.
    if (head_.major() != major_version || head_.minor() <= 4) {
        reportf("bfl_read_world: file version is %d,%d but this program can only open version 4,5 and above. \n",
                head_.major(), head_.minor());
        return false;
    }
    // Indexed by the section enum, so the order must match it. A 0 marks a section whose size slot
    // holds the byte size of the whole section: the three name tables and the polygons, whose
    // entries vary in length.
    static const int fixed[SECTION_COUNT] = {point_record_size, texture_record_size, 0, 0, group_record_size, 0, 0,
                                             node_record_size, camera_record_size, track_record_size,
                                             dynamic_record_size, animation_record_size, background_record_size,
                                             light_record_size, settings_record_size};
    for (int s = 0; s < SECTION_COUNT; ++s) {
        extent &e = ext_[s];
        e.count = head_.count(static_cast<section>(s));
        e.offset = head_.offset(static_cast<section>(s));
        const std::int64_t size = head_.size(static_cast<section>(s));
        if (e.count < 0 || size < 0 || e.offset < 0) return reportf("bfl_read_world: bad section %d\n", s), false;
        // An empty section passes with whatever non-negative record size and offset the header
        // gives, since no record of it will be read.
        if (e.count == 0) continue;
        if (fixed[s]) {
            e.record = size;
            // Texture records may also be 8 bytes long, holding one u, v pair. The accepted size
            // is kept in e.record, so the stride and get_texture() both follow the file and not
            // the constant.
            const bool short_textures = s == SECTION_TEXTURE_COORDS && size == short_texture_record_size;
            if (size != fixed[s] && !short_textures) return reportf("bfl_read_world: bad record size in section %d\n", s), false;
            e.bytes = e.count * e.record;
        } else {
            e.bytes = size;
            // A name needs at least its NUL and a polygon record at least one byte, so a count
            // above the byte size cannot be true. This also keeps the vectors sized by the polygon
            // count in proportion to the file.
            if (e.count > e.bytes) return reportf("bfl_read_world: bad section %d\n", s), false;
        }
        // The length is compared with what is left behind the offset. In a file of 1000 bytes, a
        // section at 900 may hold 100 bytes, and 101 are refused.
        if (e.offset < header_size || e.offset > static_cast<std::int64_t>(size_) ||
            e.bytes > static_cast<std::int64_t>(size_) - e.offset)
            return reportf("bfl_read_world: section %d lies outside the file\n", s), false;
    }
    if (!read_name_table(file_, size_, ext_[SECTION_BITMAP_NAMES].offset, ext_[SECTION_BITMAP_NAMES].bytes,
                         ext_[SECTION_BITMAP_NAMES].count, bitmap_names_) ||
        !read_name_table(file_, size_, ext_[SECTION_GROUP_NAMES].offset, ext_[SECTION_GROUP_NAMES].bytes,
                         ext_[SECTION_GROUP_NAMES].count, group_names_) ||
        !read_name_table(file_, size_, ext_[SECTION_POLYGON_NAMES].offset, ext_[SECTION_POLYGON_NAMES].bytes,
                         ext_[SECTION_POLYGON_NAMES].count, polygon_names_)) {
        error("bfl_read_world: a name table lies outside the file\n");
        return false;
    }
    // Group and polygon names are replaced in place by what names_ returns for them, so a later
    // lookup by file index gives that name. Bitmap names stay as the file has them.
    for (std::string &n : group_names_) n = names_.stored(name_kind::group, n);
    for (std::string &n : polygon_names_) n = names_.stored(name_kind::polygon, n);
    return true;
}

// Works in two passes, because a father may stand after its child in the file: first all groups
// are made, then the fathers are linked.
void reader::read_groups() {
    log_window_set_progress_caption("Groups");
    const extent &e = ext_[SECTION_GROUPS];
    std::vector<group_record> records(static_cast<std::size_t>(e.count));
    for (std::int64_t i = 0; i < e.count; ++i) {
        byte_source s = at(e.offset + i * e.record);
        get_group(s, records[static_cast<std::size_t>(i)]);
    }
    groups_.assign(records.size(), nullptr);
    bool failed = false;
    // Made from the last to the first: the world's list then shows them in file order.
    for (std::size_t k = records.size(); k-- > 0;) {
        // Name indices are 1-based, so 1 means group_names_[0]. With 0 or an index past the table
        // the group is still made, as "no_name", and the load does not fail for it.
        const std::uint32_t n = records[k].name;
        const char *name = "no_name";
        if (n >= 1 && n <= group_names_.size())
            name = group_names_[n - 1].c_str();
        else
            error("bfl_read_groups: couldnt find name\n");
        if (!(groups_[k] = group_create(&world_lists.groups, name))) failed = true;
        // Remembers which group was made under which name, for chases_follow_groups() at the end
        // of read().
        groups_made_.made(name, groups_[k]);
    }
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (!groups_[k]) continue;
        groups_[k]->dynamic = records[k].dynamic ? 1 : 0;
        const std::uint32_t f = records[k].father;
        if (f == 0) continue;
        // A father out of range, or one that would close a loop, is refused.
        if (f > groups_.size() || !groups_[f - 1] || group_set_father(groups_[k], groups_[f - 1]) != 0) {
            error("bfl_read_groups: bad father index\n");
            failed = true;
        }
    }
    if (failed) {
        error("bfl_read_world: some error accured while reading groups\n");
        result_ = -1;
    }
}

// Each record appends exactly one entry to animations_, null when it could not be built. Without
// the null entries, the 1-based animation indices of the polygons would shift to the wrong
// animation after a failure.
void reader::read_animations() {
    log_window_set_progress_caption("Animations");
    const extent &e = ext_[SECTION_ANIMATIONS];
    bool failed = false;
    for (std::int64_t i = 0; i < e.count; ++i) {
        animation_record r;
        byte_source s = at(e.offset + i * e.record);
        get_animation(s, r);
        bool bad = false;
        const std::string name = name_copy(name_kind::animation, r.name, bad);
        const std::int64_t n = r.frame_count;
        // A time takes 4 bytes, so n frames need 4 * n bytes at r.times. The check stands before
        // the allocations, so a false frame count cannot ask for more memory than the file size
        // justifies. An animation with no frames needs no times.
        if (bad || n < 0 || (n > 0 && !fits(r.times, 4 * n))) {
            error("read_a_bf_animation: bad animation record\n");
            failed = true;
            animations_.push_back(nullptr);
            continue;
        }
        animation2d *a = init_animation();
        if (!a || !(a->name = j_strdup(name.empty() ? "no_name" : name.c_str()))) {
            free_animation(a);
            failed = true;
            animations_.push_back(nullptr);
            continue;
        }
        a->frame_count = static_cast<int>(n);
        if (n > 0) {
            a->frame_times = static_cast<int *>(j_alloc(sizeof(int) * static_cast<std::size_t>(n)));
            a->exact_frame_times = static_cast<double *>(j_alloc(sizeof(double) * static_cast<std::size_t>(n)));
            if (!a->frame_times || !a->exact_frame_times) {
                free_animation(a);
                failed = true;
                animations_.push_back(nullptr);
                continue;
            }
            byte_source times = at(r.times);
            for (std::int64_t f = 0; f < n; ++f) {
                a->frame_times[f] = times.i32();
                a->exact_frame_times[f] = a->frame_times[f];
            }
        }
        for (int l = 0; l < LIST_COUNT; ++l) {
            // Offset 0 means that the animation has no such list. A list outside the file is left
            // empty and fails the load, but the animation itself is kept.
            if (r.lists[l] == 0) continue;
            if (!fits(r.lists[l], frame_record_size * n)) {
                error("read_a_bf_frame_list: the list lies outside the file\n");
                failed = true;
                continue;
            }
            for (std::int64_t f = 0; f < n; ++f) {
                frame_record fr;
                byte_source fs = at(r.lists[l] + f * frame_record_size);
                get_frame(fs, fr);
                frame_item *item = init_frame_item();
                if (!item) {
                    failed = true;
                    break;
                }
                // Index 0 is a valid transparent colour, so -1 stands for none.
                item->transparent_index = fr.has_transparent ? fr.transparent : -1;
                item->filler = fr.filler ? 1 : 0;
                bool bad_name = false;
                if (const char *bitmap = text(fr.bitmap_name, bad_name)) j_duplicate_name(&item->bitmap_name, bitmap);
                // The item is added even when its bitmap name is bad, so that item f of the list
                // still belongs to frame time f.
                if (bad_name) failed = true;
                add_frame_item_as_last(&a->lists[l], item);
            }
        }
        a->part_of_last_world = 1;
        animation_add_to_list_head(&world_lists.animations, a);
        animations_.push_back(a);
    }
    if (failed) {
        error("bfl_read_world: some error accured while reading animations\n");
        result_ = -1;
    }
}

// A polygon's plane comes from its first three corners. A corner repeated among them (one welded
// onto its neighbour) gives none, though the polygon may still draw a face: it then takes the plane
// of the first corners that span one. In the editor it keeps every corner, as it was saved. The
// viewer's tree build and drawing take the plane from the first three corners again, so there the
// corners that add nothing to the outline go, as the text reader drops them. Only a polygon whose
// corners all lie on one line stays without a plane.
void disable_when_without_plane(polygon *p, bool keep_corners) {
    // A plane whose first three components are all 0 counts as missing, so the plane must have
    // been calculated before this call. A polygon with any of them nonzero is left as it is.
    if (polygon_is_valid(p) != 0 || p->plane[0] != 0 || p->plane[1] != 0 || p->plane[2] != 0) return;
    double spanned[4];
    if (polygon_plane_of_spanning_corners(p, spanned) != 0) {
        p->disabled = 1;
        return;
    }
    if (keep_corners) {
        copy_plane(p->plane, spanned);
        return;
    }
    // The plane is calculated again from the remaining corners instead of copying `spanned`, so it
    // agrees with what later code gets from the first three corners.
    remove_polys_redandent_points(p, 1e-10);
    if (calculate_poly_plane_quietly(p) != 0) p->disabled = 1;
}

// Turns the records into polygons one by one, then leaves the links between them to
// resolve_polygon_links(), because a record may name a polygon that comes later in the file.
void reader::read_polygons(polygon **root_list) {
    log_window_set_progress_caption("Polygon alloc");
    const extent &e = ext_[SECTION_POLYGONS];
    // The record does not store its index widths; they follow from the table counts. With 255
    // points a point index takes 1 byte, with 256 it takes 2 and with 65536 it takes 4. A width
    // from the wrong count would misplace the fields that follow it.
    index_widths w;
    w.polygon = index_width(e.count);
    w.bitmap_name = index_width(static_cast<std::int64_t>(bitmap_names_.size()));
    w.polygon_name = index_width(static_cast<std::int64_t>(polygon_names_.size()));
    w.group = index_width(ext_[SECTION_GROUPS].count);
    w.animation = index_width(ext_[SECTION_ANIMATIONS].count);
    w.point = index_width(ext_[SECTION_POINTS].count);
    w.texture = index_width(ext_[SECTION_TEXTURE_COORDS].count);
    const extent &points = ext_[SECTION_POINTS], &textures = ext_[SECTION_TEXTURE_COORDS];
    // The records are read within the polygon section only.
    byte_source s(file_, static_cast<std::size_t>(e.offset + e.bytes), static_cast<std::size_t>(e.offset));
    polygons_.assign(static_cast<std::size_t>(e.count), nullptr);
    // The records are kept after the loop because the patch and family links are read from them
    // later.
    records_.assign(static_cast<std::size_t>(e.count), polygon_record());
    bool failed = false;
    log_window_set_progress_caption("Polygon read");
    for (std::size_t i = 0; i < polygons_.size(); ++i) {
        host_progress_advance(static_cast<long long>(i), static_cast<long long>(polygons_.size()));
        polygon_record &r = records_[i];
        // Records have no fixed length, so after a failed one the start of the next is unknown and
        // the loop must stop. A record that was read whole but holds a bad index can be skipped
        // with continue.
        if (!get_polygon(s, w, r)) {
            error("bfl_read_polygons: the polygon records run past their section\n");
            failed = true;
            break;
        }
        bool bad = false;
        // Corner indices are 0-based, so an index equal to the count is already outside. The test
        // runs before init_poly(), so a refused record leaves nothing to free.
        for (std::size_t k = 0; k < r.points.size(); ++k)
            if (r.points[k] >= points.count || r.textures[k] >= textures.count) bad = true;
        if (bad) {
            error("bfl_convert_bf_poly_to_poly: a point index lies outside its section\n");
            failed = true;
            continue;
        }
        polygon *p = init_poly();
        if (!p) {
            error("bfl_read_polygons: failed to init polygon\n");
            failed = true;
            break;
        }
        bool corrupt = false;
        p->set_rare(&polygon_rare::orientation, static_cast<int>(r.flags & FLAG_ORIENTATION));
        p->rotated = (r.flags & FLAG_ROTATED) ? 1 : 0;
        p->collisional = (r.flags & FLAG_COLLISIONAL) ? 1 : 0;
        p->disabled = (r.flags & FLAG_DISABLED) ? 1 : 0;
        // Table indices are 1-based. A miss sets `bad` and leaves the field unset; the polygon is
        // still kept, but the load reports failure at its end.
        auto name_of = [&](std::uint32_t index, const std::vector<std::string> &table) -> const char * {
            if (index >= 1 && index <= table.size()) return table[index - 1].c_str();
            bad = true;
            return nullptr;
        };
        if (r.mask & MASK_BITMAP)
            if (const char *n = name_of(r.bitmap, bitmap_names_)) polygon_set_bitmap_name(p, n);
        if (r.mask & MASK_SECOND_BITMAP)
            if (const char *n = name_of(r.second_bitmap, bitmap_names_))
                j_duplicate_name(&p->rare_to_write().second_bitmap_name, n);
        if (r.mask & MASK_NAME)
            if (const char *n = name_of(r.name, polygon_names_)) polygon_set_name(p, n);
        if (r.mask & MASK_GROUP) {
            if (r.group >= 1 && r.group <= groups_.size())
                p->group = groups_[r.group - 1];
            else
                bad = true;
        }
        p->light_diminution = default_diminution;
        // The default is set first, so a record without the field, or with an infinite or NaN
        // value, keeps it.
        if ((r.mask & MASK_DIMINUTION) && std::isfinite(r.diminution)) p->light_diminution = r.diminution;
        // The transparent byte holds 1..255, so index 0 is told by a flag of its own. Without
        // FLAG_TRANSPARENT the value from init_poly() stays.
        if (r.flags & FLAG_TRANSPARENT) p->transparent_index = (r.flags & FLAG_TRANSPARENT_ZERO) ? 0 : r.transparent;
        if (r.mask & MASK_ANIMATION) {
            if (r.animation >= 1 && r.animation <= animations_.size() && animations_[r.animation - 1]) {
                p->set_rare(&polygon_rare::anim, animations_[r.animation - 1]);
                p->has_animation = 1;
            } else {
                error("bfl_convert_bf_poly_to_poly: Internal error\n");
            }
        }
        if (r.mask & MASK_TRANSLUCENCY) p->translucent = r.translucency;
        if (r.mask & MASK_PATCH_TYPE) p->patch_type = r.patch_type;
        if (r.mask & MASK_AMBIENT) p->rare_to_write().ambient = r.ambient;
        if (r.mask & MASK_DIFFUSE) p->rare_to_write().diffuse = r.diffuse;
        if (r.mask & MASK_SPECULAR) p->rare_to_write().specular = r.specular;
        if (r.mask & MASK_SHINING) p->rare_to_write().specular_shining = r.shining;
        for (std::size_t k = 0; k < r.points.size(); ++k) {
            point_record pr;
            texture_record tr;
            // With 20-byte records from offset 196, point 3 is read at 196 + 3 * 20 = 256.
            byte_source ps = at(points.offset + static_cast<std::int64_t>(r.points[k]) * points.record);
            get_point(ps, pr);
            byte_source ts = at(textures.offset + static_cast<std::int64_t>(r.textures[k]) * textures.record);
            get_texture(ts, static_cast<int>(textures.record), tr);
            // The order is the one polygon_add_point() takes: x, y, z, u, v, a constant 8.0 that
            // has no field in the file, then the second u, v. A float in the file can be NaN or
            // infinite, and one such value would spread into the plane and the bounding box, so
            // the whole polygon is dropped.
            const double values[8] = {pr.xyz[0], pr.xyz[1], pr.xyz[2], tr.uv[0], tr.uv[1], 8.0, tr.uv[2], tr.uv[3]};
            if (!finite(values, 8)) {
                corrupt = true;
                break;
            }
            if (polygon_add_point(p, values) != 0) break;
            point *q = polygon_get_nth_point(p, static_cast<int>(k));
            if (!q) break;
            // The eight values carry neither colour nor normal, so these are written into the
            // corner after it has been added.
            q->r = pr.rgb[0], q->g = pr.rgb[1], q->b = pr.rgb[2];
            std::memcpy(q->normal, pr.normal, 3);
        }
        if (corrupt) {
            error("bfl_convert_bf_poly_to_poly: a point of the polygon is not a finite number\n");
            failed = true;
            free_polygon(p);
            continue;
        }
        if (r.mask & MASK_COLOUR) {
            for (int c = 0; c < 3; ++c) p->rgb[c] = r.rgb[c];
        } else if (p->points) {
            // A record without a colour of its own takes that of its first corner. This must come
            // before the pixel is derived from rgb.
            p->rgb[0] = p->points->r, p->rgb[1] = p->points->g, p->rgb[2] = p->points->b;
        }
        p->pixel = static_cast<std::int16_t>(convert_rgb_to_pixel16(p->rgb[0], p->rgb[1], p->rgb[2]));
        calculate_poly_plane_quietly(p);
        polygon_calculate_bounding_box(p, 1);
        polygon_calculate_brightness(p);
        polygon_calculate_fade_distance(p);
        // MASK_FAMILY_HEAD also tells that a centre is stored. It is copied after the calculations
        // above, so the stored centre has the last word; one that is not finite is ignored.
        if ((r.mask & MASK_FAMILY_HEAD) && finite3(r.centre)) std::memcpy(p->centre, r.centre, sizeof p->centre);
        // Needs the plane calculated above. In the editor the polygon keeps all its corners; in
        // the viewer the ones that add nothing to the outline may go.
        disable_when_without_plane(p, world_status.editor_mode != 0);
        p->module = world_lists.main_module;
        if (bad) {
            error("bfl_convert_bf_poly_to_poly: an index of the record lies outside its table\n");
            failed = true;
        }
        polygons_[i] = p;
    }
    resolve_polygon_links(root_list);
    if (failed) {
        error("bfl_read_world: some error accured while reading polygons\n");
        result_ = -1;
    }
}

// Cuts the link of a chain that comes back on itself, so that walks along it end.
template <polygon *polygon_rare::*link>
int cut_loops(const std::vector<polygon *> &all) {
    // 0 unseen, 1 on the walk under way, 2 done.
    std::unordered_map<const polygon *, char> state;
    int cut = 0;
    for (polygon *start : all) {
        // Each polygon has at most one outgoing link, so a single walk from each unseen polygon
        // covers all chains, and the work grows only with the number of polygons.
        if (!start || state[start]) continue;
        std::vector<polygon *> walk;
        for (polygon *p = start; p && !state[p]; p = p->rare().*link) {
            state[p] = 1;
            walk.push_back(p);
            polygon *next = p->rare().*link;
            // State 1 means that the next polygon is on this same walk, so the link closes a loop.
            // For A to B to C to B, the walk reaches C, finds B marked 1 and clears the link of C.
            // Running into a polygon of state 2 merely joins an earlier chain and is not cut.
            if (next && state[next] == 1) {
                p->set_rare(link, nullptr);
                ++cut;
                break;
            }
        }
        // Marked done only when the walk is over. If they stayed at 1, a later walk that joins
        // this chain would be taken for a loop.
        for (polygon *p : walk) state[p] = 2;
    }
    return cut;
}

void reader::resolve_polygon_links(polygon **root_list) {
    // 0, an index out of range and a polygon that could not be built all give null, which ends the
    // chain there.
    auto ref = [&](std::uint32_t index) -> polygon * {
        return index >= 1 && index <= polygons_.size() ? polygons_[index - 1] : nullptr;
    };
    for (std::size_t i = 0; i < polygons_.size(); ++i) {
        polygon *p = polygons_[i];
        if (!p) continue;
        const polygon_record &r = records_[i];
        // The stored index goes into next_patch for fathers and patches alike: from a father it
        // leads to the first patch, from a patch to the following one. The stored patch_father is
        // not used here.
        if (r.mask & MASK_FIRST_PATCH) p->rare_to_write().next_patch = ref(r.first_patch);
        if (r.mask & MASK_FAMILY_HEAD) p->rare_to_write().family_head = ref(r.family_head);
        if (r.mask & MASK_FAMILY_NEXT) p->rare_to_write().family_next = ref(r.family_next);
    }
    const int cut = cut_loops<&polygon_rare::next_patch>(polygons_) + cut_loops<&polygon_rare::family_next>(polygons_);
    if (cut) {
        error("bfl_read_polygons: a patch or family chain of the file closes on itself\n");
        result_ = -1;
    }
    // Must run before the root list is built, as it fills in_chain_. Links that break the rules
    // are cut and the result becomes -1, but the polygons stay.
    if (!resolve_patch_chains()) {
        error("bfl_read_polygons: a patch chain of the file holds more than patches\n");
        result_ = -1;
    }
    // The root list follows file order. A father's patches live in its chain only: freeing the
    // father frees them.
    polygon *tail = nullptr;
    *root_list = nullptr;
    for (std::size_t i = 0; i < polygons_.size(); ++i) {
        // A patch whose chain does not start at a father is not marked in in_chain_, so it goes
        // into the root list and is not lost.
        if (!polygons_[i] || in_chain_[i]) continue;
        (tail ? tail->next : *root_list) = polygons_[i];
        tail = polygons_[i];
    }
    if (tail) tail->next = nullptr;
}

// Every patch chain runs from its first element over patches only, each patch in one chain with
// its father link naming the element before it (the stored father links are not trusted). Any
// other link is cut (false). Marks in `in_chain_` the patches whose chain starts at a polygon that
// is not a patch.
bool reader::resolve_patch_chains() {
    const std::size_t n = polygons_.size();
    std::unordered_map<const polygon *, std::size_t> index;
    // `named` marks polygons that some next_patch link points to; `taken` marks those already
    // placed in a chain.
    std::vector<char> named(n, 0), taken(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (polygons_[i]) {
            index[polygons_[i]] = i;
            polygons_[i]->set_rare(&polygon_rare::patch_father, nullptr);
        }
    for (polygon *p : polygons_)
        if (p && p->rare().next_patch) named[index[p->rare().next_patch]] = 1;
    in_chain_.assign(n, 0);
    bool sound = true;
    // First from the elements no link names, then from what a cut left unreached.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            polygon *first = polygons_[i];
            // The first pass skips named elements, so that a chain is entered at its head. For a
            // chain A, P, Q with Q first in the file, starting at Q would take it, and the link
            // from P to Q would then be cut.
            if (!first || taken[i] || (pass == 0 && named[i])) continue;
            taken[i] = 1;
            // Patch type 0 is a polygon that is no patch. Only a chain that starts at one owns its
            // patches.
            const bool owned = first->patch_type == 0;
            polygon *element = first;
            while (polygon *next = element->rare().next_patch) {
                const std::size_t k = index[next];
                // If A and B both link to patch P and A comes first, A takes P and the link of B
                // is cut. `taken` also ends a walk that would come back on itself.
                if (next->patch_type == 0 || taken[k]) {
                    element->set_rare(&polygon_rare::next_patch, nullptr);
                    sound = false;
                    break;
                }
                taken[k] = 1;
                in_chain_[k] = owned;
                next->set_rare(&polygon_rare::patch_father, element);
                element = next;
            }
        }
    return sound;
}

// Must follow a successful check_header(). The order matters: polygons look up groups_ and
// animations_, and the dynamic objects are handed the finished root list.
int reader::read(polygon **root_list, group **top) {
    if (top) *top = nullptr;
    read_groups();
    const std::int32_t top_index = head_.get(top_group_at);
    // The top group is a 0-based index, unlike the 1-based father and polygon group fields. With 3
    // groups 0..2 are valid. A file without groups may hold any value here and *top stays null.
    if (top_index >= 0 && static_cast<std::size_t>(top_index) < groups_.size()) {
        if (top) *top = groups_[static_cast<std::size_t>(top_index)];
    } else if (!groups_.empty()) {
        error("bfl_read_world: invalid top_group index\n");
        result_ = -1;
    }
    read_animations();
    read_polygons(root_list);
    read_cameras();
    read_tracks();
    log_window_set_progress_caption("Settings");
    // Only the first settings record is read. Without one, set_engine_settings() is not called.
    if (ext_[SECTION_SETTINGS].count != 0) {
        settings_record r;
        byte_source s = at(ext_[SECTION_SETTINGS].offset);
        get_settings(s, r);
        set_engine_settings(r);
    }
    read_dynamics(root_list);
    read_backgrounds();
    read_lights();
    // Every record is read, none yet given up: the chases learn the kinds they name, and those that
    // name a group the name the dictionary gave it.
    names_.bind_chases();
    chases_follow_groups(groups_made_);
    log_window_set_progress_caption("Processing data");
    if (binary_hooks.digest && binary_hooks.digest(*root_list, head_, top ? *top : nullptr) != 0) result_ = -1;
    if (world_status.editor_mode)
        editor_form(root_list);
    else
        viewer_form(root_list);
    log_window_set_progress_caption("General");
    // Done after the editor or viewer form, since either gets the address of the root list and may
    // change what it holds.
    rebuild_all_polygons_list();
    calculate_groups_and_world_bounding_boxes();
    return result_;
}

}  // namespace bwf::reading

using bwf::reading::reader;

// The data is needed only during the call. On a null argument or a refused header *root_list is
// not written, so the caller should set it beforehand; *top is null in both cases.
int bfl_read_world_from_memory(const std::uint8_t *data, std::size_t size, polygon **root_list, group **top) {
    if (top) *top = nullptr;
    if (!data || !root_list) return -1;
    reader r(data, size);
    if (!r.check_header()) return -1;
    return r.read(root_list, top);
}

int bfl_read_world(const char *path, polygon **root_list, group **top) {
    log_window_set_progress_caption("Load File");
    char *buffer = nullptr;
    std::size_t size = 0;
    // A null path takes the same way out as a file that cannot be loaded: *top becomes null and
    // *root_list is left as it was.
    if (!path || load_file_to_memory(path, &buffer, &size) != 0) {
        reportf("bfl_read_world: couldnt find world %s\n", path ? path : "");
        if (top) *top = nullptr;
        return -1;
    }
    std::string line = "\nbfl_read_world: succesfully opened file ";
    line += path;
    line += "\n";
    write_engine_log_text(line.c_str());
    const int result =
        bfl_read_world_from_memory(reinterpret_cast<const std::uint8_t *>(buffer), size, root_list, top);
    // The reader is gone by now, but the world lives on, so nothing in it may point into this
    // buffer; names must have been copied while reading.
    j_free(buffer);
    return result;
}
