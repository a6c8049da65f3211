#include "files/load_refusals.h"

#include <map>
#include <utility>
#include <vector>

#include <vxplatform/messages.h>
#include <vxplatform/text_bounds.h>

#include "engine/engine_facade.h"
#include "errors/err_log.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"

namespace braxel {

LoadRefusalTexts load_refusal_texts(const std::string &file, const std::string &refused) {
    LoadRefusalTexts texts;
    // The groups in the order their first refused polygon came, each with its polygons' names.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    std::map<std::string, std::size_t> index;
    std::size_t total = 0;
    for (std::size_t at = 0; at < refused.size();) {
        std::size_t end = refused.find('\n', at);
        if (end == std::string::npos) end = refused.size();
        const std::string line = refused.substr(at, end - at);
        at = end + 1;
        const std::size_t tab = line.find('\t');
        const std::string group = line.substr(0, tab);
        const std::string polygon = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        auto [found, added] = index.emplace(group, groups.size());
        if (added) groups.push_back({group, {}});
        groups[found->second].second.push_back(polygon);
        ++total;
    }
    if (total == 0) return texts;
    auto shown = [](const std::string &name) { return name.empty() ? std::string("(no name)") : name; };
    // The box names a few groups, each cut to a line, and counts the rest; the log names every
    // polygon whole.
    texts.box = std::to_string(total) + (total == 1 ? " polygon" : " polygons") + " of " + vxp::cut_path_for_box(file) +
                " could not be read and " + (total == 1 ? "is" : "are") + " not in the world:\n\n";
    texts.log = "Polygons not read from " + file + ":";
    std::vector<std::string> entries;
    for (const auto &[group, polygons] : groups) {
        if (entries.size() <= vxp::box_list_entries)
            entries.push_back(vxp::cut_for_box(shown(group)) + ": " + std::to_string(polygons.size()));
        for (const std::string &polygon : polygons) texts.log += "\n\tgroup " + shown(group) + ", polygon " + shown(polygon);
    }
    entries.resize(groups.size());  // the groups past the shown ones are counted, not named
    texts.box += vxp::list_for_box(entries, vxp::box_list_entries, vxp::box_text_line_chars);
    texts.box += "\n\nThe error log names them. Saving the world now leaves them out of the file.";
    return texts;
}

void report_load_refusals(const std::string &file) {
    trap_report("Form1", "ReportLoadRefusals", [&] {
        const LoadRefusalTexts texts = load_refusal_texts(file, engine::refused_polygons());
        if (texts.box.empty()) return;
        if (ErrLog *log = app_err_log()) log->LogEvent(texts.log, static_cast<int>(LogEventType::warning));
        vxp::box_request box;
        box.text = texts.box;
        box.caption = app_locale().AppTitle;
        box.icon = vxp::box_icon::warning;
        vxp::show_box(box);
    });
}

}  // namespace braxel
