#include <charconv>
#include <cmath>

#include <vxplatform/messages.h>

#include "engine/world_calls.h"
#include "groups/primitives/primitives.h"
#include "host/status_services.h"
#include "locale/locale_resources.h"
#include "viewports/scene_camera_views.h"

namespace braxel {

float PrimitiveColours::next() {
    // 24 random bits: every value a float holds exactly, below 1.
    return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f);
}

std::array<std::uint8_t, 3> PrimitiveColours::draw() {
    std::array<std::uint8_t, 3> rgb{};
    for (std::uint8_t &c : rgb) c = static_cast<std::uint8_t>(std::nearbyint(static_cast<double>(next()) * 255.0));
    return rgb;
}

double round10(double x) { return std::nearbyint(x * 1e10) / 1e10; }

bool good_dimension(double d) { return d >= kMinDimension && d <= kMaxDimension; }

void ShowSideLimitBox() {
    vxp::box_request box;
    box.text = "Only Cylinders with a max of 100 sides are supported.";
    box.caption = app_locale().AppTitle;
    box.icon = vxp::box_icon::information;
    box.buttons = vxp::box_buttons::ok;
    vxp::show_box(box);
}

PrimitiveBuilder::PrimitiveBuilder(const char *kind, const ShellWorldState &world, PrimitiveColours &colours,
                                   GroupCreatedSink &sink)
    : kind_(kind), world_(world), colours_(colours), sink_(sink) {}

std::string PrimitiveBuilder::GetNewGroupName() const {
    for (std::int32_t k = 1;; ++k) {
        std::string name = kind_ + ZeroPadNumber(k, 2);
        if (!engine::group_by_name(name)) return name;
    }
}

void PrimitiveBuilder::begin() {
    made_.clear();
    name_ = GetNewGroupName();
    group_ = engine::group_create(name_);
    engine::group_set_father(group_, world_.RootGroup);
}

void PrimitiveBuilder::polygon(const Vertex *points, int count) {
    engine::handle p = engine::polygon_create();
    for (int i = 0; i < count; ++i) {
        const Vertex &v = points[i];
        const double values[6] = {v.x, v.y, v.z, v.u, v.v, 100};
        const double normal[3] = {v.nx, v.ny, v.nz};
        engine::point_set_normal(engine::polygon_add_point(p, values), normal);
    }
    engine::polygon_set_group(p, group_);
    // The world refuses an invalid polygon: it is none of the group's polygons.
    if (engine::add_polygon(p) == 0) made_.push_back(p);
}

// "<group>_Face" and the face number padded with "0" to at least three digits, formatted into the
// one buffer the whole build reuses.
const std::string &PrimitiveBuilder::face_name(std::size_t k) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, k).ptr;
    const std::size_t length = static_cast<std::size_t>(end - digits);
    face_.resize(stem_);
    if (length < 3) face_.append(3 - length, '0');
    face_.append(digits, length);
    return face_;
}

// The group lists its polygons the last made first, so face k is the polygon made N - 1 - k-th;
// the builder names them from its own list instead of walking the group. The colour fills every
// polygon of the group, as the group's own colour call would, in the same visit: the records were
// made long before, and a second pass over them would fetch each from memory again.
void PrimitiveBuilder::NameAndFillFaces(const std::array<std::uint8_t, 3> &rgb) {
    face_ = name_ + "_Face";
    stem_ = face_.size();
    std::size_t k = 0;
    for (auto p = made_.rbegin(); p != made_.rend(); ++p, ++k) {
        engine::polygon_set_name(*p, face_name(k));
        engine::polygon_set_color_fill(*p, rgb[0], rgb[1], rgb[2]);
    }
}

std::uint32_t PrimitiveBuilder::finish() {
    NameAndFillFaces(colours_.draw());
    made_.clear();
    sink_.GroupCreated(group_, name_);
    return group_;
}

}  // namespace braxel
