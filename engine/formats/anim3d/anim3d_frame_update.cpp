// Moving an animated object's polygons to the current frame of its sequence. This runs for every
// drawn animated object in every frame: it allocates nothing, and in mode 0 it returns at once while
// the shown model frame stays the same.
#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/log/report.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/point_moves.h"
#include "core/polygons/polygon.h"
#include "formats/anim3d/anim3d.h"

int anim3d_update_polygon_list_to_frame(animation3d *a, sequence3d *s, polygon *list, int mode, int *last_frame) {
    if (!a || !s || !a->model) return -1;
    if (!list) return 0;
    int unused = -1;
    if (!last_frame) last_frame = &unused;
    int f1 = 0, f2 = 0;
    const double w = sequence3d_get_interpulation_factor(s, &f1, &f2);
    const int frames = model_get_number_of_frames(a);
    if (mode == 0) {
        if (f1 < 0 || f1 >= frames) return -1;
        if (*last_frame == f1) return 0;
    } else if (f1 < 0 || f2 > frames - 1 || f1 >= frames || f2 < 0) {
        return -1;
    }
    *last_frame = f1;
    const int triangles = model_get_number_of_triangles(a);
    note_point_positions_changed();
    polygon *p = list;
    for (int t = 0; t < triangles; ++t, p = p->next) {
        if (!p) {
            reportf("anim3d_update_polygon_list_to_frame: Internal error. Some polygons were deleted !\n");
            return -1;
        }
        if (p->num_points < 3) {
            reportf("anim3d_update_polygon_list_to_frame: Internal error. Some points were deleted !\n");
            return -1;
        }
        point *q = p->points;
        for (int c = 0; c < 3; ++c, q = q->next) {
            float at1[3], at2[3];
            if (model_get_triangle_xyz(a, t, c, f1, at1) != 0) return -1;
            if (mode != 0) {
                if (model_get_triangle_xyz(a, t, c, f2, at2) != 0) return -1;
                for (int k = 0; k < 3; ++k) at1[k] = static_cast<float>(at2[k] * (1 - w) + at1[k] * w);
            }
            q->x = at1[0] - a->centre[0];
            q->y = at1[1] - a->centre[1];
            q->z = at1[2] - a->centre[2];
        }
        p->disabled = calculate_poly_plane_quietly(p) != 0 ? 1 : 0;
        p->box_valid = 0;
    }
    return 0;
}

int dynamic_update_3D_animation_frame(dynamic_object *o) {
    if (!o || !o->animation_3d || !o->sequence_3d || !o->module || !o->module->bsp_root) return 0;
    if (o->frame_3d_up_to_date) return 0;
    o->frame_3d_up_to_date = 1;
    int last = o->last_3d_frame;
    const int result = anim3d_update_polygon_list_to_frame(o->animation_3d, o->sequence_3d,
                                                           o->module->bsp_root->polygons, o->interpolation_3d, &last);
    // Mode 0 leaves the points alone while the shown frame stays; every other update moves them.
    if (result == 0 && (o->interpolation_3d != 0 || last != o->last_3d_frame)) o->normals_pending = 1;
    o->last_3d_frame = last;
    return result;
}
