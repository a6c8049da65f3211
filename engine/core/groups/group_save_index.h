#pragma once
// The numbering of groups in a saved part of the world: the binary world files refer to a polygon's
// group by its position among the groups that are saved.

struct group;

// The 1-based position of g among the world's groups (in the world group list order) that lie in
// the enabled parts of `saved`; 0 for a NULL group or one that is not among them.
int bf_get_group_index(const group *g, const group *saved);
