#pragma once
// The main window started on the real engine with a fixture world, and a group selected by a
// click at the middle of its top in the top view.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdint>
#include <string>

#include "app/main_window.h"
#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "support/scratch_dir.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel::test {

// Returns the group's handle; the selection is checked.
inline std::uint32_t open_world_and_click_group(MainWindow &window, const std::string &world, const char *group) {
    window.form().Initialize();
    EXPECT_TRUE(window.form().Load());
    window.show();
    QCoreApplication::processEvents();
    MainForm &form = window.form();
    EXPECT_TRUE(form.part<WorldLife>()->LoadWorld(vxtest::fixture(world)));
    QCoreApplication::processEvents();
    Viewports &views = *form.part<Viewports>();
    std::uint32_t handle = engine::group_by_name(group);
    double box[6];
    engine::group_bounding_box(handle, box);
    double top[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, box[5]};
    engine::camera_set_current(views.ViewportCams[0].lngSceneCamera, views.view().viewport_window(0));
    int px[2];
    EXPECT_EQ(engine::point_3d_to_2d(top, px), 0);
    views.picWindow_MouseDown(0, 1, 0, static_cast<float>(px[0]), static_cast<float>(px[1]));
    views.picWindow_MouseUp(0, 1, 0, static_cast<float>(px[0]), static_cast<float>(px[1]));
    EXPECT_EQ(form.World.CurrSelEntityType, 1);
    EXPECT_EQ(form.World.CurrSelEntityHandle, handle);
    return handle;
}

}  // namespace braxel::test
