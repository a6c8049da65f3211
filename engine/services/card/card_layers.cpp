/*
 * Draws polygons given in percentages of the picture straight to the card, over the world.
 * card3d_draw_layer checks the points, turns them into screen vertices and hands them to
 * card3d_draw_screen_fan, which empties the pipeline's queue and draws at once. Colours and states
 * come from the same helpers as world polygons, so stereo filtering applies here too.
 */
#include "services/card/card_layers.h"

#include <algorithm>
#include <vector>

#include "core/log/report.h"
#include "core/polygons/polygon.h"
#include "core/settings/engine_settings.h"
#include "core/world/world_state.h"
#include "services/card/card3d.h"
#include "services/card/card_frame.h"
#include "services/card/card_pipeline.h"

int card3d_draw_layer(const polygon *poly, double depth) {
    if (!engine_settings.card_3d || !card3d.pipe || !poly || poly->disabled || poly->num_points < 3) return -1;
    // All points are checked before any is converted, so a bad polygon is never drawn in part. The
    // negated test also rejects NaN, which fails every comparison.
    for (const point *p = poly->points; p; p = p->next)
        if (!(p->x >= 0 && p->x <= 100 && p->y >= 0 && p->y <= 100)) {
            if (poly->name)
                reportf("card3d_draw_layer: polygon %s has illegal points\n", poly->name);
            else
                reportf("card3d_draw_layer: illegal points\n");
            return -1;
        }
    // Keeps the divisions below defined and z within 0 to 1: depth 0 counts as 1 and gives z 0,
    // rhw 1; depth 4 gives z 0.75, rhw 0.25.
    const double d = std::max(depth, 1.0);
    const card_fill fill = card3d_fill_of(poly);
    std::vector<vxcard::screen_vertex> fan;
    for (const point *p = poly->points; p; p = p->next) {
        double values[8];
        point_get_values(p, values);
        // Only the colour and texture coordinates of this vertex are used; its world position is
        // dropped.
        const vxcard::world_vertex w = card3d_vertex(poly, fill.texture != nullptr, values, p->r, p->g, p->b);
        vxcard::screen_vertex v;
        // Cut down to whole pixels: on a picture 640 wide, x = 33 gives 211.2 and so 211.
        v.x = static_cast<float>(static_cast<int>(0.01 * card3d.render_width * p->x));
        v.y = static_cast<float>(static_cast<int>(0.01 * card3d.render_height * p->y));
        v.z = static_cast<float>(1 - 1 / d);
        v.rhw = static_cast<float>(1 / d);
        v.diffuse = card3d_eye_colour(w.diffuse);
        v.specular = 0xFF000000u;  // layers have no fog
        v.u = w.u, v.v = w.v, v.u2 = w.u2, v.v2 = w.v2;
        fan.push_back(v);
    }
    card3d_draw_screen_fan(fill, fan.data(), static_cast<int>(fan.size()));
    return 0;
}

void card3d_draw_screen_fan(const card_fill &fill, const vxcard::screen_vertex *fan, int count) {
    if (!card3d.pipe || count < 3) return;
    card_pipeline &pipe = *card3d.pipe;
    pipe.set_fill(fill);
    // draw_fan bypasses the queue, so waiting world polygons must go out first or they would be
    // drawn after the layer.
    pipe.flush();
    // Screen polygons have no fog: table fog, which the card computes from depth, is held off.
    const bool table_fog = card3d.table_fog_on != 0;
    if (table_fog) pipe.set_state(vxcard::state::fog_enable, 0);
    card3d.device->draw_fan(fan, count);
    if (table_fog) pipe.set_state(vxcard::state::fog_enable, 1);
}

void card3d_draw_layer_list(const polygon *first) {
    // Two eyes see the layers once, drawn with the second.
    if (card3d.stereo && !render_settings.second_eye) return;
    for (const polygon *p = first; p; p = p->next) card3d_draw_layer(p, 0);
}
