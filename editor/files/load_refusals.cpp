#include "files/load_refusals.h"

#include <filesystem>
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

namespace {

// The lines of one of the engine's lists, each cut at its first tab.
std::vector<std::pair<std::string, std::string>> tab_lines(const std::string &list) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (std::size_t at = 0; at < list.size();) {
        std::size_t end = list.find('\n', at);
        if (end == std::string::npos) end = list.size();
        const std::string line = list.substr(at, end - at);
        at = end + 1;
        const std::size_t tab = line.find('\t');
        lines.emplace_back(line.substr(0, tab), tab == std::string::npos ? std::string() : line.substr(tab + 1));
    }
    return lines;
}

std::string shown(const std::string &name) { return name.empty() ? std::string("(no name)") : name; }

// The box's first line: "<total> <thing>s of <file> could not be read and are <left>:".
std::string box_head(std::size_t total, const char *thing, const std::string &file, const char *left) {
    return std::to_string(total) + " " + thing + (total == 1 ? "" : "s") + " of " + vxp::cut_path_for_box(file) +
           " could not be read and " + (total == 1 ? "is " : "are ") + left + ":\n\n";
}

// The polygons' part: the box counts them by group (a few groups, each cut to a line, and the
// count of the rest); the log names every polygon whole.
LoadRefusalTexts polygon_texts(const std::string &file, const std::string &refused) {
    LoadRefusalTexts texts;
    // The groups in the order their first refused polygon came, each with its polygons' names.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    std::map<std::string, std::size_t> index;
    const auto lines = tab_lines(refused);
    for (const auto &[group, polygon] : lines) {
        auto [found, added] = index.emplace(group, groups.size());
        if (added) groups.push_back({group, {}});
        groups[found->second].second.push_back(polygon);
    }
    const std::size_t total = lines.size();
    if (total == 0) return texts;
    texts.box = box_head(total, "polygon", file, "not in the world");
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

// The pictures' part: the box names a few pictures by their file's name, each with why, and counts
// the rest; the log names every picture by its whole path.
LoadRefusalTexts picture_texts(const std::string &file, const std::string &refused) {
    LoadRefusalTexts texts;
    const auto lines = tab_lines(refused);
    const std::size_t total = lines.size();
    if (total == 0) return texts;
    texts.box = box_head(total, "picture", file, "not shown");
    texts.log = "Pictures not read for " + file + ":";
    std::vector<std::string> entries;
    for (const auto &[picture, why] : lines) {
        if (entries.size() <= vxp::box_list_entries)
            entries.push_back(vxp::cut_for_box(shown(std::filesystem::path(picture).filename().string())) + ": " + why);
        texts.log += "\n\t" + shown(picture) + ": " + why;
    }
    entries.resize(total);
    texts.box += vxp::list_for_box(entries, vxp::box_list_entries, vxp::box_text_line_chars);
    return texts;
}

}  // namespace

LoadRefusalTexts load_refusal_texts(const std::string &file, const std::string &refused,
                                    const std::string &refused_pictures) {
    LoadRefusalTexts texts = polygon_texts(file, refused);
    const LoadRefusalTexts pictures = picture_texts(file, refused_pictures);
    if (pictures.box.empty()) return texts;
    texts.box += (texts.box.empty() ? "" : "\n\n") + pictures.box;
    texts.log += (texts.log.empty() ? "" : "\n") + pictures.log;
    return texts;
}

void report_load_refusals(const std::string &file) {
    trap_report("Form1", "ReportLoadRefusals", [&] {
        const LoadRefusalTexts texts = load_refusal_texts(file, engine::refused_polygons(), engine::refused_pictures());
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
