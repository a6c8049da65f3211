#include "vxplatform/folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vxp {
namespace {

std::string xdg_folder(const char *variable, const char *fallback_below_home) {
    const char *set = std::getenv(variable);
    if (set && *set) return std::string(set) + "/vornix";
    const char *home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::string(home) + "/" + fallback_below_home + "/vornix";
}

}  // namespace

std::string system_folder() {
    std::string folder = xdg_folder("XDG_STATE_HOME", ".local/state");
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return {};
    return folder;
}

std::string last_resort_folder() { return "/tmp"; }

std::string config_folder() { return xdg_folder("XDG_CONFIG_HOME", ".config"); }

}  // namespace vxp
