#pragma once
// The settings store on disk: an INI file read and written through QSettings, keys found without
// regard to case, every write put in place of the file at once by the platform's checked writer
// (a write that fails leaves the file as it was and raises error 75 with the file and the reason).
#include <string>

#include "prefs/settings_store.h"

namespace vxp {
class save_locks;
}

namespace braxel {

class QtSettingsStore : public SettingsStore {
public:
    explicit QtSettingsStore(std::string file) : file_(std::move(file)) {}
    std::string get(const std::string &section, const std::string &key, const std::string &fallback) override;
    void set(const std::string &section, const std::string &key, const std::string &value) override;
    const std::string &file() const { return file_; }

private:
    // Before the file is first read, what a run killed while it wrote the file left is settled
    // (vxp::settle_kept_file): an old file left aside is put back. Under the locks of a change, so
    // that another process's change never reads the file while it is aside (as a load, with no
    // locks held).
    void settle_once(const vxp::save_locks *held);

    std::string file_;
    bool settled_ = false;
};

// $XDG_CONFIG_HOME/braxel/Braxel 2.0.ini (~/.config when the variable is unset).
std::string default_settings_file();

}  // namespace braxel
