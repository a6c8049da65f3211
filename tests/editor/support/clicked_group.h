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

// A click of the left button, with the current tool, where the top view shows the point of the
// world; false when the view does not show it.
inline bool click_in_top(MainWindow &window, const double *point) {
    Viewports &views = *window.form().part<Viewports>();
    engine::camera_set_current(views.ViewportCams[0].lngSceneCamera, views.view().viewport_window(0));
    int px[2];
    double at[3] = {point[0], point[1], point[2]};
    if (engine::point_3d_to_2d(at, px) != 0) return false;
    views.picWindow_MouseDown(0, 1, 0, static_cast<float>(px[0]), static_cast<float>(px[1]));
    views.picWindow_MouseUp(0, 1, 0, static_cast<float>(px[0]), static_cast<float>(px[1]));
    return true;
}

// A click at the middle of the group's top in the top view; true when it selected the group.
inline bool click_group_in_top(MainWindow &window, std::uint32_t handle) {
    MainForm &form = window.form();
    double box[6];
    engine::group_bounding_box(handle, box);
    const double top[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, box[5]};
    if (!click_in_top(window, top)) return false;
    return form.World.CurrSelEntityType == 1 && form.World.CurrSelEntityHandle == handle;
}

// Returns the group's handle; the selection is checked.
inline std::uint32_t open_world_and_click_group(MainWindow &window, const std::string &world, const char *group) {
    window.form().Initialize();
    EXPECT_TRUE(window.form().Load());
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.form().part<WorldLife>()->LoadWorld(vxtest::fixture(world)));
    QCoreApplication::processEvents();
    std::uint32_t handle = engine::group_by_name(group);
    EXPECT_TRUE(click_group_in_top(window, handle));
    return handle;
}

}  // namespace braxel::test
