// The chase editor's dialog: its size and texts, one frame shown at a time as the logic chooses,
// the inputs handed to the logic (typing and the up-downs, whose counter rests at 0), and a
// picture of each frame.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "cameras/chase_editor.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "errors/runtime.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "locale/locale_resources.h"
#include "spinner/up_down.h"
#include "ui/cameras/chase_dialog.h"

namespace braxel {
namespace {

class ChaseDialogTest : public test::EditorTest {
protected:
    ChaseDialogTest() {
        test::qt_app();
        use_english();
        // Nothing selected: the logic reads nothing from the engine; the test sets its state.
        logic.Form_Load();
        for (int m = 101; m <= 107; ++m) logic.TypeItems.push_back(message(m));
        logic.TargetItems = {"NO_CHASE", "other"};
        logic.TargetText = "other";
        logic.TrackItems = {"NO_TRACK", "path"};
        logic.TrackText = "path";
        for (ChaseValue &v : logic.Inputs) v.ValueText = v.Text;
    }
    void save(ChaseDialog &d, const std::string &name) {
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
        d.grab().save(QString::fromStdString(std::string(TEST_OUTPUT_DIR) + "/" + name + ".png"));
    }
    ShellWorldState world;
    SelectionState selection{world};
    ChaseEditor logic{selection};
};

TEST_F(ChaseDialogTest, ShowsTheChosenFrameAndHandsEditsToTheLogic) {
    ChaseDialog dialog(logic, nullptr);
    EXPECT_EQ(dialog.size(), QSize(twips_to_pixels(3540), twips_to_pixels(5025)));
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Edit Chase for: ");
    struct Row {
        int index;
        ChaseEditor::Frame frame;
        const char *shown, *name;
    } rows[] = {
        {3, ChaseEditor::Frame::LocPrcFlex, "frmLocPrcFlex", "chase_location"},
        {4, ChaseEditor::Frame::Track, "frmTrack", "chase_track"},
        {6, ChaseEditor::Frame::Physics, "frmPhysics", "chase_physics"},
    };
    for (const Row &r : rows) {
        logic.TypeIndex = r.index;
        logic.Shown = r.frame;
        logic.FallVisible = r.frame == ChaseEditor::Frame::Track;
        dialog.refresh();
        for (const char *f : {"frmLocPrcFlex", "frmTrack", "frmPhysics"})
            EXPECT_EQ(dialog.findChild<QWidget *>(f)->isVisibleTo(&dialog), std::string(f) == r.shown) << r.name << " " << f;
        EXPECT_EQ(dialog.findChild<QComboBox *>("cmbChaseType")->currentText().toStdString(), logic.TypeItems[static_cast<std::size_t>(r.index)]);
        EXPECT_EQ(dialog.findChild<QCheckBox *>("chkTrkFall")->isVisibleTo(&dialog), r.frame == ChaseEditor::Frame::Track);
        save(dialog, r.name);
    }
    logic.Shown = ChaseEditor::Frame::Track;
    dialog.refresh();

    // Typing: a number becomes the value text; an arrow steps from it and rests at 0.
    auto *box = dialog.findChild<QLineEdit *>("txtTrkSpeed");
    ASSERT_TRUE(box);
    box->setText("");
    box->insert("150");
    emit box->textEdited(box->text());
    EXPECT_EQ(logic.Inputs[kTrkSpeed].ValueText, "150");
    EXPECT_TRUE(dialog.findChild<QPushButton *>("cmdApply")->isEnabled());
    auto *updown = dialog.findChild<twirlex::UpDown *>("updwnTrkSpeed");
    updown->setValue(1);
    EXPECT_EQ(updown->Value(), 0);
    EXPECT_EQ(box->text().toStdString(), "151");
    EXPECT_EQ(log_text().find("Unexpected error"), std::string::npos) << log_text();
}

}  // namespace
}  // namespace braxel
