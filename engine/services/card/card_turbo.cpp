/*
 * Sorts the world's polygons into buffers that share drawing state, expands each buffer into a
 * triangle list and draws those lists through the card pipeline. A build groups the polygons,
 * moves the lone ones to two mixed buffers and then fills the vertices; drawing reads the result
 * without changing it. The buffers hold raw pointers to polygons and owners, so buff3d_are_built
 * should be asked before drawing: it drops them once any record has gone since the build.
 */
#include "services/card/card_turbo.h"

#include "core/bsp/walk.h"
#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/records/drop_count.h"
#include "core/world/world_state.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "services/card/card3d.h"
#include "services/card/card_frame.h"
#include "services/card/card_math.h"
#include "services/card/card_pipeline.h"

namespace {
std::vector<buff3d> buffers;
bool built = false;
unsigned long built_at_drops = 0;  // the dropped-record count the buffers were built at

int transparent_of(const polygon *p) {
    return p->bitmap ? bitmap_texture_get_transparent_index(p->bitmap) : p->transparent_index;
}

bool animated(const polygon *p) { return p->has_animation != 0; }

// Compares the fields that make_buffer copies, so a field added to one belongs in the other. The
// kind needs no test for ordinary buffers, since it follows from the translucency and rotation
// compared here. Animated polygons are matched by translucency alone.
bool matches(const buff3d &b, const polygon *p) {
    if (animated(p)) return b.kind == (p->translucent ? buff3d_leftover_blended : buff3d_leftover);
    if (b.kind == buff3d_leftover || b.kind == buff3d_leftover_blended) return false;
    return b.bitmap == p->bitmap && b.glass_code == p->translucent && b.owner == p->rare().owner &&
           b.rotated == p->rotated && b.second == p->rare().second_bitmap && b.transparent_index == transparent_of(p) &&
           b.filter == p->rare().filtering;
}

buff3d make_buffer(const polygon *p) {
    buff3d b;
    const bool blended = p->translucent != 0;
    if (animated(p)) {
        b.kind = blended ? buff3d_leftover_blended : buff3d_leftover;
        b.name = blended ? "Leftover_blended" : "Leftover";
    } else {
        b.kind = blended ? (p->rotated ? buff3d_blended_rotated : buff3d_blended)
                         : (p->rotated ? buff3d_rotated : buff3d_plain);
        const char *name = p->bitmap ? bitmap_texture_get_name(p->bitmap) : nullptr;
        b.name = name ? name : "";
    }
    b.bitmap = p->bitmap;
    b.transparent_index = transparent_of(p);
    b.owner = p->rare().owner;
    b.glass_code = p->translucent;
    b.filter = p->rare().filtering;
    b.rotated = p->rotated;
    b.second = p->rare().second_bitmap;
    return b;
}

// Finds the mixed buffer of that kind, or appends an empty one. The pointer holds only until the
// vector next grows or loses an element.
buff3d *leftover(int kind) {
    for (buff3d &b : buffers)
        if (b.kind == kind) return &b;
    buff3d b;
    b.kind = kind;
    b.name = kind == buff3d_leftover ? "Leftover" : "Leftover_blended";
    buffers.push_back(std::move(b));
    return &buffers.back();
}

// Asked while a buffer is filled, not while it is drawn: a change of the disabled flag or of the
// group to render shows after the next build.
bool is_drawn(const polygon *p) {
    if (p->disabled) return false;
    return group_is_groupA_included_in_enabled_parts_of_groupB(p->group, world_lists.group_to_render);
}

// A fan of n points makes n - 2 triangles: 5 points give 3 triangles, so 9 vertices.
int vertices_of(const polygon *p) { return p->num_points >= 3 ? 3 * (p->num_points - 2) : 0; }

void write_polygon(buff3d &b, polygon *p, int &at) {
    // Settled at build time: a card texture gained or lost later does not alter the vertices
    // already written.
    const bool textured = p->bitmap && p->bitmap->card_texture;
    std::vector<vxcard::world_vertex> fan;
    for (const point *q = p->points; q; q = q->next) {
        double values[8];
        point_get_values(q, values);
        fan.push_back(card3d_vertex(p, textured, values, q->r, q->g, q->b));
    }
    // A square with points 0 to 3 becomes 0, 1, 2 and 0, 2, 3. The point list must agree with
    // num_points, from which the vertex array was sized.
    for (std::size_t i = 0; i + 2 < fan.size(); ++i) {
        b.vertices[static_cast<std::size_t>(at++)] = fan[0];
        b.vertices[static_cast<std::size_t>(at++)] = fan[i + 1];
        b.vertices[static_cast<std::size_t>(at++)] = fan[i + 2];
    }
}

// Drawn polygons first, the others after them: the drawn part is one run from the start.
void fill(buff3d &b) {
    b.total_count = b.drawn_count = 0;
    for (polygon *p : b.polygons) {
        b.total_count += vertices_of(p);
        if (is_drawn(p)) b.drawn_count += vertices_of(p);
    }
    b.vertices.assign(static_cast<std::size_t>(b.total_count), vxcard::world_vertex{});
    std::vector<polygon *> ordered;
    for (int pass = 0; pass < 2; ++pass)
        for (polygon *p : b.polygons)
            if (is_drawn(p) == (pass == 0)) ordered.push_back(p);
    b.polygons = ordered;
    // The starts run parallel to the reordered polygons. A drawn square, a drawn triangle and a
    // hidden triangle start at 0, 6 and 9, with 9 vertices drawn of 12.
    b.starts.clear();
    int at = 0;
    for (polygon *p : b.polygons) {
        b.starts.push_back(at);
        write_polygon(b, p, at);
    }
}

// The vertices as the eye being drawn sees them: a filtered copy while a frame is drawn as two
// eyes (the buffers keep the colours of one picture).
std::vector<vxcard::world_vertex> eye_copy;
const vxcard::world_vertex *for_the_eye(const vxcard::world_vertex *v, int count) {
    if (!card3d.stereo) return v;
    // The copy is overwritten by the next call, so the returned pointer is good only until then.
    eye_copy.assign(v, v + count);
    for (vxcard::world_vertex &x : eye_copy) x.diffuse = card3d_eye_colour(x.diffuse);
    return eye_copy.data();
}

void draw_whole(const buff3d &b) {
    if (b.drawn_count < 3) return;
    card_pipeline &pipe = *card3d.pipe;
    const vxcard::world_vertex *v = for_the_eye(b.vertices.data(), b.drawn_count);
    // The fill goes with the first triangle only; flush_turbo gets bare vertices, which is why the
    // buffer's polygons must share their state. With 9 drawn vertices, 3 go here and 6 follow. The
    // front polygon is a drawn one, because fill puts those first.
    pipe.draw_triangles(card3d_fill_of(b.polygons.front()), v, 3);
    if (b.drawn_count > 3) pipe.flush_turbo(v + 3, b.drawn_count - 3);
}

// Polygons of a dynamic object are kept in the object's own space: they are drawn with the
// object's placement of this frame, and not at all while the object is disabled.
bool place(const dynamic_object *owner) {
    if (!owner) return true;
    if (owner->disabled) return false;
    float placed[16];
    card3d_placed_view(owner->transformation, card3d.view, placed);
    // Triangles still queued belong to the previous view and must go out before it changes.
    card3d.pipe->flush();
    card3d.device->set_view(placed);
    return true;
}
void unplace(const dynamic_object *owner) {
    if (!owner) return;
    card3d.pipe->flush();
    card3d.device->set_view(card3d.view);
}

// A leftover buffer mixes owners: each polygon is placed on its own.
void draw_by_polygon(const buff3d &b) {
    for (std::size_t i = 0; i < b.polygons.size(); ++i) {
        // Drawn polygons come first, so the first start at or past the drawn count ends the work.
        if (b.starts[i] >= b.drawn_count) break;
        const polygon *p = b.polygons[i];
        if (!place(p->rare().owner)) continue;
        // Counted afresh from the polygon, so num_points must still be what it was at the build.
        const int count = vertices_of(p);
        card3d.pipe->draw_triangles(card3d_fill_of(p), for_the_eye(b.vertices.data() + b.starts[i], count), count);
        unplace(p->rare().owner);
    }
}

// Every polygon of any other buffer has the buffer's owner.
void draw_placed(const buff3d &b) {
    const auto *owner = static_cast<const dynamic_object *>(b.owner);
    if (!place(owner)) return;
    draw_whole(b);
    unplace(owner);
}
}  // namespace

