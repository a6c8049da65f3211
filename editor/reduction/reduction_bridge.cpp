/*
 * Carries a mesh between the engine and the reducer in both directions. On the way in, the reducer
 * asks for polygons by index, and a cursor kept between calls turns ascending requests into one
 * walk along the engine's linked polygons. On the way out, the reducer's triangles are pulled one
 * at a time and each becomes a polygon in a fresh group under Father. Engine errors while building
 * are swallowed step by step, so one failing triangle does not stop the others.
 */
#include "reduction/reduction_bridge.h"

#include "reduction/core/simp_report.h"

#include "engine/reduction_calls.h"
#include "engine/selection_calls.h"
#include "engine/world_calls.h"
#include "errors/runtime.h"

namespace braxel {

using reduction::Corner;
using reduction::SimpPolygonIn;

reduction::Pos3 EngineMeshSource::CentreOfMass(std::int32_t group) {
    engine::set_speaker_mode(0);
    reduction::Pos3 centre{};
    engine::group_center_of_mass(static_cast<std::uint32_t>(group), centre.data());
    return centre;
}

std::int32_t EngineMeshSource::PolygonCount(std::int32_t group) {
    // Forgets the cursor, so the next Polygon call walks from the first polygon whatever index it
    // asks for.
    last_index_ = 0;
    return engine::number_of_polygons(static_cast<std::uint32_t>(group));
}

// Indexes count from 1. Asking for 1, 2, 3 in turn costs one engine step each; asking for 7 after
// 3 restarts and takes six steps from the first polygon.
SimpPolygonIn EngineMeshSource::Polygon(std::int32_t group, std::int32_t index) {
    const auto g = static_cast<std::uint32_t>(group);
    // The walk goes on from the polygon given last; any other index walks again from the start.
    if (index != last_index_ + 1 || g != last_group_ || index == 1) {
        last_group_ = g;
        last_polygon_ = engine::group_first_polygon(g);
        last_index_ = 1;
        while (last_polygon_ && last_index_ < index) {
            last_polygon_ = engine::group_next_polygon(g, last_polygon_);
            ++last_index_;
        }
    } else {
        // Past the end the handle stays 0, so further indexes in sequence are answered with
        // Present false instead of a walk from the start.
        last_polygon_ = last_polygon_ ? engine::group_next_polygon(g, last_polygon_) : 0;
        last_index_ = index;
    }
    SimpPolygonIn in;
    const std::uint32_t p = last_polygon_;
    if (!p) {
        in.Present = false;
        return in;
    }
    in.BmpHndl = static_cast<std::int32_t>(engine::polygon_bitmap(p));
    engine::polygon_color(p, in.Clr[0], in.Clr[1], in.Clr[2]);
    in.Intensity = engine::polygon_brightness(p);
    Corner *corners[3] = {&in.Pt1, &in.Pt2, &in.Pt3};
    std::uint32_t point = engine::polygon_first_point(p);
    for (Corner *c : corners) {
        // A polygon with fewer than three points leaves the remaining corners at their defaults.
        if (!point) break;
        // A corner holds the position from slot 0, the bitmap coordinates from 3, the brightness
        // in 5 and the normal from 6.
        engine::point_bitmap_xy(point, c->data() + 3);
        (*c)[5] = engine::point_brightness(point);
        engine::point_normal(point, c->data() + 6);
        engine::point_xyz(point, c->data());
        point = engine::point_next(point);
    }
    engine::polygon_plane(p, in.Plane.data());
    return in;
}

namespace {

// A step of the output that fails is skipped: the next one runs all the same.
template <class F>
void skip_failure(F &&step) {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

std::int32_t EngineOutput::Build(reduction::SurfSimpli &simp, std::int32_t group) {
    reduction::SimpProgressBar *bar = simp.ProgressBar();
    reduction::SimpLabel *label = simp.ProgressLabel();
    Added = 0;
    if (bar) skip_failure([&] { bar->SetValue(0); });
    if (!Father) return 0;
    std::uint32_t made = 0;
    skip_failure([&] { made = engine::group_create("Simplified_version"); });
    if (!made) return 0;
    skip_failure([&] { engine::group_set_father(made, Father); });
    skip_failure([&] {
        double at[3] = {0, 0, 0};
        engine::group_location(static_cast<std::uint32_t>(group), at);
        engine::group_set_rotate_reference_point(made, at);
    });

    Corner pt[3]{};
    std::int32_t bmp = 0;
    double intensity = 0;
    reduction::Colour3 clr{};
    // Both triangle calls answer true when there is nothing to give, hence the negated loop
    // condition below.
    if (simp.GetFirstTriangle(pt[0], pt[1], pt[2], bmp, intensity, clr)) return 0;
    float value = 0;
    bool first = true;
    do {
        std::uint32_t p = 0;
        skip_failure([&] { p = engine::polygon_create(); });
        skip_failure([&] { engine::polygon_set_group(p, made); });
        for (const Corner &c : pt)
            skip_failure([&] {
                // Only the first six values go out; the corner's normal is not passed on.
                const double out[6] = {c[0], c[1], c[2], c[3], c[4], c[5]};
                engine::polygon_add_point(p, out);
            });
        // An answer of -1 or an exception leaves Added as it was, so it can end below the number
        // of triangles pulled.
        skip_failure([&] { Added += engine::add_polygon(p) != -1; });
        skip_failure([&] { engine::polygon_set_color_fill(p, clr[0], clr[1], clr[2]); });
        skip_failure([&] { engine::polygon_set_brightness(p, static_cast<int>(round_half_even(intensity))); });
        if (bmp) skip_failure([&] { engine::polygon_set_bitmap_fill(p, static_cast<std::uint32_t>(bmp)); });
        // The first triangle does not move the bar, so n triangles advance it by n - 1 at most.
        if (!first && bar) {
            // The bar refuses a value above its maximum and stays full.
            if (static_cast<double>(value) + 1 <= static_cast<double>(bar->Max())) {
                value += 1;
                bar->SetValue(value);
            }
        }
        first = false;
    } while (!simp.GetNextTriangle(pt[0], pt[1], pt[2], bmp, intensity, clr));
    if (bar) bar->SetValue(0);
    if (label) label->SetCaption("");
    return static_cast<std::int32_t>(made);
}

}  // namespace braxel
