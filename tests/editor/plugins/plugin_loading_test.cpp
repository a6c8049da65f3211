// Finding, creating, testing, setting up and releasing the plug-ins, over a scratch plugins folder
// and plug-in doubles made by ProgID.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <vxplatform/messages.h>
#include <vxplatform/text_bounds.h>

#include "editor/support/editor_fixture.h"
#include "errors/run_error.h"
#include "editor/plugins/fake_plugin.h"
#include "plugins/plugin_host.h"
#include "support/file_listing.h"
#include "support/scratch_dir.h"

namespace braxel {
namespace {

namespace a = vxp::automation;
using test::FakePlugin;
using test::PluginSpec;
using Texts = std::vector<std::string>;

// The temporary stream is closed at the end of the statement, so the file is complete on return.
// An existing file is overwritten.
void touch(const std::string &path) { std::ofstream(path) << "x"; }
// Folds a member name as FakePlugin does, to find its messages in the log. The cast to unsigned
// char is needed because tolower is undefined for negative values, which a plain char may hold.
std::string lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The match is on the exact case and needs a dot, so "B.SO", "so" and "x.so.bak" are left out, as
// is the directory "folder.so". The order is by character code, which puts capitals first: A, C,
// b.
TEST(FileListing, ListsTheFilesWithTheExtensionInNameOrder) {
    vxtest::scratch_dir dir;
    for (const char *name : {"C.so", "A.so", "b.so", "notes.txt", "so", "x.so.bak", "B.SO"}) touch(dir.file(name));
    std::filesystem::create_directory(dir.file("folder.so"));
    // The three spellings of the extension mean the same.
    for (const char *extension : {"*so", "so", ".so"})
        EXPECT_EQ(ListFilesWithExtension(dir.path(), extension, false), (Texts{"A.so", "C.so", "b.so"})) << extension;
    // With true the folder is put before each name, and a slash already at its end is not doubled.
    EXPECT_EQ(ListFilesWithExtension(dir.path() + "/", "*so", true),
              (Texts{dir.file("A.so"), dir.file("C.so"), dir.file("b.so")}));
    EXPECT_EQ(ListFilesWithExtension(dir.path(), "*txt", true), Texts{dir.file("notes.txt")});
    // A missing folder, a file given as the folder and an empty path give an empty list instead of
    // an exception.
    EXPECT_TRUE(ListFilesWithExtension(dir.file("missing"), "*so", true).empty());
    EXPECT_TRUE(ListFilesWithExtension(dir.file("A.so"), "*so", true).empty());
    EXPECT_TRUE(ListFilesWithExtension("", "*so", true).empty());
}

// The title runs from the last separator, slash or backslash, to the last dot: "My.Plug.so" keeps
// its inner dot, a name without a dot is kept whole, and ".so" gives an empty title.
TEST(FileListing, FileTitleAndProgID) {
    const std::pair<const char *, const char *> cases[] = {
        {"/p/plugins/My.Plug.so", "My.Plug"}, {"MyPlug.so", "MyPlug"}, {"/p/NoDot", "NoDot"},
        {"C:\\p\\a.b.so", "a.b"}, {"/p/.so", ""}};
    for (const auto &[path, title] : cases) EXPECT_EQ(FileTitleOf(path), title) << path;
    EXPECT_EQ(PluginProgID("/p/plugins/My.Plug.so"), "My.Plug.clsPlugin");
}

// For version 2 the accepted values are 0, 2, 5 and 6. The open range 5 starts at version 1 and 6
// at version 2, so both include it, while 7 starts above it and 1 means version 1 alone.
TEST(PluginVersion, EditorTwoTakesAllTwoAndRangesFromOneOrTwo) {
    // All, V1x, V2x, V3x, V4x, V1x_, V2x_, V3x_, V4x_, then values outside the enumeration.
    const std::pair<std::int32_t, bool> cases[] = {{0, true},  {1, false}, {2, true},   {3, false},
                                                   {4, false}, {5, true},  {6, true},   {7, false},
                                                   {8, false}, {9, false}, {-1, false}, {-6, false}};
    for (const auto &[version, ok] : cases) EXPECT_EQ(IsCompatiblePluginVersion(version), ok) << version;
}

// Stands in for the editor's menus and bands: what set-up adds becomes one line with the text and
// the plug-in's index, in order of arrival.
class RecordingPlaces : public PluginPlaces {
public:
    void add_import_item(const std::string &caption, int plugin) override {
        made.push_back("Import " + caption + " " + std::to_string(plugin));
    }
    void add_export_item(const std::string &caption, int plugin) override {
        made.push_back("Export " + caption + " " + std::to_string(plugin));
    }
    bool add_band(int plugin, const std::string &entry) override {
        made.push_back("Band " + entry + " " + std::to_string(plugin));
        // Thrown after the line is recorded, so a test can see that the band was attempted even
        // though it failed.
        if (band_fails) throw RunError(5, "no band", "test");
        return true;
    }
    Texts made;
    bool band_fails = false;
};

// Loads doubles in place of libraries. The folder holds real but dummy files for the host to list,
// registered plays the class registry, and on_registration holds the classes that appear there
// once their file is registered. The host goes from file to ProgID to a double made by making, and
// created, registrations and calls keep what it did on the way.
class PluginLoadingTest : public test::EditorTest {
protected:
    // The plugins folder of the program folder.
    struct Folder {
        std::string root;
        const std::string &path() const { return root; }
        std::string file(const std::string &name) const { return root + "/" + name; }
    };
    PluginLoadingTest() {
        use_english();
        std::filesystem::create_directories(plugins.path());
        // An unknown ProgID fails with 429, which is what leads the host to register the file and
        // try again. Attempts are recorded before the lookup, so failed ones count too.
        making.create = [this](const std::string &progid, PluginRef &out) {
            created.push_back(progid);
            auto it = registered.find(progid);
            if (it == registered.end()) return a::fail(429, "", "can't create object");
            out = PluginRef(new FakePlugin(it->second, calls, alive));
            return a::ok;
        };
        // A file without an entry in on_registration stays unknown after its registration, so the
        // host's second attempt fails as well.
        making.register_file = [this](const std::string &path) {
            registrations.push_back(path);
            auto it = on_registration.find(PluginProgID(path));
            if (it != on_registration.end()) registered[it->first] = it->second;
        };
    }
    // A plug-in file in the folder whose class is registered already.
    void add(const std::string &file, PluginSpec spec) {
        // The file and its class must agree on the ProgID, so both are derived from the same name:
        // "A.so" gives "A.clsPlugin".
        touch(plugins.file(file));
        registered[PluginProgID(file)] = std::move(spec);
    }
    Texts box_texts() const {
        Texts texts;
        for (const auto &b : boxes.boxes()) texts.push_back(b.text);
        return texts;
    }
    // Plug-ins are numbered from 1; slot 0 of the host's list stays empty. FakePlugin does not
    // record caption reads, so asking for captions leaves calls as it was.
    Texts captions(PluginHost &host) {
        Texts texts;
        for (int i = 1; i <= host.PluginCount; ++i) texts.push_back(host.caption(i));
        return texts;
    }

