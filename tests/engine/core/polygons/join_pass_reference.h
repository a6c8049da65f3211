#pragma once
// The join pass as it was written first, kept to check the faster pass against: every polygon in
// the group is tried against every later one, pass after pass.
struct polygon;
struct group;

int reference_optimize_polygon_list(polygon **head, group *group, double tolerance);
