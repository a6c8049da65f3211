// Reduce Polys in the main window with the reduction dialog's own window, against the real engine:
// a dialog closed by its close box while a run is under way hands back the last complete result,
// and one Undo then brings the group back whole and selected alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "editor/support/world_records.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "groups/new_object_panel.h"
#include "prefs/preferences.h"
#include "reduction/surface_simplification.h"
#include "ui/reduction/surface_simplification_window.h"
#include "world/world_life.h"

namespace braxel {
namespace {

class ReductionWindowTest : public test::EditorTest {
protected:
    ReductionWindowTest() {
        test::start_on_the_engine(store);
    }
};

TEST_F(ReductionWindowTest, OneUndoAfterACloseDuringARunBringsTheGroupBackWholeAndSelectedAlone) {
    MainWindow window(store, "");
    MainForm &form = window.form();
    form.Initialize();
    ASSERT_TRUE(form.Load());
    window.show();
    QApplication::processEvents();
    ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(std::string(SAMPLES_DIR) + "/courtyard/courtyard.wld"));
    QApplication::processEvents();
    // A sphere of 150 segments (about 45,000 polygons), made and selected as Create makes it.
    NewObjectPanel &maker = *form.part<NewObjectPanel>();
    maker.cmbNewObjType_Click(std_group_entry(2));
    maker.set_seg_value(0, 150);
    const std::uint32_t sphere = maker.cmdCreate_Click();
    ASSERT_NE(sphere, 0u);
    QApplication::processEvents();
    ASSERT_EQ(form.World.CurrSelEntityHandle, sphere);
    const test::WorldRecords before = test::read_world_records(form.Doc.root_group());
    const std::int32_t records = form.Doc.undo().count();

    // In the dialog: 90 %, Simplify, and the close box a few event dispatches into the run.
    SurfaceSimplification &logic = *form.part<SurfaceSimplification>();
    bool simplified = false, ran = false, closed_during_run = false;
    int dispatches = 0;
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
        SurfaceSimplificationWindow *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = dynamic_cast<SurfaceSimplificationWindow *>(w); d && d->isVisible()) dialog = d;
        if (!dialog) return;
        if (logic.SimplifyBusy) {
            ran = ran || simplified;
            if (ran && !closed_during_run && ++dispatches == 3) {
                closed_during_run = true;
                dialog->close();
            }
        } else if (ran) {
            dialog->close();  // a run too short to be closed in: the test fails below, not hangs
        } else if (!simplified && logic.SimpGrp) {  // opened
            simplified = true;
            logic.lblReduction = "90";
            // Clicked once this timer's turn is over: the timer then ticks during the run.
            QTimer::singleShot(0, dialog->cmdSimplify, &QPushButton::click);
        }
    });
    script.start(0);
    form.context().commands().run("cmdReducePols");
    script.stop();
    QApplication::processEvents();
    ASSERT_TRUE(closed_during_run);
    const std::uint32_t made = form.World.CurrSelEntityHandle;
    ASSERT_NE(made, sphere) << "the last complete result took the sphere's place";
    EXPECT_EQ(form.Doc.undo().count(), records + 1);

    window.action("mnuUndo")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(test::compare_world_records(before, test::read_world_records(form.Doc.root_group())), "");
    EXPECT_EQ(form.World.CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(form.World.CurrSelEntityHandle, sphere);
    EXPECT_EQ(form.Doc.selection().CurrentSelection.Groups(), std::vector<std::uint32_t>{sphere});
    form.Unload();
}

}  // namespace
}  // namespace braxel
