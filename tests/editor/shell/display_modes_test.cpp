// The display switches, full-screen mode and expert mode against a recording window.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "editor/support/editor_fixture.h"
#include "shell/cool_bar.h"
#include "shell/display_modes.h"

namespace braxel {
namespace {

// The window's areas, check marks, Placement buttons and tabs; the cool bar's eight bands in a row.
class FakeWindow : public DisplayModesView, public CoolBarView {
public:
    // Area names and button keys are looked up with at(), so a name outside these maps throws
    // out_of_range and fails the test. Check marks and band items go through operator[] instead,
    // so an item that was never set, such as mnuExpertMode, starts unchecked.
    std::map<std::string, bool> areas{{"cool bar", true}, {"status bar", true}, {"workspace", true}};
    std::map<std::string, bool> checks{{"mnuToolbar", true}, {"mnuStatusBar", true}, {"mnuWorkspace", true}};
    std::map<std::string, bool> buttons{{"Move Camera", true}, {"Roll Camera", true}, {"Select", true}};
    // Holds the tabs that are hidden rather than those shown, so an empty set means the whole
    // workspace is on view. Being a set, it is unaffected by hiding or showing the same tab twice.
    std::set<int> hidden_tabs;
    // bands, band_shown and min_width run in parallel, one entry per band. insert_band and
    // remove_band change all three together, since the other band calls index them by the same
    // number.
    std::vector<BandChild> bands;
    std::vector<bool> band_shown;
    std::vector<int> min_width;
    std::map<int, bool> items;
    int resizes = 0;

    bool area_visible(const std::string &a) override { return areas.at(a); }
    void set_area_visible(const std::string &a, bool v) override { areas.at(a) = v; }
    bool item_checked(const std::string &i) override { return checks[i]; }
    void set_item_checked(const std::string &i, bool c) override { checks[i] = c; }
    // A hidden button has width 0 and a shown one 23, the same figures button_widths() reports, so
    // both views of the Placement toolbar agree.
    int placement_button_width(const std::string &k) override { return buttons.at(k) ? 23 : 0; }
    void set_placement_button_visible(const std::string &k, bool v) override { buttons.at(k) = v; }
    void set_workspace_tab_visible(int tab, bool v) override {
        if (v) hidden_tabs.erase(tab);
        else hidden_tabs.insert(tab);
    }

    void freeze_cool_bar(bool) override {}
    int band_count() override { return static_cast<int>(bands.size()); }
    void insert_band(int i, BandChild c) override {
        // Band numbers in this interface start at 1 while the vectors start at 0, hence the i - 1
        // here and in the calls below. Inserting at band 1 puts the child at the front; inserting
        // at size() + 1 appends it.
        bands.insert(bands.begin() + (i - 1), c);
        band_shown.insert(band_shown.begin() + (i - 1), true);
        // The width stays 0 until set_band_min_size() is called for the band, so a nonzero value
        // shows that the cool bar measured it.
        min_width.insert(min_width.begin() + (i - 1), 0);
    }
    void remove_band(int i) override {
        bands.erase(bands.begin() + (i - 1));
        band_shown.erase(band_shown.begin() + (i - 1));
        min_width.erase(min_width.begin() + (i - 1));
    }
    BandChild band_child(int i) override { return bands.at(static_cast<std::size_t>(i - 1)); }
    int band_position(int i) override { return i; }
    bool band_visible(int i) override { return band_shown.at(static_cast<std::size_t>(i - 1)); }
    void set_band_visible(int i, bool v) override { band_shown.at(static_cast<std::size_t>(i - 1)) = v; }
    void set_band_min_size(int i, int w, int) override { min_width.at(static_cast<std::size_t>(i - 1)) = w; }
    void place_plugin_frame(int, const PluginToolbarObject &) override {}
    std::vector<double> button_widths(int t) override {
        // Toolbar 2 is the one whose buttons can be hidden. Every other toolbar reports a single
        // button of 23.
        if (t != 2) return {23};
        std::vector<double> w;
        // The map iterates in key order: Move Camera, Roll Camera, Select. With all three shown
        // the widths add up to 69; with both camera buttons hidden they are 0, 0 and 23.
        for (const auto &[key, shown] : buttons) w.push_back(shown ? 23 : 0);
        return w;
    }
    double toolbar_height(int) override { return 22; }
    std::string button_layout(int) override { return ""; }
    void set_button_layout(int, const std::string &) override {}
    bool band_item_checked(int i) override { return items[i]; }
    void set_band_item_checked(int i, bool c) override { items[i] = c; }
    void add_band_item(int, const std::string &) override {}
};

// Joins a real CoolBar and a real DisplayModes to one FakeWindow, so a command's effect on areas,
// bands, buttons and tabs can be read back from a single object.
class DisplayModesTest : public test::EditorTest {
protected:
    // Runs after all the members are built and gives the window its bands; before that the three
    // band vectors are empty.
    DisplayModesTest() { bands.ResetToolbar(); }
    // The first activation: the mark set against the preference, then the command.
    void start(bool expert) {
        // The command flips the mark it finds, so the mark is first set to the opposite of the
        // wanted mode. For start(true) it is set to false, and the click turns it to true and
        // applies expert mode.
        window.checks["mnuExpertMode"] = !expert;
        modes.mnuExpertMode_Click();
    }
    // Looks the band up by toolbar number instead of assuming its place in the row, then turns the
    // 1-based band number into a vector index.
    int placement_band_width() { return window.min_width.at(static_cast<std::size_t>(bands.FindToolbarBand(2) - 1)); }

