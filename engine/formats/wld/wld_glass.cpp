/*
 * Translates glass keywords to translucency codes and back by searching one shared table from the
 * top, so a row added there serves both directions.
 */
#include "formats/wld/wld_glass.h"

#include "core/text/jstring.h"

namespace wld {

namespace {
struct glass {
    const char *keyword;
    int code;
};
constexpr glass glasses[] = {
    {"DISABLE_BLENDING", 0},       {"LIGHT_SOURCE_GLASS", 34},     {"BRIGHT_OPAQUE_GLASS", 35},
    {"DARK_FILTER_GLASS", 49},     {"BRIGHT_TRANSPARENT_GLASS", 50}, {"FILTER_GLASS", 51},
    {"BRIGHT_TRANSLUCENT_GLASS", 66}, {"OPAQUE_FILTER_GLASS", 67}, {"CONTROL_GLASS", 68},
    {"INVERSE_GLASS", 81},         {"NORMAL_GLASS", 82},
};
}  // namespace

int glass_code(const char *keyword) {
    for (const glass &g : glasses)
        if (jstricmp(keyword, g.keyword) == 0) return g.code;
    return -1;
}

const char *glass_keyword(int code) {
    for (const glass &g : glasses)
        if (g.code == code) return g.keyword;
    // An unlisted code does not survive a round trip: 33 gives this keyword, which glass_code
    // turns into 0.
    return "DISABLE_BLENDING";
}

}  // namespace wld
