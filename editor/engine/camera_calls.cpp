/*
 * Wraps the engine's background check, passing null as its second argument.
 */
#include "engine/camera_calls.h"

#include "engine/binding.h"
#include "engine/engine_facade.h"

namespace braxel::engine {
using namespace vornix;

int is_background(handle h) { return call([&] { return VORNIX_background_is_background(h, nullptr); }); }

}  // namespace braxel::engine
