// Which numeric transform a release over the Placement band opens.
#include <gtest/gtest.h>

#include "gizmo/edit_state.h"
#include "gizmo/transform_launch.h"

namespace braxel {
namespace {

TEST(TransformLaunch, OnlyTheCurrentToolsOwnButtonOpensItForWhatItCanTransform) {
    const ButtonBox button{100, 2, 24, 22};
    struct Case {
        int index, tool, type;
        float x, y;
        int expected;
    };
    const Case cases[] = {
        {2, 1, kEntityGroup, 110, 10, 0},
        {2, 2, kEntityCamera, 110, 10, 1},
        {2, 2, kEntityLight, 110, 10, 1},
        {2, 3, kEntityTrack, 110, 10, 2},
        {2, 3, kEntityMultiple, 110, 10, 2},  // several entities: any button
        {2, 3, kEntityCamera, 110, 10, -1},   // scale never for a camera or a light
        {2, 3, kEntityLight, 110, 10, -1},
        {2, 1, kEntityNone, 110, 10, -1},
        {2, 1, kEntityBackground, 110, 10, -1},
        {2, 0, kEntityGroup, 110, 10, -1},    // the Select tool
        {2, 4, kEntityGroup, 110, 10, -1},
        {1, 1, kEntityGroup, 110, 10, -1},    // another toolbar
        {2, 1, kEntityGroup, 100, 10, -1},    // on the border
        {2, 1, kEntityGroup, 124, 10, -1},
        {2, 1, kEntityGroup, 110, 24, -1},
        {2, 1, kEntityGroup, 130, 10, -1},    // beside the button
    };
    for (const Case &c : cases)
        EXPECT_EQ(transform_for_release(c.index, c.tool, c.type, button, c.x, c.y), c.expected)
            << c.index << " " << c.tool << " " << c.type << " " << c.x << "," << c.y;
}

}  // namespace
}  // namespace braxel
