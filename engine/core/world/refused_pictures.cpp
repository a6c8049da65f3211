#include "core/world/refused_pictures.h"

#include <unordered_set>

#include "core/text/world_safe_name.h"

namespace {

std::string refused;
std::unordered_set<std::string> noted;

bool is_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The report's first line, without a leading "function_name: ".
std::string reason_of(const std::string &reported) {
    std::string line = reported.substr(0, reported.find('\n'));
    std::size_t name_end = 0;
    while (name_end < line.size() && is_name_character(line[name_end])) ++name_end;
    if (name_end > 0 && line.compare(name_end, 2, ": ") == 0) line.erase(0, name_end + 2);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
    return line.empty() ? "the picture cannot be read" : line;
}

}  // namespace

void clear_refused_pictures() {
    refused.clear();
    noted.clear();
}

void note_refused_picture(const std::string &file, const std::string &reported) {
    if (!noted.insert(file).second) return;
    // A tab or line feed in a name read from a file would break the lines.
    refused += world_safe_name(file);
    refused += '\t';
    refused += world_safe_name(reason_of(reported));
    refused += '\n';
}

const std::string &refused_pictures_text() { return refused; }
