// The numeric transform dialog's widgets offscreen: the frames of the mode at the designed
// places, the disabled Object Space column, the step captions, the up-downs and keys. Nothing is
// selected, so no value reaches the engine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "errors/runtime.h"
#include "gizmo/transform_records.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "ui/gizmo/transform_dialog.h"

namespace braxel {
namespace {

class TransformDialogTest : public test::EditorTest {
protected:
    TransformDialogTest() {
        test::qt_app();
        use_english();
        app_prefs() = Preferences{};
    }
    ~TransformDialogTest() override { app_prefs() = Preferences{}; }
    ShellWorldState shell;
    SelectionState selection{shell};
    EditState sel{selection};
    double world_size = 1000;
    CameraGrp cams{world_size};
    LightGrp lights{world_size};
    int tool = 2;
    TransformWorld world{sel, cams, lights, tool};
    TransformParameters model{world};
};

TEST_F(TransformDialogTest, EachModeShowsItsThreeFramesAtTheDesignedPlaces) {
    for (int mode = 0; mode < 3; ++mode) {
        TransformDialog dialog(model, mode);
        EXPECT_EQ(dialog.windowTitle().toStdString(), message(19 + mode));
        EXPECT_EQ(dialog.size(), QSize(twips_to_pixels(5385), twips_to_pixels(1695)));
        for (int m = 0; m < 3; ++m)
            for (int place = 0; place < 3; ++place)
                EXPECT_EQ(!dialog.frame(m, place)->isHidden(), m == mode) << m << " " << place;
        EXPECT_EQ(dialog.frame(mode, 1)->geometry(),
                  QRect(twips_to_pixels(2220), twips_to_pixels(150), twips_to_pixels(1995), twips_to_pixels(1395)));
        // The Object Space column of rotate and scale is disabled whatever is selected.
        EXPECT_EQ(dialog.frame(mode, 1)->isEnabled(), mode == kTransformMove);
    }
}

TEST_F(TransformDialogTest, BoxesStepButtonsAndKeysShowWhatTheFormHolds) {
    TransformDialog dialog(model, kTransformRotate);
    EXPECT_EQ(dialog.box(1, 0, 0)->text(), "0.0");
    EXPECT_EQ(dialog.step_button(1, 2)->text(), "45");
    EXPECT_EQ(dialog.step_button(1, 2)->toolTip().toStdString(), message(135));
    // An up-down click steps the pending angle from an empty value text.
    dialog.up_down(1, 0, 1)->setValue(1);
    EXPECT_EQ(dialog.up_down(1, 0, 1)->Value(), 0);
    EXPECT_EQ(dialog.box(1, 0, 1)->text(), "1");
    // Backspace anywhere in the dialog inverts the steps.
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(dialog.box(1, 0, 0), &back);
    EXPECT_EQ(dialog.step_button(1, 0)->text(), "-45");
    // A step button commits: the boxes go back to 0 and the rotation is listed.
    dialog.step_button(1, 0)->click();
    EXPECT_EQ(dialog.box(1, 0, 1)->text(), "0");
    ASSERT_EQ(model.NumOfRotations, 2);
    EXPECT_EQ(model.Rotations[0].Angle, -45);
    EXPECT_EQ(model.Rotations[1].Axis, 1);
}

TEST_F(TransformDialogTest, EscClosesOnceAndTheNextOpeningStartsAfresh) {
    {
        TransformDialog dialog(model, kTransformScale);
        dialog.show();
        EXPECT_EQ(dialog.step_button(2, 0)->toolTip(), "Press Back Space to invert.");
        dialog.box(2, 0, 0)->setText("3");
        emit dialog.box(2, 0, 0)->textEdited("3");
        EXPECT_EQ(model.Scale[0].Tag[0], "3");
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &esc);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    TransformDialog again(model, kTransformScale);
    EXPECT_EQ(again.box(2, 0, 0)->text(), "1");
    EXPECT_EQ(model.PtsScaleChng, (maths::Vec3{1, 1, 1}));
}

}  // namespace
}  // namespace braxel
