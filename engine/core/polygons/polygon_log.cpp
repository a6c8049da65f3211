/*
 * Writes a polygon's points one by one to the engine log, walking them in list order; poly must
 * not be null.
 */
#include "core/polygons/polygon_log.h"

#include <cstdio>

#include "core/log/engine_log_text.h"

void log_polygon_points(const polygon *poly) {
    for (const point *q = poly->points; q; q = q->next) {
        char line[400];
        std::snprintf(line, sizeof line, "\t\t% .16lG % .16lG % .16lG % .16lG % .16lG % .16lG % .16lG % .16lG \n", q->x,
                      q->y, q->z, q->u, q->v, q->brightness, q->u2, q->v2);
        write_engine_log_text(line);
    }
}
