// Busy pointer, polygon counts and caption.
#include <gtest/gtest.h>

#include "editor/support/editor_fixture.h"
#include "errors/run_error.h"
#include "editor/support/fake_view.h"
#include "host/status_services.h"

namespace braxel {
namespace {

// Runs the status services against a fake view and a world state that each test fills in. A test
// sets pointers, a selection or a callback, makes one or more calls, and reads the outcome from
// the view's panels, pointers and caption. The services see changes made to the world after they
// were built, so one object serves several cases in a row.
class StatusTest : public test::EditorTest {
protected:
    StatusTest() {
        use_english();
        // Handle 0 gives the total shown in panel 1; from 100 up, each group's count is 2^30, so
        // two already exceed an int.
        world.CountPolygons = [](std::uint32_t g) -> int { return g == 0 ? 1234 : g >= 100 ? (1 << 30) : int(g) * 10; };
    }
    test::FakeView view;
    ShellWorldState world;
    // Declared after the view and the world because members are built in declaration order and
    // this one takes both.
    StatusServices status{view, world};
};

TEST_F(StatusTest, BusyTwiceThenOffRestoresTheFirstPointer) {
    view.pointers = {3, 3, 3, 3};
    status.SetMousePtrToHourGlass(false);
    EXPECT_EQ(view.panels[6], "Please wait!");
    EXPECT_EQ(view.pointers, (std::array<int, 4>{11, 11, 11, 11}));
    status.SetMousePtrToHourGlass(false);
    // The second switch-on must not save the busy pointer 11 as the one to restore; a single
    // switch-off undoes both.
    status.SetMousePtrToHourGlass(true);
    EXPECT_EQ(view.pointers, (std::array<int, 4>{3, 3, 3, 3}));
    EXPECT_EQ(view.screen_pointer, 0);
    EXPECT_EQ(view.panels[6], "");
}

TEST_F(StatusTest, OffWithoutOnGivesTheDefaultArrow) {
    view.pointers = {5, 5, 5, 5};
    // Switching off clears this panel even when the text in it came from elsewhere.
    view.panels[6] = "plug-in text";
    status.SetMousePtrToHourGlass(true);
    EXPECT_EQ(view.pointers, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(view.panels[6], "");
}

TEST_F(StatusTest, PolygonCountsBySelection) {
    struct Case {
        // Type 1 counts the single handle and type 6 adds up the group list; the other types tried
        // here leave panel 2 blank.
        int type;
        std::uint32_t handle;
        std::vector<std::uint32_t> groups;
        std::string panel2;
    } cases[] = {
        {1, 4, {}, "40"},
        {6, 0, {1, 2, 3}, "60"},          // three groups of 10, 20, 30 (lights add nothing)
        {6, 0, {100, 101, 102}, "3221225472"},  // beyond 32 bits, no overflow
        {2, 9, {}, ""},
        {0, 0, {}, ""},
    };
    for (const Case &c : cases) {
        world.CurrSelEntityType = c.type;
        world.CurrSelEntityHandle = c.handle;
        world.SelectedGroups = c.groups;
        status.UpdateStatusBar();
        EXPECT_EQ(view.panels[1], "1234");
        EXPECT_EQ(view.panels[2], c.panel2) << c.type;
    }
}

TEST_F(StatusTest, CaptionMarksUnsavedChanges) {
    bool changed = false;
    // Captured by reference, so flipping the flag below changes the next caption.
    world.SaveRequired = [&] { return changed; };
    status.SetCaption();
    EXPECT_EQ(view.caption, "braxel [Untitled.wld]");
    changed = true;
    status.SetCaption();
    EXPECT_EQ(view.caption, "braxel [Untitled.wld*]");
}

TEST_F(StatusTest, ErrorsCarryTheProceduresTrailLine) {
    // The error starts with the source "braxel"; by the time it reaches the test, the source must
    // name the procedure it passed through.
    world.CountPolygons = [](std::uint32_t) -> int { throw RunError(53, "File not found: vornix", "braxel"); };
    try {
        status.UpdateStatusBar();
        FAIL();
    } catch (const RunError &e) {
        EXPECT_EQ(e.source, "Braxel.Form1.UpdateStatusBar");
    }
}

}  // namespace
}  // namespace braxel
