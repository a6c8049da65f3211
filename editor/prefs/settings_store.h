#pragma once
// The per-user settings store of the application "Braxel 2.0": values are texts addressed by
// section and key, keys compare without case, a read names the default returned for an absent
// key, and every write reaches the file at once.
#include <map>
#include <string>

namespace braxel {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string get(const std::string &section, const std::string &key, const std::string &fallback) = 0;
    // Throws a RunError when the value cannot be written.
    virtual void set(const std::string &section, const std::string &key, const std::string &value) = 0;
};

SettingsStore *app_settings();
void set_app_settings(SettingsStore *store);

// A store in memory (tests, and a fallback when no file can be used). Counts its writes.
class MemorySettingsStore : public SettingsStore {
public:
    std::string get(const std::string &section, const std::string &key, const std::string &fallback) override;
    void set(const std::string &section, const std::string &key, const std::string &value) override;
    bool has(const std::string &section, const std::string &key) const;
    int writes() const { return writes_; }

private:
    std::map<std::string, std::string> values_;  // "<section>\n<key>" in lower case
    int writes_ = 0;
};

}  // namespace braxel
