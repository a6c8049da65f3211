// The duplicate command against the installed parts: copies under the root at i times the offset,
// in the tree and selected, one creation record whose undo and redo give the world back exactly; a
// failure part way leaves nothing made; the busy pointer while it runs; the offsets' value texts and
// the copies' count.
#include <vxplatform/messages.h>

#include "gizmo/transform_parameters.h"
#include "installed_fixture.h"

namespace braxel::test {
namespace {

void expect_near(const maths::Vec3 &a, const maths::Vec3 &b, double tolerance) {
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << "component " << k;
}

class DuplicateTest : public InstalledDeformTest {
protected:
    DuplicateDialog &dup() { return *deform->Duplicate; }
    // Runs the command with the dialog "shown": its controls set, then Ok.
    void duplicate(int copies, double dx, double dy, double dz) {
        dup().Form_Load();
        // The change is a step relative to the 1 that loading leaves, so three copies need a step
        // of 2.
        dup().updwnCopies_Change(copies - 1);
        const double d[3] = {dx, dy, dz};
        // The offsets go in as text, through the same handler that checks typed input.
        for (int i = 0; i < 3; ++i) dup().txtOffset_Change(i, dialog_number(d[i]));
        dup().cmdOk_Click();
    }
};

// One copy of one group ends as a plain group selection; more than one copy made ends as a
// multiple selection. Each row ends with a redo, so its copies stay in the world for the next row,
// which is why names and record count are read afresh every time.
TEST_F(DuplicateTest, CopiesLandAtMultiplesOfTheOffsetAndTheSelectionFollowsTheirNumber) {
    struct Case {
        std::vector<std::uint32_t *> sources;
        int copies;
        double dx;
        int kind_after;
    } cases[] = {
        {{&E}, 1, 0, kEntityGroup},
        {{&E}, 3, 100, kEntityMultiple},
        {{&E, &B}, 2, -25.5, kEntityMultiple},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.copies);
        std::vector<std::uint32_t> sources;
        for (std::uint32_t *s : c.sources) sources.push_back(*s);
        if (sources.size() == 1) select_group(sources[0]);
        else select_several(sources, {}, {});
        const std::uint32_t handle_before = sel().CurrSelEntityHandle;
        const std::vector<std::string> names_before = group_names();
        const std::size_t records = history().count();
        duplicate(c.copies, c.dx, 0, 0);
        EXPECT_EQ(sel().CurrSelEntityType, c.kind_after);
        std::vector<std::uint32_t> made = c.kind_after == kEntityGroup ? std::vector<std::uint32_t>{sel().CurrSelEntityHandle}
                                                                         : sel().CurrentSelection.Groups();
        ASSERT_EQ(made.size(), sources.size() * static_cast<std::size_t>(c.copies));
        // A multiple selection is held in CurrentSelection, and the single handle keeps its
        // earlier value.
        if (c.kind_after == kEntityMultiple) { EXPECT_EQ(sel().CurrSelEntityHandle, handle_before); }
        for (std::size_t k = 0; k < made.size(); ++k) {
            // The copies come in rounds, all sources at one multiple before the next. With E and B
            // copied twice the order is E, B, E, B, so k = 3 is B at i = 2, shifted by -51. The
            // integer division must happen before the cast.
            std::uint32_t source = sources[k % sources.size()];
            double i = static_cast<double>(k / sources.size() + 1);
            maths::Vec3 expected = loc(source);
            expected[0] += c.dx * i;
            expect_near(loc(made[k]), expected, 1e-6);
            EXPECT_EQ(engine::group_father(made[k]), root);  // a child's copy too
        }
        expect_tree_mirrors_engine();
        const std::vector<std::string> names_after = group_names();
        EXPECT_EQ(history().count(), records + 1);
        undo_last();
        EXPECT_EQ(group_names(), names_before);
        expect_tree_mirrors_engine();
        redo_last();
        EXPECT_EQ(group_names(), names_after);
        expect_tree_mirrors_engine();
    }
    // Each successful Ok closes the dialog once, so three rows give three.
    EXPECT_EQ(closes, 3);
}

// Cameras and lights are not duplicated, so the command has nothing to make. It still runs to its
// end: the selection becomes an empty multiple one and one record is added.
TEST_F(DuplicateTest, OnlyCamerasAndLightsMakeNoCopyButStillRecord) {
    select_several({}, {camera}, {light});
    const std::vector<std::string> names = group_names();
    duplicate(2, 10, 0, 0);
    EXPECT_EQ(group_names(), names);
    EXPECT_EQ(sel().CurrSelEntityType, kEntityMultiple);
    EXPECT_EQ(sel().CurrentSelection.TotalEntities, 0);
    EXPECT_EQ(history().count(), 1);
}

TEST_F(DuplicateTest, AFailurePartWayLeavesNothingMadeAndNoRecord) {
    select_several({E, F}, {camera}, {});
    // F is emptied before the names are read, so this preparation does not count as a change. E
    // stays first in the selection: its copy already exists when F fails, which gives the command
    // something to take back.
    tree->RemoveGroupNode(F);
    engine::group_delete_members(F);  // its copy will fail after E's
    const std::vector<std::string> names = group_names();
    vxp::box_recorder boxes;
    duplicate(2, 10, 0, 0);
    EXPECT_EQ(group_names(), names);
    EXPECT_EQ(history().count(), 0);
    EXPECT_EQ(sel().CurrSelEntityType, kEntityMultiple);
    // The selection must be the original one, camera included, with no copy of E left in it.
    EXPECT_EQ(sel().CurrentSelection.Groups(), (std::vector<std::uint32_t>{E, F}));
    EXPECT_EQ(sel().CurrentSelection.NumOfCams, 1);
    EXPECT_FALSE(boxes.boxes().empty());  // reported
    EXPECT_EQ(closes, 0);                 // the dialog stays open
    expect_tree_mirrors_engine();
}

TEST_F(DuplicateTest, TheBusyPointerShowsWhileTheCopiesAreMadeAndGoesAfterEvenOnAFailure) {
    std::vector<int> seen;
    DeformWorld &w = *deform->World;
    // This has to be a copy of the function. The slot is overwritten next, and a reference to it
    // would make the wrapper call itself without end.
    const std::function<void(std::uint32_t)> add = w.AddGroupNode;
    w.AddGroupNode = [&](std::uint32_t g) {
        // Sampled once for each copy while the command is still running, so two copies give two
        // readings; after the command the pointer is already back at 0.
        seen.push_back(view.screen_pointer);
        add(g);
    };
    select_group(E);
    duplicate(2, 10, 0, 0);
    EXPECT_EQ(seen, (std::vector<int>{11, 11}));
    EXPECT_EQ(view.screen_pointer, 0);
    EXPECT_EQ(view.panels[6], "");

    select_several({E, F}, {}, {});
    tree->RemoveGroupNode(F);
    engine::group_delete_members(F);  // its copy fails after E's
    vxp::box_recorder boxes;
    // One copy of each is enough: E succeeds, F fails, and the pointer and panel must be reset on
    // that path as well.
    duplicate(1, 10, 0, 0);
    EXPECT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(view.screen_pointer, 0);
    EXPECT_EQ(view.panels[6], "");
}

TEST_F(DuplicateTest, TheLauncherWantsAGroupAndTheControlsKeepTheirRanges) {
    // Only the kind of the selection is changed, which is enough for the launcher to refuse and
    // never call the show callback.
    sel().CurrSelEntityType = kEntityCamera;
    int shown = 0;
    vxp::box_recorder boxes;
    deform->Duplicate->DuplicatGrp([&] { ++shown; });
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, message(38));
    EXPECT_EQ(boxes.boxes()[0].caption, message(86));