    Folder plugins{program + "/plugins"};
    vxp::box_recorder boxes;
    std::map<std::string, PluginSpec> registered, on_registration;
    Texts created, registrations;
    // Shared with the doubles, which hold their own references to both.
    std::shared_ptr<Texts> calls = std::make_shared<Texts>();
    // Goes up in a double's constructor and down in its destructor, so it shows whether the host
    // really released a plug-in.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    PluginMaking making;
    RecordingPlaces places;
};

// B, built for version 3, is created, refused and released, which leaves two doubles alive. C then
// takes index 2, so a refused plug-in leaves no gap; the list has three slots because slot 0 is
// unused.
TEST_F(PluginLoadingTest, CompatiblePluginsAreKeptInNameOrderAndAnIncompatibleOneIsReleased) {
    add("A.so", {"A", 0});
    add("B.so", {"B", 3});
    add("C.so", {"C", 6});
    touch(plugins.file("readme.txt"));
    PluginHost host(places, making);
    host.LoadPlugins(plugins.path());
    EXPECT_EQ(host.PluginCount, 2);
    EXPECT_EQ(captions(host), (Texts{"A", "C"}));
    EXPECT_EQ(host.Plugins.size(), 3u);
    EXPECT_FALSE(host.Plugins[0]);
    EXPECT_EQ(box_texts(), Texts{"Plugin 'B' is not compatible with Braxel version 2"});
    EXPECT_EQ(*alive, 2);
    EXPECT_TRUE(registrations.empty());
}

// My.Plug is tried, registered and tried again with success. Never goes the same way but fails
// twice and is reported. Z is known already and needs one attempt, which makes five attempts and
// two registrations.
TEST_F(PluginLoadingTest, ANewPluginIsRegisteredOnceAndLoadsAtItsFirstStart) {
    touch(plugins.file("My.Plug.so"));
    on_registration["My.Plug.clsPlugin"] = {"Mine", 2};
    touch(plugins.file("Never.so"));
    add("Z.so", {"Z", 0});
    PluginHost host(places, making);
    host.LoadPlugins(plugins.path());
    EXPECT_EQ(created, (Texts{"My.Plug.clsPlugin", "My.Plug.clsPlugin", "Never.clsPlugin", "Never.clsPlugin",
                              "Z.clsPlugin"}));
    EXPECT_EQ(registrations, (Texts{plugins.file("My.Plug.so"), plugins.file("Never.so")}));
    EXPECT_EQ(captions(host), (Texts{"Mine", "Z"}));
    EXPECT_EQ(box_texts(), Texts{plugins.file("Never.so") + ": Failed Loading Plugin"});
}

// B answers the version read with an error and C with a C++ exception. Their stated version 0
// would be accepted, so it is the failed read that refuses them. Both are released, and A stays
// loaded.
TEST_F(PluginLoadingTest, AVersionThatCannotBeReadRefusesThePlugin) {
    add("A.so", {"A", 2});
    add("B.so", {"B", 0, 1, false, false, {"CompatibleBraxelVersion"}});
    add("C.so", {"C", 0, 1, false, false, {}, {"CompatibleBraxelVersion"}});
    PluginHost host(places, making);
    host.LoadPlugins(plugins.path());
    EXPECT_EQ(captions(host), Texts{"A"});
    EXPECT_EQ(box_texts(), (Texts{plugins.file("B.so") + ": Failed Loading Plugin", plugins.file("C.so") + ": Failed Loading Plugin"}));
    EXPECT_EQ(*alive, 1);
}

// The boxes that name a plug-in by what it gives (its caption) or by its file: a caption of
// 200,000 characters, or a line break in it, is cut to one line and the sentence around it stays.
TEST_F(PluginLoadingTest, BoxesNamingAPluginStayTheSizeOfAScreen) {
    const std::string huge(200000, 'c');
    // The expected cut: one character less than the limit, then an ellipsis, which is three bytes
    // in UTF-8 but one character.
    const std::string cut = std::string(vxp::box_name_chars - 1, 'c') + "\xE2\x80\xA6";
    struct Row {
        const char *box;
        std::string file;
        PluginSpec spec;
        std::string shown;
    } rows[] = {
        {"not compatible", "A.so", {huge, 3}, "Plugin '" + cut + "' is not compatible with Braxel version 2"},
        {"not compatible, lines in the caption", "A.so", {std::string(5000, '\n'), 3},
         "Plugin '" + std::string(vxp::box_name_chars - 1, ' ') + "\xE2\x80\xA6' is not compatible with Braxel version 2"},
        {"problem initializing", "A.so", {huge, 0, 1, false, false, {"SetHost"}}, cut + ": Problem Initializing Plugin"},
        {"failed loading", std::string(200, 'f') + ".so", {"F", 0, 1, false, false, {"CompatibleBraxelVersion"}},
         "\xE2\x80\xA6" + std::string(vxp::box_name_chars - 4, 'f') + ".so: Failed Loading Plugin"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.box);
        // The host takes what it finds in the folder, so the file of the previous row has to go
        // before the next one is added.
        std::filesystem::remove_all(plugins.path());
        std::filesystem::create_directories(plugins.path());
        registered.clear();
        add(r.file, r.spec);
        boxes.clear();
        PluginHost host(places, making);
        // The host double gets a call list and a counter of its own, so it does not disturb those
        // of the plug-ins.
        PluginRef hobj(new FakePlugin({"host"}, std::make_shared<Texts>(), std::make_shared<int>(0)));
        host.LoadAndInitializePlugins(plugins.path(), hobj, 77);
        // A caption is cut at its end, with line breaks turned into spaces. A path is cut at its
        // front, so the file name's ending stays readable: one ellipsis, the limit less 4 of "f",
        // and ".so".
        EXPECT_EQ(box_texts(), Texts{r.shown});
    }
}

TEST_F(PluginLoadingTest, NoFolderOrNoPluginFileLoadsNothingSilently) {
    PluginHost host(places, making);
    host.LoadPlugins(plugins.file("missing"));
    EXPECT_EQ(host.PluginCount, 0);
    touch(plugins.file("a.txt"));
    touch(plugins.file("so"));
    host.LoadPlugins(plugins.path());
    EXPECT_EQ(host.PluginCount, 0);
    // The one slot is the unused slot 0.
    EXPECT_EQ(host.Plugins.size(), 1u);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(created.empty());
}

// Kind 0 gets menu items as CanImport and CanExport say, kind 2 a band named by its view menu
// entry, and kind 1 no place. Kind 9 gets none either, although it claims both import and export.
// The numbers are the plug-ins' indexes in file order.
TEST_F(PluginLoadingTest, SetUpGivesEachKindItsPlace) {
    add("1.so", {"Work", 0, 1});
    add("2.so", {"Both", 0, 0, true, true});
    add("3.so", {"Tool", 0, 2});
    add("4.so", {"Out", 0, 0, false, true});
    add("5.so", {"Tool2", 0, 2});
    add("6.so", {"In", 0, 0, true, false});
    add("7.so", {"Odd", 0, 9, true, true});
    PluginHost host(places, making);
    PluginRef hobj(new FakePlugin({"host"}, std::make_shared<Texts>(), std::make_shared<int>(0)));
    host.LoadAndInitializePlugins(plugins.path(), hobj, 77);
    EXPECT_EQ(places.made, (Texts{"Import Both 2", "Export Both 2", "Band View Tool 3", "Export Out 4",
                                  "Band View Tool2 5", "Import In 6"}));
    // The versions are read while loading, before the first plug-in is set up, so entries 0 to 6
    // are the seven reads and set-up begins at entry 7.
    Texts first(calls->begin() + 7, calls->begin() + 11);  // after the seven version reads
    EXPECT_EQ(first, (Texts{"SetHost=host", "SetRootGroup=77", "MyPluginIndex=1", "PluginType"}));
    EXPECT_TRUE(boxes.boxes().empty());
}

// A failed step costs one box and what depends on it, while the steps after it still run.
// PluginType is the exception: without the kind no place can be chosen, so set-up ends there.
TEST_F(PluginLoadingTest, ASetUpStepThatFailsIsReportedAndSkipped) {
    struct Case {
        const char *name;
        std::set<std::string> failing, throwing;
        std::int32_t kind;
        Texts made;
        std::size_t reports;
    };
    // In the last row the band is still added, with an empty entry text, which is why "Band  1"
    // has two spaces.
    const Case cases[] = {
        {"SetHost raises", {"SetHost"}, {}, 0, {"Import P 1", "Export P 1"}, 1},
        {"SetRootGroup throws", {}, {"SetRootGroup"}, 0, {"Import P 1", "Export P 1"}, 1},
        {"index and CanImport", {"MyPluginIndex", "CanImport"}, {}, 0, {"Export P 1"}, 2},
        {"PluginType ends the set-up", {"PluginType"}, {}, 0, {}, 1},
        {"CanExport throws", {}, {"CanExport"}, 0, {"Import P 1"}, 1},
        {"view entry", {"ViewMenuEntry"}, {}, 2, {"Band  1"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(plugins.path());
        std::filesystem::create_directory(plugins.path());
        // The log is searched after each case, so text left by an earlier case could hide a
        // missing entry.
        log.ClearLogFile();
        add("P.so", {"P", 0, c.kind, true, true, c.failing, c.throwing});
        places.made.clear();
        boxes.clear();
        PluginHost host(places, making);
        host.LoadAndInitializePlugins(plugins.path(), PluginRef(), 0);
        EXPECT_EQ(places.made, c.made);
        EXPECT_EQ(boxes.boxes().size(), c.reports);
        for (const auto &b : boxes.boxes()) EXPECT_EQ(b.text, "P: Problem Initializing Plugin");
        // Each failure's description is logged as an error; a thrown exception's text is its description.
        for (const std::string &m : c.failing) EXPECT_NE(log_text().find("broken " + lower(m)), std::string::npos) << m;
        for (const std::string &m : c.throwing) EXPECT_NE(log_text().find("thrown " + lower(m)), std::string::npos) << m;
    }
}

// The exception from A's band is caught for that plug-in alone: it is reported once, and B still
// gets its import item under index 2.
TEST_F(PluginLoadingTest, ABandThatFailsIsReportedAndTheNextPluginIsSetUp) {
    add("A.so", {"A", 0, 2});
    add("B.so", {"B", 0, 0, true, false});
    places.band_fails = true;
    PluginHost host(places, making);
    host.LoadAndInitializePlugins(plugins.path(), PluginRef(), 0);
    EXPECT_EQ(places.made, (Texts{"Band View A 1", "Import B 2"}));
    EXPECT_EQ(box_texts(), Texts{"A: Problem Initializing Plugin"});
}

// The counter at 0 shows that the doubles were destroyed, not just dropped from the count. Asking
// for a caption past the count gives an empty text, and a second unload does nothing.
TEST_F(PluginLoadingTest, UnloadReleasesEveryPluginAndLeavesNoneToCall) {
    add("A.so", {"A", 0});
    add("B.so", {"B", 0});
    PluginHost host(places, making);
    host.LoadPlugins(plugins.path());
    ASSERT_EQ(*alive, 2);
    host.UnloadPlugins();
    EXPECT_EQ(*alive, 0);
    EXPECT_EQ(host.PluginCount, 0);
    EXPECT_EQ(host.caption(1), "");
    host.UnloadPlugins();
    EXPECT_EQ(host.PluginCount, 0);
}

}  // namespace
}  // namespace braxel

namespace braxel {
namespace {

// Real plug-in libraries in a scratch program folder, made through the class registry, the new
// ones registered by the registration program of the program folder.
class PluginLibrariesTest : public test::EditorTest {
protected:
    // Keeps the class registry inside the scratch folder. The environment variable is set as well
    // as the registry file because a child process, such as the registration program, inherits the
    // environment but not this process's settings.
    PluginLibrariesTest() {
        use_english();
        // getenv gives null for an unset variable, and a string must not be built from null, hence
        // the test first.
        previous_config_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        vxp::automation::set_class_registry_file(dir.file("vornix/classes.ini"));
        std::filesystem::create_directories(program + "/plugins");
        std::filesystem::create_symlink(VXREGISTER, program + "/vxregister");
        // The libraries are copied because the path that gets registered is that of the file in
        // the program folder, as the test checks.
        for (const char *name : {"Alpha.so", "Beta.so", "My.Plug.so"})
            std::filesystem::copy_file(std::string(TEST_PLUGINS_DIR) + "/" + name, program + "/plugins/" + name);
    }
    // The environment belongs to the whole process, so the old value is put back for the tests
    // that follow. An empty saved value counts as unset.
    ~PluginLibrariesTest() override {
        if (previous_config_.empty()) unsetenv("XDG_CONFIG_HOME");
        else setenv("XDG_CONFIG_HOME", previous_config_.c_str(), 1);
    }
    std::string previous_config_;
    vxp::box_recorder boxes;
    RecordingPlaces places;
};

// The first round has to register the libraries, the second finds them registered, and both must
// end alike. Beta is refused in each round, so My.Plug gets index 2.
TEST_F(PluginLibrariesTest, NewPluginsAreRegisteredAndLoadAtTheirFirstStart) {
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        boxes.clear();
        places.made.clear();
        // Without a PluginMaking argument the host makes its plug-ins through the real class
        // registry. A new host in each round stands for a new start of the editor.
        PluginHost host(places);
        host.LoadAndInitializePlugins(program + "/plugins", PluginRef(), 0);
        ASSERT_EQ(host.PluginCount, 2);
        EXPECT_EQ(host.caption(1), "Alpha");
        EXPECT_EQ(host.caption(2), "Mine");
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Plugin 'Beta' is not compatible with Braxel version 2");
        EXPECT_EQ(places.made, Texts{"Import Mine 2"});
        EXPECT_EQ(vxp::automation::registered_library("My.Plug.clsPlugin"), program + "/plugins/My.Plug.so");
    }
}

}  // namespace
}  // namespace braxel
