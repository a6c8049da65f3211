// The cool bar's bands against a recording cool bar: reset, save, restore, plug-in bands, the View
// menu's band items and the toolbar width rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "editor/support/editor_fixture.h"
#include "locale/locale_resources.h"
#include "shell/cool_bar.h"
#include "shell/plugin_places.h"
#include "editor/plugins/fake_plugin.h"
#include "errors/run_error.h"

#include <filesystem>
#include <fstream>
#include <vxplatform/messages.h>

namespace braxel {
namespace {

// A cool bar in memory. Positions are an explicit order that a test can change (a drag).
class FakeCoolBar : public CoolBarView {
public:
    struct Band {
        BandChild child;
        bool visible = true;
        int min_width = 0, min_height = 0;
        int id = 0;  // stays with the band for its life, so a drag can be expressed
    };
    // Kept in band-index order, while order holds the same ids in screen order. Indices and
    // positions passed to the methods start at 1, so the code subtracts 1 before using either
    // vector.
    std::vector<Band> bands;
    std::vector<int> order;  // ids in screen order
    // Reading a missing item through operator[] inserts false, so an item that was never made
    // reads as unchecked.
    std::map<int, bool> items;
    std::map<int, std::string> item_captions;
    std::map<int, std::string> layouts;
    std::map<int, std::vector<double>> widths;
    int next_id = 1, freezes = 0;
    bool frozen = false;

    // Toolbar t gets t + 1 buttons, so every toolbar has its own width, and the .5 in each button
    // makes the rounding rule visible. No bands exist yet; the code under test has to insert them.
    FakeCoolBar() {
        for (int t = 0; t < 8; ++t) {
            layouts[t] = "designed " + std::to_string(t);
            widths[t] = std::vector<double>(static_cast<std::size_t>(t + 1), 23.5);
        }
    }
    // The bool adds 1 for true and 0 for false, so freezes counts only the calls that freeze, not
    // those that release.
    void freeze_cool_bar(bool f) override {
        frozen = f;
        freezes += f;
    }
    int band_count() override { return static_cast<int>(bands.size()); }
    // Index 1 inserts at the front and band_count() + 1 appends. A failed ASSERT returns from this
    // void function before either vector changes, so the two stay in step.
    void insert_band(int index, BandChild child) override {
        ASSERT_GE(index, 1);
        ASSERT_LE(index, band_count() + 1);
        Band b{child, true, 0, 0, next_id++};
        bands.insert(bands.begin() + (index - 1), b);
        // A new band shows where its index puts it, after the band before it.
        auto at = index == 1 ? order.begin()
                             : std::find(order.begin(), order.end(), bands[static_cast<std::size_t>(index - 2)].id) + 1;
        // For index 3 the band before it is bands[1]. If that band was dragged to the front, the
        // new one lands second on screen although its index is 3.
        order.insert(at, b.id);
    }
    // The id is read first because it is the only link to the entry in order. Both vectors must
    // lose the band: shown() looks up every id of order in bands and dereferences the result
    // unchecked.
    void remove_band(int index) override {
        int id = band(index).id;
        order.erase(std::find(order.begin(), order.end(), id));
        bands.erase(bands.begin() + (index - 1));
    }
    // Index 0 wraps to a huge size_t after the subtraction, so at() throws for it just as it does
    // for an index past the end.
    Band &band(int index) { return bands.at(static_cast<std::size_t>(index - 1)); }
    BandChild band_child(int index) override { return band(index).child; }
    // Finds the band's id in order, so the result follows drags while the index stays the same.
    int band_position(int index) override {
        return static_cast<int>(std::find(order.begin(), order.end(), band(index).id) - order.begin()) + 1;
    }
    bool band_visible(int index) override { return band(index).visible; }
    void set_band_visible(int index, bool v) override { band(index).visible = v; }
    void set_band_min_size(int index, int w, int h) override {
        band(index).min_width = w;
        band(index).min_height = h;
    }
    void place_plugin_frame(int, const PluginToolbarObject &) override {}
    std::vector<double> button_widths(int t) override { return widths.at(t); }
    double toolbar_height(int) override { return 22.5; }
    std::string button_layout(int t) override { return layouts.at(t); }
    void set_button_layout(int t, const std::string &l) override { layouts.at(t) = l; }
    bool band_item_checked(int item) override { return items[item]; }
    void set_band_item_checked(int item, bool c) override { items[item] = c; }
    void add_band_item(int item, const std::string &caption) override { item_captions[item] = caption; }

