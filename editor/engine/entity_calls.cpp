/*
 * Creates a track in the engine, passing the name as a C string and cyclic as 1 or 0.
 */
#include "engine/entity_calls.h"

#include "engine/binding.h"
#include "engine/engine_facade.h"

namespace braxel::engine {
using namespace vornix;

handle track_create(const std::string &name, bool cyclic, const double *points, int count) {
    return call([&] { return VORNIX_track_create(name.c_str(), cyclic ? 1 : 0, points, count); });
}

}  // namespace braxel::engine
