/*
 * Works out where a user's state and settings live: a non-empty XDG variable wins, else a folder
 * below the home, which comes from HOME or the password database. An empty string means no folder
 * could be named, so callers test for it before appending to it. Only the state folder is created
 * here.
 */
#include "vxplatform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vxp {
namespace {

std::string xdg_folder(const char *variable, const char *fallback_below_home) {
    const char *set = std::getenv(variable);
    if (set && *set) return std::string(set) + "/vornix";
    std::string home = home_folder();
    if (home.empty()) return {};
    return home + "/" + fallback_below_home + "/vornix";
}

}  // namespace

std::string home_folder() {
    const char *home = std::getenv("HOME");
    if (home && *home) return home;
    // A process started without HOME (a service, a cleaned environment) still has a user.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no size to suggest; 16384 bytes are used then.
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string system_folder() {
    std::string folder = xdg_folder("XDG_STATE_HOME", ".local/state");
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // What is on disk decides, not the error left by the creation.
    if (!std::filesystem::is_directory(folder, ec)) return {};
    return folder;
}

std::string last_resort_folder() { return "/tmp"; }

std::string config_folder() { return xdg_folder("XDG_CONFIG_HOME", ".config"); }

}  // namespace vxp
