// The keys a text box takes (select all, copy, cut, paste, undo of the typing) typed into Duplicate's
// offset box in the started main window, with the main window's Redo (Ctrl+A) and Undo (Ctrl+Z)
// both available: they act on the box and never on the world; a text cut or pasted there stays as
// it is, and a number typed over a selected text, a negative one too, is the offset the copy gets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <functional>
#include <string>

#include "app/main_window.h"
#include "deform/deform_install.h"
#include "deform/duplicate_dialog.h"
#include "editor/support/clicked_group.h"
#include "editor/support/closing_watch.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "prefs/preferences.h"
#include "shell/main_form.h"
#include "ui/deform/deform_dialogs.h"
#include "ui/tools/tool_bands.h"
#include "undo/undo_stack.h"

namespace braxel {
namespace {

class DialogTextKeysWindowTest : public test::EditorTest {
protected:
    ~DialogTextKeysWindowTest() override { window.form().Unload(); }

    MainForm &form() { return window.form(); }

    // Green selected, with a step to undo and one to redo: the selection of blue undone.
    void select_green_with_a_redo() {
        green = test::open_world_and_click_group(window, "worlds/views.wld", "green");
        ASSERT_TRUE(test::click_group_in_top(window, engine::group_by_name("blue")));
        form().mnuUndo_Click();
        ASSERT_EQ(form().World.CurrSelEntityHandle, green);
        ASSERT_TRUE(window.action("mnuRedo")->isVisible());
        ASSERT_TRUE(window.action("mnuUndo")->isVisible());
        history_at = form().UndoStack->CurrIndex;
    }
    // The world's history where it was before the dialog: neither Undo nor Redo ran.
    void expect_world_untouched(const std::string &where) {
        EXPECT_EQ(form().UndoStack->CurrIndex, history_at) << where << ": Undo or Redo ran";
    }

    // The application, the engine and the preferences come before the window.
    bool prepared = test::start_on_the_engine(store);
    MainWindow window{store, ""};
    std::uint32_t green = 0;
    std::int32_t history_at = 0;
};

// Each key in the box: what the box shows after it.
void expect_box_keys(QLineEdit *box, const std::function<void(const std::string &)> &world_untouched) {
    QClipboard *clipboard = QApplication::clipboard();
    box->setFocus(Qt::TabFocusReason);
    box->setText("40");
    box->setCursorPosition(1);

    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedText(), "40") << "Ctrl+A";
    world_untouched("Ctrl+A");

    clipboard->clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "40") << "Ctrl+C";
    world_untouched("Ctrl+C");

    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "40") << "Ctrl+X";
    world_untouched("Ctrl+X");

    clipboard->setText("25");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "25") << "Ctrl+V";
    world_untouched("Ctrl+V");

    QTest::keyClicks(box, "5");
    ASSERT_EQ(box->text(), "255");
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "25") << "Ctrl+Z undoes the typing";
    world_untouched("Ctrl+Z");
}

TEST_F(DialogTextKeysWindowTest, TheTextKeysInDuplicatesOffsetActOnTheBoxAndANegativeOffsetTypedOverASelectionIsUsed) {
    select_green_with_a_redo();
    ASSERT_FALSE(HasFailure());
    double start[3];
    engine::group_location(green, start);
    const int groups_before = [] {
        int n = 0;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) ++n;
        return n;
    }();

    bool seen = test::run_closing_what_comes_up([this] { window.tool_bands()->misc_button("Duplicate")->trigger(); },
                                                [&](QWidget *up) {
        QApplication::setActiveWindow(up);
        auto *dialog = dynamic_cast<DuplicateWindow *>(up);
        ASSERT_NE(dialog, nullptr);
        QLineEdit *x = dialog->offset[0];
        expect_box_keys(x, [this](const std::string &w) { expect_world_untouched(w); });

        // Ctrl+A, then "-1200" typed over the selection: the offset is -1200, said as typed.
        QTest::keyClick(x, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(x, "-1200");
        EXPECT_EQ(x->text(), "-1200");
        QTest::keyClick(x, Qt::Key_Tab);
        EXPECT_EQ(x->text(), "-1200");
        dialog->ok->click();
    });
    ASSERT_TRUE(seen) << "no Duplicate came up";
    int groups_after = 0;
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) ++groups_after;
    ASSERT_EQ(groups_after, groups_before + 1);
    // The copy is the selection.
    ASSERT_NE(form().World.CurrSelEntityHandle, green);
    double at[3];
    engine::group_location(form().World.CurrSelEntityHandle, at);
    EXPECT_EQ(at[0], start[0] - 1200);
    EXPECT_EQ(at[1], start[1]);
    EXPECT_EQ(at[2], start[2]);
}

}  // namespace
}  // namespace braxel
