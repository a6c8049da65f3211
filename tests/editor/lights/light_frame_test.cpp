// The light panel: what a fill shows (and that it writes nothing), what each edit writes to the
// selected light, the targets, and the scroll strip.
#include <gtest/gtest.h>

#include "editor/lights/lights_fixture.h"
#include "groups/group_colour.h"
#include "lights/light_frame.h"
#include "locale/locale_resources.h"

namespace braxel::test {
namespace {

struct FixedColour : ColourChooser {
    int choose_colour(int) override { return answer; }
    int answer = -1;
};

// Two groups, one inside the other, and two lights. The panel starts on l1, the selected light; l2
// is the other light, used to fill the panel from an unselected light and to show that edits meant
// for l1 do not reach it.
class LightFrameTest : public LightsTest {
protected:
    void SetUp() override {
        g1 = group("Walls");
        g2 = group("Inner", g1);
        l1 = light("Sun");
        l2 = light("Lamp");
        refill();
        frame = ctx.part<LightFrame>();
        view = ctx.part<RecordingLightFrameView>();
        frame->Chooser = &colours;
        // The edit calls on the frame name no light, so this click decides which one they write
        // to.
        click_light(light_key(l1));
    }
    const LightFrameControls &shown() { return view->shown; }
    LightFrame *frame = nullptr;
    RecordingLightFrameView *view = nullptr;
    FixedColour colours;
    std::uint32_t g1 = 0, g2 = 0, l1 = 0, l2 = 0;
};

TEST_F(LightFrameTest, AFillShowsTheTypeBitsAndKeepsTheOptionOtherwise) {
    struct Case {
        int type;
        bool before_default;  // the option before the fill
        bool type_default, list_enabled, linear;
        std::array<bool, 4> items;
    };
    // 58 is 32 + 16 + 8 + 2. Bit 2 is linear decay and bit 4 square, so 60 is 58 with the decay
    // swapped; bit 1 is the last item and bit 16 the second. Exactly 58 turns the option to
    // Default even from Custom, 59 keeps whichever option was set, and 60 turns Default into
    // Custom. The list is enabled just when the option is Custom.
    const Case cases[] = {
        {58, false, true, false, true, {true, true, true, false}},
        {59, false, false, true, true, {true, true, true, true}},
        {59, true, true, false, true, {true, true, true, true}},
        {60, true, false, true, false, {true, true, true, false}},
        {18, false, false, true, true, {false, true, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Clicking Default writes 58 to a light by itself, so the type under test is set after the
        // click, not before.
        c.before_default ? frame->TypeDefaultClicked() : frame->TypeCustomClicked();
        engine::light_set_type(l2, c.type);
        frame->SetParameters(l2);
        EXPECT_EQ(shown().type_default, c.type_default);
        EXPECT_EQ(shown().list_enabled, c.list_enabled);
        EXPECT_EQ(shown().linear, c.linear);
        EXPECT_EQ(shown().items, c.items);
        EXPECT_EQ(engine::light_type(l2), c.type) << "a fill writes nothing";
    }
}

TEST_F(LightFrameTest, AFillReadsEverythingFromItsLightAndWritesNothing) {
    const double at[3] = {10, 20, 30};
    engine::light_set_location(l2, at);
    const unsigned char rgb[3] = {10, 20, 30};
    engine::light_set_color(l2, rgb);
    engine::light_set_ambient(l2, 0.5);
    engine::light_set_reach(l2, 250);
    engine::light_disable(l2, 1);
    engine::light_set_ray_tracing(l2, 1);
    engine::light_activate_before_render(l2, 1, 1);  // add, not set
    std::uint32_t polygon = square(g2, 0, 0, 10);
    // A target that is not a group has no name in the list. The panel falls back to the whole
    // world, but the fill must not write that back, so the polygon is read again below.
    engine::light_set_target(l2, polygon);
    // Taken after the setup above, so that only a change made by the fill itself would move it.
    std::int32_t changes = history().ChangeCount;
    // The selected light is l1: the fill of l2 (a move record's) shows l2's switches.
    frame->SetParameters(l2);
    EXPECT_EQ(shown().values[0], 10);
    EXPECT_EQ(shown().values[2], 30);
    EXPECT_EQ(shown().colour, rgb_colour(10, 20, 30));
    EXPECT_EQ(shown().values[static_cast<int>(LightField::Ambient)], 0.5);
    EXPECT_EQ(shown().values[static_cast<int>(LightField::Reach)], 250);
    EXPECT_FALSE(shown().on);
    EXPECT_TRUE(shown().ray_tracing);
    EXPECT_TRUE(shown().auto_update);
    EXPECT_EQ(shown().target, message(26)) << "a light aimed at a polygon shows the whole world";
    EXPECT_EQ(shown().target_tip, message(26));
    // The whole world leads the list, and a nested group is offered beside its parent. Inner comes
    // before Walls although Walls was created first.
    EXPECT_EQ(shown().targets, (std::vector<std::string>{message(26), "Inner", "Walls"}));
    int operation[1] = {0};
    EXPECT_EQ(engine::light_is_activated_before_render(l2, operation), 1);
    EXPECT_EQ(operation[0], 1) << "the automatic update keeps its operation";
    EXPECT_EQ(engine::light_target(l2), polygon);
    EXPECT_EQ(history().ChangeCount, changes);
    // A move of another light leaves the panel; one of the selected light fills it.
    int shows = view->shows;
    frame->LightMoved(l2);
    EXPECT_EQ(view->shows, shows);
    frame->LightMoved(l1);
    EXPECT_EQ(view->shows, shows + 1);
}

TEST_F(LightFrameTest, TypeEditsWriteOneDecayBitAndSwitchTheMarker) {
    std::uint32_t marker = markers.LightGrps.GetLightGrp(l1);
    // Ticking the last item adds bit 1 to 58 and gives 59. That bit also calls for another marker,
    // so the light's marker group must be a new one.
    frame->TypeItemsChanged({true, true, true, true});
    EXPECT_EQ(engine::light_type(l1), 59);
    EXPECT_NE(markers.LightGrps.GetLightGrp(l1), marker) << "the directional marker";
    frame->TypeDefaultClicked();
    EXPECT_EQ(engine::light_type(l1), 58);
    EXPECT_FALSE(shown().list_enabled);
    frame->TypeCustomClicked();
    EXPECT_EQ(engine::light_type(l1), 58) << "Custom writes nothing";
    EXPECT_TRUE(shown().list_enabled);
    frame->DecayClicked(false);
    EXPECT_EQ(engine::light_type(l1), 60);
    EXPECT_FALSE(shown().type_default) << "As Square chooses Custom";
    // Clearing the items takes 32 + 16 + 8 from 60 and leaves only the square decay bit, 4. Linear
    // then replaces 4 with 2, so a light is never left with both decay bits here.
    frame->TypeItemsChanged({false, false, false, false});
    frame->DecayClicked(true);
    EXPECT_EQ(engine::light_type(l1), 2);
}

TEST_F(LightFrameTest, SpinsWriteTheLightThePanelShowsAndMarkAChange) {
    std::int32_t changes = history().ChangeCount;
    frame->SpinChanged(LightField::LocY, 40);
    double at[3];
    engine::light_location(l1, at);
    EXPECT_EQ(at[1], 40);
    const double x[3] = {1, 0, 0};
    engine::light_set_direction(l1, x);
    // The direction was written straight to the engine, so the panel is filled again before the
    // spin. With Y and Z at 0, setting X to 0 then gives the zero vector.
    frame->SetParameters(l1);
    frame->SpinChanged(LightField::DirX, 0);
    double dir[3];
    engine::light_direction(l1, dir);
    EXPECT_EQ(dir[0], 1) << "a zero direction becomes (1, 0, 0)";
    EXPECT_EQ(shown().values[3], 1) << "the box shows the direction read back";
    frame->SpinChanged(LightField::Shine, 7);
    EXPECT_EQ(engine::light_shining(l1), 7);
    frame->OnClicked(false);
    EXPECT_EQ(engine::light_is_disabled(l1), 1);
    frame->RayTracingClicked(true);
    EXPECT_EQ(engine::light_is_ray_tracing(l1), 1);
    frame->AutoUpdateClicked(true);
    // Starts at 5 so that the 0 expected below can only have come from the engine.
    int operation[1] = {5};
    EXPECT_EQ(engine::light_is_activated_before_render(l1, operation), 1);
    EXPECT_EQ(operation[0], 0);
    EXPECT_GT(history().ChangeCount, changes) << "closing asks to save";
    // A cancelled colour changes nothing; a chosen one reaches the light.
    unsigned char before[3];
    engine::light_color(l1, before);
    frame->ColourClicked();
    unsigned char now[3];
    engine::light_color(l1, now);
    EXPECT_EQ(std::vector<int>(now, now + 3), std::vector<int>(before, before + 3));
    colours.answer = rgb_colour(1, 2, 3);
    frame->ColourClicked();
    engine::light_color(l1, now);
    EXPECT_EQ(std::vector<int>(now, now + 3), (std::vector<int>{1, 2, 3}));
    // Nothing selected: what a box commits as the panel goes (its focus leaving) reaches the light
    // the panel was filled from and no other; a light deleted takes nothing.
    click_light(kLightRootKey);
    frame->SpinChanged(LightField::Shine, 9);
    EXPECT_EQ(engine::light_shining(l1), 9);
    EXPECT_NE(engine::light_shining(l2), 9);
    click_light(light_key(l1));
    ctx.commands().run("mnuLightMenuDelete");
    // The handle still answers after the delete, so reading the earlier 9 shows that 11 was not
    // written to it. The check on l2 guards against the edit landing on the light that remains.
    frame->SpinChanged(LightField::Shine, 11);
    EXPECT_EQ(engine::light_shining(l1), 9);
    EXPECT_NE(engine::light_shining(l2), 11);
}

TEST_F(LightFrameTest, TargetsByNameWithTheWholeWorldAndUnknownNamesAsTheRoot) {
    struct Case {
        std::string text;
        std::uint32_t target;
    };
    const Case cases[] = {{"Inner", g2}, {message(26), root}, {"Walls", g1}, {"Nowhere", root}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        frame->TargetChanged(c.text);
        std::uint32_t t = engine::light_target(l1);
        // The engine may report a target of 0 for the whole world, so 0 is accepted wherever the
        // root is expected.
        EXPECT_TRUE(t == c.target || (c.target == root && t == 0));
        EXPECT_EQ(shown().target_tip, c.text);
    }
}

TEST_F(LightFrameTest, TheScrollStripTravelsTheOverflowAndIgnoresDragsPastItsEnds) {
    view->tab = 9000;
    view->top = 3500;
    frame->Resize();
    frame->SetScrollBar();
    EXPECT_EQ(frame->frame_height(), 5400);
    EXPECT_EQ(frame->window_height(), 5100);
    const ScrollStrip &s = frame->strip();
    EXPECT_EQ(s.BarTop, 3580);
    EXPECT_EQ(s.BarHeight, 5330);
    // The handle is shorter than the bar by the height of content that does not fit in the window.
    // Its travel therefore equals the overflow, and one twip of handle moves the content by one
    // twip.
    EXPECT_EQ(s.HandleHeight, 5330 - (LightFrame::kContentTwips - 5100));
    EXPECT_EQ(s.ContentTop, -80);
    EXPECT_TRUE(view->scroll_visible);
    frame->ScrollHandleMouseDown(1, 100);
    frame->ScrollHandleMouseMove(1, 600);
    // Grabbed at 100 and moved to 600, the handle goes down 500 and the content goes up by the
    // same amount, from -80 to -580.
    EXPECT_EQ(s.HandleTop, 3580 + 500);
    EXPECT_EQ(s.ContentTop, -80 - 500);
    frame->ScrollHandleMouseMove(1, 100 + 5000);  // past the lower end: ignored
    EXPECT_EQ(s.HandleTop, 3580 + 500);
    frame->ScrollHandleMouseMove(2, 300);  // not the left button alone
    EXPECT_EQ(s.HandleTop, 3580 + 500);
    // An ignored drag leaves the handle where it was, at 4080; it does not snap to the end at
    // 3580.
    frame->ScrollHandleMouseMove(1, -1000);  // past the upper end
    EXPECT_EQ(s.HandleTop, 3580 + 500);
    // A tall tab: the content fits and the strip hides.
    view->tab = 20000;
    frame->Resize();
    frame->ScrollBarResize();
    EXPECT_FALSE(view->scroll_visible);
}

}  // namespace
}  // namespace braxel::test
