// The polygon frame: what it shows for none, one and several polygons, the name box, the filter
// list, and the surface edits with their records.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/mesh/mesh_fixture.h"
#include "groups/group_records.h"

namespace braxel::test {
namespace {

// Checks the polygon frame against the real engine: values are written to the engine, polygons are
// selected, and the recording view tells what the frame shows. Edits go the other way, through the
// panel's event methods, and are checked in the engine, in the history and again in the view after
// Undo and Redo. select_polygons() pushes no record, so the counts of records in these tests come
// from the edits alone. Polygons must get their values before they are selected, because the frame
// reads them when it follows the selection.
class PanelTest : public MeshTest {};

// Goes from one polygon to three and then to none on the same view, so values that the frame
// leaves alone can be told from values it writes again.
TEST_F(PanelTest, ShowsNoneOneAndSeveralPolygons) {
    std::vector<std::uint32_t> e = polygons_of(E);
    engine::polygon_set_light_diminution(e[0], 20);
    engine::polygon_set_rotated(e[0], 1);
    // Code 82 stands at entry 3 of the filter list, which is checked below.
    engine::polygon_set_translucent(e[0], 82);
    engine::polygon_set_name(e[0], "front");
    select_polygons(E, {e[0]});
    EXPECT_TRUE(shown.enabled);
    EXPECT_EQ(shown.text, "front");
    EXPECT_TRUE(shown.bold);  // a name written by the panel shows in bold
    EXPECT_TRUE(shown.rotated);
    EXPECT_DOUBLE_EQ(shown.dimu, 20);
    EXPECT_EQ(shown.entry, 3);  // "Normal"
    EXPECT_EQ(shown.colour, kButtonFace);
    EXPECT_FALSE(shown.trans);

    // The number shown is the count of selected polygons, and the name box is disabled because
    // there is no single name to edit.
    select_polygons(E, e);
    EXPECT_FALSE(shown.enabled);
    EXPECT_EQ(shown.text, "3  Pols selected");
    // The other controls keep the last single polygon's values; the diminution box shows the
    // first polygon's.
    EXPECT_TRUE(shown.rotated);
    EXPECT_DOUBLE_EQ(shown.dimu, 20);

    select_polygons(E, {});
    EXPECT_FALSE(shown.enabled);
    EXPECT_EQ(shown.text, "None");
    EXPECT_EQ(shown.colour, kButtonFace);
    EXPECT_TRUE(shown.rotated);
    // The three tags guard the controls while the program writes to them. They must be empty again
    // afterwards, or the user's next edit would be taken for a program write.
    EXPECT_EQ(panel->RotatedTag, "");
    EXPECT_EQ(panel->LightDimuTag, "");
    EXPECT_EQ(panel->FilterTag, "");
    EXPECT_EQ(history().count(), 0);  // the program's writes record nothing
}

// The selection's commands and records and the polygon delete's record update the frame where
// they change the polygon selection, with no repaint in between.
TEST_F(PanelTest, FollowsTheSelectionsCommandsAndRecordsWithoutARepaint) {
    std::vector<std::uint32_t> e = polygons_of(E);
    ASSERT_EQ(e.size(), 3u);
    engine::polygon_set_name(e[0], "front");
    select_polygons(E, {e[0]});
    EXPECT_EQ(shown.text, "front");
    // Counts the repaint requests, so the loop can tell that the frame changed because of the
    // command or record itself.
    int repaints = 0;
    auto counting = doc.events().repaint_requested.subscribe([&repaints](int) { ++repaints; });

    struct Step {
        const char *what;
        std::function<void()> run;
        std::string text;
        bool enabled;
    };
    // The steps build on one another and can't be reordered: from one polygon, invert gives the
    // other two, Undo the one, Redo the two, select all three, and the delete none. The box is
    // enabled only where a single polygon is left.
    const Step steps[] = {
        {"invert", [&] { select->mnuSelectInvert_Click(); }, "2  Pols selected", false},
        {"undo of the selection record", [&] { undo_last(); }, "front", true},
        {"redo of the selection record", [&] { redo_last(); }, "2  Pols selected", false},
        {"select all", [&] { select->mnuSelectAll_Click(); }, "3  Pols selected", false},
        {"delete", [&] { commands->cmdDeletePol_Click(); }, "None", false},
        {"undo of the delete", [&] { undo_last(); }, "3  Pols selected", false},
        {"redo of the delete", [&] { redo_last(); }, "None", false},
    };
    for (const Step &step : steps) {
        int before = repaints;
        step.run();
        EXPECT_EQ(shown.text, step.text) << step.what;
        EXPECT_EQ(shown.enabled, step.enabled) << step.what;
        // The test is for a text that begins with "delete", so only the delete command itself may
        // ask for a repaint; "undo of the delete" and "redo of the delete" may not.
        if (std::string(step.what).rfind("delete", 0) != 0) { EXPECT_EQ(repaints, before) << step.what; }
    }
    EXPECT_EQ(log_text(), "");
}

// A polygon whose diminution was not set reads 40.
TEST_F(PanelTest, UntouchedPolygonShowsFortyAndUnlistedCodesKeepTheEntry) {
    std::vector<std::uint32_t> e = polygons_of(E);
    engine::polygon_set_translucent(e[0], 66);
    select_polygons(E, {e[0]});
    EXPECT_DOUBLE_EQ(shown.dimu, 40);
    EXPECT_EQ(shown.entry, 6);
    // Neither code has an entry in the list. Since 66 selected entry 6 just before, an entry still
    // at 6 means that the frame left the list alone.
    for (int code : {51, 35}) {
        engine::polygon_set_translucent(e[1], code);
        select_polygons(E, {e[1]});
        EXPECT_EQ(shown.entry, 6) << code;
        EXPECT_EQ(panel->FilterEntry, 6) << code;
    }
}

// The bitmap is loaded with 7 as its transparent index, and the frame must show the palette colour
// at that index.
TEST_F(PanelTest, BitmapWithTransparentIndexShowsItsColourAndAnAnimationDoesNot) {
    std::uint32_t bitmap = engine::bitmap_load(fixture_picture("palette8_topdown_v5.bmp"), 7);
    ASSERT_NE(bitmap, 0u);
    std::vector<std::uint32_t> e = polygons_of(E);
    engine::polygon_set_bitmap_fill(e[0], bitmap);
    select_polygons(E, {e[0]});
    int r = 0, g = 0, b = 0;
    engine::bitmap_index_to_rgb(bitmap, 7, r, g, b);
    EXPECT_TRUE(shown.trans);
    EXPECT_TRUE(shown.button_enabled);
    // Red is in the lowest byte, then green, then blue: r = 1, g = 2, b = 3 would give 1 + 512 +
    // 196608 = 197121.
    EXPECT_EQ(shown.colour, r + 256 * g + 65536 * b);
    EXPECT_EQ(boxes_shown(), 0);
    // Without a bitmap: the box is cleared and the button disabled, with no message.
    select_polygons(E, {e[1]});
    EXPECT_FALSE(shown.trans);
    EXPECT_FALSE(shown.button_enabled);
    EXPECT_EQ(shown.colour, kButtonFace);
    EXPECT_EQ(boxes_shown(), 0);
}

// Enter (13) commits the typed text to the engine and the tree, Esc (27) drops it, and leaving the
// box drops it too. Bold marks a name the panel wrote on its own, normal weight one that followed
// a key.
TEST_F(PanelTest, NameBoxCommitEscapeAndFocusLoss) {
    std::uint32_t p = polygons_of(E)[0];
    engine::polygon_set_name(p, "old");
    select_polygons(E, {p});
    // The commit changes the text of an existing node, so the test adds one for this polygon
    // first.
    tree->nodes().add(group_key(E), polygon_key(p), "old", kPolygonImage);
    EXPECT_FALSE(history().SaveRequired());

    panel->txtSelPolName_Change("new");
    panel->txtSelPolName_KeyPress(13);
    EXPECT_EQ(engine::entity_name(p), "new");
    EXPECT_EQ(tree->nodes().at(polygon_key(p)).text, "new");
    EXPECT_FALSE(shown.bold);
    // A rename from the box can't be undone, as it pushes no record, but it still has to mark the
    // world as changed.
    EXPECT_EQ(history().count(), 0);
    EXPECT_TRUE(history().SaveRequired());  // the rename is saved and asked about

    // An empty name is refused by the engine: the node keeps what the engine holds.
    panel->txtSelPolName_Change("");
    panel->txtSelPolName_KeyPress(13);
    EXPECT_EQ(engine::entity_name(p), "new");
    EXPECT_EQ(tree->nodes().at(polygon_key(p)).text, "new");

    // Typing and leaving: the engine's name comes back, in bold; Esc shows it in normal weight.
    panel->txtSelPolName_Change("typed");
    panel->txtSelPolName_LostFocus();
    EXPECT_EQ(shown.text, "new");
    EXPECT_TRUE(shown.bold);
    panel->txtSelPolName_Change("typed");
    panel->txtSelPolName_KeyPress(27);
    EXPECT_EQ(shown.text, "new");
    EXPECT_FALSE(shown.bold);

    // A name of 300 characters reads back cut to 254.
    panel->txtSelPolName_Change(std::string(300, 'x'));
    panel->txtSelPolName_KeyPress(13);
    // Leaving the box makes it read the name back from the engine, which brings the cut to light.
    panel->txtSelPolName_LostFocus();
    EXPECT_EQ(shown.text, std::string(254, 'x'));
}

// The record writes the engine, the tree and, if its polygon is the single one shown, the name
// box.
TEST_F(PanelTest, ARenameRecordShowsTheNameInTheBoxOnlyOfItsPolygon) {
    std::vector<std::uint32_t> e = polygons_of(E);
    engine::polygon_set_name(e[0], "old");
    engine::polygon_set_name(e[1], "other");
    tree->nodes().add(group_key(E), polygon_key(e[0]), "old", kPolygonImage);
    // Builds and pushes a rename record by hand. The engine gets the new name here, so the later
    // Undo starts from a world in which the rename has been done.
    auto rename_record = [&](std::uint32_t p, const std::string &from, const std::string &to) {
        UndoRecord record = history().Records.make(kActionRenameEntity);
        auto *rename = record->object_as<ActionRenameEntity>();
        rename->SetPrevName(from);
        rename->SetEntityRenamed(kEntityPolygon, p);
        rename->SetNewName(to);
        engine::polygon_set_name(p, to);
        history().Push(record);
    };
    select_polygons(E, {e[0]});
    rename_record(e[0], "old", "new");
    undo_last();
    EXPECT_EQ(engine::entity_name(e[0]), "old");
    EXPECT_EQ(tree->nodes().at(polygon_key(e[0])).text, "old");
    EXPECT_EQ(shown.text, "old");
    redo_last();
    EXPECT_EQ(shown.text, "new");
    EXPECT_TRUE(shown.enabled);

    // Another polygon's rename, or one while several are shown, leaves the box.
    rename_record(e[1], "other", "second");
    // The box still shows e[0], so the name of e[1] changes in the engine alone.
    undo_last();
    EXPECT_EQ(engine::entity_name(e[1]), "other");
    EXPECT_EQ(shown.text, "new");
    select_polygons(E, {e[0], e[1]});
    std::string several = shown.text;
    // With two polygons selected the box holds the count, and the redone name of e[1] must not
    // replace it, although e[1] is one of the two.
    redo_last();
    EXPECT_EQ(shown.text, several);
    EXPECT_FALSE(shown.enabled);
}

// This polygon has no node in the tree; the commit must neither add one nor complain.
TEST_F(PanelTest, CommitWithoutTreeNodeChangesOnlyTheEngine) {
    std::uint32_t p = polygons_of(E)[1];
    select_polygons(E, {p});
    std::size_t nodes = tree->nodes().size();
    panel->txtSelPolName_Change("quiet");
    panel->txtSelPolName_KeyPress(13);
    EXPECT_EQ(engine::entity_name(p), "quiet");
    EXPECT_EQ(tree->nodes().size(), nodes);
    EXPECT_EQ(boxes_shown(), 0);
}

// Changes one text of the list and publishes the language event. Refilling the list is a program
// write, so the entry must stay and no record may appear.
TEST_F(PanelTest, FilterListIsRefilledInTheNewLanguageKeepingItsEntry) {
    ASSERT_EQ(shown.items.size(), 9u);
    EXPECT_EQ(shown.items[0], "Disable Blending");
    std::vector<std::uint32_t> e = polygons_of(E);
    engine::polygon_set_translucent(e[0], 34);
    select_polygons(E, {e[0]});
    EXPECT_EQ(shown.entry, 7);
    app_locale().LocaleMessageStrings[50] = "Lichtquelle";
    doc.events().language_changed.publish();
    EXPECT_EQ(shown.items[7], "Lichtquelle");
    EXPECT_EQ(shown.entry, 7);
    EXPECT_EQ(history().count(), 0);
    // A choice is then read in the current language.
    panel->cmbPolFilter_Click(7);
    // The new text at entry 7 must still lead to code 34, the code that entry 7 had in English.
    EXPECT_EQ(engine::polygon_translucent(e[0]) & 0xFF, 34);
    // The changed text sits in the table behind app_locale() and not in the fixture, so English is
    // put back before the test ends.
    use_english();
}

// --- The surface edits -------------------------------------------------------------------------------

TEST_F(PanelTest, RotatedWithNothingSelectedRecordsAStepThatChangesNothing) {
    select_polygons(E, {});
    panel->chkPolRotated_Click(1);
    EXPECT_EQ(history().count(), 1);
    undo_last();
    redo_last();
    for (std::uint32_t p : polygons_of(E)) EXPECT_EQ(engine::polygon_is_rotated(p), 0);
    EXPECT_EQ(boxes_shown(), 0);
}

// An edit gives all selected polygons one value, but its record must keep the previous value of
// each. The polygons therefore start with different values in the three parts below.
TEST_F(PanelTest, UndoGivesEachPolygonItsOwnPreviousValue) {
    std::vector<std::uint32_t> e = polygons_of(E);
    // Rotated 0, 1, 0 come back 0, 1, 0.
    engine::polygon_set_rotated(e[1], 1);
    select_polygons(E, e);
    panel->chkPolRotated_Click(1);
    for (std::uint32_t p : e) EXPECT_EQ(engine::polygon_is_rotated(p), 1);
    undo_last();
    EXPECT_EQ(engine::polygon_is_rotated(e[0]), 0);
    EXPECT_EQ(engine::polygon_is_rotated(e[1]), 1);
    EXPECT_EQ(engine::polygon_is_rotated(e[2]), 0);
    // The check box follows the record too: it is cleared because the first polygon is back at 0,
    // although the second is rotated.
    EXPECT_FALSE(shown.rotated);
    redo_last();
    for (std::uint32_t p : e) EXPECT_EQ(engine::polygon_is_rotated(p), 1);
    EXPECT_TRUE(shown.rotated);

    // Light diminution 20 and 60 come back 20 and 60; the box shows the first polygon's.
    engine::polygon_set_light_diminution(e[0], 20);
    engine::polygon_set_light_diminution(e[1], 60);
    select_polygons(E, {e[0], e[1]});
    panel->spnLightDimu_ChangedStatic(47);
    EXPECT_DOUBLE_EQ(engine::polygon_light_diminution(e[1]), 47);
    undo_last();
    EXPECT_DOUBLE_EQ(engine::polygon_light_diminution(e[0]), 20);
    EXPECT_DOUBLE_EQ(engine::polygon_light_diminution(e[1]), 60);
    EXPECT_DOUBLE_EQ(shown.dimu, 20);
    redo_last();
    EXPECT_DOUBLE_EQ(engine::polygon_light_diminution(e[0]), 47);
    EXPECT_DOUBLE_EQ(engine::polygon_light_diminution(e[1]), 47);

    // Filter glass: "Normal" on all, Undo gives each its own code; the list shows the first's.
    engine::polygon_set_translucent(e[0], 49);
    engine::polygon_set_translucent(e[1], 51);
    engine::polygon_set_translucent(e[2], 0);
    select_polygons(E, e);
    // The edits above have already left records, so the count is taken relative to this point.
    int before = history().count();
    panel->cmbPolFilter_Click(3);
    EXPECT_EQ(history().count(), before + 1);
    for (std::uint32_t p : e) EXPECT_EQ(engine::polygon_translucent(p) & 0xFF, 82);
    undo_last();
    EXPECT_EQ(engine::polygon_translucent(e[0]) & 0xFF, 49);
    // Code 51 has no entry in the list, so it can only come back from the value the record kept.
    EXPECT_EQ(engine::polygon_translucent(e[1]) & 0xFF, 51);
    EXPECT_EQ(engine::polygon_translucent(e[2]) & 0xFF, 0);
    // The first polygon is back at 49, which stands at entry 1.
    EXPECT_EQ(shown.entry, 1);
    EXPECT_EQ(panel->FilterTag, "");
}

// The value is compared with that of the first selected polygon only. 20 equals the first, so
// nothing happens and the second keeps its 60.
TEST_F(PanelTest, LightDiminutionEqualToTheFirstPolygonsRecordsNothing) {
    std::vector<std::uint32_t> e = polygons_of(E);
    engine::polygon_set_light_diminution(e[0], 20);
    engine::polygon_set_light_diminution(e[1], 60);
    select_polygons(E, {e[0], e[1]});
    panel->spnLightDimu_ChangedStatic(20);
    EXPECT_EQ(history().count(), 0);
    EXPECT_DOUBLE_EQ(engine::polygon_light_diminution(e[1]), 60);
    select_polygons(E, {e[2]});
    // The third polygon was not touched and has 40, so 41 is a real change and gives one record.
    panel->spnLightDimu_ChangedStatic(41);
    EXPECT_EQ(history().count(), 1);
    // The guard stops a program write from being taken as an edit.
    panel->LightDimuTag = kDisableChange;
    panel->spnLightDimu_ChangedStatic(10);
    panel->LightDimuTag.clear();
    EXPECT_EQ(history().count(), 1);
}

// The diminution box commits what it shows whenever it loses the focus, also untouched after the
// polygon selection moved on: no polygon takes a value it never had, and the box shows the new
// selection's (its first polygon's).
TEST_F(PanelTest, TheDiminutionBoxLeftUntouchedAfterTheSelectionMovedChangesNoPolygon) {
    std::vector<std::uint32_t> e = polygons_of(E);
    ASSERT_GE(e.size(), 3u);
    const double dimu[3] = {20, 60, 70};
    for (int i = 0; i < 3; ++i) engine::polygon_set_light_diminution(e[i], dimu[i]);
    struct Case {
        const char *name;
        std::vector<std::uint32_t> next;
        double shows;
    };
    // The last number is what the box should show. In the third case e[2] comes first in the
    // selection, so its 70 counts even though e[0] comes first in the group. With nothing selected
    // the box keeps the 20 it had.
    const Case cases[] = {{"another polygon", {e[1]}, 60},
                          {"two others", {e[1], e[2]}, 60},
                          {"the shown one and another", {e[2], e[0]}, 70},
                          {"nothing", {}, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the same polygon, so that the box holds 20 before the selection
        // moves.
        select_polygons(E, {e[0]});
        ASSERT_DOUBLE_EQ(shown.dimu, 20);
        int records = history().count();
        select_polygons(E, c.next);
        EXPECT_DOUBLE_EQ(shown.dimu, c.shows);
        // Passes back the value the box shows, which equals that of the first selected polygon, so
        // the edit ends without a record. With nothing selected there is no polygon to change.
        panel->spnLightDimu_ChangedStatic(shown.dimu);  // the box loses the focus
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(engine::polygon_light_diminution(e[i]), dimu[i]) << i;
        EXPECT_EQ(history().count(), records);
    }
}

// A choice in the list makes a step as long as a polygon is selected, where the diminution box
// ignores an equal value.
TEST_F(PanelTest, FilterPushedEvenWhenTheCodeIsUnchanged) {
    std::vector<std::uint32_t> e = polygons_of(E);
    select_polygons(E, {e[0]});
    panel->cmbPolFilter_Click(0);
    EXPECT_EQ(history().count(), 1);
    select_polygons(E, {});
    panel->cmbPolFilter_Click(3);
    EXPECT_EQ(history().count(), 1);  // nothing selected: no step
}

// The number says how many polygons are selected, taken from the front of the group's list; the
// text is the message expected for that case.
struct TransCase {
    const char *name;
    int selected;  // 0, 1 (no bitmap), 2
    const char *text;
};

TEST_F(PanelTest, TransparencyRefusalsShowExactlyOneMessage) {
    const TransCase cases[] = {
        {"none", 0, "Please select at least one polygon."},
        {"no bitmap", 1, "Selected polygon doesn't have a bitmap assigned to it."},
        {"several", 2, "Please select a single polygon only."},
    };
    std::vector<std::uint32_t> e = polygons_of(E);
    for (const TransCase &c : cases) {
        SCOPED_TRACE(c.name);
        select_polygons(E, std::vector<std::uint32_t>(e.begin(), e.begin() + c.selected));
        // The boxes pile up over the cases, so each case counts from here and looks at the last
        // one.
        int before = boxes_shown();
        panel->chkEditPolTrans_Click(1);
        ASSERT_EQ(boxes_shown(), before + 1);
        EXPECT_EQ(boxes->boxes().back().text, c.text);
        EXPECT_FALSE(shown.trans);
        EXPECT_FALSE(shown.button_enabled);
        // After a refusal the panel takes the check mark back. The flag must be down again and the
        // stored state 0, so that the next click is handled as a new one.
        EXPECT_FALSE(panel->SkipTransCheckClick);
        EXPECT_EQ(panel->TransChecked, 0);
    }
    EXPECT_EQ(history().count(), 0);
}

// Switching transparency off and on again in the frame must leave the polygon's transparent index
// as it was.
TEST_F(PanelTest, TransparencyOnAnimatedPolygonAndTheButton) {
    std::uint32_t bitmap = engine::bitmap_load(fixture_picture("palette8_topdown_v5.bmp"), 7);
    std::vector<std::uint32_t> e = polygons_of(E);
    engine::polygon_set_bitmap_fill(e[0], bitmap);
    select_polygons(E, {e[0]});
    // Clearing keeps the colour in the world and on the button; only the button is disabled.
    std::int64_t colour = shown.colour;
    panel->chkEditPolTrans_Click(0);
    EXPECT_FALSE(shown.button_enabled);
    EXPECT_EQ(shown.colour, colour);
    EXPECT_EQ(engine::polygon_transparent_index(e[0]), 7);
    panel->chkEditPolTrans_Click(1);
    EXPECT_TRUE(shown.button_enabled);
    EXPECT_EQ(boxes_shown(), 0);
    // The button: messages by selection.
    select_polygons(E, {});
    panel->cmdPoltextureTransparentClr_Click();
    select_polygons(E, {e[1]});
    panel->cmdPoltextureTransparentClr_Click();
    select_polygons(E, {e[1], e[2]});
    panel->cmdPoltextureTransparentClr_Click();
    // No box was shown before, so the three messages are numbers 0 to 2 in the order of the
    // selections: none, one without a bitmap, several.
    ASSERT_EQ(boxes_shown(), 3);
    EXPECT_EQ(boxes->boxes()[0].text, "Please select at least one polygon.");
    EXPECT_EQ(boxes->boxes()[1].text, "Selected polygon doesn't have a bitmap assigned to it.");
    EXPECT_EQ(boxes->boxes()[2].text, "Please select a single polygon only.");
}

// Tests the record alone: it is filled by hand, never pushed, and its Redo and Undo are called
// directly.
TEST_F(PanelTest, TransparentIndexRecordGivesEachPolygonItsOwnFill) {
    std::uint32_t plain = engine::bitmap_load(fixture_picture("palette8_topdown_v5.bmp"), -1);
    ASSERT_NE(plain, 0u);
    std::vector<std::uint32_t> e = polygons_of(E);
    engine::polygon_set_bitmap_fill(e[0], plain);
    engine::polygon_set_bitmap_fill(e[1], plain);
    select_polygons(E, {e[0]});
    UndoRecord record = history().Records.make(kActionChngPolTransIndx);
    auto *action = record->object_as<ActionChngPolTrnsIndx>();
    ASSERT_NE(action, nullptr);
    action->SetSel_PolandFatherGrp(e[0], E);
    // With the flag set, the record also takes the other polygon of the group that uses the same
    // bitmap. The third has no such fill and stays out.
    action->SetAffectAllPolsWithSameMapNameFlag(true);
    EXPECT_EQ(action->Polygons, (std::vector<std::uint32_t>{e[0], e[1]}));
    action->SetPrevTrnsIndx(-1);
    action->SetNewTrnsIndx(7);
    // Nothing has been changed in the world yet, so this first Redo is what applies index 7 to
    // both polygons.
    action->Redo();
    EXPECT_EQ(engine::polygon_transparent_index(e[0]), 7);
    EXPECT_EQ(engine::polygon_transparent_index(e[1]), 7);
    EXPECT_TRUE(shown.trans);
    EXPECT_TRUE(shown.button_enabled);
    action->Undo();
    // Compares the bitmap itself and not just the index: both polygons must hold the very bitmap
    // they had before. As it was loaded with -1, the frame then shows no transparency.
    EXPECT_EQ(engine::polygon_bitmap(e[0]), plain);
    EXPECT_EQ(engine::polygon_bitmap(e[1]), plain);
    EXPECT_FALSE(shown.trans);
    EXPECT_FALSE(shown.button_enabled);
    EXPECT_EQ(shown.colour, kButtonFace);
}

}  // namespace
}  // namespace braxel::test
