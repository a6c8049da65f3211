#pragma once
// The glass keywords of polygon translucency in world files and their translucency codes.

namespace wld {
// The code of a keyword (any case); -1 when it names no glass.
int glass_code(const char *keyword);
// The keyword of a code; "DISABLE_BLENDING" for 0 and for a code that names no glass.
const char *glass_keyword(int code);
}  // namespace wld
