/*
 * Forwards reading a polygon's brightness and setting it to the engine, each inside the `call`
 * wrapper, and keeps no state.
 */
#include "engine/reduction_calls.h"

#include "engine/binding.h"
#include "engine/engine_facade.h"

namespace braxel::engine {
using namespace vornix;

double polygon_brightness(handle p) { return call([&] { return VORNIX_polygon_get_brightness(p); }); }
int polygon_set_brightness(handle p, int brightness) {
    return call([&] { return VORNIX_polygon_set_brightness(p, brightness); });
}

}  // namespace braxel::engine