    // Moves the band at a screen position to another one, as a drag does.
    void drag(int from, int to) {
        int id = order.at(static_cast<std::size_t>(from - 1));
        order.erase(order.begin() + (from - 1));
        // The target counts positions after the removal, so the band ends exactly at `to`. drag(3,
        // 1) turns t0 t1 t2 t3 into t2 t0 t1 t3. Only order changes; band indices do not.
        order.insert(order.begin() + (to - 1), id);
    }
    // The children in screen order, as "t3" or "p1"; hidden bands in brackets.
    std::string shown() {
        std::string s;
        for (int id : order) {
            const Band &b = *std::find_if(bands.begin(), bands.end(), [&](const Band &x) { return x.id == id; });
            std::string name = (b.child.plugin ? "p" : "t") + std::to_string(b.child.number);
            s += (s.empty() ? "" : " ") + (b.visible ? name : "[" + name + "]");
        }
        return s;
    }
};

// A double of a loaded plug-in's members.
class PluginDouble : public ToolbarPlugin {
public:
    PluginDouble(std::string caption, int type = kPlgTypToolbar, bool has_toolbar = true)
        : caption_(std::move(caption)), type_(type), has_toolbar_(has_toolbar) {
        // 80.4 shows that the band's minimum width is rounded to 80, and the non-zero left and top
        // let a test see them being set to 0.
        toolbar_.width = 80.4;
        toolbar_.height = 26;
        toolbar_.left = toolbar_.top = 7;
    }
    int PluginType() override { return type_; }
    std::string Caption() override { return caption_; }
    // Hands out the member itself, so changes made through the pointer can be read from toolbar_.
    // With has_toolbar false it returns null, as a plug-in without a toolbar object would.
    PluginToolbarObject *GetToolbarObject() override { return has_toolbar_ ? &toolbar_ : nullptr; }
    // A failing double throws before counting, so restores counts only completed calls.
    void RestoreToolbar() override {
        if (fail) throw std::runtime_error("plug-in failed");
        ++restores;
    }
    int ToolbarPluginRank() override { return rank; }
    void SetToolbarPluginRank(int r) override { rank = r; }
    void SetCoolbarIndex(int i) override { coolbar = i; }
    int CoolbarBandIndex() override { return band; }
    void SetCoolbarBandIndex(int b) override { band = b; }

    // coolbar starts at -1 because 0 is the value the tests expect to be set.
    int restores = 0, rank = 0, coolbar = -1, band = 0;
    bool fail = false;
    PluginToolbarObject toolbar_;

private:
    std::string caption_;
    int type_;
    bool has_toolbar_;
};

class CoolBarTest : public test::EditorTest {
protected:
    // The corrupt-layout test compares a message box with its English text.
    CoolBarTest() { use_english(); }
    // The plug-in host's start: each toolbar plug-in gets its band and View item.
    void load_plugins() {
        // j is the place in the whole plug-in list, starting at 1, and skipped plug-ins still use
        // up a number. With Alpha, Importer and Beta, Beta is passed as 3 although it is the
        // second toolbar plug-in.
        for (int j = 1; j <= static_cast<int>(plugins.size()); ++j)
            if (plugins[static_cast<std::size_t>(j - 1)]->PluginType() == kPlgTypToolbar)
                bar.AddPluginBand(j, "View " + std::to_string(j));
    }
    // The first activation's toolbar steps.
    void activate() {
        // Must come before the restore and before a test alters a layout: what is stored here is
        // what ResetToolbar later puts back.
        bar.SaveOriginalStateOfAllFormTlbrs();
        bar.RestoreToolbars();
    }
    std::string entry(int position) { return store.get("Interface", "Coolbar1 Band" + std::to_string(position), "<none>"); }

