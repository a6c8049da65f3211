// The facade's picking, drawing and text helpers. They reach the engine only through the facade's
// own engine members (forwarded to the host), and draw with the platform's pens on the DC given.
#include <limits>

#include <vxplatform/gdi.h>
#include <vxplatform/numbers.h>

#include "facade_class.h"

namespace hobrin {

namespace a = vxp::automation;

namespace {

Value long_array(int size) { return a::array_box(a::make_array(vt::Long, 0, size - 1)); }
// The engine writes its answers through this reference, so the Value must be a named one that
// outlives the call.
Value ref(Value &v) { return a::byref{&v}; }

// The Long an engine member answered; false (error record set) when it is not one.
bool long_of(const Value &v, Long &out) { return a::as_long(v, out); }

// The characters before the first NUL, or the whole text.
std::string TrimAtNull(const std::string &text) { return text.substr(0, text.find('\0')); }

// Adding in 64 bits lets the range be tested before narrowing. A pixel at the lowest Long plus -3
// raises error 6 instead of wrapping round.
Long sum(Long x, Long y) {
    std::int64_t s = std::int64_t(x) + y;
    if (s < std::numeric_limits<Long>::min() || s > std::numeric_limits<Long>::max()) throw a::run_time_error(6);
    return static_cast<Long>(s);
}

}  // namespace

// Expects a Value named answer in the enclosing member, and returns from that member with the
// engine's status on any failure, so the steps after it run only on success.
#define ENGINE(name, ...)                                              \
    do {                                                               \
        std::vector<Value> call_arguments{__VA_ARGS__};                \
        status engine_status = engine(name, call_arguments, answer);   \
        if (engine_status != a::ok) return engine_status;              \
    } while (0)

status Facade::GetClickedGroup(Long WindowHwnd, Long CurrCam, Long x, Long y, Long *result) {
    Value answer, camera(CurrCam), window(WindowHwnd);
    // The camera is made current before the pick and is not switched back afterwards.
    ENGINE("VORNIX_camera_set_current", ref(camera), ref(window));
    Value px(x), py(y), point(a::array_box(a::make_array(vt::Double, 0, 2))), object(Long(0)), polygon(Long(0));
    ENGINE("VORNIX_engine_2D_point_to_3D", ref(px), ref(py), ref(point), ref(object), ref(polygon));
    Long found = 0;
    if (!long_of(polygon, found)) return a::failed;
    *result = 0;
    // A polygon handle of 0 means nothing was hit, and the group answered is then 0 as well.
    if (found != 0) {
        ENGINE("VORNIX_polygon_get_group", ref(polygon));
        if (!long_of(answer, *result)) return a::failed;
    }
    return a::ok;
}

status Facade::Draw_line(Array Apoint3d, Array Bpoint3d, Long DC) {
    Value answer, from = long_array(2), to = long_array(2);
    Value none;
    ENGINE("VORNIX_engine_3D_edge_to_2D", Apoint3d.slot() ? ref(*Apoint3d.slot()) : none,
           Bpoint3d.slot() ? ref(*Bpoint3d.slot()) : none, ref(from), ref(to));
    Long rc = 0;
    if (!long_of(answer, rc)) return a::failed;
    // These two answers draw nothing and still count as success. Draw_Point is stricter and draws
    // only on 0.
    if (rc == -1 || rc == 1) return a::ok;
    Array f(&from), t(&to);
    vxp::move_to(static_cast<vxp::gdi_id>(DC), f.get_long(0), f.get_long(1));
    vxp::line_to(static_cast<vxp::gdi_id>(DC), t.get_long(0), t.get_long(1));
    return a::ok;
}

status Facade::Draw_Point(Array Pt3d, Long DC) {
    Value answer, pixel = long_array(2), none;
    ENGINE("VORNIX_engine_3D_point_to_2D", Pt3d.slot() ? ref(*Pt3d.slot()) : none, ref(pixel));
    Long rc = 0;
    if (!long_of(answer, rc)) return a::failed;
    if (rc != 0) return a::ok;
    Array p(&pixel);
    Long x = p.get_long(0), y = p.get_long(1);
    // The mark reaches 3 pixels each way: (100, 50) gives corners (97, 47) and (103, 53). All four
    // sums are evaluated before the call, so an overflow draws nothing.
    vxp::rectangle(static_cast<vxp::gdi_id>(DC), sum(x, -3), sum(y, -3), sum(x, 3), sum(y, 3));
    return a::ok;
}

status Facade::IsStringNumeric(std::string &strVal, bool *result) {
    try {
        *result = vxp::numbers::is_numeric(strVal);
    } catch (...) {
        *result = false;
    }
    return a::ok;
}

status Facade::GetEntityName(Long entity, std::string *result) {
    constexpr std::size_t kLength = 255;
    // The engine receives a text already 255 characters long, with that size beside it. The result
    // ends at the first NUL, and a name that comes back shorter and without one keeps its padding
    // blanks.
    std::string buffer(kLength, '\0');
    Value answer, handle(entity), copy(buffer), size{static_cast<Long>(kLength)};
    ENGINE("VORNIX_entity_get_name", ref(handle), ref(copy), ref(size));
    std::string back;
    if (!a::as_text(copy, back)) return a::failed;
    // Into the fixed-length buffer: cut at its length, padded with blanks.
    back.resize(kLength, ' ');
    *result = TrimAtNull(back);
    return a::ok;
}

status Facade::VORNIXGroupSetColor(Long Grp, Long red, Long green, Long blue) {
    Value answer, group(Grp), r(red), g(green), b(blue);
    ENGINE("VORNIX_group_get_first_polygon", ref(group));
    Long p = 0;
    if (!long_of(answer, p)) return a::failed;
    // A handle of 0 ends the walk, so an empty group is left alone. A failure part way leaves the
    // polygons already visited in the new colour.
    while (p != 0) {
        Value polygon(p);
        ENGINE("VORNIX_polygon_set_color_fill", ref(polygon), ref(r), ref(g), ref(b));
        ENGINE("VORNIX_group_get_next_polygon", ref(group), ref(polygon));
        if (!long_of(answer, p)) return a::failed;
    }
    return a::ok;
}

status Facade::Color_ConvertLongToBytes(Long Color, Array ClrByte) {
    // The lowest byte goes first: 0x112233 gives 0x33, 0x22, 0x11. Masking before dividing drops
    // the top byte and keeps the value non-negative, so a negative Color splits correctly too.
    ClrByte.set_byte(0, static_cast<std::uint8_t>(Color & 0xFF));
    ClrByte.set_byte(1, static_cast<std::uint8_t>((Color & 0xFF00) / 256));
    ClrByte.set_byte(2, static_cast<std::uint8_t>((Color & 0xFF0000) / 65536));
    return a::ok;
}

}  // namespace hobrin
