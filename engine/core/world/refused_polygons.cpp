#include "core/world/refused_polygons.h"

#include "core/text/world_safe_name.h"

namespace {

std::string refused;

}  // namespace

void clear_refused_polygons() { refused.clear(); }

void note_refused_polygon(const char *group, const char *polygon) {
    // A tab or line feed in a name read from a file would break the lines.
    refused += world_safe_name(group ? group : "");
    refused += '\t';
    refused += world_safe_name(polygon ? polygon : "");
    refused += '\n';
}

const std::string &refused_polygons_text() { return refused; }
