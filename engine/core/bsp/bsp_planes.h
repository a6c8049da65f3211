#pragma once
// Choosing the plane that splits a list of polygons: candidates come from each polygon's edges and
// its own plane, and each is scored by how few polygons it splits and how evenly it divides the
// rest. The weights are the engine's build parameters (division, split, good enough).

struct polygon;

// The counts of one candidate over the list: splits (spanning polygons) and balance (polygons on
// the plane plus the smaller of the front and back counts). Counting stops once the spanning count
// reaches split_limit: then splits = 2147483647 and balance = 0.
void count_plane_relations(const polygon *list, const double *plane, int split_limit, int *splits, int *balance);

// -1 when balance is 0 or n is not positive; else split x (1 - splits / n) + division x balance / n.
double partition_plane_score(int splits, int balance, int n, double division, double split);

// 1 when the polygon's plane can serve as a candidate: a finite normal of non-zero length.
int polygon_offers_plane(const polygon *p);

// 0 with the best plane found, -1 when no candidate scored above 0 (plane untouched).
int search_partition_plane(const polygon *list, double *plane);

// The search with its fallback: the plane (1, 0, 0, 0) with a logged warning for an empty list or a
// failed search. Returns the search's result (-1 for the fallback).
int get_partition_plane(const polygon *list, double *plane);
