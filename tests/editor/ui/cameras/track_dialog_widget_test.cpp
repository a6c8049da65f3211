// The track dialog: its two states (the choice, then the circular options), its localized texts,
// the up-down mirrored in the label, and Custom closing it with the custom mode set.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <filesystem>

#include "cameras/track_dialog.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "spinner/up_down.h"
#include "ui/cameras/track_dialog_widget.h"

namespace braxel {
namespace {

class TrackDialogWidgetTest : public test::EditorTest {
protected:
    // The application object must exist before a widget is made, and the language is chosen before
    // the texts that the tests compare are loaded.
    TrackDialogWidgetTest() {
        test::qt_app();
        use_english();
        logic.Form_Load();
    }
    // Finds a widget by its object name. A wrong name or type is reported here with the name, and
    // the result is then null; ASSERT_TRUE can't be used because the function returns a value.
    template <class W>
    W *child(TrackDialogWidget &d, const char *name) {
        W *w = d.findChild<W *>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    void save(TrackDialogWidget &d, const std::string &name) {
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
        d.grab().save(QString::fromStdString(std::string(TEST_OUTPUT_DIR) + "/" + name + ".png"));
    }
    // The dialog works on this object rather than on a copy, so tests can read the outcome from
    // it.
    TrackDialog logic;
};

TEST_F(TrackDialogWidgetTest, TheChoiceThenTheCircularOptions) {
    TrackDialogWidget dialog(logic, nullptr);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Create TRACK.");
    auto *choice = child<QFrame>(dialog, "Frame2");
    auto *circular = child<QGroupBox>(dialog, "Frame1");
    EXPECT_EQ(child<QPushButton>(dialog, "cmdCustom")->text().toStdString(), "Cu&stom");
    EXPECT_EQ(circular->title().toStdString(), "Circular");
    EXPECT_EQ(child<QLabel>(dialog, "Label2")->text().toStdString(), "Num of Points");
    // The dialog is never shown in this test, so isVisible would be false for both frames;
    // isVisibleTo tells which one would appear.
    EXPECT_TRUE(choice->isVisibleTo(&dialog));
    EXPECT_FALSE(circular->isVisibleTo(&dialog));
    save(dialog, "track_dialog_choice");

    child<QPushButton>(dialog, "cmdCircular")->click();
    EXPECT_FALSE(choice->isVisibleTo(&dialog));
    EXPECT_TRUE(circular->isVisibleTo(&dialog));
    auto *updown = child<twirlex::UpDown>(dialog, "updwnNumOfPts");
    EXPECT_EQ(updown->Value(), 8);
    updown->setValue(12);
    // Change is emitted by hand after the value is set; the logic and the label must then both
    // hold 12 in place of the initial 8.
    emit updown->Change();
    EXPECT_EQ(logic.Value, 12);
    EXPECT_EQ(child<QLabel>(dialog, "lblNumOfPts")->text().toStdString(), "12");
    save(dialog, "track_dialog_circular");
    EXPECT_EQ(log_text().find("Unexpected error"), std::string::npos) << log_text();
}

TEST_F(TrackDialogWidgetTest, CustomSetsTheModeAndCloses) {
    TrackDialogWidget dialog(logic, nullptr);
    // The dialog has to be shown first, or the final check that it is hidden would hold without
    // any click.
    dialog.show();
    child<QPushButton>(dialog, "cmdCustom")->click();
    EXPECT_TRUE(logic.CustomMode);
    EXPECT_TRUE(logic.Closed);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace braxel