int buff3d_build_all_buffers() {
    buffers.clear();
    for (polygon *p = polygon_get_first_polygon(); p; p = polygon_get_next(p)) {
        if (p->num_points < 3) continue;
        buff3d *home = nullptr;
        for (buff3d &b : buffers)
            if (matches(b, p)) {
                home = &b;
                break;
            }
        if (!home) {
            buffers.push_back(make_buffer(p));
            home = &buffers.back();
        }
        home->polygons.push_back(p);
    }
    // A buffer of a single polygon is not worth its own set-up: it joins a leftover buffer.
    leftover(buff3d_leftover);
    // Both mixed buffers exist from here on, even if empty, so the calls to leftover below find
    // them and add nothing to the vector.
    leftover(buff3d_leftover_blended);
    std::vector<polygon *> lonely;
    // The test also collects the polygon of each buffer it removes, so that none is lost.
    std::erase_if(buffers, [&](const buff3d &b) {
        if (b.kind == buff3d_leftover || b.kind == buff3d_leftover_blended || b.polygons.size() != 1) return false;
        lonely.push_back(b.polygons.front());
        return true;
    });
    for (polygon *p : lonely) leftover(p->translucent ? buff3d_leftover_blended : buff3d_leftover)->polygons.push_back(p);
    // Filling waits until membership is final, since it fixes the order, the starts and the vertex
    // count.
    for (buff3d &b : buffers) fill(b);
    built = true;
    built_at_drops = dropped_record_count;
    return 0;
}

void buff3d_free_all_buffers() {
    buffers.clear();
    built = false;
}

bool buff3d_are_built() {
    // A record gone since the build may be one the buffers point at: they go, to be built again.
    if (built && dropped_record_count != built_at_drops) buff3d_free_all_buffers();
    return built;
}
const std::vector<buff3d> &buff3d_buffers() { return buffers; }

void buff3d_draw_all() {
    if (!card3d.pipe) return;
    for (const buff3d &b : buffers) {
        if (b.kind == buff3d_plain || b.kind == buff3d_rotated) draw_placed(b);
        if (b.kind == buff3d_leftover) draw_by_polygon(b);
    }
    // Blended buffers come in a second pass because they mix with what is already in the picture.
    for (const buff3d &b : buffers) {
        if (b.kind == buff3d_leftover_blended) draw_by_polygon(b);
        if (b.kind == buff3d_blended || b.kind == buff3d_blended_rotated) draw_placed(b);
    }
}
