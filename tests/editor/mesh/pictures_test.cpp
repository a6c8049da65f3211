// The mesh frames' widgets over the logic, drawn offscreen: the polygon frame with no polygon, one
// textured polygon with a transparent index and three polygons selected, the point frame and the
// edit-texture frame. Each picture is written to the test output and has the size of the committed
// one (tests/fixtures/pictures/mesh); the transparent-colour button shows the index's colour.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>

#include "editor/mesh/mesh_fixture.h"
#include "editor/support/qt_app.h"
#include "mesh/smooth_light.h"
#include "spinner/up_down.h"
#include "ui/mesh/mesh_widgets.h"

namespace braxel::test {
namespace {

// Builds the mesh frames' widgets in an offscreen holder and checks how they follow the logic of
// the base fixture. The constructor creates the named frames, lays MeshWidgets over them and hands
// the polygon view to the panel, so a later change of selection shows in the controls. Each test
// then drives the selection or a control, grabs a frame through picture() where its look matters,
// and reads the widgets back by object name.
class MeshPictures : public MeshTest {
protected:
    MeshPictures() {
        auto *col = new QVBoxLayout(&holder);
        for (const char *name : {"frmEditGeomPt", "frmEditGeomPol", "frmEditTexture"}) {
            auto *frame = new QWidget(&holder);
            frame->setObjectName(name);
            auto *inner = new QVBoxLayout(frame);
            inner->setContentsMargins(4, 4, 4, 4);
            col->addWidget(frame);
        }
        // The grabbed size is compared with a committed picture, so the width is pinned here
        // instead of being left to the layout.
        holder.setFixedWidth(260);
        // The lambdas read the fixture's members at each call, not a copy taken now.
        widgets = std::make_unique<MeshWidgets>(&holder, [this] { return panel; }, [this] { return commands; });
        panel->set_view(widgets->polygon_panel_view());
        holder.show();
        QCoreApplication::processEvents();
    }

    // Only the sizes are compared, not the pixels, and a missing reference fails the test without
    // ending it: the grab is still returned. RGB32 leaves no alpha to upset a colour comparison.
    QImage picture(QWidget *frame, const std::string &name) {
        QCoreApplication::processEvents();
        QImage got = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
        got.save(QString::fromStdString(std::string(TEST_OUTPUT_DIR) + "/mesh_" + name + ".png"));
        QImage want(QString::fromStdString(vxtest::fixture("pictures/mesh/" + name + ".png")));
        EXPECT_FALSE(want.isNull()) << "no committed picture " << name;
        if (!want.isNull()) { EXPECT_EQ(want.size(), got.size()) << name; }
        return got;
    }
    // Gives nullptr when no child has both this type and this object name.
    template <class W>
    W *control(const char *name) {
        return holder.findChild<W *>(name);
    }

    // Members are built in declaration order: the application must exist before holder, the first
    // widget.
    QApplication &app = qt_app();
    QWidget holder;
    std::unique_ptr<MeshWidgets> widgets;
};

TEST_F(MeshPictures, PolygonFrameForNoneOneAndThreePolygons) {
    // The same index 7 is looked up below for the button's expected colour.
    std::uint32_t bitmap = engine::bitmap_load(fixture_picture("palette8_topdown_v5.bmp"), 7);
    std::vector<std::uint32_t> e = polygons_of(E);
    engine::polygon_set_bitmap_fill(e[0], bitmap);
    engine::polygon_set_name(e[0], "window_pane");
    engine::polygon_set_translucent(e[0], 50);
    engine::polygon_set_light_diminution(e[0], 55);

    // The polygon already has its name and fill, so "None" comes from the empty selection.
    select_polygons(E, {});
    picture(widgets->polygon_frame(), "polygon_none");
    EXPECT_EQ(control<QLineEdit>("txtSelPolName")->text(), "None");
    EXPECT_FALSE(control<QLineEdit>("txtSelPolName")->isEnabled());

    select_polygons(E, {e[0]});
    QImage one = picture(widgets->polygon_frame(), "polygon_one");
    EXPECT_EQ(control<QLineEdit>("txtSelPolName")->text(), "window_pane");
    EXPECT_TRUE(control<QLineEdit>("txtSelPolName")->font().bold());
    EXPECT_TRUE(control<QCheckBox>("chkEditPolTrans")->isChecked());
    QPushButton *button = control<QPushButton>("cmdPoltextureTransparentClr");
    EXPECT_TRUE(button->isEnabled());
    int r = 0, g = 0, b = 0;
    engine::bitmap_index_to_rgb(bitmap, 7, r, g, b);
    // The button's centre is moved into frame coordinates, because the grab starts at the frame's
    // corner.
    QPoint centre = button->mapTo(widgets->polygon_frame(), button->rect().center());
    EXPECT_EQ(QColor(one.pixel(centre)), QColor(r, g, b));

    select_polygons(E, e);
    picture(widgets->polygon_frame(), "polygon_three");
    EXPECT_EQ(control<QLineEdit>("txtSelPolName")->text(), "3  Pols selected");
}

TEST_F(MeshPictures, PointAndTextureFrames) {
    picture(widgets->point_frame(), "point_frame");
    picture(widgets->texture_frame(), "texture_frame");
    EXPECT_TRUE(control<QRadioButton>("opnNormal(0)")->isChecked());
    // A choice is kept by the commands and read at Planar Map.
    control<QRadioButton>("opnNormal(2)")->click();
    EXPECT_EQ(commands->MappingNormal, kMapZ);
}

TEST_F(MeshPictures, SmoothingAngleStepsAndWeldBoxFollowsTheFocusRule) {
    auto *updown = control<twirlex::UpDown>("updwnSmoothLight");
    ASSERT_NE(updown, nullptr);
    EXPECT_EQ(updown->Min(), -10);
    EXPECT_EQ(updown->Max(), 10);
    // The value acts as a direction, not a position: +1 takes 45 to 46, then it returns to 0,
    // ready for the next press.
    updown->setValue(1);  // an arrow press
    EXPECT_EQ(control<QLabel>("lblSmoothAng")->text(), "46");
    EXPECT_EQ(updown->Tag(), "46");
    EXPECT_EQ(updown->Value(), 0);
    EXPECT_EQ(commands->Smooth->AngleText, "46");

    auto *box = control<QLineEdit>("txtWeldTh");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "0.1");
    // click() does not move the focus, so the click itself has to reject "thin" and restore the
    // last good text.
    box->setText("thin");
    control<QPushButton>("cmdWeld")->click();  // nothing selected: message 31, the box given back
    EXPECT_EQ(box->text(), "0.1");
}

}  // namespace
}  // namespace braxel::test
