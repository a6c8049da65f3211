// The lights tree: its filling from the engine, clicks with their selection records, collapsing,
// the right button, label edits with their rename records.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/lights/lights_fixture.h"
#include "engine/binding_control.h"
#include "locale/locale_resources.h"
#include "viewports/scene_camera_views.h"

namespace braxel::test {
namespace {

class LightTreeTest : public LightsTest {
protected:
    void SetUp() override {
        l1 = light("Sun");
        l2 = light("Lamp");
        gone = light("Gone", 0);
        refill();
    }
    std::uint32_t l1 = 0, l2 = 0, gone = 0;
};

TEST_F(LightTreeTest, AWorldWithoutLightsGivesTheRootAloneAndNoMarkers) {
    worlds->CloseWorld();
    ASSERT_TRUE(worlds->LoadWorld(fixture("empty.wld")));
    EXPECT_EQ(lights->nodes().size(), 1u);
    EXPECT_EQ(lights->nodes().at(kLightRootKey).text, message(25));
    EXPECT_EQ(lights->nodes().at(kLightRootKey).image, "Folder");
    EXPECT_EQ(markers.LightGrps.TotalLightGrps(), 0);
}

TEST_F(LightTreeTest, FillingListsSavedLightsInEngineOrderWithAMarkerForEveryLight) {
    std::vector<std::string> saved;
    for (std::uint32_t l = engine::light_first(); l; l = engine::light_next(l))
        if (engine::light_save_flag(l) == 1) saved.push_back(light_key(l));
    EXPECT_EQ(light_children(), saved);
    EXPECT_EQ(saved.size(), 2u);
    EXPECT_EQ(light_label(l1), "Sun");
    EXPECT_EQ(lights->nodes().at(light_key(l1)).image, "Light");
    EXPECT_FALSE(lights->HasNode(gone));
    EXPECT_EQ(markers.LightGrps.TotalLightGrps(), 3);
    EXPECT_TRUE(light_marker_enabled(l1));
    EXPECT_FALSE(light_marker_enabled(gone));
    // A light hidden before a refill comes back shown, and a refill makes no marker twice.
    vis->HideUnhideLight(l1, true);
    refill();
    EXPECT_FALSE(lights->IsLightHidden(l1));
    EXPECT_TRUE(light_marker_enabled(l1));
    EXPECT_EQ(markers.LightGrps.TotalLightGrps(), 3);
    // The tree keeps its nodes while no world is loaded.
    worlds->CloseWorld();
    EXPECT_EQ(lights->nodes().size(), 3u);
}

TEST_F(LightTreeTest, ClicksSelectByKeyAndRecordOnlyChanges) {
    std::int32_t records = history().count();
    click_light(kLightRootKey);
    EXPECT_EQ(history().count(), records) << "nothing selected, root clicked: no record";
    click_light(light_key(l1));
    EXPECT_EQ(pair(), std::make_pair(4, l1));
    EXPECT_EQ(history().count(), records + 1);
    EXPECT_TRUE(lights->nodes().at(light_key(l1)).bold);
    click_light(light_key(l1));
    EXPECT_EQ(history().count(), records + 1) << "the same light again: no record";
    // The node's key finds the light, whatever its label says.
    lights->nodes().set_text(light_key(l2), "Sun");
    click_light(light_key(l2));
    EXPECT_EQ(pair(), std::make_pair(4, l2));
    EXPECT_EQ(history().count(), records + 2);
    // The root clears the kind and keeps the handle; one record.
    click_light(kLightRootKey);
    EXPECT_EQ(pair(), std::make_pair(0, l2));
    EXPECT_EQ(prev(), std::make_pair(4, l2));
    EXPECT_EQ(history().count(), records + 3);
    undo_step();
    EXPECT_EQ(pair(), std::make_pair(4, l2));
}

TEST_F(LightTreeTest, CollapseClicksTheNodeAndExpandOpensTheFolder) {
    click_light(light_key(l1));
    std::int32_t records = history().count();
    lights->Expand(kLightRootKey);
    EXPECT_EQ(lights->nodes().at(kLightRootKey).image, "FolderOpen");
    lights->Collapse(kLightRootKey);
    EXPECT_EQ(lights->nodes().at(kLightRootKey).image, "Folder");
    EXPECT_EQ(pair().first, 0);
    EXPECT_EQ(history().count(), records + 1);
}

TEST_F(LightTreeTest, TheRightButtonOffersTheMenuOnlyWithAWorld) {
    int popped = 0;
    lights->PopupMenu = [&] { ++popped; };
    lights->MouseUp(1);
    lights->MouseUp(2);
    EXPECT_EQ(popped, 1);
    worlds->CloseWorld();
    lights->MouseUp(2);
    EXPECT_EQ(popped, 1);
}

TEST_F(LightTreeTest, LabelEditsTrimRefuseAndRecordTheStoredName) {
    struct Case {
        const char *node;  // "root", "l1"
        const char *typed;
        bool cancel;
        const char *label;  // what the node shows after
    };
    const Case cases[] = {
        {"l1", "", true, "Sun"},
        {"root", "Whatever", true, nullptr},
        {"l1", "  Moon  ", false, "Moon"},
        {"l1", "   ", true, "Moon"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        std::string key = std::string(c.node) == "root" ? kLightRootKey : light_key(l1);
        std::string before = lights->nodes().at(key).text;
        std::int32_t records = history().count();
        lights->nodes().select(key);
        LightTree::LabelEditResult r = lights->AfterLabelEdit(c.typed);
        EXPECT_EQ(r.cancel, c.cancel);
        EXPECT_EQ(lights->nodes().at(key).text, c.label ? c.label : before);
        EXPECT_EQ(history().count(), records + (c.cancel ? 0 : 1));
    }
    EXPECT_EQ(engine::entity_name(l1), "Moon");
    undo_step();
    EXPECT_EQ(engine::entity_name(l1), "Sun");
    EXPECT_EQ(light_label(l1), "Sun");
    redo_step();
    EXPECT_EQ(light_label(l1), "Moon");
}

TEST_F(LightTreeTest, ARenameToAnotherLightsNameShowsTheNameTheEngineStored) {
    lights->nodes().select(light_key(l2));
    LightTree::LabelEditResult r = lights->AfterLabelEdit("sun");
    std::string stored = engine::entity_name(l2);
    EXPECT_NE(stored, "Sun");
    EXPECT_EQ(r.label, stored);
    EXPECT_EQ(light_label(l2), stored);
    // The click on the renamed node still selects its own light.
    click_light(light_key(l2));
    EXPECT_EQ(pair(), std::make_pair(4, l2));
    undo_step();  // the selection
    undo_step();  // the rename
    EXPECT_EQ(light_label(l2), "Lamp");
    EXPECT_EQ(engine::entity_name(l2), "Lamp");
}

// A copy of the engine library in which the save-flag export cannot be found: its name in the
// library's tables is spelled otherwise (same length), so looking it up fails as in a library of
// another version, and every other export binds as before.
std::string engine_without_save_flag(const std::string &folder) {
    std::ifstream in(VORNIX_LIBRARY, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name("VORNIX_light_get_save_flag\0", 27);
    std::size_t found = 0;
    for (std::size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1), ++found)
        bytes[at + name.size() - 2] = 'X';
    EXPECT_GT(found, 0u);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/libvornix.so";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST_F(LightTreeTest, AnEngineWithoutTheSaveFlagExportLeavesTheRootAloneWithAWarning) {
    // The tested library's world stays loaded (held open) while its copy serves the fill.
    void *kept = dlopen(VORNIX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(kept, nullptr);
    markers.LightGrps.RemoveAll();
    const std::size_t boxes_before = boxes->boxes().size();
    const std::string log_before = log_text();
    vornix::unbind_all();
    vornix::set_library_file(engine_without_save_flag(pictures.file("old-engine")));
    ASSERT_NE(engine::load_world(nullptr, nullptr, nullptr, 4), -1);
    light("First");
    light("Second");

    EXPECT_NO_THROW(lights->Populate());
    EXPECT_EQ(lights->nodes().size(), 1u) << "the root alone";
    EXPECT_TRUE(lights->nodes().contains(kLightRootKey));
    EXPECT_EQ(markers.LightGrps.TotalLightGrps(), 1) << "the first light's marker only";
    const std::string logged = log_text().substr(log_before.size());
    // One warning of two lines (the log writes its line ends as CR LF).
    EXPECT_NE(logged.find("Warning:\r\nWrong version of Vornix.dll found.\r\nFailed extracting information of light objects."),
              std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("Error"), std::string::npos) << logged;
    EXPECT_EQ(boxes->boxes().size(), boxes_before) << "no box";

    // Back on the tested library, whose world was kept.
    markers.LightGrps.RemoveAll();
    vornix::unbind_all();
    vornix::set_library_file(VORNIX_LIBRARY);
    EXPECT_EQ(engine::light_save_flag(l1), 1);
    dlclose(kept);
    refill();
    EXPECT_EQ(light_children().size(), 2u);
}

}  // namespace
}  // namespace braxel::test
