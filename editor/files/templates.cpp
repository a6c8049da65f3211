/*
 * Turns a folder's world files into a pick list and loads the one picked; the list position is the
 * only link between the two steps, so ChooseTemplate needs the same entries, in the same order,
 * that the user chose from.
 */
#include "files/templates.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "support/file_paths.h"
#include "support/program_folder.h"

namespace braxel {

std::string templates_folder() { return program_folder() + "/Templates"; }

std::vector<TemplateEntry> FillTemplateList(const std::string &folder) {
    std::vector<TemplateEntry> entries{{"New", ""}};
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms keep a failed open or step from throwing: the loop ends and the names
    // gathered so far stay.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Hidden files are not listed, nor anything but ordinary files.
        if (name.empty() || name.front() == '.' || !it->is_regular_file(ec)) continue;
        std::size_t dot = name.find_last_of('.');
        if (dot == std::string::npos || !same_text_without_case(name.substr(dot + 1), "wld")) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    });
    // The filter above guarantees a four-character ending, so "Desert.WLD" is shown as "Desert".
    for (const std::string &name : names) entries.push_back({name.substr(0, name.size() - 4), folder + "/" + name});
    return entries;
}

void ChooseTemplate(const std::vector<TemplateEntry> &entries, int index, WorldLifeCycle &life,
                    const std::function<void()> &zoom_all) {
    // An index outside the list, such as -1, loads nothing, yet the zoom still runs.
    if (index > 0 && index < static_cast<int>(entries.size())) life.LoadWorld(entries[static_cast<std::size_t>(index)].path);
    if (zoom_all) zoom_all();
}

}  // namespace braxel
