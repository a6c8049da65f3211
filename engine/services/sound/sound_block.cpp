#include "services/sound/sound_block.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/files/file_helpers.h"
#include "core/log/report.h"
#include "core/text/jstring.h"
#include "formats/wld/wld_names.h"
#include "services/sound/sound_manager.h"

namespace {

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

// The tokens of a block: words between separators, or quoted names read whole.
struct token_reader {
    const char *text;
    std::size_t at = 0;

    // False at the end of the text or at an unclosed quote.
    bool next(std::string &token) {
        token.clear();
        while (text[at] && is_separator(text[at])) ++at;
        if (!text[at]) return false;
        if (text[at] != '"') {
            while (text[at] && !is_separator(text[at])) token += text[at++];
            return true;
        }
        ++at;
        for (;;) {
            if (!text[at]) return false;
            if (text[at] == '"') {
                if (text[at + 1] != '"') {
                    ++at;
                    return true;
                }
                ++at;
            }
            token += text[at++];
        }
    }
};

std::string sounds_folder(const char *world_folder) {
    std::string folder = world_folder ? native_path(world_folder) : std::string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "Sounds";
}

std::string file_name_of(const std::string &path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The copy goes through a temporary file renamed over the target at the end, and keeps the
// target's mode and owner (j_copy_file): under the locks of the world's save `made` records, or as
// a save of its own.
bool copy_whole(const std::string &from, const std::string &to, const made_files *made) {
    return (made ? j_copy_file(from.c_str(), to.c_str(), made->locks()) : j_copy_file(from.c_str(), to.c_str())) == 0;
}

}  // namespace

std::string sound_block_quote(const std::string &name) {
    const bool plain = !name.empty() && name.find_first_of(" \t\r\n,\"") == std::string::npos &&
                       name.find("//") == std::string::npos && name.find("/*") == std::string::npos &&
                       name.back() != ':';
    if (plain) return name;
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

int output_sounds(std::string &out, const char *world_folder, made_files *made) {
    const std::string folder = sounds_folder(world_folder);
    bool folder_made = false;
    int result = 0;
    for (sound_object *s = sound_manager.sounds; s; s = s->next) {
        if (!folder_made) {
            if (j_create_directory(folder.c_str()) == 0 && made) made->add_folder(folder);
            folder_made = true;
        }
        const std::string source = native_path(s->file_path);
        const std::string file = file_name_of(source);
        const std::string target = folder + "/" + file;
        const bool target_there = file_exists(target.c_str());
        const bool source_there = file_exists(source.c_str());
        if (source_there && (!target_there || get_file_modification_time(source.c_str()) >
                                                  get_file_modification_time(target.c_str()))) {
            vxp::forget_failed_step();
            if (source != target && !copy_whole(source, target, made)) {
                reportf("\nsound: could not copy %s to %s: %s\n", source.c_str(), target.c_str(),
                        vxp::file_replace::failure_text(vxp::last_failed_step()).c_str());
                result = -1;
            } else if (source != target && !target_there && made) {
                made->add_file(target);
            }
        } else if (!source_there && !target_there) {
            reportf("\nsound: the sound file %s is missing\n", source.c_str());
            result = -1;
        }
        const std::string name = sound_block_quote(s->name);
        const int kind = sound_live_entity(s) ? s->entity_kind : sound_no_entity;
        out += "SOUND: " + name + " \r\n";
        out += std::string("\tOBJECT_TYPE: ") + sound_entity_kind_name(kind) + " \r\n";
        out += "\tOBJECT_NAME: " + sound_block_quote(sound_entity_name(kind, s->entity)) + " \r\n";
        out += "\tFILE_NAME: " + sound_block_quote(file) + " \r\n";
        out += "END_SOUND: " + name + " \r\n\r\n";
    }
    return result;
}

int read_sound_block(const char *text, int *consumed, const char *world_folder) {
    if (!sound_manager.load_attempted) sound_manager_start();
    if (!sound_manager.library_present || !text) return -1;
    static const char *const keywords[] = {"SOUND:", nullptr, "OBJECT_TYPE:", nullptr, "OBJECT_NAME:", nullptr,
                                           "FILE_NAME:", nullptr, "END_SOUND:"};
    token_reader reader{text};
    std::string values[9];
    for (int i = 0; i < 9; ++i) {
        if (!reader.next(values[i])) return -1;
        if (keywords[i] && values[i] != keywords[i]) return -1;
    }
    // The rest of the END_SOUND: line (the block's name again), then the white space after it.
    std::size_t end = reader.at;
    while (text[end] && text[end] != '\n') ++end;
    while (text[end] && is_separator(text[end]) && text[end] != ',') ++end;

    const std::string file = file_name_of(values[7]);
    if (file.empty()) return -1;
    // The entity as the file writes its name; the file's own name stays as written.
    const int kind = sound_entity_kind_from_name(values[3].c_str());
    const std::string entity_name = wld::stored_name(kind == sound_entity_polygon ? name_kind::polygon
                                                     : kind == sound_entity_object ? name_kind::object
                                                                                   : name_kind::group,
                                                     values[5]);
    const vornix_handle entity = sound_find_entity(kind, entity_name.c_str());
    const std::string path = sounds_folder(world_folder) + "/" + file;
    // The sound is named after its file, as every loaded sound is. A sound file that does not load
    // is reported by the load and leaves the rest of the world to load.
    sound_manager_load(path.c_str(), entity, 1000.0);
    if (consumed) *consumed = static_cast<int>(end);
    return 0;
}
