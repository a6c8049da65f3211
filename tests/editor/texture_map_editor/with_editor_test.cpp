// The texture-coordinate editor with the rest of the editor: the polygon selection's records empty
// its lists, the group undo chooses "Edit Texture" while it is open, and its window (offscreen)
// hands the user's input to the logic and shows what the logic drew.
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "editor/support/qt_app.h"
#include "locale/locale_resources.h"
#include "selection/selection_commands.h"
#include "selection/selection_records.h"
#include "texture_map_fixture.h"
#include "ui/textures/texture_map_editor_window.h"
#include "undo/undo_stack.h"

namespace braxel::test {
namespace {

using TextureWithEditorTest = TextureMapTest;

TEST_F(TextureWithEditorTest, UndoAndRedoOfAPolygonSelectionEmptyBothLists) {
    open_on_T();
    auto selected_pols = [&](std::vector<std::uint32_t> old_pols, std::vector<std::uint32_t> new_pols) {
        UndoRecord r = history().Records.make(kActionSelectPols);
        auto *pols = r->object_as<ActionSelectPols>();
        HandleList before{kMaxSelPols}, after{kMaxSelPols};
        before.assign(old_pols);
        after.assign(new_pols);
        pols->SetOldSelPols(before, before.count());
        pols->SetNewSelPols(after, after.count());
        history().Push(r);
    };
    selected_pols({}, {q0});
    for (int step = 0; step < 2; ++step) {
        std::vector<std::uint32_t> pts = t_points();
        editor->SetSelPts_And_OwnerPols(pts, std::vector<std::uint32_t>(pts.size(), q0));
        editor->SetSelPtsPartOfSelPols_And_OwnerPols(pts, std::vector<std::uint32_t>(pts.size(), q0));
        ASSERT_EQ(editor->TexSelPts.count(), 8);
        const int drawn = shown.drawn;
        if (step == 0) undo_last();
        else redo_last();
        EXPECT_EQ(editor->TexSelPts.count(), 0) << step;
        EXPECT_EQ(editor->TexSelPtsPartOfSelPols.count(), 0) << step;
        EXPECT_GT(shown.drawn, drawn) << step << ": redrawn";
    }
}

TEST_F(TextureWithEditorTest, UndoBackToAGroupChoosesEditTextureWhileTheEditorIsOpen) {
    select_group(T);
    select_group(E);
    UndoRecord r = history().Records.make(kActionSelectObj);
    auto *pick = r->object_as<ActionSelect>();
    pick->SetNewSelToCurrSel();
    pick->SetOldSelToPrevSel();
    history().Push(r);
    for (bool open : {false, true}) {
        if (open) editor->Show();
        else editor->Close();
        tabs->ChooseObj(message(3));
        pick->Undo();
        EXPECT_EQ(sel().CurrSelEntityHandle, T);
        EXPECT_EQ(tabs->ObjText, message(open ? 5 : 4)) << open;
        pick->Redo();
    }
    // Redo to a group makes the same choice on the create and edit tab.
    pick->Undo();
    select_group(E);
    UndoRecord back = history().Records.make(kActionSelectObj);
    auto *to_t = back->object_as<ActionSelect>();
    select_group(T);
    to_t->SetNewSelToCurrSel();
    to_t->SetOldSelToPrevSel();
    for (bool open : {false, true}) {
        if (open) editor->Show();
        else editor->Close();
        to_t->Undo();
        tabs->SelectTab(1);
        tabs->ChooseObj(message(3));
        to_t->Redo();
        EXPECT_EQ(sel().CurrSelEntityHandle, T);
        EXPECT_EQ(tabs->ObjText, message(open ? 5 : 4)) << "redo " << open;
    }
}

// The offscreen window over the logic.
struct WindowFirst {
    WindowFirst() : window((qt_app(), nullptr), [this] { return logic; }) {}
    TextureMapEditorWindow window;
    TextureMapEditor *logic = nullptr;
};

class TextureWindowTest : public WindowFirst, public TextureMapTest {
protected:
    TextureWindowTest() : TextureMapTest(&window) { logic = editor; }
};

TEST_F(TextureWindowTest, TheWindowIsAToolWindowWhosePictureBoxIsTheView) {
    EXPECT_TRUE(window.windowFlags() & Qt::Tool);
    window.resize(362, 316);
    select_group(T);
    ASSERT_GT(editor->ClientHeight(), 0);
    editor->Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Texture Map Editor.");
    EXPECT_EQ(window.texture_list()->count(), 1);
    // The picture box's platform window has its size, and the logic fitted the bitmap into it.
    vxp::window_state w;
    ASSERT_TRUE(vxp::get_window(window.picture_window(), w));
    EXPECT_EQ(w.width, window.picture()->width());
    EXPECT_EQ(w.height, window.picture()->height());
    EXPECT_EQ(editor->VW(), w.width);
    EXPECT_TRUE(editor->ImgWidth == w.width || editor->ImgHeight == w.height);
    // The toolbar's buttons reach the logic; the logic presses the buttons.
    window.button("Move")->trigger();
    EXPECT_EQ(editor->MapToolMode, kTexMove);
    editor->SetToolMode(kTexPan);
    EXPECT_TRUE(window.button("Pan")->isChecked());
    EXPECT_FALSE(window.button("Move")->isChecked());
    window.button("Selected Only")->trigger();
    EXPECT_TRUE(editor->SelectedOnly);
    window.button("Texture On/Off")->trigger();
    EXPECT_FALSE(editor->TextureOn);
    // A drag on the picture box pans the view.
    editor->SetToolMode(kTexPan);
    QWidget *box = window.picture();
    auto send = [box](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, box->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &e);
    };
    send(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {60, 55}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {60, 55}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(editor->PanOffsetX, 10);
    EXPECT_EQ(editor->PanOffsetY, 5);
    // A key goes to the logic once, where it arrives first, before a control could take it.
    window.activateWindow();
    box->setFocus();
    QCoreApplication::processEvents();
    QWidget *focus = window.focusWidget() ? window.focusWidget() : &window;
    vxp::set_key_down('Z', true);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
    QCoreApplication::sendEvent(focus, &key);
    vxp::set_key_down('Z', false);
    EXPECT_EQ(editor->MapToolMode, kTexZoom);
    // Closing the window unloads it.
    window.close();
    EXPECT_FALSE(editor->Loaded());
    EXPECT_EQ(engine_boxes(), 0);
}

}  // namespace
}  // namespace braxel::test
