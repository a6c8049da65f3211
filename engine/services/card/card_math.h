#pragma once
#include <cstdint>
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

// One eye's share of a colour (0xAARRGGBB) in a stereoscopic mode (1 to 6; any other counts as 1):
// the channels that eye keeps, the rest 0, a shared channel halved. The alpha is kept.
std::uint32_t card3d_stereo_colour(std::uint32_t argb, int mode, bool second_eye);

// The view of points kept in an object's own space (card axes): the object's placement (engine
// axes, row vectors, row by row) taken into the card's axes, then the view.
void card3d_placed_view(const double placement[16], const float view[16], float out[16]);
