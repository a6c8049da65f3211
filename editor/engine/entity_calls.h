#pragma once
// The engine calls of the entity, group and track helpers. The plain calls are generated from the
// table of exports (braxel_calls.h); these adapt.
#include <string>

#include "braxel_calls.h"

namespace braxel::engine {

handle track_create(const std::string &name, bool cyclic, const double *points, int count);

}  // namespace braxel::engine