    FakeCoolBar view;
    // Tests assign this after bar is built and the bar works with the new contents, so it must
    // remain the same vector for the bar's whole life.
    std::vector<ToolbarPlugin *> plugins;
    CoolBar bar{view, store, plugins};
};

TEST(ToolbarWidth, SumsButtonsRoundingEachPartialSum) {
    struct Case {
        std::vector<double> widths;
        int expected;
    } cases[] = {
        {{}, 0},
        {{23, 23, 0, 23}, 69},        // a hidden button counts 0
        {{0.5, 0.5, 0.5, 0.5}, 0},    // 0.5 -> 0, 0.5 -> 0, ...: halves go to even
        {{1.5, 1.5}, 4},              // 1.5 -> 2, 3.5 -> 4
        {{10.4, 10.4, 10.4}, 30},     // each partial sum rounded, not the total (31.2)
    };
    // The last case runs 10.4 -> 10, then 20.4 -> 20, then 30.4 -> 30. The width count in the
    // failure text identifies the case.
    for (const Case &c : cases) EXPECT_EQ(GetToolbarWidth(c.widths), c.expected) << c.widths.size();
}

TEST_F(CoolBarTest, FirstStartSavesTheDesignAndShowsTheResetArrangement) {
    // The importer sits between the toolbar plug-ins so that list position and toolbar rank differ
    // for Beta: position 3, rank 2, and band 10 after the eight built-in bands.
    PluginDouble a("Alpha"), importer("Importer", 1), b("Beta");
    plugins = {&a, &importer, &b};
    load_plugins();
    activate();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(store.get("OriginalToolbar1", "Toolbar1" + std::to_string(t), ""), "designed " + std::to_string(t));
    EXPECT_EQ(entry(1), "<none>");  // nothing saved at a start
    EXPECT_EQ(view.shown(), "t0 t1 t2 t3 t4 t5 t6 t7 p1 p2");
    for (int item = 0; item < 10; ++item) EXPECT_TRUE(view.items[item]) << item;
    EXPECT_EQ(view.band(3).min_width, 72);  // three buttons of 23.5: 24, 48 (47.5), 72 (71.5), not 70.5
    // 22.5 rounds to the even 22, the same rule as for the widths.
    EXPECT_EQ(view.band(3).min_height, 22);
    EXPECT_EQ(view.band(9).min_width, 80);
    // The tag holds the band index as text: toolbar 2 sits in the third band.
    EXPECT_EQ(bar.ToolbarTags[2], "3");
    EXPECT_EQ(b.rank, 2);
    EXPECT_EQ(b.band, 10);
    EXPECT_EQ(b.coolbar, 0);
    EXPECT_EQ(a.toolbar_.left, 0);
    EXPECT_FALSE(view.frozen);
}

TEST_F(CoolBarTest, SaveWritesOneEntryPerBandByPositionAndAnEndMarker) {
    PluginDouble a("Alpha");
    plugins = {&a};
    load_plugins();
    activate();
    bar.mnuToolbarBands_Click(5);  // hide the Grid band
    // The screen order becomes t2 t0 t1 t3 and so on. Toolbar 5 stays at position 6, which is why
    // its hidden state is expected in entry 6.
    view.drag(3, 1);               // Placement first
    view.layouts[2] = "customised";
    bar.SaveToolbars();
    // An entry starts with 100 for a visible band or 0 for a hidden one, then the toolbar number.
    // A plug-in band has -1 there, followed by its caption.
    EXPECT_EQ(entry(1), "100\n2\n");
    EXPECT_EQ(entry(2), "100\n0\n");
    EXPECT_EQ(entry(6), "0\n5\n");
    EXPECT_EQ(entry(9), "100\n-1\nAlpha");
    // Nine bands fill entries 1 to 9, so the empty end marker goes in entry 10.
    EXPECT_EQ(entry(10), "");
    // The key is "Toolbar1" followed by toolbar number 2, not a toolbar 12.
    EXPECT_EQ(store.get("DefaultToolbar1", "Toolbar12", ""), "customised");
}

TEST_F(CoolBarTest, RestoreBringsBackTheSavedOrderVisibilityAndButtons) {
    PluginDouble a("Alpha");
    plugins = {&a};
    load_plugins();
    activate();
    view.drag(9, 2);               // the plug-in band second
    // Items 0 to 7 carry the built-in toolbar numbers; item 8 is the first plug-in's.
    bar.mnuToolbarBands_Click(3);  // Atmosphere hidden
    bar.mnuToolbarBands_Click(8);  // the plug-in band hidden
    view.layouts[4] = "user deform";
    bar.SaveToolbars();
    // Order, visibility and layout are all changed after the save, so the checks pass only if the
    // restore really brings back the stored state.
    view.drag(1, 9);
    bar.mnuToolbarBands_Click(3);
    view.layouts[4] = "changed";

    bar.RestoreToolbars();
    EXPECT_EQ(view.shown(), "t0 [p1] t1 t2 [t3] t4 t5 t6 t7");
    EXPECT_FALSE(view.items[3]);
    EXPECT_FALSE(view.items[8]);
    EXPECT_EQ(view.layouts[4], "user deform");
    EXPECT_EQ(a.band, 2);
    // With the plug-in band second, toolbar 2 moves from band 3 to band 4, and its tag has to
    // follow.
    EXPECT_EQ(bar.ToolbarTags[2], "4");
    // Index and screen position agree again, so the restored order is now the band order itself
    // and not a drag on top of the old one.
    for (int i = 1; i <= view.band_count(); ++i) EXPECT_EQ(view.band_position(i), i);
    EXPECT_GE(a.restores, 2);

    // The plug-in's own band follows its item after the reorder.
    bar.mnuToolbarBands_Click(8);
    EXPECT_EQ(view.shown(), "t0 p1 t1 t2 [t3] t4 t5 t6 t7");
}

TEST_F(CoolBarTest, ACorruptLayoutIsReportedResetAndSaved) {
    struct Case {
        const char *name;
        std::vector<std::string> entries;
    } cases[] = {
        {"seven built-in entries", {"100\n0\n", "100\n1\n", "100\n2\n", "100\n3\n", "100\n4\n", "100\n5\n", "100\n6\n"}},
        {"a toolbar twice", {"100\n0\n", "100\n0\n", "100\n2\n", "100\n3\n", "100\n4\n", "100\n5\n", "100\n6\n", "100\n7\n"}},
        {"an index past the toolbars", {"100\n0\n", "100\n1\n", "100\n2\n", "100\n3\n", "100\n4\n", "100\n5\n", "100\n6\n", "100\n9\n"}},
        {"an index that is no number", {"100\n0\n", "100\n1\n", "100\n2\n", "100\n3\n", "100\n4\n", "100\n5\n", "100\n6\n", "0\nx\n"}},
    };
    // Each case has its own store and bar but shares the view. No activation ran, so in the first
    // case the view has no bands and the reset must insert them; later cases start from the bands
    // left behind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore fresh;
        CoolBar corrupt_bar{view, fresh, plugins};
        for (std::size_t p = 0; p < c.entries.size(); ++p)
            fresh.set("Interface", "Coolbar1 Band" + std::to_string(p + 1), c.entries[p]);
        // Cleared so that the check mark found afterwards can only come from the reset.
        view.items[5] = false;
        // Recorded boxes pile up over the cases, so exactly one new box is expected relative to
        // this count.
        std::size_t before = boxes->boxes().size();
        corrupt_bar.RestoreToolbars();
        ASSERT_EQ(boxes->boxes().size(), before + 1);
        EXPECT_EQ(boxes->boxes().back().text, "Saved state of Toolbar is corrupt. Resetting Toolbar!");
        EXPECT_EQ(view.shown(), "t0 t1 t2 t3 t4 t5 t6 t7");
        EXPECT_TRUE(view.items[5]);
        // The reset arrangement replaces the corrupt entries in the store. In the first case entry
        // 8 did not exist before, and in every case entry 9 is now the end marker.
        EXPECT_EQ(fresh.get("Interface", "Coolbar1 Band8", ""), "100\n7\n");
        EXPECT_EQ(fresh.get("Interface", "Coolbar1 Band9", "<none>"), "");
    }
}

TEST_F(CoolBarTest, SkipsEntriesWithoutLineFeedsOrLoadedPlugins) {
    activate();
    bar.SaveToolbars();
    // Shift the entries down to make room for two bad ones at the front.
    std::vector<std::string> saved;
    // All eight entries are copied before any is overwritten, since the shifted list reuses the
    // same keys.
    for (int p = 1; p <= 8; ++p) saved.push_back(entry(p));
    store.set("Interface", "Coolbar1 Band1", "100");
    store.set("Interface", "Coolbar1 Band2", "0\n-1\nGone");
    // Entry 1 moves to 3 and entry 8 to 10. This overwrites the old end marker in entry 9, so a
    // new one is needed in entry 11.
    for (int p = 0; p < 8; ++p) store.set("Interface", "Coolbar1 Band" + std::to_string(p + 3), saved[static_cast<std::size_t>(p)]);
    store.set("Interface", "Coolbar1 Band11", "");
    bar.RestoreToolbars();
    // Entries that are skipped do not count as corruption: the eight valid ones still make a
    // complete layout, so there is no message and no reset.
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_EQ(view.shown(), "t0 t1 t2 t3 t4 t5 t6 t7");
    EXPECT_EQ(view.band_count(), 8);
}

TEST_F(CoolBarTest, ANewPluginIsAppendedAndItsEntryEndsTheList) {
    PluginDouble a("Alpha");
    plugins = {&a};
    load_plugins();
    activate();
    bar.SaveToolbars();
    // Next start: a new plug-in is installed beside the first.
    PluginDouble b("Beta");
    plugins = {&a, &b};
    // A new view and a new bar over the same store stand for the next program start: the saved
    // entries survive, the bands do not.
    FakeCoolBar next;
    CoolBar next_bar{next, store, plugins};
    for (int j = 1; j <= 2; ++j) next_bar.AddPluginBand(j, "");
    next_bar.SaveOriginalStateOfAllFormTlbrs();
    next_bar.RestoreToolbars();
    EXPECT_EQ(next.shown(), "t0 t1 t2 t3 t4 t5 t6 t7 p1 p2");
    EXPECT_EQ(b.band, 10);
    // The restore itself wrote this entry and moved the end marker to 11; no SaveToolbars call was
    // made on next_bar.
    EXPECT_EQ(entry(10), "100\n-1\nBeta");
    EXPECT_EQ(entry(11), "");
    // The list is whole again: one more restore appends nothing and keeps Beta.
    next_bar.RestoreToolbars();
    EXPECT_EQ(next.shown(), "t0 t1 t2 t3 t4 t5 t6 t7 p1 p2");
}

TEST_F(CoolBarTest, APluginCountsAsSavedOnlyByItsWholeCaption) {
    PluginDouble exporter("Export"), shorter("Exp");
    plugins = {&exporter, &shorter};
    load_plugins();
    activate();
    bar.SaveToolbars();
    store.set("Interface", "Coolbar1 Band10", "");  // Exp's entry lost: only "Export" is saved
    // The result is the place in plugins, starting at 1, and 0 means that every toolbar plug-in is
    // saved. "Exp" is also the start of "Export", so a search for part of a caption would wrongly
    // return 0 here.
    EXPECT_EQ(bar.GetIndxOfNewToolbarPlugin(), 2);
    // The leading 0 marks a hidden band, which still counts as saved.
    store.set("Interface", "Coolbar1 Band10", "0\n-1\nExp");
    EXPECT_EQ(bar.GetIndxOfNewToolbarPlugin(), 0);
}

TEST_F(CoolBarTest, AViewItemWithoutABandKeepsItsCheckMarkAndLogs) {
    activate();
    view.remove_band(bar.FindToolbarBand(6));
    bar.mnuToolbarBands_Click(6);
    // The band was removed behind the bar's back, so the click finds band index 0 and must leave
    // the item checked instead of toggling it.
    EXPECT_TRUE(view.items[6]);
    EXPECT_NE(log_text().find("mnuToolbarBands_Click: tlbrBandIndx=0"), std::string::npos);
    bar.mnuToolbarBands_Click(8);  // a plug-in item that was never made
    EXPECT_FALSE(view.items[8]);
}

TEST_F(CoolBarTest, ResetChecksEveryBuiltInItemAndRestoresTheDesign) {
    activate();
    // Both bands are hidden and one layout altered, so the reset has to undo visibility as well as
    // buttons.
    bar.mnuToolbarBands_Click(1);
    bar.mnuToolbarBands_Click(7);
    view.layouts[0] = "moved buttons";
    bar.ResetToolbar();
    EXPECT_EQ(view.shown(), "t0 t1 t2 t3 t4 t5 t6 t7");
    for (int item = 0; item < 8; ++item) EXPECT_TRUE(view.items[item]) << item;
    EXPECT_EQ(view.layouts[0], "designed 0");
}

TEST_F(CoolBarTest, AFailingPluginEndsTheResetWithTheCoolBarPaintingAgain) {
    PluginDouble a("Alpha");
    // load_plugins() is not called, so the double has no band, yet the reset still calls its
    // RestoreToolbar.
    a.fail = true;
    plugins = {&a};
    // The error reaches the caller, but the freeze must be lifted on the way out. The eight
    // built-in bands are already in place when the plug-in throws.
    EXPECT_THROW(bar.ResetToolbar(), std::runtime_error);
    EXPECT_FALSE(view.frozen);
    EXPECT_EQ(view.shown(), "t0 t1 t2 t3 t4 t5 t6 t7");
}

}  // namespace
}  // namespace braxel

