#include "render/raster/rounding_target.h"

namespace {

bool processor_rounds_in_one_instruction() {
#if VX_HAS_ROUNDING_TARGET
    __builtin_cpu_init();  // may run before the constructor that sets the feature bits
    return __builtin_cpu_supports("sse4.1");
#else
    return false;
#endif
}

}  // namespace

bool rounding_target_in_use = processor_rounds_in_one_instruction();

void allow_rounding_target(bool allowed) { rounding_target_in_use = allowed && processor_rounds_in_one_instruction(); }
