/*
 * Reads palette colours from the engine into three int references, set to 0 where the engine
 * writes nothing.
 */
#include "engine/mesh_calls.h"

#include "engine/binding.h"
#include "engine/engine_facade.h"

namespace braxel::engine {
using namespace vornix;

int polygon_transparent_rgb(handle p, int &red, int &green, int &blue) {
    red = green = blue = 0;
    return call([&] { return VORNIX_polygon_get_transparent_rgb(p, &red, &green, &blue); });
}

int bitmap_index_to_rgb(handle bitmap, int index, int &red, int &green, int &blue) {
    // The export writes bytes, so it cannot fill the int references directly; the locals are
    // widened afterwards.
    unsigned char r = 0, g = 0, b = 0;
    int result = call([&] { return VORNIX_bitmap_index_to_rgb(bitmap, index, &r, &g, &b); });
    red = r, green = g, blue = b;
    return result;
}

}  // namespace braxel::engine
