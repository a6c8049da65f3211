// The edit tab's colour button with its fill record, and the Dynamic box.
#include "editor/groups/edits_fixture.h"

#include "groups/fill_records.h"

namespace braxel::test {
namespace {

using Rgb = std::array<int, 3>;

// Clicks the colour button and the Dynamic box against the fixture's small engine world and reads
// the result back from the engine, the undo history and the button itself. A colour test selects
// something, queues the dialog's answers in the chooser, clicks, and compares polygon colours
// before the click, after it, and after undo and redo. The selection has to be in place before the
// click, because the handler acts on what is selected at that moment. One test leaves the button
// out and drives the fill record directly through a host of its own.
class ColourTest : public GroupEditsTest {
protected:
    std::vector<Rgb> colours(std::uint32_t g) {
        std::vector<Rgb> out;
        for (std::uint32_t p : polygons_of(g)) out.push_back(colour_of(p));
        return out;
    }
};

TEST_F(ColourTest, CancelOrAnotherKindChangesNothingAndRecordsNothing) {
    struct Case {
        const char *name;
        int type;
        std::deque<int> answers;
    };
    // An empty answer list makes the chooser return -1, which is how a cancelled dialog looks
    // here. The light and camera rows queue a real colour, so only the selected kind can explain
    // that nothing changes.
    for (const Case &c : {Case{"cancelled", kEntityGroup, {}}, Case{"a light selected", kEntityLight, {rgb_colour(1, 2, 3)}},
                          Case{"a camera selected", kEntityCamera, {rgb_colour(1, 2, 3)}}}) {
        SCOPED_TRACE(c.name);
        if (c.type == kEntityGroup) select_group(E);
        else {
            sel().CurrSelEntityType = c.type;
            sel().CurrSelEntityHandle = c.type == kEntityLight ? light : camera;
        }
        std::vector<Rgb> before = colours(E);
        chooser.answers = c.answers;
        // The chooser lives through all three rows and its list keeps growing, so the count is
        // taken afresh before each click.
        std::size_t asked = chooser.asked.size();
        colour->cmdGrpClr_Click();
        EXPECT_EQ(chooser.asked.size(), asked + 1);  // the dialog opens whatever is selected
        EXPECT_EQ(colours(E), before);
        EXPECT_EQ(history().count(), 0);
    }
}

TEST_F(ColourTest, InThePolygonSubModeOnlyTheSelectedPolygonsChangeAndUndoGivesEachItsOwnFill) {
    select_group(A);
    edit_mode(message(10));
    sel().SelPolsArray.assign({a0, a1});
    auto shown = [&] { return std::vector<Rgb>{colour_of(a0), colour_of(a1), colour_of(b0)}; };
    const std::vector<Rgb> before{{255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
    ASSERT_EQ(shown(), before);
    chooser.answers = {rgb_colour(10, 20, 30)};
    colour->cmdGrpClr_Click();
    // B's square, in A's walk but not selected, keeps its colour.
    EXPECT_EQ(shown(), (std::vector<Rgb>{{10, 20, 30}, {10, 20, 30}, {255, 255, 255}}));
    EXPECT_EQ(colour->ButtonColour, rgb_colour(10, 20, 30));
    undo_last();
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(colour->ButtonColour, rgb_colour(0, 255, 0));  // the last polygon given back its colour
    redo_last();
    EXPECT_EQ(shown(), (std::vector<Rgb>{{10, 20, 30}, {10, 20, 30}, {255, 255, 255}}));
    EXPECT_EQ(colour->ButtonColour, rgb_colour(10, 20, 30));
}

TEST_F(ColourTest, WithoutSelectedPolygonsTheWholeGroupChangesAndUndoRestoresItsMixedColours) {
    for (bool polygon_mode : {false, true}) {
        SCOPED_TRACE(polygon_mode ? "polygon sub-mode, none selected" : "group");
        // Both passes need an empty history, since the checks below expect a count of 1 and find
        // the record at index 1.
        history().Reset();
        select_group(E);
        if (polygon_mode) edit_mode(message(10));
        std::vector<Rgb> before = colours(E);
        chooser.answers = {rgb_colour(7, 8, 9)};
        colour->cmdGrpClr_Click();
        EXPECT_EQ(colours(E), std::vector<Rgb>(3, Rgb{7, 8, 9}));
        ASSERT_EQ(history().count(), 1);
        EXPECT_EQ(history().at(1)->object_as<ActionApplyTextureToGrp>()->Polygons.size(), 3u);
        undo_last();
        EXPECT_EQ(colours(E), before);
        redo_last();
        EXPECT_EQ(colours(E), std::vector<Rgb>(3, Rgb{7, 8, 9}));
        // Leaves E blue, blue and white again, so the second pass also starts from mixed colours.
        undo_last();
    }
}

TEST_F(ColourTest, TheButtonPresetsTheDialogWithTheSelectedGroupsColour) {
    select_group(E);
    // No answer is queued, so the dialog is cancelled, but the chooser notes the colour it was
    // opened with first. E is blue, blue, white and the preset is blue, not the last polygon's
    // white.
    colour->cmdGrpClr_Click();
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0], rgb_colour(0, 0, 255));
    select_group(B);
    colour->cmdGrpClr_Click();
    EXPECT_EQ(chooser.asked[1], rgb_colour(255, 255, 255));
}

TEST_F(ColourTest, TheFillRecordGivesBackAnimationsBitmapsAndColoursInThatOrder) {
    // The record replays what it kept; fills the engine does not hold are kept as handles.
    FillRecordHost host;
    host.selection = &doc.selection();
    std::vector<Rgb> shown;
    host.ShowButtonColour = [&](int r, int g, int b) { shown.push_back({r, g, b}); };
    select_group(E);
    ActionApplyTextureToGrp record(host);
    record.SetSelToCurrSel(true);
    ASSERT_EQ(record.Polygons.size(), 3u);
    // E's third square is white, so its red is 255, while the two blue ones have 0.
    EXPECT_EQ(record.Polygons[2].red, 255);
    record.SetNewFillType(kFillColour);
    record.SetNewColor(1, 1, 1);
    record.Redo();
    EXPECT_EQ(colours(E), std::vector<Rgb>(3, Rgb{1, 1, 1}));
    // The button is told the colour once for each polygon filled, three times for E.
    EXPECT_EQ(shown.size(), 3u);
    shown.clear();
    record.Undo();
    EXPECT_EQ(colours(E), (std::vector<Rgb>{{0, 0, 255}, {0, 0, 255}, {255, 255, 255}}));
    EXPECT_EQ(shown.back(), (Rgb{255, 255, 255}));
    // A fill type of no kind does nothing.
    record.SetNewFillType(7);
    record.Redo();
    // The record still holds the colour 1, 1, 1, so the white square shows that the unknown type
    // stopped the fill.
    EXPECT_EQ(colours(E)[2], (Rgb{255, 255, 255}));
}

TEST_F(ColourTest, TheDynamicBoxSetsTheFlagOfASelectedGroupOnlyAndAChangeIsUnsaved) {
    sel().CurrSelEntityType = kEntityCamera;
    sel().CurrSelEntityHandle = camera;
    colour->chkGrpDyn_Click(true);
    EXPECT_FALSE(history().SaveRequired());

    select_group(E);
    // Static is the opposite of the box: ticking it takes the flag from 1 to 0.
    ASSERT_EQ(engine::group_is_static(E), 1);
    colour->chkGrpDyn_Click(false);  // the flag the group has: nothing to save
    EXPECT_FALSE(history().SaveRequired());
    colour->chkGrpDyn_Click(true);
    EXPECT_EQ(engine::group_is_static(E), 0);
    EXPECT_TRUE(history().SaveRequired());
    // Clears the unsaved state left by the first change, so the last check can only see the second
    // one.
    history().SetSaveMarker();
    colour->chkGrpDyn_Click(false);
    EXPECT_EQ(engine::group_is_static(E), 1);
    EXPECT_TRUE(history().SaveRequired());
}

}  // namespace
}  // namespace braxel::test
