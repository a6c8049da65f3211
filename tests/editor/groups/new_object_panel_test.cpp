// The New Object panel scripted through its logic: the layouts, the Create command with its
// rounding, record and refusals, the language change, and the Create menu's items.
#include <gtest/gtest.h>

#include "errors/run_error.h"
#include "locale/locale_resources.h"
#include "editor/groups/primitives_fixture.h"
#include "undo/undo_stack.h"

namespace braxel::test {
namespace {

// Drives the panel's logic by calling its click and change methods directly. A test sets box
// values, clicks, and then reads the outcome from the faces in the engine, the sink's list of
// created groups, the undo stack and the strings that the callbacks append to steps. The
// constructor installs the callbacks and then runs the panel's initial setup, which leaves Box
// chosen, so a test that goes straight to cmdCreate_Click builds a box. Choosing another type
// replaces the box values, so a test sets its own values after the choice.
class NewObjectPanelTest : public PrimitivesTest {
protected:
    NewObjectPanelTest() {
        panel.SetCreatedEntity = [this](ActionUndoRedo &record, std::uint32_t group) {
            recorded.emplace_back(record.ActionType, group);
        };
        // The three callbacks append to one string, so a single comparison checks which ran, how
        // often and in what order.
        panel.FocusViewport = [this] { steps += "focus;"; };
        panel.ShowPanel = [this] { steps += "panel;"; };
        panel.DispatchEvents = [this] { steps += "events;"; };
        panel.cmbNewObjType_InitialSetup();
    }

    // For a type not yet chosen, the click brings in its default values, so this builds the shape
    // the panel offers; a test with values of its own calls cmdCreate_Click itself.
    std::uint32_t create_entry(NewObjType type) {
        panel.cmbNewObjType_Click(static_cast<int>(type));
        return panel.cmdCreate_Click();
    }

