/*
 * Switches the program's language and serves its texts by number. SetUserLCID stores the new
 * language, has LoadLocaleResources choose a provider, and then tells the registered listeners.
 * Loading a provider also refills the application title and the message table through
 * GetLocaleString, which turns any failure into a log entry and an empty text. The language,
 * provider, title and messages sit in one shared LocaleState, so message() returns useful text
 * only after a load. Listeners and the title sink hear only of changes made after they are
 * installed.
 */
#include "locale/locale_resources.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include <vxplatform/messages.h>

#include "errors/err_log.h"
#include "errors/run_error.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "locale/builtin_strings.h"
#include "support/program_folder.h"

namespace braxel {
namespace auto_ = vxp::automation;

namespace {

LocaleInfoSource g_info;
std::vector<std::function<void(std::int32_t)>> g_listeners;
std::function<void(const std::string &)> g_title_sink;

// Message number and the string that fills it. Up to message 85 the string is 319 + N.
struct MessageSource {
    int message;
    int string;
};

// Messages 0, 12, 91 to 94, 151 to 153 and 170 to 180 have no source here, so loading leaves their
// entries untouched. Every number listed must stay below kMessageCount, because the loader indexes
// the array without a check.
std::vector<MessageSource> message_sources() {
    std::vector<MessageSource> out;
    // Message 1 takes string 320 and message 85 takes string 404.
    for (int n = 1; n <= 85; ++n)
        if (n != 12) out.push_back({n, 319 + n});
    // From 86 on the offset varies, so each pair is written out. Two messages may share a string:
    // 130 and 136 both take 593.
    const MessageSource fixed[] = {
        {86, 113},  {87, 114},  {88, 116},  {89, 319},  {90, 394},  {95, 560},  {96, 561},  {97, 562},
        {98, 563},  {99, 564},  {100, 565}, {101, 567}, {102, 568}, {103, 569}, {104, 570}, {105, 571},
        {106, 572}, {107, 573}, {108, 575}, {109, 574}, {110, 576}, {111, 577}, {112, 578}, {113, 167},
        {114, 168}, {115, 169}, {116, 579}, {117, 580}, {118, 581}, {119, 582}, {120, 583}, {121, 584},
        {122, 585}, {123, 586}, {124, 587}, {125, 588}, {126, 589}, {127, 590}, {128, 591}, {129, 592},
        {130, 593}, {131, 594}, {132, 595}, {133, 596}, {134, 597}, {135, 599}, {136, 593}, {137, 594},
        {138, 595}, {139, 596}, {140, 597}, {141, 170}, {142, 171}, {143, 172}, {144, 603}, {145, 604},
        {146, 605}, {147, 606}, {148, 607}, {149, 608}, {150, 609}, {154, 613}, {155, 614}, {156, 615},
        {157, 616}, {158, 617}, {159, 618}, {160, 619}, {161, 620}, {162, 621}, {163, 622}, {164, 623},
        {165, 624}, {166, 625}, {167, 626}, {168, 627}, {169, 636},
    };
    out.insert(out.end(), std::begin(fixed), std::end(fixed));
    return out;
}

class BuiltinResources : public auto_::object {
public:
    // The name is matched without regard to case. The id 1 returned here is the only one invoke
    // accepts.
    std::int32_t id_of_name(const std::string &name) const override {
        std::string lower;
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower == "getresourcestring" ? 1 : -1;
    }
    auto_::status invoke(std::int32_t id, std::vector<auto_::value> &args, auto_::value &result) override {
        if (id != 1) return auto_::unknown_name;
        // Exactly one 32-bit integer is accepted; a number passed as text is refused rather than
        // converted.
        if (args.size() != 1 || !std::holds_alternative<std::int32_t>(args[0])) return auto_::bad_arguments;
        std::int32_t n = std::get<std::int32_t>(args[0]);
        const char *text = builtin_string(n);
        if (!text) {
            // The details travel in the error record, since the status alone says only that the
            // call failed. raise_from_record turns them back into an exception.
            auto_::set_error_info({err::resource_not_found,
                                   "Resource with identifier '" + std::to_string(n) + "' not found",
                                   default_error_source()});
            return auto_::failed;
        }
        result = std::string(text);
        return auto_::ok;
    }
};

// Call this directly after a failed automation call, while the record still describes that
// failure. Each field left empty or zero gets its own default, so a record with only a description
// keeps that description.
[[noreturn]] void raise_from_record() {
    auto_::error_info e = auto_::get_error_info();
    throw RunError(e.number ? e.number : err::invalid_call,
                   e.description.empty() ? error_description(err::invalid_call) : e.description,
                   e.source.empty() ? default_error_source() : e.source);
}

// Runs inside catch handlers that still have to return normally, so a failure of the log itself is
// swallowed.
void log_error(const std::string &text) {
    try {
        if (ErrLog *log = app_err_log()) log->LogEvent(text, 1);
    } catch (...) {
    }
}

}  // namespace

LocaleState &app_locale() {
    static LocaleState state;
    return state;
}

// The reference points into the live table, so its text changes with the next language load. Copy
// it to keep the old wording.
const std::string &message(int number) {
    static const std::string empty;
    if (number < 0 || number >= kMessageCount) return empty;
    return app_locale().LocaleMessageStrings[static_cast<std::size_t>(number)];
}

auto_::object *new_builtin_resources() { return new BuiltinResources(); }

// The early return makes a repeated choice free and also ends the fallback in LoadLocaleResources
// when 409 itself fails. The number is stored before loading because the loader reads it from the
// state. The initial 0 lets a first call with 409 through.
void SetUserLCID(std::int32_t lcid) {
    LocaleState &s = app_locale();
    if (lcid == s.CurrentLCID) return;
    s.CurrentLCID = lcid;
    LoadLocaleResources();
    InformPluginsOfChangeInUserLCID();
}

// Returns true only if the requested language was loaded; after a fallback to 409 it returns
// false, even though texts are then available.
bool LoadLocaleResources() {
    LocaleState &s = app_locale();
    try {
        if (s.CurrentLCID == 409) {
            s.LocaleResources = auto_::ref<auto_::object>(new_builtin_resources());
        } else {
            auto_::ref<auto_::object> made;
            // For 1031 the ProgID is "Sat1031.clsResources".
            std::string progid = "Sat" + std::to_string(s.CurrentLCID) + ".clsResources";
            if (auto_::create_object(progid, made) != auto_::ok) raise_from_record();
            s.LocaleResources = made;
        }
        LoadLocaleMessageStrings();
        return true;
    } catch (...) {
        // The box is filled before the switch to 409, while CurrentLCID still names the language
        // that failed.
        vxp::box_request box;
        box.text = "User specific language resource \"/Locale Resources/Sat" + std::to_string(s.CurrentLCID) +
                   ".so\" is either missing, unregistered or corrupt. Using default language settings!";
        box.caption = s.AppTitle.empty() ? "braxel" : s.AppTitle;
        box.icon = vxp::box_icon::information;
        vxp::show_box(box);
        SetUserLCID(409);
        return false;
    }
}

// The title is fetched and passed on first, so the sink runs while the table still holds the
// previous messages. A string that can't be fetched overwrites its message with an empty text.
void LoadLocaleMessageStrings() {
    LocaleState &s = app_locale();
    s.AppTitle = GetLocaleString(602);
    if (g_title_sink) g_title_sink(s.AppTitle);
    for (const MessageSource &m : message_sources())
        s.LocaleMessageStrings[static_cast<std::size_t>(m.message)] = GetLocaleString(m.string);
}

std::string GetLocaleString(std::int32_t number) {
    try {
        LocaleState &s = app_locale();
        // This error is caught below like the others, so asking before any provider is loaded also
        // gives an empty text.
        if (!s.LocaleResources) raise_error(91, "Object variable or With block variable not set");
        std::vector<auto_::value> args{number};
        auto_::value result;
        auto_::status st = s.LocaleResources->call("GetResourceString", args, result);
        if (st != auto_::ok) raise_from_record();
        if (const std::string *text = std::get_if<std::string>(&result)) return *text;
        raise_error(err::type_mismatch);
    } catch (...) {
        RunError e = current_as_run_error();
        log_error("Error while loading LocaleStringResource: " + e.description);
        return {};
    }
}

void GetAllSupportedLanguages() {
    LocaleState &s = app_locale();
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    // With the error code, a missing folder reads as "not a directory" instead of throwing, and
    // only 409 is offered.
    std::error_code ec;
    fs::path folder = fs::path(program_folder()) / "Locale Resources";
    if (fs::is_directory(folder, ec)) {
        for (const auto &entry : fs::directory_iterator(folder, ec)) {
            std::string name = entry.path().filename().string();
            std::size_t dot = name.rfind('.');
            if (dot == std::string::npos) continue;
            std::string ext = name.substr(dot + 1);
            if (ext.size() >= 2 && ext.compare(ext.size() - 2, 2, "so") == 0) files.push_back(name);
        }
    }
    // A stable order (the directory's own order differs between file systems).
    std::sort(files.begin(), files.end());
    // Starting afresh keeps repeated calls from piling up entries, and 409 comes first because it
    // needs no satellite file.
    s.SupportedLCIDs.assign(1, 409);
    try {
        for (const std::string &file : files) {
            // "Sat1031.so" becomes "Sat1031" and then "1031", which is added as 1031. A name whose
            // remainder isn't numeric is skipped.
            std::string title = file.substr(0, file.rfind('.'));
            std::string rest = title.size() > 3 ? title.substr(3) : std::string();
            if (is_numeric(rest)) s.SupportedLCIDs.push_back(text_to_long(rest));
        }
    } catch (...) {
        RunError e = current_as_run_error();
        log_error("GetAllSupportedLanguages: " + e.description);
    }
}

// The trap surrounds the whole loop, so a listener that throws keeps the later ones from being
// told.
void InformPluginsOfChangeInUserLCID() {
    trap("mdlLocaleResources", "InformPluginsOfChangeInUserLCID", [] {
        for (const auto &tell : g_listeners) tell(app_locale().CurrentLCID);
    });
}

// Each decimal digit is taken as a hexadecimal one: 409 runs through 4 and 64 to 1033, which is
// 0x0409. Ten digits fit the 64-bit sum, and a result beyond the signed 32-bit range, such as from
// 80000000, gives -1.
std::int32_t lcid_from_digits(std::int32_t digits) {
    if (digits < 0) return -1;
    std::string text = std::to_string(digits);
    std::int64_t v = 0;
    for (char c : text) v = v * 16 + (c - '0');
    return v > 0x7FFFFFFF ? -1 : static_cast<std::int32_t>(v);
}

// Without a names source both parts are empty and the result is " ()".
std::string language_display_name(std::int32_t digits) {
    std::int32_t lcid = lcid_from_digits(digits);
    return GetLocaleInfoString(lcid, 0x1001) + " (" + GetLocaleInfoString(lcid, 0x1002) + ")";
}

void set_locale_info_source(LocaleInfoSource source) { g_info = std::move(source); }
std::string GetLocaleInfoString(std::int32_t lcid, std::int32_t type) { return g_info ? g_info(lcid, type) : ""; }

// Replaces the whole list, so pass every listener each time.
void set_language_listeners(std::vector<std::function<void(std::int32_t)>> listeners) {
    g_listeners = std::move(listeners);
}
void set_application_title_sink(std::function<void(const std::string &)> sink) { g_title_sink = std::move(sink); }

// The listeners, title sink and names source live outside the state and survive this.
void reset_locale() { app_locale() = LocaleState{}; }

}  // namespace braxel
