// The align tool through the installed parts: the mode's start (no selection: message 72 and the
// button released), the cursors, the viewports handing it the pointer while its button is pressed
// whatever the tool mode, and the bitmap open dialog's filter and results.
#include <vxplatform/messages.h>

#include "files/files_ui.h"
#include "installed_fixture.h"
#include "textures/bitmap_files.h"

namespace braxel::test {
namespace {

// The tests share the installed tool, its buttons and the viewports. The pressed state of the
// align button links them: a test sets it, the tool clears it when it cannot start, and the
// viewports consult it to decide who gets the pointer.
class AlignToolTest : public InstalledDeformTest {};

TEST_F(AlignToolTest, WithoutASelectionTheButtonIsReleasedWithMessage72) {
    world.WorldLoaded = true;
    sel().CurrSelEntityType = kEntityNone;
    buttons.pressed[kAlignButton] = true;
    // Captures the message boxes so that their text and caption can be checked.
    vxp::box_recorder boxes;
    deform->Tool->AlignObjects();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, message(72));
    EXPECT_EQ(boxes.boxes()[0].caption, "Align");
    EXPECT_FALSE(buttons.pressed[kAlignButton]);

    select_group(E);
    // Pressed again because the refused start released it. The recorder still holds the first box,
    // so a count of one below means this start showed none.
    buttons.pressed[kAlignButton] = true;
    deform->Tool->AlignObjects();
    EXPECT_EQ(buttons.cursor, "Align Mode");
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(AlignToolTest, ThePressedButtonTakesThePointerWhateverTheModeAndItsPressDoesNothing) {
    // ToolAbove is called on the next line, so the test has to stop here if it was never set.
    ASSERT_TRUE(views.ToolAbove);
    EXPECT_EQ(views.ToolAbove(), nullptr);
    buttons.pressed[kAlignButton] = true;
    EXPECT_EQ(views.ToolAbove(), deform->Tool.get());
    select_group(E);
    int shown = 0;
    // Replaces the showing of the dialog with a counter, so an unwanted opening is seen as a
    // number.
    deform->Tool->show_dialog = [&](AlignDialog &) { ++shown; };
    for (int mode : {0, 1, 3}) {
        views.Env.ToolMode = mode;
        views.picWindow_MouseDown(0, 1, 0, 5, 5);
        views.picWindow_MouseMove(0, 1, 0, 6, 6);
        views.picWindow_MouseUp(0, 2, 0, 6, 6);  // not the left button
    }
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(history().count(), 0);
    EXPECT_EQ(buttons.cursor, "Align Mode");  // nothing under the pointer here
}

struct ScriptedFiles : NoFilesUi {
    std::string open_dialog(const std::string &filter) override {
        // The filter is stored before the failure is thrown, so a failed call is recorded too.
        filters.push_back(filter);
        if (fail) throw std::runtime_error("the dialog failed");
        return answer;
    }
    std::vector<std::string> open_dialog_multiple(const std::string &filter) override {
        filters.push_back(filter);
        return several;
    }
    std::vector<std::string> filters;
    std::string answer;
    std::vector<std::string> several;
    bool fail = false;
};

TEST(BitmapFiles, OneOrSeveralFilesOrNothingButNeverAnError) {
    ScriptedFiles files;
    files.answer = "/pictures/a.bmp";
    EXPECT_EQ(GetOpenedBitmapFile(files, false), "/pictures/a.bmp");
    // The filter alternates a label and its patterns, separated by bars, which makes three pairs.
    // The first pair takes both extensions, joined by a semicolon.
    EXPECT_EQ(files.filters.back(), message(1) + "|*.bmp;*.jpg|Bitmaps *.bmp |*.bmp|JPEG Images *.jpg|*.jpg");
    files.several = {"/p/a.bmp", "/p/b.jpg"};
    std::string both = GetOpenedBitmapFile(files, true);
    // Several files come back packed in one string; splitting it must give the same paths in the
    // same order.
    EXPECT_EQ(SplitOpenedBitmapFiles(both), files.several);
    files.several.clear();
    EXPECT_EQ(GetOpenedBitmapFile(files, true), "");
    // The answer still holds a.bmp, so the empty result can only come from the exception being
    // caught.
    files.fail = true;
    EXPECT_EQ(GetOpenedBitmapFile(files, false), "");
    // With the failure switched off, an empty answer from the dialog must give the same empty
    // result as an error.
    files.answer.clear();
    files.fail = false;
    EXPECT_EQ(GetOpenedBitmapFile(files, false), "");
}

}  // namespace
}  // namespace braxel::test