    // Members are built in this order and the later ones are given the earlier ones: bands takes
    // window and plugins, and modes takes the window and the address of bands. Keep window and
    // plugins ahead of both.
    FakeWindow window;
    std::vector<ToolbarPlugin *> plugins;
    CoolBar bands{window, store, plugins};
    // The callback stands for the window's layout pass; counting its runs shows whether a command
    // asked for a new layout.
    DisplayModes modes{window, &bands, &window, [this] { ++window.resizes; }};
};

TEST_F(DisplayModesTest, EachSwitchAlternatesWithItsCheckMarkAndLaysOut) {
    struct Case {
        void (DisplayModes::*run)();
        const char *area, *item;
    } cases[] = {{&DisplayModes::mnuToolbar_Click, "cool bar", "mnuToolbar"},
                 {&DisplayModes::mnuStatusBar_Click, "status bar", "mnuStatusBar"},
                 {&DisplayModes::mnuWorkspace_Click, "workspace", "mnuWorkspace"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        // The counter runs on through all the cases, so the check is on the difference: two clicks
        // must add 2. Each case also ends with its area shown and checked again, as it started.
        int before = window.resizes;
        (modes.*c.run)();
        EXPECT_FALSE(window.areas[c.area]);
        EXPECT_FALSE(window.checks[c.item]);
        (modes.*c.run)();
        EXPECT_TRUE(window.areas[c.area]);
        EXPECT_TRUE(window.checks[c.item]);
        EXPECT_EQ(window.resizes, before + 2);
    }
}

TEST_F(DisplayModesTest, FullScreenBringsBackOnlyWhatItHid) {
    modes.mnuFullScreenMode_Click();
    EXPECT_FALSE(window.areas["workspace"]);
    EXPECT_FALSE(window.areas["cool bar"]);
    // The status bar is not among the areas that full-screen mode hides.
    EXPECT_TRUE(window.areas["status bar"]);
    modes.mnuFullScreenMode_Click();
    EXPECT_TRUE(window.areas["workspace"]);
    EXPECT_TRUE(window.areas["cool bar"]);
    EXPECT_FALSE(window.checks["mnuFullScreenMode"]);

    // From here on the workspace is already hidden when full-screen mode starts, so leaving the
    // mode must bring back the cool bar alone.
    modes.mnuWorkspace_Click();  // hidden by the user first
    modes.mnuFullScreenMode_Click();
    EXPECT_FALSE(window.areas["cool bar"]);
    modes.mnuFullScreenMode_Click();
    EXPECT_TRUE(window.areas["cool bar"]);
    EXPECT_TRUE(window.checks["mnuToolbar"]);
    EXPECT_FALSE(window.areas["workspace"]);
    EXPECT_FALSE(window.checks["mnuWorkspace"]);
    EXPECT_TRUE(window.areas["status bar"]);
}

TEST_F(DisplayModesTest, ExpertModeOffHidesAndOnRestoresWhatTheUserHadShown) {
    start(true);
    EXPECT_TRUE(window.checks["mnuExpertMode"]);
    EXPECT_TRUE(window.hidden_tabs.empty());
    int full = placement_band_width();
    // Three visible buttons of 23 each.
    EXPECT_EQ(full, 69);

    // Menu items count from 0, so item 3 is band 4, found at band_shown[3]. In the same way index
    // 7 below is the eighth band, which expert mode itself hides and restores.
    bands.mnuToolbarBands_Click(3);  // the user hides Atmosphere
    modes.mnuExpertMode_Click();     // off
    EXPECT_FALSE(window.checks["mnuExpertMode"]);
    EXPECT_EQ(window.hidden_tabs, (std::set<int>{2, 3, 5}));
    EXPECT_FALSE(window.band_shown[7]);
    EXPECT_FALSE(window.buttons["Move Camera"]);
    EXPECT_FALSE(window.buttons["Roll Camera"]);
    EXPECT_EQ(placement_band_width(), 23);  // only Select left

    modes.mnuExpertMode_Click();  // on
    EXPECT_TRUE(window.hidden_tabs.empty());
    EXPECT_FALSE(window.band_shown[3]);  // hidden by the user, stays hidden
    EXPECT_FALSE(window.items[3]);
    EXPECT_TRUE(window.band_shown[7]);
    EXPECT_TRUE(window.items[7]);
    EXPECT_TRUE(window.buttons["Move Camera"]);
    // Returning to 69 shows that the band was measured again after the buttons came back, not just
    // that they were made visible.
    EXPECT_EQ(placement_band_width(), full);
}

TEST_F(DisplayModesTest, StartingInExpertModeShowsWhatTheRestoredLayoutHid) {
    // Hides the eighth band and then a camera button directly, without expert mode having been
    // switched off in this run. Turning it on must therefore show them without relying on a record
    // made by an earlier switch-off.
    bands.mnuToolbarBands_Click(7);
    window.buttons["Roll Camera"] = false;
    start(true);
    EXPECT_TRUE(window.band_shown[7]);
    EXPECT_TRUE(window.buttons["Roll Camera"]);
}

TEST_F(DisplayModesTest, APlacementTagNamingNoBandLeavesTheBandsAlone) {
    // A tag that is not a number. Switching expert mode off would otherwise shrink the band to 23,
    // so the unchanged 69 shows that no band was resized.
    bands.ToolbarTags[2] = "x";
    start(false);
    EXPECT_EQ(placement_band_width(), 69);  // as the reset left it
    // A valid number, but far beyond the eight bands. The command must still run to its end and
    // set its check mark.
    bands.ToolbarTags[2] = "99";
    modes.mnuExpertMode_Click();
    EXPECT_TRUE(window.checks["mnuExpertMode"]);
}

}  // namespace
}  // namespace braxel
