#pragma once
// The lazy binding to the engine. Every export is a function of the same name in this namespace.
// Its first call opens libvornix.so (from the program folder, else along the run path) and looks
// the name up; later calls go straight through. With no library every call raises 53 "File not
// found: vornix"; a name the library lacks raises 453 at every call to it.
#include <cstdint>
#include <string>

#include "engine/binding_control.h"
// The public header for the engine's types and callback typedefs; its functions are not linked.
#include "vornix.h"

namespace braxel::vornix {

#define VORNIX_EXPORT(name, result, params, args, ...) result name params;
#include "braxel_exports.inc"
#undef VORNIX_EXPORT

}  // namespace braxel::vornix
