// The template dialog: its list, and the keys and buttons that choose or cancel.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>

#include <fstream>

#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "editor/support/recording_life.h"
#include "ui/files/template_dialog.h"

namespace braxel {
namespace {

using test::RecordingLife;

class TemplateDialogTest : public test::EditorTest {
protected:
    TemplateDialogTest() {
        test::qt_app();
        use_english();
        // The file must exist before a dialog lists the folder. Its content doesn't matter, since
        // the recorder only notes the path it is asked to load.
        std::ofstream(dir.file("Castle.wld")) << "x";
    }
    // sendEvent delivers the key before it returns, so the dialog's result can be read on the next
    // line.
    void key(QWidget *w, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    }
    RecordingLife life;
};

TEST_F(TemplateDialogTest, EnterChoosesTheSelectedEntryAndEscCancels) {
    {
        TemplateDialog dialog(dir.path(), life);
        EXPECT_EQ(dialog.windowTitle(), "Choose a template to start with.");
        // Row 0 is the "New" entry and row 1 the file, listed without its extension.
        ASSERT_EQ(dialog.list()->count(), 2);
        EXPECT_EQ(dialog.list()->currentRow(), 0);
        EXPECT_EQ(dialog.list()->item(1)->text(), "Castle");
        dialog.list()->setCurrentRow(1);
        key(&dialog, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The load gets the full path, not the name shown in the list.
    EXPECT_EQ(life.loads, (std::vector<std::string>{dir.file("Castle.wld")}));
    {
        TemplateDialog dialog(dir.path(), life);
        // Castle is selected here as well, so a wrongly accepted Esc would add a second load.
        dialog.list()->setCurrentRow(1);
        dialog.show();
        key(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    {
        TemplateDialog dialog(dir.path(), life);  // OK on "New" keeps the empty world
        dialog.findChild<QPushButton *>("cmdOk")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // life is shared by the three dialogs: the count is still 1 from the first, so neither Esc nor
    // OK on "New" loaded anything.
    EXPECT_EQ(life.loads.size(), 1u);
}

}  // namespace
}  // namespace braxel
