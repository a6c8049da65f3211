#pragma once
// The 3D card's numbers: the projection matrix, vertex fog and the filtering modes of the exports.

// A row-vector projection (points multiply from the left) for a view w x h at the near distance zn,
// mapping depth zn..zf to 0..1. False, with the "invalid arguments" line reported, when zn and zf
// (almost) meet or the view has no width or height; `m` is then left alone.
bool card3d_set_projection_matrix(double w, double h, double zn, double zf, float m[16]);

// The vertex fog factor (the specular alpha) of a vertex at distance d on a polygon whose fog ends at
// `fade`: 255 without vertex fog, 0 at or past the fade distance.
int card3d_fog_factor(bool vertex_fog, double d, double fade);

// Bilinear filtering of the two texture stages for an export's mode: 1 both, 0 none, 8 the first
// only, 16 the second only. Another mode gives both and false.
bool card3d_bilinear_of_mode(int mode, bool &stage0, bool &stage1);
