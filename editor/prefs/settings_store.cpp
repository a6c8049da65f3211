/*
 * Holds the pointer to the application's settings store and a map-backed store whose section and
 * key are joined into one lower-case map key.
 */
#include "prefs/settings_store.h"

#include <cctype>

namespace braxel {
namespace {

// Not owned: whoever sets it keeps the store alive while it is in use.
SettingsStore *g_store = nullptr;

std::string slot(const std::string &section, const std::string &key) {
    // The line break keeps "ab" + "c" apart from "a" + "bc".
    std::string s = section + "\n" + key;
    // tolower is undefined for negative values, hence the cast through unsigned char.
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

SettingsStore *app_settings() { return g_store; }
void set_app_settings(SettingsStore *store) { g_store = store; }

std::string MemorySettingsStore::get(const std::string &section, const std::string &key, const std::string &fallback) {
    auto it = values_.find(slot(section, key));
    // The default is returned without being stored, so has() stays false.
    return it == values_.end() ? fallback : it->second;
}

void MemorySettingsStore::set(const std::string &section, const std::string &key, const std::string &value) {
    values_[slot(section, key)] = value;
    ++writes_;
}

bool MemorySettingsStore::has(const std::string &section, const std::string &key) const {
    return values_.count(slot(section, key)) != 0;
}

}  // namespace braxel
