#pragma once
// The user-interface language: which provider answers numbered texts (the built-in English table
// for 409, else a language satellite "Locale Resources/Sat<digits>.so" made by its ProgID), the
// message table every other part reads by number, the application title, and the installed
// languages. A language is held as the hexadecimal digits of its locale id read as a decimal
// number (409 for 0x0409).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <vxplatform/automation.h>

namespace braxel {

constexpr int kMessageCount = 181;  // messages 0 to 180

struct LocaleState {
    std::int32_t CurrentLCID = 0;
    vxp::automation::ref<vxp::automation::object> LocaleResources;
    std::vector<std::int32_t> SupportedLCIDs;
    std::array<std::string, kMessageCount> LocaleMessageStrings;
    std::string AppTitle;
};
LocaleState &app_locale();

// Message N of the table ("" for a number outside it).
const std::string &message(int number);

void SetUserLCID(std::int32_t lcid);
bool LoadLocaleResources();
void LoadLocaleMessageStrings();
std::string GetLocaleString(std::int32_t number);
void GetAllSupportedLanguages();
void InformPluginsOfChangeInUserLCID();

// The built-in provider: GetResourceString(number) answers the English table or raises 326.
vxp::automation::object *new_builtin_resources();

// The locale id a digit form stands for (409 -> 0x0409); -1 when the digits are not hexadecimal.
std::int32_t lcid_from_digits(std::int32_t digits);
// "<English language> (<English country>)" of a language in digit form, from the names source.
std::string language_display_name(std::int32_t digits);

// Where locale names come from (the widgets install a table); (lcid, 0x1001 language / 0x1002 country).
using LocaleInfoSource = std::function<std::string(std::int32_t lcid, std::int32_t type)>;
void set_locale_info_source(LocaleInfoSource source);
std::string GetLocaleInfoString(std::int32_t lcid, std::int32_t type);

// Told of every language change: one function per loaded plug-in, in load order; may throw.
void set_language_listeners(std::vector<std::function<void(std::int32_t)>> listeners);
// Told the application title whenever it is set (the widgets make it the process-wide title).
void set_application_title_sink(std::function<void(const std::string &)> sink);

// Back to the state before the preferences were read (tests).
void reset_locale();

}  // namespace braxel
