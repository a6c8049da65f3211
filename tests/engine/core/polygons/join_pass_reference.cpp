/*
 * Joins pairs of polygons in a linked list until a whole pass finds no pair, and returns the
 * number of joins, or -1 for a null head or a failed removal.
 */
#include "join_pass_reference.h"

#include "core/groups/group.h"
#include "core/groups/group_index.h"
#include "core/log/report.h"
#include "core/polygons/polygon.h"

int reference_optimize_polygon_list(polygon **head, group *group, double tolerance) {
    if (!head) return -1;
    auto in_group = [group](const polygon *poly) {
        return group_is_groupA_included_in_enabled_parts_of_groupB(poly->group, group) == 1;
    };
    int joins = 0;
    bool joined_in_pass = true;
    while (joined_in_pass) {
        joined_in_pass = false;
        for (polygon *r = *head; r; r = r->next) {
            if (!in_group(r)) continue;
            for (polygon *q = r->next; q; q = q->next) {
                if (!in_group(q)) continue;
                polygon *joined = join_polygons(r, q, tolerance);
                if (!joined) continue;
                // The joined polygon goes in right behind r while q is still linked. If q was r's
                // neighbour, joined->next is q for a moment, and removing q mends that link.
                joined->next = r->next;
                r->next = joined;
                group_membership_list_changed(head);  // relinked by hand, as the engine's pass reports it
                if (polygon_remove_from_list(head, q) != 0) {
                    reportf("optimize_polygon_list: error extracting1\n");
                    free_polygon(joined);
                    return -1;
                }
                if (polygon_remove_from_list(head, r) != 0) {
                    reportf("optimize_polygon_list: error extracting2\n");
                    return -1;
                }
                free_polygon(q);
                free_polygon(r);
                joins++;
                joined_in_pass = true;
                // r is freed, so the walk goes on from joined; the loop's step then passes it, and
                // it is tried as r again only in the next pass.
                r = joined;
                break;
            }
        }
    }
    return joins;
}