    DuplicateDialog &d = dup();
    d.Form_Load();
    // The count stops at its ends, 1 and 99, unlike the bend dialog's spin values, which jump to
    // the other end.
    d.updwnCopies_Change(-5);
    EXPECT_EQ(d.lblCopies, "1");
    d.updwnCopies_Change(500);
    EXPECT_EQ(d.lblCopies, "99");
    // Text that could still grow into a number, such as "-" or "2e-", stays in the box while Tag
    // keeps the last accepted value. Text that cannot, or that overflows a double like 1e999, is
    // replaced by that value at once. The rows build on each other: 12.5 comes from the first.
    struct Typed {
        const char *text, *box, *value;
    } typed[] = {{"12.5", "12.5", "12.5"}, {"-", "-", "12.5"},      {"", "", "12.5"},       {"-.", "-.", "12.5"},
                 {"2e-", "2e-", "12.5"},   {"abc", "12.5", "12.5"}, {"4-x", "12.5", "12.5"}, {"1e999", "12.5", "12.5"},
                 {"-3", "-3", "-3"}};
    for (const Typed &t : typed) {
        d.txtOffset_Change(0, t.text);
        EXPECT_EQ(d.txtOffset[0].Text, t.box) << t.text;
        EXPECT_EQ(d.txtOffset[0].Tag, t.value) << t.text;
        // A refused text has already been replaced in the box, so only rows left as typed have
        // something to show on losing focus.
        if (t.text != t.box) continue;
        // Left as typed, the box shows its value text again.
        d.txtOffset_LostFocus(0);
        EXPECT_EQ(d.txtOffset[0].Text, t.value) << t.text;
    }
    // Steps start from the -3 accepted last: up to -2, then down twice to -4, with Tag following
    // the text.
    d.updwnOffset_Change(0, 1);
    EXPECT_EQ(d.txtOffset[0].Text, "-2");
    d.updwnOffset_Change(0, -1);
    d.updwnOffset_Change(0, -1);
    EXPECT_EQ(d.txtOffset[0].Tag, "-4");
}

}  // namespace
}  // namespace braxel::test
