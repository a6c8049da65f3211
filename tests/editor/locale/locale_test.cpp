// Languages: the built-in table, the message table, satellites made by ProgID and the fallback.
#include <gtest/gtest.h>

#include <filesystem>

#include <vxplatform/automation.h>

#include "editor/support/editor_fixture.h"
#include "errors/run_error.h"
#include "locale/builtin_strings.h"
#include "locale/locale_resources.h"

namespace braxel {
namespace {

// Drives language changes through SetUserLCID and checks what each one leaves behind: the message
// table, the current LCID, the log, the message boxes and the calls to the plug-in listeners. A
// satellite is looked up by ProgID, so a test that wants one registers it before changing the
// language; without it the change ends in the English fallback. LCIDs are passed as their hex
// digits read as a decimal number, so 407 means 0x407.
class LocaleTest : public test::EditorTest {
protected:
    // One entry per listener call, in call order, so a test can check both how often and with
    // which LCID the listeners were told.
    std::vector<int> told;
    void listen(int plugins) {
        std::vector<std::function<void(std::int32_t)>> listeners;
        for (int i = 0; i < plugins; ++i) listeners.push_back([this](std::int32_t lcid) { told.push_back(lcid); });
        set_language_listeners(listeners);
    }
    // Adds the satellite file and registers its class by hand under the ProgID; the file
    // registering itself is tested separately.
    void install_satellite() {
        std::string path = add_satellite("Sat407.so", TEST_SATELLITE);
        ASSERT_TRUE(vxp::automation::register_class("Sat407.clsResources", path));
    }
};

TEST_F(LocaleTest, BuiltInMessagesAndTitle) {
    use_english();
    // Message numbers are not string numbers: message 169 has the text of string 636. Numbers
    // without a text, 0 and -1 included, give an empty string.
    const std::pair<int, const char *> cases[] = {
        {11, "Incorrect Vornix DLL version encountered. Terminating..."},
        {13, "Save changes?"},
        {89, "Bend"},
        {108, "NO_TRACK"},
        {109, "Failed Loading Bitmap."},
        {169, "Saved state of Toolbar is corrupt. Resetting Toolbar!"},
        {0, ""}, {12, ""}, {91, ""}, {151, ""}, {170, ""}, {180, ""}, {181, ""}, {-1, ""},
    };
    for (auto [n, text] : cases) EXPECT_EQ(message(n), text) << n;
    EXPECT_EQ(app_locale().AppTitle, "braxel");
    EXPECT_EQ(log_text(), "");  // the built-in table has every string the message table reads
}

// The table itself answers nullptr just outside its ends, at 99 and 637; GetLocaleString turns
// that into an empty string and a log entry.
TEST_F(LocaleTest, BuiltInTableAnswersItsNumbersOnly) {
    EXPECT_STREQ(builtin_string(100), "New");
    EXPECT_STREQ(builtin_string(201), "Keep \"Shift\"/\"Alt\" pressed to change value by 2/0.5");
    EXPECT_STREQ(builtin_string(636), "Saved state of Toolbar is corrupt. Resetting Toolbar!");
    EXPECT_EQ(builtin_string(99), nullptr);
    EXPECT_EQ(builtin_string(637), nullptr);
    use_english();
    EXPECT_EQ(GetLocaleString(99), "");
    EXPECT_EQ(log_text(), "Error:\r\nError while loading LocaleStringResource: Resource with identifier '99' not found\r\n\r\n");
}

TEST_F(LocaleTest, SatelliteTextsOneMissingOneRaising) {
    install_satellite();
    listen(2);
    SetUserLCID(407);
    EXPECT_EQ(app_locale().CurrentLCID, 407);
    // The two escaped bytes are the UTF-8 form of a capital A with umlaut.
    EXPECT_EQ(message(13), "\xc3\x84nderungen speichern?");
    EXPECT_EQ(message(3), "de:322");
    EXPECT_EQ(message(2), "");    // string 321 is missing
    EXPECT_EQ(message(108), "");  // string 575 raises
    EXPECT_EQ(message(109), "de:574");
    // A string that is missing and one that raises each cost only their own message: both are
    // logged, in the order 321 then 575, while the language still changes and no box appears.
    EXPECT_EQ(log_text(),
              "Error:\r\nError while loading LocaleStringResource: Resource with identifier '321' not found\r\n\r\n"
              "Error:\r\nError while loading LocaleStringResource: Satellite failure\r\n\r\n");
    EXPECT_EQ(told, std::vector<int>({407, 407}));
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(LocaleTest, ASatelliteRegisteredByItselfIsFoundByItsProgId) {
    std::string path = add_satellite("Sat407.so", TEST_SATELLITE);
    EXPECT_EQ(vxp::automation::register_library(path), 1);
    // The lookup ignores the case of the ProgID and gives the absolute path.
    EXPECT_EQ(vxp::automation::registered_library("SAT407.CLSRESOURCES"), std::filesystem::absolute(path).string());
    SetUserLCID(407);
    EXPECT_EQ(app_locale().CurrentLCID, 407);
    EXPECT_EQ(vxp::automation::unregister_library(path), 1);
    EXPECT_FALSE(vxp::automation::registered_library("Sat407.clsResources"));
    EXPECT_EQ(vxp::automation::register_library(dir.file("nothing.so")), -1);
    EXPECT_EQ(vxp::automation::register_library("libc.so.6"), -1);  // names no classes
}

TEST_F(LocaleTest, SameLanguageAgainDoesNothing) {
    listen(1);
    use_english();
    // Drops whatever the first change to English reported, so only the repeated 409 is measured.
    told.clear();
    SetUserLCID(409);
    EXPECT_TRUE(told.empty());
}

TEST_F(LocaleTest, AnUncreatableSatelliteFallsBackToEnglishWithABox) {
    use_english();
    listen(2);
    SetUserLCID(407);  // the file is not even there
    EXPECT_EQ(app_locale().CurrentLCID, 409);
    EXPECT_EQ(message(13), "Save changes?");
    ASSERT_EQ(boxes->boxes().size(), 1u);
    const vxp::box_request &box = boxes->boxes()[0];
    EXPECT_EQ(box.caption, "braxel");
    EXPECT_EQ(box.icon, vxp::box_icon::information);
    EXPECT_EQ(box.text, "User specific language resource \"/Locale Resources/Sat407.so\" is either missing, "
                        "unregistered or corrupt. Using default language settings!");
    // Each plug-in is told twice: by the fallback's own change to 409, then by the outer call.
    EXPECT_EQ(told, std::vector<int>({409, 409, 409, 409}));
}

TEST_F(LocaleTest, FallbackBoxIsTitledBraxelBeforeAnyTitleIsKnown) {
    // No language has been set yet, so the caption cannot come from an earlier change.
    SetUserLCID(407);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].caption, "braxel");
    EXPECT_EQ(app_locale().AppTitle, "braxel");
}

TEST_F(LocaleTest, APluginRaisingStopsTheOthersAndTheErrorCarriesTheTrail) {
    use_english();
    int later = 0;
    // Set after use_english, so that the raising listener first runs on the change to 407.
    set_language_listeners({[](std::int32_t) { throw RunError(1001, "no", "Plug.clsPlugin"); },
                            [&](std::int32_t) { ++later; }});
    install_satellite();
    try {
        SetUserLCID(407);
        FAIL();
    } catch (const RunError &e) {
        // The error keeps its own source first, and the procedure it passed through is added on a
        // new line.
        EXPECT_EQ(e.source, "Plug.clsPlugin\r\nBraxel.mdlLocaleResources.InformPluginsOfChangeInUserLCID");
    }
    EXPECT_EQ(later, 0);
}

TEST_F(LocaleTest, InstalledLanguagesFromTheSatelliteFolder) {
    add_satellite("Sat407.so");
    add_satellite("Abc412.so");
    add_satellite("Sat40C.so");
    add_satellite("Sat409.so");
    add_satellite("notes.txt");
    add_satellite("Sat.so");
    GetAllSupportedLanguages();
    // Built-in English leads, then the files follow in name order: Abc412, Sat407, Sat409. The
    // prefix does not matter, 409 may appear twice, and names without a decimal number at the end
    // (Sat40C, notes, Sat) are left out.
    EXPECT_EQ(app_locale().SupportedLCIDs, std::vector<std::int32_t>({409, 412, 407, 409}));
}

TEST_F(LocaleTest, NoSatelliteFolderGivesEnglishOnly) {
    std::filesystem::remove_all(program + "/Locale Resources");
    GetAllSupportedLanguages();
    EXPECT_EQ(app_locale().SupportedLCIDs, std::vector<std::int32_t>({409}));
}

TEST_F(LocaleTest, DigitFormAndLanguageNames) {
    // The digits are reread as hex: 409 becomes 0x409, which is 1033.
    EXPECT_EQ(lcid_from_digits(409), 0x409);
    EXPECT_EQ(lcid_from_digits(1009), 0x1009);
    // Answers only for 0x409, so the name below comes out right only if 409 was converted before
    // the query.
    set_locale_info_source([](std::int32_t lcid, std::int32_t type) -> std::string {
        if (lcid != 0x409) return "";
        return type == 0x1001 ? "English" : "United States";
    });
    EXPECT_EQ(language_display_name(409), "English (United States)");
}

}  // namespace
}  // namespace braxel
