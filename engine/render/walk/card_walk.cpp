// The world on the 3D card: the card sorts by depth itself, so the tree is walked once for
// everything opaque (front to back, which spares the card's depth test work) while the blend
// polygons are kept; they are drawn after it, far to near, so each blends over what lies behind.
#include <vector>

#include "core/camera/camera.h"
#include "core/frame/world_status.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "render/card_backend.h"
#include "render/pipeline/polygon_pipeline.h"
#include "render/renderer_state.h"
#include "render/walk/world_walk.h"
#include "vxplatform/clock.h"

namespace {

// Draws one kept blend polygon as it was seen: inside its dynamic object with the matrix of then.
void draw_kept(blend_entry &kept, camera *cam) {
    // The node the polygon was seen in is long left: the card tests the polygon itself.
    walk.node_inside = 0;
    if (kept.object) {
        set_inside_dynamic_object(1);
        walk.current_object = kept.object;
        dynamic_get_direction(kept.object, walk.object_direction);
        draw_polygon(kept.poly, cam, kept.matrix);
    } else {
        set_inside_dynamic_object(0);
        walk.current_object = nullptr;
        draw_polygon(kept.poly, cam);
    }
    set_inside_dynamic_object(0);
    walk.current_object = nullptr;
}

}  // namespace

void draw_blend_polygons_sorted(camera *cam) {
    double eye[3];
    camera_get_location(cam, eye);
    // The squared distance from the eye to each polygon's first point (its object's placement
    // applied); a disabled polygon gets none and is never picked.
    std::vector<double> distance(static_cast<std::size_t>(renderer.blend_count), -1.0);
    for (int i = 0; i < renderer.blend_count; ++i) {
        const blend_entry &kept = renderer.blend[static_cast<std::size_t>(i)];
        const polygon *p = kept.poly;
        if (!p || p->disabled || !p->points) continue;
        double at[3] = {p->points->x, p->points->y, p->points->z};
        if (kept.object) {
            double world[3];
            mul_vec_mat3(world, at, kept.matrix);
            copy_vec(at, world);
        }
        distance[static_cast<std::size_t>(i)] = get_square_distance(at, eye);
    }
    for (;;) {
        int farthest = -1;
        for (int i = 0; i < renderer.blend_count; ++i)
            if (distance[static_cast<std::size_t>(i)] >= 0 &&
                (farthest < 0 || distance[static_cast<std::size_t>(i)] > distance[static_cast<std::size_t>(farthest)]))
                farthest = i;
        if (farthest < 0) break;
        distance[static_cast<std::size_t>(farthest)] = -1.0;
        draw_kept(renderer.blend[static_cast<std::size_t>(farthest)], cam);
    }
}

int draw_world_on_card(bsp_node *root, camera *cam, dynamic_object *objects) {
    (void)objects;  // the card draws the objects where the walk meets them
    if (render_settings.turbo_mode) {
        // Buffers dropped since (a record they held went away) are built again first.
        if (!card_back_end.buffers_built()) card_back_end.build_buffers();
        card_back_end.draw_buffers();
        return 0;
    }
    walk.object_depth = 0;
    init_identity_mat(walk.object_matrix);
    walk.cam = cam;
    renderer.blend_count = 0;
    if (render_settings.zbuffer_mode != 0) {
        renderer.pass = 1;
        renderer.walk_order = 1;
        bsp_draw_front_to_back(root, 0);
        walk.frame_start = vxp::tick_count();
        renderer.time_limit_exceeded = 0;
    } else {
        // Without a z-buffer the painter's order is the only depth order.
        renderer.walk_order = 2;
        bsp_draw_back_to_front(root, 0);
    }
    if (renderer.blend_count > 0 && renderer.pass == 1) {
        ++renderer.second_pass;
        renderer.pass = 2;
        renderer.walk_order = 2;
        if (world_status.editor_mode) {
            draw_blend_polygons_sorted(cam);
        } else {
            // Collected front to back: the last one is the farthest.
            for (int i = renderer.blend_count - 1; i >= 0; --i) draw_kept(renderer.blend[static_cast<std::size_t>(i)], cam);
        }
        renderer.second_pass = 0;
        renderer.pass = 3;
    }
    renderer.pass = 3;
    renderer.walk_order = 1;
    return 0;
}
