// Boxes on a display: one the engine raises inside a call waits until the call has returned.
#include <gtest/gtest.h>

#include "app/box_handler.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/standin_engine.h"
#include "engine/engine_facade.h"

namespace braxel {
namespace {

class BoxHandlerTest : public test::EditorTest {
protected:
    test::StandinEngine engine{program, STANDIN_FULL, dir.file("engine-calls.txt")};
};

TEST_F(BoxHandlerTest, AnEngineBoxIsShownAfterTheCallReturns) {
    boxes.reset();  // the handler under test takes the boxes
    std::vector<std::pair<std::string, int>> shown;  // text and the call depth when shown
    {
        BoxHandler handler([&](const vxp::box_request &r) {
            shown.emplace_back(r.text, engine::call_depth());
            return vxp::box_ok;
        });
        engine::set_picture_quality(1111111111);  // the stand-in refuses it with a box: no world
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].second, 0);
        EXPECT_NE(shown[0].first.find("You must call VORNIX_engine_load_world()"), std::string::npos);
        vxp::box_request own;
        own.text = "an editor box";
        EXPECT_EQ(vxp::show_box(own), vxp::box_ok);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].first, "an editor box");
    }
    // The handler is gone: boxes go to the headless sink again.
    vxp::box_recorder after;
    engine::set_picture_quality(1111111111);
    EXPECT_EQ(after.boxes().size(), 1u);
}

}  // namespace
}  // namespace braxel
