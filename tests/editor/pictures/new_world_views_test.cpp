// A box made in a new world after the template dialog's Ok, drawn by the engine into the four
// viewports: the dialog frames the empty world (nothing to frame), and every view still shows the
// box afterwards, as after a new world without the dialog.
#include <gtest/gtest.h>

#include <QImage>

#include "editor/support/viewports_fixture.h"
#include "editor/support/window_picture.h"
#include "files/templates.h"
#include "groups/new_object_panel.h"
#include "tools/zoom_extents.h"

namespace braxel {
namespace {

struct Sink : GroupCreatedSink {
    void GroupCreated(std::uint32_t, const std::string &) override {}
};

class NewWorldViews : public test::ViewportsTest {
protected:
    // The pixels of each view that differ from its corner (the empty view's background).
    std::array<int, 4> box_pixels_after(bool template_ok) {
        worlds->NewWorld(true);
        if (template_ok) ChooseTemplate({{"New", ""}}, 0, *worlds, [this] { zoom.ZoomExtentAll(); });
        colours.seed(1);
        panel.cmbNewObjType_InitialSetup();
        panel.cmbNewObjType_Click(static_cast<int>(NewObjType::Box));
        EXPECT_NE(panel.cmdCreate_Click(), 0u);
        views.UpdateCameras();
        std::array<int, 4> drawn{};
        for (std::size_t i = 0; i < 4; ++i) {
            QImage p = test::picture_of(vv.windows[i]);
            for (int y = 0; y < p.height(); ++y)
                for (int x = 0; x < p.width(); ++x) drawn[i] += p.pixel(x, y) != p.pixel(0, 0);
        }
        return drawn;
    }

    ZoomExtents zoom{views, world};
    Sink sink;
    PrimitiveColours colours{1};
    PrimitiveBuilders builders{world, colours, sink};
    NewObjectPanel panel{builders, undo, status};
};

TEST_F(NewWorldViews, ABoxMadeAfterTheTemplateDialogShowsInEveryView) {
    const char *const names[4] = {"Top", "Front", "Perspective", "Right"};
    const std::array<int, 4> plain = box_pixels_after(false);
    const std::array<int, 4> after_ok = box_pixels_after(true);
    for (std::size_t i = 0; i < 4; ++i) {
        // The 100-unit box is about 18 x 18 pixels in each axis view.
        EXPECT_GT(plain[i], 250) << names[i];
        EXPECT_EQ(after_ok[i], plain[i]) << names[i];
    }
}

}  // namespace
}  // namespace braxel
