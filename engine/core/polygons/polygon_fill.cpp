// Colour fills and planar bitmap coordinates of polygons.
#include "core/polygons/polygon.h"
#include "formats/colour/pixel16.h"

int polygon_set_color_fill(polygon *poly, int r, int g, int b) {
    if (!poly) return -1;
    poly->bitmap = nullptr;
    polygon_set_bitmap_name(poly, nullptr);
    poly->has_animation = 0;
    poly->anim = nullptr;
    // One negative component is enough to keep the old rgb and pixel together: (-1, 0, 0) still
    // drops the bitmap and animation but leaves the colour as it was.
    if (r >= 0 && g >= 0 && b >= 0) {
        poly->rgb[0] = r;
        poly->rgb[1] = g;
        poly->rgb[2] = b;
        poly->pixel = static_cast<std::int16_t>(convert_rgb_to_pixel16(r, g, b));
    }
    polygon_update_draw_type(poly);
    polygon_update_family(poly);
    return 0;
}

void polygon_wrap_bitmap_coords(polygon *poly, double repeat_x, double repeat_y, const double *min, const double *max) {
    if (!poly) return;
    const double dx = max[0] - min[0], dy = max[1] - min[1];
    for (point *p = poly->points; p; p = p->next) {
        // u follows world y and v world x.
        p->u = repeat_y * (p->y - min[1]) / dy;
        // With min x 2, max x 6 and repeat_x 3, a point at x 4 gets v = 3 * 2 / 4 = 1.5, and one
        // at max x gets 3.
        p->v = repeat_x * (p->x - min[0]) / dx;
    }
}