    NewObjectPanel panel{builders, undo, status};
    std::vector<std::pair<int, std::uint32_t>> recorded;
    std::string steps;
};

// Hidden boxes are compared too: an unused one must have an empty caption and the value 0, while
// the cap segments box of the cone and cylinder is hidden but keeps its caption.
struct BoxRow {
    bool visible;
    const char *caption;
    double value;
};
// The minima belong to the segment boxes; the dimension boxes share one minimum, which the loop
// checks directly.
struct LayoutRow {
    NewObjType type;
    std::array<BoxRow, 3> dim, seg;
    std::array<double, 3> minima;
};

TEST_F(NewObjectPanelTest, EachTypeLaysOutItsBoxesWithCaptionsDefaultsAndMinima) {
    const BoxRow hidden{false, "", 0};
    const LayoutRow rows[] = {
        {NewObjType::Plane, {hidden, BoxRow{true, "Width", 100}, BoxRow{true, "Height", 100}},
         {hidden, BoxRow{true, "Width Segs", 1}, BoxRow{true, "Height Segs", 1}}, {1, 1, 1}},
        {NewObjType::Box, {BoxRow{true, "Depth", 100}, BoxRow{true, "Width", 100}, BoxRow{true, "Height", 100}},
         {BoxRow{true, "Depth Segs", 1}, BoxRow{true, "Width Segs", 1}, BoxRow{true, "Height Segs", 1}}, {1, 1, 1}},
        {NewObjType::Sphere, {hidden, hidden, BoxRow{true, "Radius", 100}}, {BoxRow{true, "Segments", 9}, hidden, hidden},
         {1, 1, 1}},
        {NewObjType::Cone, {hidden, BoxRow{true, "Radius", 100}, BoxRow{true, "Height", 200}},
         {BoxRow{false, "Cap Segs", 0}, BoxRow{true, "Sides", 10}, BoxRow{true, "Height Segs", 1}}, {1, 3, 1}},
        {NewObjType::Cylinder, {hidden, BoxRow{true, "Radius", 100}, BoxRow{true, "Height", 300}},
         {BoxRow{false, "Cap Segs", 0}, BoxRow{true, "Sides", 10}, BoxRow{true, "Height Segs", 1}}, {1, 3, 1}},
        {NewObjType::Torus, {hidden, BoxRow{true, "Radius1", 200}, BoxRow{true, "Radius2", 60}},
         {BoxRow{true, "Segments", 10}, BoxRow{true, "Sides", 8}, hidden}, {3, 3, 1}},
    };
    // Start-up: the six names in order, BOX chosen.
    EXPECT_EQ(panel.Items, std::vector<std::string>({"PLANE", "BOX", "SPHERE", "CONE", "CYLINDER", "TORUS"}));
    EXPECT_EQ(panel.type(), NewObjType::Box);
    for (const LayoutRow &row : rows) {
        SCOPED_TRACE(panel.Items[static_cast<std::size_t>(row.type)]);
        // Values typed before are lost to the layout.
        for (int i = 0; i < 3; ++i) {
            // 7.5 and 42 occur in no row, so a value the layout failed to replace shows up, in
            // hidden boxes as well.
            panel.set_dim_value(i, 7.5);
            panel.set_seg_value(i, 42);
        }
        panel.cmbNewObjType_Click(static_cast<int>(row.type));
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(panel.Dim[i].visible, row.dim[i].visible);
            EXPECT_EQ(panel.Dim[i].caption, row.dim[i].caption);
            EXPECT_EQ(panel.Dim[i].value, row.dim[i].value);
            EXPECT_EQ(panel.Dim[i].min, 1e-31);
            EXPECT_EQ(panel.Seg[i].visible, row.seg[i].visible);
            EXPECT_EQ(panel.Seg[i].caption, row.seg[i].caption);
            EXPECT_EQ(panel.Seg[i].value, row.seg[i].value);
            EXPECT_EQ(panel.Seg[i].min, row.minima[i]);
        }
    }
}

TEST_F(NewObjectPanelTest, CreateRoundsSegmentCountsHalfToEvenAndPassesDimensionsAsTheyAre) {
    panel.set_dim_value(0, 10.25);
    // This value and the next are ties. Rounding halves upward would give 3 and 4 and so 38 faces;
    // half to even gives 2 and 4 and so 28.
    panel.set_seg_value(0, 2.5);  // 2
    panel.set_seg_value(1, 3.5);  // 4
    panel.set_seg_value(2, 1);
    std::uint32_t g = panel.cmdCreate_Click();
    ASSERT_NE(g, 0u);
    std::vector<Face> f = faces(g);
    EXPECT_EQ(f.size(), 2u * (2 * 4 + 4 * 1 + 2 * 1));
    // Depth 10.25 along x, unrounded: the first quad from -5.125 to the middle.
    EXPECT_EQ(f[0].points[0].at[0], -5.125);
    // Two depth segments of 10.25 / 2 = 5.125 end the first quad at 0. These numbers are exact in
    // binary, so plain equality holds.
    EXPECT_EQ(f[0].points[1].at[0], 0.0);
}

TEST_F(NewObjectPanelTest, EachTypeCallsItsBuilderAndPushesOneCreationRecord) {
    const std::pair<NewObjType, const char *> rows[] = {
        {NewObjType::Plane, "Plane01"}, {NewObjType::Box, "Box01"},         {NewObjType::Sphere, "Sphere01"},
        {NewObjType::Cone, "Cone01"},   {NewObjType::Cylinder, "Cylinder01"}, {NewObjType::Torus, "Torus01"},
    };
    int pushed = 0;
    for (const auto &[type, name] : rows) {
        SCOPED_TRACE(name);
        steps.clear();
        std::uint32_t g = create_entry(type);
        ASSERT_NE(g, 0u);
        EXPECT_EQ(sink.created.back(), std::make_pair(g, std::string(name)));
        ++pushed;
        // Asserted because at(1) below needs a record to read; records are numbered from 1.
        ASSERT_EQ(undo.count(), pushed);
        EXPECT_EQ(undo.at(1)->ActionType, kActionCreate);
        EXPECT_EQ(recorded.back(), std::make_pair(static_cast<int>(kActionCreate), g));
        EXPECT_EQ(steps, "focus;");
    }
    // Same type again: the next name and a further record.
    EXPECT_NE(create_entry(NewObjType::Box), 0u);
    // Box01 from the loop is still in the world, so this box takes the next number.
    EXPECT_EQ(sink.created.back().second, "Box02");
    EXPECT_EQ(undo.count(), pushed + 1);
}

TEST_F(NewObjectPanelTest, TheBusyPointerShowsWhileTheBuilderRunsAndGoesAfter) {
    // The builder calls its sink in the middle of cmdCreate_Click, so the sink can sample the
    // pointer during a build; a check after the click sees just the restored one.
    struct PointerSink : GroupCreatedSink {
        FakeView &view;
        std::vector<int> seen;
        explicit PointerSink(FakeView &v) : view(v) {}
        void GroupCreated(std::uint32_t, const std::string &) override { seen.push_back(view.screen_pointer); }
    } pointer_sink{view};
    PrimitiveBuilders watched{world, colours, pointer_sink};
    // No callback is set on this panel, so the creation must also work without them.
    NewObjectPanel watched_panel{watched, undo, status};
    watched_panel.cmbNewObjType_InitialSetup();
    ASSERT_NE(watched_panel.cmdCreate_Click(), 0u);
    EXPECT_EQ(pointer_sink.seen, std::vector<int>({11}));
    EXPECT_EQ(view.screen_pointer, 0);
    EXPECT_EQ(view.panels[6], "");
}

// The sink throws when the group is already in the engine and no record has been pushed. The click
// has to catch the error, log it with its number and the method's name, put the pointer back and
// return 0; the world is not rolled back.
TEST_F(NewObjectPanelTest, AnErrorInsideABuildIsReportedAndRecordsNothing) {
    struct FailingSink : GroupCreatedSink {
        void GroupCreated(std::uint32_t, const std::string &) override { throw RunError(5, "no tree", "Tree"); }
    } failing;
    PrimitiveBuilders failing_builders{world, colours, failing};
    NewObjectPanel failing_panel{failing_builders, undo, status};
    failing_panel.cmbNewObjType_InitialSetup();
    EXPECT_EQ(failing_panel.cmdCreate_Click(), 0u);
    EXPECT_EQ(undo.count(), 0);
    EXPECT_EQ(view.screen_pointer, 0);  // the busy pointer went
    EXPECT_NE(log_text().find("Unexpected error found 5"), std::string::npos) << log_text();
    EXPECT_NE(log_text().find("Form1.cmdCreate_Click"), std::string::npos) << log_text();
    // What the build had made stays in the world.
    EXPECT_NE(engine::group_by_name("Box01"), 0u);
}

TEST_F(NewObjectPanelTest, TooManySidesAreRefusedOnceWithoutGroupOrRecord) {
    ASSERT_NE(create_entry(NewObjType::Box), 0u);
    // Kept to show that the refusal neither pushes a record nor replaces the one already there.
    UndoRecord earlier = undo.at(1);
    panel.cmbNewObjType_Click(static_cast<int>(NewObjType::Cylinder));
    panel.set_seg_value(1, 101);  // the Sides box allows up to 1000
    steps.clear();
    EXPECT_EQ(panel.cmdCreate_Click(), 0u);
    EXPECT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(engine::group_by_name("Cylinder01"), 0u);
    EXPECT_EQ(undo.count(), 1);
    // The next Undo takes back the box.
    EXPECT_EQ(undo.Pop(), earlier);
    // The viewport gets the focus after a refusal just as after a creation.
    EXPECT_EQ(steps, "focus;");
    EXPECT_EQ(view.screen_pointer, 0);
}

TEST_F(NewObjectPanelTest, TheHiddenCapSegmentsBoxPassesZeroAndBuildsTheCylinderAndCone) {
    for (NewObjType type : {NewObjType::Cylinder, NewObjType::Cone}) {
        panel.cmbNewObjType_Click(static_cast<int>(type));
        // The zero goes to the builder as the cap segment count, which accepts it, whereas zero
        // sides or bands are refused.
        EXPECT_EQ(panel.Seg[0].value, 0);
        EXPECT_NE(panel.cmdCreate_Click(), 0u);
    }
}

TEST_F(NewObjectPanelTest, WithoutAChosenTypeCreateBuildsAndRecordsNothing) {
    panel.Type = -1;
    panel.cmbNewObjType_Change();  // leaves the box layout
    EXPECT_EQ(panel.Dim[0].caption, "Depth");
    EXPECT_EQ(panel.cmdCreate_Click(), 0u);
    EXPECT_TRUE(sink.created.empty());
    EXPECT_EQ(undo.count(), 0);
    EXPECT_EQ(steps, "focus;");
}

TEST_F(NewObjectPanelTest, ALanguageChangeRefillsTheListKeepingTheTypeAndValuesAndCreateStillWorks) {
    panel.cmbNewObjType_Click(static_cast<int>(NewObjType::Torus));
    // 150 and 6 differ from the torus defaults of 200 and 10, so a refill that laid the boxes out
    // again would be caught.
    panel.set_dim_value(1, 150);
    panel.set_seg_value(0, 6);
    std::array<std::string, kMessageCount> &table = app_locale().LocaleMessageStrings;
    const std::pair<int, const char *> german[] = {{32, "EBENE"}, {84, "QUADER"}, {33, "KUGEL"}, {85, "KEGEL"},
                                                   {34, "ZYLINDER"}, {35, "TORUS"}, {147, "Radius 1"}};
    for (const auto &[n, text] : german) table[static_cast<std::size_t>(n)] = text;
    panel.RefillTypes();
    EXPECT_EQ(panel.Items, std::vector<std::string>({"EBENE", "QUADER", "KUGEL", "KEGEL", "ZYLINDER", "TORUS"}));
    EXPECT_EQ(panel.type(), NewObjType::Torus);
    EXPECT_EQ(panel.Dim[1].caption, "Radius 1");
    EXPECT_EQ(panel.Dim[1].value, 150);
    EXPECT_EQ(panel.Seg[0].value, 6);
    std::uint32_t g = panel.cmdCreate_Click();
    ASSERT_NE(g, 0u);
    // 6 segments as typed times the default 8 sides; the defaults alone would give 10 x 8 = 80.
    EXPECT_EQ(faces(g).size(), 6u * 8u);
    // The menu finds its entries by position in any language.
    panel.mnuStdGroup_Click(1);
    EXPECT_EQ(sink.created.back().second, "Box01");
}

TEST_F(NewObjectPanelTest, TheCreateMenuChoosesItsEntryShowsThePanelRunsEventsThenCreates) {
    const char *names[] = {"Plane01", "Box01", "Sphere01", "Cylinder01", "Cone01", "Torus01"};
    // The menu has Cylinder before Cone while the list has CONE before CYLINDER, so item 3 must
    // pick list entry 4 and item 4 must pick entry 3.
    const NewObjType types[] = {NewObjType::Plane, NewObjType::Box,  NewObjType::Sphere,
                                NewObjType::Cylinder, NewObjType::Cone, NewObjType::Torus};
    for (int item = 0; item < 6; ++item) {
        SCOPED_TRACE(item);
        steps.clear();
        panel.mnuStdGroup_Click(item);
        EXPECT_EQ(sink.created.back().second, names[item]);
        EXPECT_EQ(panel.type(), types[item]);
        EXPECT_EQ(steps, "panel;events;focus;");
    }
    EXPECT_EQ(undo.count(), 6);
    // Any other item does nothing.
    for (int item : {-1, 6}) panel.mnuStdGroup_Click(item);
    // -1 and 6 lie just outside the items 0 to 5; the unchanged count shows that neither built.
    EXPECT_EQ(sink.created.size(), 6u);
}

TEST_F(NewObjectPanelTest, TheCreateMenuKeepsTheValuesOfTheTypeAlreadyChosen) {
    panel.set_dim_value(0, 40);
    panel.set_seg_value(0, 3);
    panel.mnuStdGroup_Click(1);  // Box, already chosen: 3 x 1 x 1 segments
    // 2 x (3 x 1 + 1 x 1 + 3 x 1) = 14 faces; a fresh layout would have put the 3 back to 1 and
    // made 6.
    EXPECT_EQ(faces(sink.created.back().first).size(), 2u * (3 + 1 + 3));
    panel.mnuStdGroup_Click(0);  // Plane: laid out afresh
    EXPECT_EQ(faces(sink.created.back().first).size(), 1u);
}

TEST_F(NewObjectPanelTest, AMenuClickWhileTheEventsRunStartsNoSecondCreation) {
    // Plays a click that arrives while the menu's handler is dispatching events. The inner call
    // must return 0 without touching the chosen type, or the outer click would go on with Torus
    // instead of Sphere.
    panel.DispatchEvents = [this] { EXPECT_EQ(panel.CreateNewObject(static_cast<int>(NewObjType::Torus)), 0u); };
    panel.mnuStdGroup_Click(2);
    ASSERT_EQ(sink.created.size(), 1u);
    EXPECT_EQ(sink.created[0].second, "Sphere01");
    EXPECT_EQ(panel.type(), NewObjType::Sphere);
    // Once done, the next one runs.
    panel.mnuStdGroup_Click(5);
    // The callback runs again here and is again turned away, but the outer click goes through. Had
    // the inner call built as well, the last name would be Torus02.
    EXPECT_EQ(sink.created.back().second, "Torus01");
}

}  // namespace
}  // namespace braxel::test
