// The group properties dialog's widgets: laid out at their twips, showing the logic's state and
// handing the user's edits to it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <filesystem>

#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "errors/runtime.h"
#include "groups/group_colour.h"
#include "groups/group_properties.h"
#include "host/editor_document.h"
#include "locale/locale_resources.h"
#include "spinner/up_down.h"
#include "ui/groups/group_properties_dialog.h"

namespace braxel {
namespace {

class GroupPropertiesDialogTest : public test::EditorTest {
protected:
    GroupPropertiesDialogTest() {
        use_english();
        made = std::make_unique<GroupPropertiesDialog>(logic);
        logic.set_view(made.get());
        logic.Form_Load();  // no world: the design contents
    }
    ~GroupPropertiesDialogTest() override { logic.set_view(nullptr); }
    template <class W>
    W *control(const char *name) {
        W *w = made->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QApplication &app = test::qt_app();
    EditorDocument doc;
    GroupProperties logic{doc, {}};
    std::unique_ptr<GroupPropertiesDialog> made;
};

// Every control sits at its twips, except that the dialog grows by what the filter row needs to
// show the longest filter: the controls right of the filters move by that much, the frames and
// the name box widen by it.
TEST_F(GroupPropertiesDialogTest, ControlsSitAtTheirTwipsWithTheirTexts) {
    auto *filters = control<QComboBox>("cmbPolFilter");
    const int grow = made->width() - twips_to_pixels(4290);
    EXPECT_GE(grow, 0);
    EXPECT_EQ(made->height(), twips_to_pixels(3105));
    EXPECT_EQ(made->windowTitle(), "Group Properties.");
    struct Case {
        const char *name;
        int left, top, width, height;
        int moved, widened;  // by the growth
    };
    for (const Case &c : {Case{"txtGrpName", 900, 120, 2805, 285, 0, 1}, Case{"cmdColor", 3810, 120, 255, 315, 1, 0},
                          Case{"txtPolLightDimu", 3120, 510, 585, 285, 1, 0},
                          Case{"cmdEditChase", 2850, 930, 1215, 315, 1, 0},
                          Case{"Frame1", 210, 1320, 3855, 885, 0, 1}, Case{"txtGrpDim(2)", 2550, 450, 1185, 285, 0, 0},
                          Case{"cmdCancel", 2580, 210, 1155, 345, 0, 0}}) {
        QWidget *w = control<QWidget>(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(twips_to_pixels(c.left) + c.moved * grow, twips_to_pixels(c.top),
                                       twips_to_pixels(c.width) + c.widened * grow, twips_to_pixels(c.height)))
            << c.name;
    }
    // The filters show their longest name, clear of their label, and end before the chase button.
    EXPECT_GE(filters->width(), std::max(twips_to_pixels(1665), filters->sizeHint().width()));
    EXPECT_GT(filters->x(), control<QLabel>("Label23(28)")->geometry().right());
    EXPECT_LT(filters->geometry().right(), control<QWidget>("cmdEditChase")->x());
    EXPECT_LT(control<QLabel>("Label23(24)")->geometry().right(), control<QWidget>("txtPolLightDimu")->x());
    EXPECT_EQ(control<QCheckBox>("chkGrpDyn")->text(), "Dynamic");
    EXPECT_EQ(control<QLabel>("Label1(2)")->text(), "Depth");
    EXPECT_EQ(control<QLabel>("Label1(1)")->text(), "Height");
    EXPECT_EQ(control<QPushButton>("cmdApply")->text(), "&Apply");
    ASSERT_EQ(filters->count(), 9);
    EXPECT_EQ(filters->itemText(0), QString::fromStdString(message(43)));
    EXPECT_EQ(filters->itemText(8), QString::fromStdString(message(51)));
    EXPECT_FALSE(control<QPushButton>("cmdApply")->isEnabled());
}

TEST_F(GroupPropertiesDialogTest, EditsGoToTheLogicAndItsStateIsShown) {
    auto *light = control<QLineEdit>("txtPolLightDimu");
    light->setText("150");
    emit light->textEdited("150");
    EXPECT_EQ(logic.LightText, "150");
    EXPECT_TRUE(control<QPushButton>("cmdApply")->isEnabled());
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(light, &out);
    EXPECT_EQ(logic.UpDownValue, 100);
    EXPECT_EQ(light->text(), "100");
    EXPECT_EQ(control<twirlex::UpDown>("updwnPolLightDimu")->Value(), 100);
    emit control<QComboBox>("cmbPolFilter")->activated(3);
    EXPECT_EQ(logic.PendingFilterCode, 82);
    emit control<QCheckBox>("chkGrpDyn")->clicked(true);
    EXPECT_TRUE(logic.Dynamic);
    // Esc closes without applying.
    made->show();
    made->reject();
    EXPECT_FALSE(made->isVisible());
}

TEST_F(GroupPropertiesDialogTest, GrabbedToAPicture) {
    logic.Name = "courtyard_wall";
    logic.Dynamic = true;
    logic.LightText = "25";
    logic.FilterIndex = 2;
    logic.Dims = {"120", "45.5", "0"};
    logic.ButtonColour = rgb_colour(200, 40, 40);
    logic.ApplyEnabled = true;
    made->refresh();
    made->show();
    QCoreApplication::processEvents();
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    EXPECT_TRUE(made->grab().save(QString(TEST_OUTPUT_DIR) + "/group_properties.png"));
    EXPECT_EQ(control<QLineEdit>("txtGrpDim(1)")->text(), "45.5");
}

}  // namespace
}  // namespace braxel
