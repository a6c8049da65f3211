// The profiler's exports: thin calls of the profiler.
#include <climits>

#include "core/profiler/profiler.h"
#include "vornix_impl_profiler.h"

namespace vornix_impl {

int VORNIX_profiler_start_measuring(const char *, int chunk, const char *name) { return start_measuring(chunk, name); }

int VORNIX_profiler_end_measuring(const char *, int chunk) {
    const long long elapsed = end_measuring(chunk);
    return elapsed > INT_MAX ? INT_MAX : static_cast<int>(elapsed);
}

}  // namespace vornix_impl
