#pragma once
// The template list of a new world: "New" first, then every .wld file of the templates folder by
// name. Each entry keeps the path of its own file, so a template named New.wld or Desert.WLD
// loads the file that it names.
#include <functional>
#include <string>
#include <vector>

#include "files/world_life_cycle.h"

namespace braxel {

struct TemplateEntry {
    std::string text;
    std::string path;  // empty for the first entry, "New"
};

// The program folder's templates folder.
std::string templates_folder();
// Never fails: a folder that cannot be listed gives "New" alone.
std::vector<TemplateEntry> FillTemplateList(const std::string &folder);
// Loads the chosen template (entry 0 keeps the empty world), then zooms all viewports (`zoom_all`,
// when given).
void ChooseTemplate(const std::vector<TemplateEntry> &entries, int index, WorldLifeCycle &life,
                    const std::function<void()> &zoom_all = {});

}  // namespace braxel
