#pragma once
// The CAMERA: blocks of the text world format, and the chase, chase-type and physics items that
// cameras share with dynamic objects.
#include <cstddef>
#include <string>

#include "formats/wld/wld_lexer.h"

struct camera;

// Reads the block whose CAMERA: keyword ends at `pos`; appends the camera to the world's cameras.
// 0 with `pos` behind the block, or -1 (reported).
int read_camera_block(const wld::text_view &text, std::size_t &pos);
// Appends the CAMERA: block of the camera.
void output_camera(std::string &out, const camera *c);
