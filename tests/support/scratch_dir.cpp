/*
 * Makes folders under the system's temporary directory, deletes them on destruction, and points a
 * test's per-user paths into one. The scratch_home constructor moves into a folder its member has
 * already made, and its destructor moves back out before that member deletes it. The current
 * directory, environment and key store setting belong to the whole process, so homes alive at the
 * same time would share them.
 */
#include "support/scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "vxplatform/keystore.h"

namespace vxtest {

scratch_dir::scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vxtest-XXXXXX").string();
    // mkdtemp writes the final name over the six X's in place, so `pattern` holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

scratch_dir::~scratch_dir() {
    // With an error code given, a failed removal is ignored instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

scratch_home::scratch_home() {
    previous_cwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_.path());
    setenv("XDG_STATE_HOME", dir_.file("state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
    vxp::set_key_store_file(dir_.file("config/keys.ini"));
}

scratch_home::~scratch_home() {
    vxp::set_key_store_file("");
    std::error_code ec;
    std::filesystem::current_path(previous_cwd_, ec);
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string scratch_dir::copy_in(const std::string &source) const {
    const std::filesystem::path from(source);
    const std::string to = file(from.filename().string());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

bool file_exists(const std::string &path) { return std::filesystem::exists(path); }

std::string fixture(const std::string &name) {
    // The build compiles in the source tree's fixtures; VX_FIXTURES may point elsewhere.
    const char *dir = std::getenv("VX_FIXTURES");
    // An empty VX_FIXTURES counts as unset.
    return std::string(dir && *dir ? dir : VX_FIXTURES_DIR) + "/" + name;
}

}  // namespace vxtest
