// The selection window's dialog: its controls at their places, the logic's list shown in the list
// of the selection mode, the user's marks handed to the logic, Enter and Esc before the list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>

#include <filesystem>

#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "errors/runtime.h"
#include "selection/selection_window.h"
#include "ui/selection/selection_window_dialog.h"

namespace braxel {
namespace {

// Runs the selection window's dialog on the real logic object, which is fed with a fixed set of
// three groups, a camera and a light. SetSelectionType comes before the dialog is built, since the
// dialog shows the mode and kinds the logic holds by then. After that, clicks and marks travel
// from the widgets to the logic, where marked is asked by row number.
class FixedSources : public SelectionWindowSources {
public:
    std::vector<ListedEntity> groups() override { return {{"wall", 1, false}, {"Arch", 2, false}, {"hid", 3, true}}; }
    std::vector<ListedEntity> cameras() override { return {{"gate", 4, false}}; }
    std::vector<ListedEntity> lights() override { return {{"lantern", 5, false}}; }
    void highlight_group(std::uint32_t) override {}
    void attach(std::uint32_t, const std::vector<std::uint32_t> &) override { ++attached; }
    int attached = 0;
};

class SelectionWindowDialogTest : public test::EditorTest {
protected:
    SelectionWindowDialogTest() {
        test::qt_app();
        use_english();
    }
    FixedSources sources;
    // Built with sources, so it must be declared after it.
    SelectionWindow logic{nullptr, nullptr, sources};
};

// Gives the rows in the order shown, so a comparison covers the sorting as well as the names.
std::vector<std::string> texts(QListWidget *l) {
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
    return out;
}

TEST_F(SelectionWindowDialogTest, ShowsTheListOfTheModeWithItsKindsAndHandsTheMarksToTheLogic) {
    logic.SetSelectionType(true, true, true, false, kSelectByName, 2);
    SelectionWindowDialog dialog(logic, nullptr);
    EXPECT_EQ(dialog.size(), QSize(twips_to_pixels(4755), twips_to_pixels(4740)));
    // isVisibleTo tells whether the list would appear once the dialog does; isVisible would be
    // false for both lists before show.
    EXPECT_FALSE(dialog.list(0)->isVisibleTo(&dialog));
    ASSERT_TRUE(dialog.list(1)->isVisibleTo(&dialog));
    // The kinds are mixed in one list sorted by name. The group "hid" is missing because its flag
    // is set.
    EXPECT_EQ(texts(dialog.list(1)), (std::vector<std::string>{"Arch", "gate", "lantern", "wall"}));
    EXPECT_EQ(dialog.list(1)->geometry(), QRect(twips_to_pixels(60), twips_to_pixels(120), twips_to_pixels(3315),
                                                twips_to_pixels(4545)));
    auto *cams = dialog.findChild<QCheckBox *>("chkCams");
    EXPECT_TRUE(cams->isEnabled());
    EXPECT_TRUE(cams->isChecked());
    // A click on a kind rebuilds the list; marks made in the list reach the logic.
    cams->click();
    EXPECT_EQ(texts(dialog.list(1)), (std::vector<std::string>{"Arch", "lantern", "wall"}));
    // With the camera gone, row 2 is "wall"; the logic counts the rows the same way as the list
    // does.
    dialog.list(1)->item(2)->setSelected(true);
    EXPECT_TRUE(logic.marked(2));
    dialog.findChild<QPushButton *>("cmdAll")->click();
    EXPECT_TRUE(dialog.list(1)->item(0)->isSelected());
    EXPECT_TRUE(logic.marked(0));
    dialog.findChild<QPushButton *>("cmdNone")->click();
    EXPECT_FALSE(logic.marked(2));
    dialog.show();
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    EXPECT_TRUE(dialog.grab().save(QString(TEST_OUTPUT_DIR) + "/selection_window.png"));
}

TEST_F(SelectionWindowDialogTest, EnterConfirmsAndEscCancelsBeforeTheListSeesThem) {
    logic.SetSelectionType(true, false, false, true, kAttachGroups, 0);
    // A key closes the dialog, so each key gets a new one over the same logic.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SelectionWindowDialog dialog(logic, nullptr);
        EXPECT_FALSE(dialog.findChild<QCheckBox *>("chkGroups")->isEnabled());
        EXPECT_TRUE(dialog.list(0)->isVisibleTo(&dialog));
        dialog.show();
        dialog.list(0)->setFocus();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // The key is sent to the list itself, so the dialog closes only if it takes the key before
        // the list uses it up.
        QApplication::sendEvent(dialog.list(0), &press);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), key == Qt::Key_Return ? QDialog::Accepted : QDialog::Rejected);
    }
}

}  // namespace
}  // namespace braxel
