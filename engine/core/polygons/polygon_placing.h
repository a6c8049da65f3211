#pragma once
// Placing a polygon where a copy of it would go, for a source that is given up.
struct polygon;

// Makes `poly` what duplicate_polygon_mat(poly, matrix) would give, in place: its points go through
// the matrix as copied points do, it takes the id of a new polygon and leaves its lists; its
// handle, texts and points stay its own. Only for a polygon of no family and no patch chain (a
// copy leaves those behind): see polygon_can_be_placed_as_copy.
void polygon_place_as_copy_mat(polygon *poly, const double *matrix);
bool polygon_can_be_placed_as_copy(const polygon *poly);
