// The New Object panel's widgets show the panel's logic for each type and hand the user's choice,
// values and Create back to it; a picture of the panel per type goes to the test output.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "editor/support/editor_fixture.h"
#include "editor/support/fake_view.h"
#include "editor/support/qt_app.h"
#include "host/status_services.h"
#include "spinner/spinner.h"
#include "ui/groups/new_object_widget.h"
#include "undo/undo_stack.h"

namespace braxel {
namespace {

// Joins a real NewObjectPanel to a real NewObjectWidget, with do-nothing stubs for group creation
// and the undo menus. The tests act on a child control the way a user would, by setting its value
// and emitting its signal, then compare the panel's public fields with what the controls hold. The
// panel reaches the widget through set_view and the widget finds the panel through a callback, so
// each test can check both directions.
class NewObjectWidgetTest : public test::EditorTest {
protected:
    // The type list is set up before the view is attached; the first test counts on BOX being the
    // current entry after this.
    NewObjectWidgetTest() {
        use_english();
        panel.cmbNewObjType_InitialSetup();
        panel.set_view(&widget);
        widget.resize(240, 260);
    }

    // Declared ahead of widget because members are initialised in order, and Qt needs its
    // QApplication before a QWidget is made.
    QApplication &app = test::qt_app();
    struct NoSink : GroupCreatedSink {
        void GroupCreated(std::uint32_t, const std::string &) override {}
    } sink;
    struct NoMenus : UndoStackView {
        void set_undo_visible(bool) override {}
        void set_redo_visible(bool) override {}
        void SetCaption() override {}
    } menus;
    test::FakeView view;
    ShellWorldState world;
    StatusServices status{view, world};
    ActionUndoRedo_Stack undo{20, menus};
    PrimitiveColours colours;
    PrimitiveBuilders builders{world, colours, sink};
    // Takes references to the members above, so it must stay below them; widget comes last and is
    // therefore destroyed first.
    NewObjectPanel panel{builders, undo, status};
    NewObjectWidget widget{nullptr, [this] { return &panel; }};
};

TEST_F(NewObjectWidgetTest, EachTypeShowsItsBoxesAndLabels) {
    // Indexed by type, in the order of the list's entries: index 1 is BOX and gives
    // new_object_panel_box.png.
    const char *files[] = {"plane", "box", "sphere", "cone", "cylinder", "torus"};
    ASSERT_EQ(widget.type_list()->count(), 6);
    EXPECT_EQ(widget.type_list()->currentText(), "BOX");
    for (int type = 0; type < 6; ++type) {
        SCOPED_TRACE(files[type]);
        // The user picks the entry.
        widget.type_list()->setCurrentIndex(type);
        // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the test
        // emits it.
        emit widget.type_list()->activated(type);
        ASSERT_EQ(panel.Type, type);
        for (int i = 0; i < 3; ++i) {
            const NewObjBox &d = panel.Dim[static_cast<std::size_t>(i)], &s = panel.Seg[static_cast<std::size_t>(i)];
            // The panel is not shown here, so isVisible would be false for its children; isHidden
            // reads each child's own flag.
            EXPECT_EQ(widget.dim_box(i)->isHidden(), !d.visible) << i;
            EXPECT_EQ(widget.dim_label(i)->isHidden(), !d.visible) << i;
            EXPECT_EQ(widget.dim_label(i)->text().toStdString(), d.caption) << i;
            EXPECT_EQ(widget.dim_box(i)->Value(), d.value) << i;
            EXPECT_EQ(widget.seg_box(i)->isHidden(), !s.visible) << i;
            EXPECT_EQ(widget.seg_label(i)->text().toStdString(), s.caption) << i;
            EXPECT_EQ(widget.seg_box(i)->Value(), s.value) << i;
            EXPECT_EQ(widget.seg_box(i)->Min(), s.min) << i;
            EXPECT_EQ(widget.seg_box(i)->Max(), 1000) << i;
            EXPECT_EQ(widget.dim_box(i)->Max(), 1e31) << i;
        }
        EXPECT_TRUE(widget.grab().save(QString(TEST_OUTPUT_DIR) + "/new_object_panel_" + files[type] + ".png"));
    }
}

TEST_F(NewObjectWidgetTest, EditedValuesAndTheCreateButtonReachThePanel) {
    // Different indices for the two kinds of box, so a handler that mixed them up would change the
    // wrong entry.
    widget.dim_box(1)->setValue(55);
    emit widget.dim_box(1)->Changed();
    widget.seg_box(2)->setValue(4);
    emit widget.seg_box(2)->Changed();
    EXPECT_EQ(panel.Dim[1].value, 55);
    EXPECT_EQ(panel.Seg[2].value, 4);
    // No type chosen: Create runs and builds nothing, then gives the focus back.
    panel.Type = -1;
    int focused = 0;
    panel.FocusViewport = [&] { ++focused; };
    widget.create_button()->click();
    EXPECT_EQ(focused, 1);
}

}  // namespace
}  // namespace braxel