namespace braxel {
namespace {

namespace a = vxp::automation;

// The plug-in host's set-up over the cool bar: loaded plug-ins seen by the bands through their
// late-bound members.
class PluginBandsTest : public CoolBarTest {
protected:
    PluginBandsTest() {
        // Stands in for creating a plug-in by name: a name without a spec fails with 429. made
        // keeps a bare pointer while the PluginRef holds the reference, so made may be used only
        // as long as the host keeps the plug-in.
        making.create = [this](const std::string &progid, PluginRef &out) {
            auto it = specs.find(progid);
            if (it == specs.end()) return a::fail(429);
            auto *p = new test::FakePlugin(it->second, calls, alive);
            made[progid] = p;
            out = PluginRef(p);
            return a::ok;
        };
        std::filesystem::create_directories(program + "/plugins");
    }
    // The file lets the host find the plug-in in the folder, and the spec answers when the host
    // asks for title.clsPlugin. Both are needed; the file's content does not matter because
    // making.create supplies the object.
    void add(const std::string &title, test::PluginSpec spec) {
        std::ofstream(program + "/plugins/" + title + ".so") << "x";
        specs[title + ".clsPlugin"] = std::move(spec);
    }
    // The toolbar gets its own call list, so calls on it do not mix with those recorded for the
    // plug-ins.
    PluginRef toolbar(double width) {
        test::PluginSpec t{"bar"};
        t.more = {{"width", a::value(width)}, {"height", a::value(24.0)}, {"hwnd", a::value(std::int32_t{7})}};
        return PluginRef(new test::FakePlugin(t, std::make_shared<std::vector<std::string>>(), alive));
    }
    std::map<std::string, test::PluginSpec> specs;
    std::map<std::string, test::FakePlugin *> made;
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    PluginMaking making;
    // Owns the adapters that plugins points to, so it has to keep them for as long as the bar or a
    // test uses that list.
    std::vector<std::unique_ptr<PluginToolbar>> adapters;
};

TEST_F(PluginBandsTest, ToolbarPluginsGetFramesBandsAndViewItemsInLoadOrder) {
    vxp::box_recorder boxes;
    add("P1", {"One", 0, 1});
    add("P2", {"Two", 0, 0, true, false});
    add("P3", {"Three", 0, 2});
    add("P4", {"Four", 0, 2});  // no toolbar object
    add("P5", {"Five", 0, 2});
    // Has to follow add(), which replaces the whole spec, and precede LoadPlugins, which builds
    // the fakes from the specs.
    specs["P3.clsPlugin"].more = {{"gettoolbarobject", a::value(toolbar(120))}};
    specs["P5.clsPlugin"].more = {{"gettoolbarobject", a::value(toolbar(64))}};
    specs["P4.clsPlugin"].more = {{"gettoolbarobject", a::value(PluginRef())}};  // Nothing
    // Puts the eight built-in bands in place first, so the plug-in bands start at index 9.
    bar.ResetToolbar();
    std::vector<std::string> items;
    PluginWindowPlaces places(&bar, [&](const std::string &menu, const std::string &caption, int plugin) {
        items.push_back(menu + " " + caption + " " + std::to_string(plugin));
    });
    PluginHost host(places, making);
    host.LoadPlugins(program + "/plugins");
    // Fills the list that the bar indexes by load position. It needs the loaded plug-ins and must
    // be done before InitializePlugins, during which the bar adds their bands.
    ListPluginsForBands(host, adapters, plugins);
    host.InitializePlugins(PluginRef(), 0);
    // Any message box shown during set-up fails the test with its own text.
    for (const auto &b : boxes.boxes()) ADD_FAILURE() << b.text;
    // Only P2 arrives through this callback, with its load position 2. The toolbar plug-ins get
    // their View items from the bar instead.
    EXPECT_EQ(items, std::vector<std::string>{"mnuImportFile Two 2"});
    ASSERT_EQ(view.band_count(), 10);
    EXPECT_EQ(view.band(9).child, (BandChild{true, 1}));
    // The child number is the rank among plug-ins that really have a toolbar. P4 returned Nothing
    // and takes no rank, so P5 is number 2 in band 10.
    EXPECT_EQ(view.band(10).child, (BandChild{true, 2}));
    EXPECT_EQ(view.band(9).min_width, 120);
    EXPECT_EQ(view.band(10).min_width, 64);
    // The tags hold load positions, unlike the ranks 1 and 2 in the band children, and so lead
    // from a View item back to its plug-in.
    EXPECT_EQ(bar.ItemTags, (std::vector<int>{3, 5}));
    EXPECT_EQ(bar.FrameTags, (std::vector<std::string>{"Three", "Five"}));
    EXPECT_EQ(view.item_captions[8], "View Three");
    EXPECT_EQ(view.item_captions[9], "View Five");
    auto told = [&](const char *plugin, const char *member) {
        // Starts at a value that none of the checks below expects.
        std::int32_t n = -1;
        a::as(made.at(plugin)->property(member), n);
        return n;
    };
    EXPECT_EQ(told("P3.clsPlugin", "toolbarpluginrank"), 1);
    EXPECT_EQ(told("P5.clsPlugin", "toolbarpluginrank"), 2);
    EXPECT_EQ(told("P3.clsPlugin", "coolbarbandindex"), 9);
    EXPECT_EQ(told("P5.clsPlugin", "coolbarbandindex"), 10);
    EXPECT_EQ(told("P5.clsPlugin", "coolbarindex"), 0);
    EXPECT_EQ(bar.FindPluginByCaption("Five"), 5);
    // Released, the plug-ins are no longer called: the bands meet error 91.
    host.UnloadPlugins();
    try {
        // plugins[2] is the adapter for P3. It still exists after the unload because adapters owns
        // it, but it must raise an error instead of reaching the released plug-in. The next line
        // runs only if nothing was thrown.
        plugins[2]->Caption();
        ADD_FAILURE() << "a released plug-in answered";
    } catch (const RunError &e) {
        EXPECT_EQ(e.number, 91);
    }
}

}  // namespace
}  // namespace braxel
