// The align tool's two cursor pictures: "Align Mode" and "Align Target" differ from each other and
// from the letter the other keys show.
#include <gtest/gtest.h>

#include <QPixmap>

#include "editor/support/qt_app.h"
#include "ui/tools/tool_bands.h"

namespace braxel {
namespace {

QImage picture(const std::string &key) { return tool_cursor_picture(key).pixmap().toImage(); }

TEST(AlignCursors, ModeAndTargetAreTwoPicturesOfTheirOwn) {
    test::qt_app();
    QImage mode = picture("Align Mode"), target = picture("Align Target"), other = picture("Another");
    ASSERT_FALSE(mode.isNull());
    EXPECT_NE(mode, target);
    EXPECT_NE(mode, other);
    EXPECT_NE(target, other);
}

}  // namespace
}  // namespace braxel
