// The group properties dialog's logic against the real engine.
#include "editor/groups/edits_fixture.h"

#include <random>

#include "groups/group_edits_install.h"
#include "groups/group_properties.h"

namespace braxel::test {
namespace {

// Records what the dialog asks of its window, so the tests can check messages, focus and closing
// without showing one. The record belongs to the fixture and outlives a dialog: boxes and closed
// add up over several open() calls in a test, so a loop must clear them or compare with an earlier
// count.
struct RecordingPropertiesView : GroupPropertiesView {
    void info_box(const std::string &text) override { boxes.push_back(text); }
    void focus(PropertiesBox box) override { focused = box; }
    void close_dialog() override { ++closed; }
    std::vector<std::string> boxes;
    // Starts at a box that no refused entry expects, so a focus call that failed to come would
    // show.
    PropertiesBox focused = PropertiesBox::Name;
    int closed = 0;
};

class PropertiesTest : public GroupEditsTest {
protected:
    // The dialog loaded for a group.
    GroupProperties &open(std::uint32_t g) {
        select_group(g);
        // Replaces the dialog of an earlier call and destroys it, so a reference kept from that
        // call dangles. Call open() again or go through the dialog member.
        dialog = std::make_unique<GroupProperties>(doc, group_properties_services(doc, *tree, *select, &chooser));
        // The view is attached before Form_Load, so it is in place for whatever loading reports.
        dialog->set_view(&pv);
        dialog->Form_Load();
        return *dialog;
    }
    // The sign of this value tells which way a face looks along z; a face turned inside out
    // changes it.
    static double normal_z(std::uint32_t p) {
        double plane[4];
        engine::polygon_plane(p, plane);
        return plane[2];
    }
    static std::array<double, 3> dims(std::uint32_t g) {
        std::array<double, 3> d{};
        engine::group_dimensions(g, d.data());
        return d;
    }
    RecordingPropertiesView pv;
    std::unique_ptr<GroupProperties> dialog;
};

TEST_F(PropertiesTest, LoadingShowsTheGroupAndLeavesApplyDisabled) {
    // Set before open(), because the dialog takes its values from the engine when it loads.
    engine::polygon_set_translucent(polygons_of(E)[0], 82);
    engine::group_set_dynamic(E);
    GroupProperties &d = open(E);
    EXPECT_EQ(d.Name, "E");
    EXPECT_TRUE(d.Dynamic);
    EXPECT_EQ(d.Dims, (std::array<std::string, 3>{"50", "10", "0"}));
    EXPECT_EQ(d.FilterIndex, 3);  // "Normal"
    EXPECT_EQ(d.ButtonColour, rgb_colour(0, 0, 255));
    // Filling the boxes during loading must not count as an edit, or Apply would be enabled before
    // the user typed.
    EXPECT_FALSE(d.ApplyEnabled);
    EXPECT_FALSE(d.FilterChanged);
}

TEST_F(PropertiesTest, AGroupWithoutPolygonsShowsNoLightTheFirstFilterAndBlack) {
    GroupProperties &d = open(F);
    EXPECT_EQ(d.LightText, "0");
    EXPECT_EQ(d.FilterIndex, 0);
    EXPECT_EQ(d.ButtonColour, 0);
}

TEST_F(PropertiesTest, CodesWithoutAnEntryShowTheFirstEntryAndApplyKeepsThem) {
    std::vector<std::uint32_t> e = polygons_of(E);
    // The two codes differ on purpose: if Apply copied the first polygon's code to the others, the
    // second one would no longer read 51.
    engine::polygon_set_translucent(e[0], 35);
    engine::polygon_set_translucent(e[1], 51);
    GroupProperties &d = open(E);
    EXPECT_EQ(d.FilterIndex, 0);
    d.cmdApply_Click();
    EXPECT_EQ(engine::polygon_translucent(e[0]) & 0xFF, 35);
    EXPECT_EQ(engine::polygon_translucent(e[1]) & 0xFF, 51);
    // A chosen entry is written to every polygon by its place in the list.
    d.cmbPolFilter_Click(1);
    d.cmdApply_Click();
    // Index 1 of the list stands for code 49. Both polygons had other codes before, so the value
    // can only come from the chosen entry.
    for (std::uint32_t p : e) EXPECT_EQ(engine::polygon_translucent(p) & 0xFF, 49);
}

// The extents Apply reaches by scaling, and the faces it keeps outward.
TEST_F(PropertiesTest, ApplyScalesToTheShownExtentsAndKeepsFacesOutward) {
    struct Case {
        const char *name;
        std::array<std::string, 3> boxes;
        std::array<double, 3> after;
    };
    // A typed -50 against a present 50 amounts to a factor of -1. One such factor mirrors the
    // group and would turn its faces, while two make a half turn that leaves them alone. The
    // extents come out positive either way. No factor can make 7 out of an extent of 0, hence the
    // flat axis stays flat.
    const Case cases[] = {
        {"unchanged boxes of a flat group", {"50", "10", "0"}, {50, 10, 0}},
        {"a flat axis given a size stays flat", {"50", "10", "7"}, {50, 10, 0}},
        {"one negative extent mirrors", {"-50", "10", "0"}, {50, 10, 0}},
        {"two negative extents turn", {"-50", "-10", "0"}, {50, 10, 0}},
        {"doubled", {"100", "20", "0"}, {100, 20, 0}},
    };
    const double outward = normal_z(polygons_of(E)[0]);
    // With a z of 0 a turned face would compare equal to an unturned one, and the check below
    // would prove nothing.
    ASSERT_NE(outward, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GroupProperties &d = open(E);
        // Also confirms that the previous case was put back to 50 by 10, which the expected
        // extents rely on.
        ASSERT_EQ(d.Dims, (std::array<std::string, 3>{"50", "10", "0"}));
        for (int i = 0; i < 3; ++i) d.txtGrpDim_Change(i, c.boxes[static_cast<std::size_t>(i)]);
        d.cmdApply_Click();
        std::array<double, 3> now = dims(E);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(now[static_cast<std::size_t>(i)], c.after[static_cast<std::size_t>(i)], 1e-6) << i;
        for (std::uint32_t p : polygons_of(E)) EXPECT_EQ(normal_z(p), outward) << "a face turned inside out";
        // Back to the size the next case starts from.
        if (now[0] != 50 || now[1] != 10) engine::group_scale(E, 0, 50 / now[0], 10 / now[1], 1);
    }
}

TEST_F(PropertiesTest, AnExtentShownRoundedIsScaledToTheShownValue) {
    std::uint32_t R = group("R");
    square(R, 0, 0, 10.004);
    tree->AddGroupNode(R);
    GroupProperties &d = open(R);
    EXPECT_EQ(d.Dims[0], "10");
    // No extent is typed here, yet Apply still scales to the text in the box: from 10.004 to 10, a
    // factor of about 0.9996.
    d.txtGrpName_Change("R");
    d.cmdApply_Click();
    EXPECT_NEAR(dims(R)[0], 10.0, 1e-9);
}

TEST_F(PropertiesTest, TheLightBoxAndItsUpDown) {
    std::vector<std::uint32_t> e = polygons_of(E);
    struct Case {
        const char *name;
        int updown;  // before typing
        std::string typed;
        std::string shown;  // after leaving the box
        int updown_after;
        double written;  // by Apply, to every polygon
    };
    // Leaving the box clamps and rounds the text, and rewrites it just when the result differs
    // from the value the up-down holds. From 45, "150" becomes 100 and the text follows. From 100
    // the result is the value already held, so "150" stays and Apply writes 150. Likewise 0.25
    // rounds to the held 0 and survives, while 2.5 gives 2 and is replaced.
    const Case cases[] = {
        {"above the range from 45", 45, "150", "100", 100, 100},
        {"above the range at 100 keeps the text", 100, "150", "150", 100, 150},
        {"a fraction rounding to the value held", 0, "0.25", "0.25", 0, 0.25},
        {"a half rounds to even", 0, "2.5", "2", 2, 2},
        {"below the range", 30, "-4", "0", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GroupProperties &d = open(E);
        // The held value is set before the typing, since what LostFocus does with the text depends
        // on it.
        d.updwnPolLightDimu_Arrow(c.updown);
        d.txtPolLightDimu_Change(c.typed);
        d.txtPolLightDimu_LostFocus();
        EXPECT_EQ(d.LightText, c.shown);
        EXPECT_EQ(d.UpDownValue, c.updown_after);
        d.cmdApply_Click();
        for (std::uint32_t p : e) EXPECT_DOUBLE_EQ(engine::polygon_light_diminution(p), c.written);
    }
    // A first polygon at 0.25 shows it as it is.
    GroupProperties &d = open(E);
    // Relies on the last row of the table having written 0; a new last row with another value
    // would break this.
    EXPECT_EQ(d.LightText, "0");
    for (std::uint32_t p : e) engine::polygon_set_light_diminution(p, 0.25);
    open(E);
    // Read through the member because the second open() destroyed the dialog that d refers to.
    EXPECT_EQ(dialog->LightText, "0.25");
    EXPECT_EQ(dialog->UpDownValue, 0);
}

TEST_F(PropertiesTest, RefusedEntriesNameTheirBoxChangeNothingAndOkStillCloses) {
    struct Case {
        int box;  // -1 the light box, else an extent
        std::string text;
        std::string said;
        PropertiesBox focused;
    };
    // A refused extent is reported as message 116 followed by 113, 114 or 115 for box 0, 1 or 2;
    // the light box has one message of its own.
    const Case cases[] = {
        {-1, "abc", message(117), PropertiesBox::Light},
        {0, "", message(116) + message(113), PropertiesBox::Depth},
        {1, "1,5", message(116) + message(114), PropertiesBox::Width},
        {2, "x", message(116) + message(115), PropertiesBox::Height},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said);
        GroupProperties &d = open(E);
        // A valid new name goes in beside the bad entry. The engine must still say "E" afterwards,
        // so the entries have to be checked before the first one is written.
        d.txtGrpName_Change("Renamed");
        if (c.box < 0) d.txtPolLightDimu_Change(c.text);
        else d.txtGrpDim_Change(c.box, c.text);
        pv.boxes.clear();
        int closed = pv.closed;
        d.cmdOk_Click();
        EXPECT_EQ(pv.boxes, std::vector<std::string>{c.said});
        EXPECT_EQ(pv.focused, c.focused);
        EXPECT_EQ(pv.closed, closed + 1);
        EXPECT_EQ(engine::entity_name(E), "E");
        EXPECT_FALSE(history().SaveRequired());
    }
}

TEST_F(PropertiesTest, ApplyRenamesSetsTheFlagAndIsAnUnsavedChange) {
    GroupProperties &d = open(E);
    d.txtGrpName_Change("A");  // taken: the tree gives the unique form
    d.chkGrpDyn_Click(true);
    EXPECT_TRUE(d.ApplyEnabled);
    d.cmdApply_Click();
    // Apply puts the unique name back into the dialog too, so engine, tree and name box agree.
    EXPECT_EQ(engine::entity_name(E), d.Name);
    EXPECT_NE(d.Name, "A");
    EXPECT_EQ(tree->FindGroupNode(E)->text, d.Name);
    EXPECT_EQ(engine::group_is_static(E), 0);
    EXPECT_TRUE(history().SaveRequired());
    EXPECT_EQ(history().count(), 0);  // nothing recorded
}

TEST_F(PropertiesTest, TheColourIsWrittenAtOnceAndStaysAfterCancel) {
    GroupProperties &d = open(E);
    chooser.answers = {rgb_colour(1, 2, 3)};
    d.cmdColor_Click();
    // The chooser is asked once and starts from the group's present colour.
    EXPECT_EQ(chooser.asked, std::vector<int>{rgb_colour(0, 0, 255)});
    d.cmdCancel_Click();
    EXPECT_EQ(pv.closed, 1);
    for (std::uint32_t p : polygons_of(E)) EXPECT_EQ(colour_of(p), (std::array<int, 3>{1, 2, 3}));
    EXPECT_TRUE(history().SaveRequired());
    // A cancelled dialog changes nothing.
    history().SetSaveMarker();
    // The one queued answer is used up, which makes this a cancelled choice. The marker set just
    // before keeps the earlier colour change out of the result.
    open(E).cmdColor_Click();
    EXPECT_FALSE(history().SaveRequired());
}

// Arbitrary bytes in every box: no crash, names stay within the engine's buffer, and the world
// still saves and reads back.
TEST_F(PropertiesTest, ArbitraryTextsInTheBoxes) {
    // A fixed seed and plain remainders give the same texts on each run, so a failure can be
    // repeated.
    std::mt19937 random(34);
    auto text = [&] {
        std::string s(random() % 300, '\0');
        for (char &ch : s) ch = static_cast<char>(random() % 256);
        // About a third of the texts become whole numbers from -100 to 299, so that some pass the
        // checks and reach Apply. The cast comes before the subtraction, as unsigned arithmetic
        // would wrap below zero.
        if (random() % 3 == 0) s = std::to_string(static_cast<int>(random() % 400) - 100);
        return s;
    };
    for (int round = 0; round < 150; ++round) {
        GroupProperties &d = open(round % 2 ? E : A);
        d.txtGrpName_Change(text());
        d.txtPolLightDimu_Change(text());
        for (int i = 0; i < 3; ++i)
            if (random() % 2) d.txtGrpDim_Change(i, random() % 2 ? text() : std::to_string(1 + random() % 60));
        d.cmdOk_Click();
        EXPECT_LE(engine::entity_name(d.group()).size(), 254u);
        EXPECT_EQ(engine::is_group(d.group()), 1);
    }
    std::string file = dir.file("fuzzed.wld");
    ASSERT_EQ(engine::save(file, root, 0), 0) << engine::last_error();
    // Read before loading, because the loaded world has its own handles and E may no longer name
    // this group.
    std::string e = engine::entity_name(E);
    ASSERT_TRUE(worlds->LoadWorld(file)) << log_text();
    EXPECT_NE(engine::group_by_name(e), 0u);
}

}  // namespace
}  // namespace braxel::test
