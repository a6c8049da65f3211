/*
 * Keeps pictures, drawing contexts, pens and brushes in one table under ids, and lends out
 * pointers into it. A context names its picture and tools by id, so each use looks them up again
 * and finds null once they are erased. A picture selected into a memory context points back
 * through selected_in, and both ends must change together. Window pictures live apart from that
 * link: they are made when a context is first asked for, kept between contexts, and dropped when a
 * lookup finds the window gone.
 */
#include "gdi_objects.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace vxp {
namespace gdi_detail {
namespace {

// Two types of the same content, so that the variant can tell a pen from a brush.
struct pen_tool : tool {};
struct brush_tool : tool {};
using object = std::variant<picture, device_context, pen_tool, brush_tool>;

// Pointers to elements survive insertions and rehashing, and end only when their own element is
// erased.
std::unordered_map<gdi_id, object> objects;
std::unordered_map<window_id, gdi_id> window_pictures;
gdi_id next_id = 0x20000;

gdi_id add(object o) {
    if (next_id == 0) return 0;  // every id has been used once
    gdi_id id = next_id++;
    objects.emplace(id, std::move(o));
    return id;
}

template <typename T>
T *find_as(gdi_id id) {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : std::get_if<T>(&it->second);
}

gdi_id stock_pen() {
    static gdi_id id = add(pen_tool{{make_colour(0, 0, 0), true}});
    return id;
}

gdi_id stock_brush() {
    static gdi_id id = add(brush_tool{{make_colour(255, 255, 255), true}});
    return id;
}

}  // namespace

// Coordinates are not checked here or in put: the caller clips first. In 16 bits the low bits are
// lost, so white (255, 255, 255) reads back as (248, 252, 248).
colour picture::get(int x, int y) const {
    if (bits == 16) {
        std::uint16_t p = 0;
        std::copy_n(&data[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 2], 2,
                    reinterpret_cast<std::uint8_t *>(&p));
        return make_colour((p >> 11) << 3, ((p >> 5) & 0x3F) << 2, (p & 0x1F) << 3);
    }
    const std::uint8_t *q = &data[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
    return make_colour(q[2], q[1], q[0]);
}

void picture::put(int x, int y, colour c) {
    if (bits == 16) {
        auto p = static_cast<std::uint16_t>(((colour_red(c) >> 3) << 11) | ((colour_green(c) >> 2) << 5) |
                                            (colour_blue(c) >> 3));
        std::copy_n(reinterpret_cast<const std::uint8_t *>(&p), 2,
                    &data[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 2]);
        return;
    }
    std::uint8_t *q = &data[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
    q[0] = static_cast<std::uint8_t>(colour_blue(c));
    q[1] = static_cast<std::uint8_t>(colour_green(c));
    q[2] = static_cast<std::uint8_t>(colour_red(c));
}

// The view points at the picture's own bytes, so it must not outlive the picture.
picture_view picture::view() { return {data.data(), width, height, bits, stride}; }

picture *find_picture(gdi_id bitmap) { return find_as<picture>(bitmap); }
device_context *find_dc(gdi_id dc) { return find_as<device_context>(dc); }

tool *find_tool(gdi_id id) {
    if (auto *p = find_as<pen_tool>(id)) return p;
    return find_as<brush_tool>(id);
}

picture *dc_picture(gdi_id dc) {
    device_context *d = find_dc(dc);
    return d ? find_picture(d->bitmap) : nullptr;
}

}  // namespace gdi_detail

using namespace gdi_detail;

gdi_id create_bitmap(int width, int height, int bits) {
    if (width < 1 || height < 1 || width > largest_picture_side || height > largest_picture_side || (bits != 16 && bits != 24)) return 0;
    picture p;
    p.width = width;
    p.height = height;
    p.bits = bits;
    // Rows are padded to a multiple of four bytes: a width of 5 takes 12 bytes at 16 bits and 16
    // bytes at 24.
    p.stride = bits == 16 ? 2 * ((width + 1) & ~1) : (3 * width + 3) & ~3;
    p.data.assign(static_cast<size_t>(p.stride) * static_cast<size_t>(height), 0);
    return add(std::move(p));
}

bool get_bitmap(gdi_id bitmap, picture_view &out) {
    picture *p = find_picture(bitmap);
    if (!p) return false;
    out = p->view();
    return true;
}

gdi_id create_pen(colour c, int width) {
    if (width < 1) width = 1;  // as a zero width: one pixel
    return add(pen_tool{{c & 0xFFFFFF, false, width}});
}

int pen_width(gdi_id pen) {
    auto *p = gdi_detail::find_as<gdi_detail::pen_tool>(pen);
    return p ? p->width : 0;
}
gdi_id create_solid_brush(colour c) { return add(brush_tool{{c & 0xFFFFFF, false}}); }
gdi_id create_hollow_brush() { return add(brush_tool{{make_colour(255, 255, 255), false, 1, true}}); }

bool is_gdi_object(gdi_id object) {
    return find_picture(object) || find_tool(object);
}

// Refuses whatever is still in use. Tools keep no link back to their contexts, so every context is
// searched for the id; a context's own id is refused too, as delete_dc ends those.
bool delete_object(gdi_id id) {
    if (picture *p = find_picture(id)) {
        if (p->selected_in || p->window_owner) return false;
    } else if (tool *t = find_tool(id)) {
        if (t->stock) return false;
        for (auto &[dc_id, o] : objects)
            if (auto *d = std::get_if<device_context>(&o); d && (d->pen == id || d->brush == id)) return false;
    } else {
        return false;
    }
    objects.erase(id);
    return true;
}

// The context starts on a 1 by 1 picture of its own, which it keeps owning while another is
// selected and which goes with it in end_dc.
gdi_id create_compatible_dc(gdi_id like) {
    gdi_id own = create_bitmap(1, 1, 16);
    if (!own) return 0;
    device_context d;
    d.bitmap = d.own_bitmap = own;
    d.pen = stock_pen();
    d.brush = stock_brush();
    gdi_id id = add(d);
    if (!id) {
        objects.erase(own);
        return 0;
    }
    find_picture(own)->selected_in = id;
    return id;
}

namespace {

// `d` lies inside the table, so its own entry is erased last. A selected picture that the context
// does not own survives, free to be selected elsewhere.
void end_dc(gdi_id id, device_context &d) {
    if (picture *p = find_picture(d.bitmap); p && p->selected_in == id) p->selected_in = 0;
    if (d.own_bitmap) objects.erase(d.own_bitmap);
    objects.erase(id);
}

}  // namespace

bool delete_dc(gdi_id dc) {
    device_context *d = find_dc(dc);
    if (!d || d->window) return false;
    end_dc(dc, *d);
    return true;
}

gdi_id select_object(gdi_id dc, gdi_id object) {
    device_context *d = find_dc(dc);
    if (!d) return 0;
    if (picture *p = find_picture(object)) {
        if (d->window || p->window_owner) return 0;
        // Must come before the next test, which would refuse the picture already selected here.
        if (object == d->bitmap) return object;
        if (p->selected_in) return 0;
        gdi_id previous = d->bitmap;
        if (picture *old = find_picture(previous)) old->selected_in = 0;
        p->selected_in = dc;
        d->bitmap = object;
        return previous;
    }
    if (find_as<pen_tool>(object)) return std::exchange(d->pen, object);
    if (find_as<brush_tool>(object)) return std::exchange(d->brush, object);
    return 0;
}

gdi_id get_window_dc(window_id window) {
    window_state w;
    if (!get_window(window, w)) return 0;
    int width = w.width > 0 ? w.width : 1, height = w.height > 0 ? w.height : 1;
    // Inserts an id of 0 for a new window, which finds no picture; the entry is removed again if
    // creation fails.
    gdi_id &surface = window_pictures[window];
    picture *p = find_picture(surface);
    if (!p || p->width != width || p->height != height) {
        if (p) objects.erase(surface);  // a DC still holding it now fails cleanly
        surface = create_bitmap(width, height, 16);
        p = find_picture(surface);
        if (!p) {
            window_pictures.erase(window);
            return 0;
        }
        p->window_owner = window;
    }
    // selected_in stays unset, so several contexts may draw into one window's picture at once.
    device_context d;
    d.bitmap = surface;
    d.pen = stock_pen();
    d.brush = stock_brush();
    d.window = window;
    return add(d);
}

// The window's picture stays, so the next context for an unchanged size finds the earlier pixels.
bool release_dc(window_id window, gdi_id dc) {
    device_context *d = find_dc(dc);
    if (!d || !d->window || d->window != window) return false;
    end_dc(dc, *d);
    return true;
}

bool get_window_picture(window_id window, picture_view &out) {
    auto it = window_pictures.find(window);
    if (it == window_pictures.end()) return false;
    if (!is_window(window)) {  // the window is gone: so is its picture
        objects.erase(it->second);
        window_pictures.erase(it);
        return false;
    }
    return get_bitmap(it->second, out);
}

bool get_dc_picture(gdi_id dc, picture_view &out) {
    picture *p = dc_picture(dc);
    if (!p) return false;
    out = p->view();
    return true;
}

}  // namespace vxp
