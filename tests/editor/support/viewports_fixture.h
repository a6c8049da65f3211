#pragma once
// The viewports and the world life cycle against the real engine, with four fixed-size platform
// windows in place of the viewport widgets; the view records what the logic asked of it.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <vxplatform/gdi.h>
#include <vxplatform/windows.h>

#include "editor/support/editor_fixture.h"
#include "editor/support/fake_view.h"
#include "support/scratch_dir.h"
#include "engine/binding_control.h"
#include "shell/status_services.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel::test {

class FakeViewportsView : public ViewportsView {
public:
    explicit FakeViewportsView(int width = 320, int height = 240) {
        for (int i = 0; i < 4; ++i) {
            vxp::window_desc d;
            d.class_name = "picWindow";
            d.width = width;
            d.height = height;
            d.visible = true;
            windows[static_cast<std::size_t>(i)] = vxp::register_host_window(d);
        }
    }
    ~FakeViewportsView() override {
        for (std::uint32_t w : windows) vxp::destroy_window(w);
    }

    std::uint32_t viewport_window(int i) override { return windows.at(static_cast<std::size_t>(i)); }
    void set_label(int i, const std::string &c) override { labels.at(static_cast<std::size_t>(i)) = c; }
    void set_label_tip(int i, const std::string &t) override { tips.at(static_cast<std::size_t>(i)) = t; }
    std::string label_tip(int i) override { return tips.at(static_cast<std::size_t>(i)); }
    void set_focus_frame(int i, bool has_focus) override {
        frame_at = i;
        frame_yellow = has_focus;
    }
    void give_keyboard_focus(int i) override { keyboard_focus = i; }
    void show_picture(int i) override { shown.push_back(i); }
    void clear_picture(int i) override { cleared.push_back(i); }
    void popup_win_views(int i, bool camera_item) override {
        popups.push_back(i);
        popup_camera_item = camera_item;
        if (choose) choose();
    }
    void place_viewports() override { ++placed; }
    void lock_updates(bool locked) override { locks.push_back(locked); }
    void set_spin_timer(bool running) override { spin_timer = running; }

    std::array<std::uint32_t, 4> windows{};
    std::array<std::string, 4> labels{}, tips{};
    int frame_at = -1, keyboard_focus = -1, placed = 0;
    bool frame_yellow = false, popup_camera_item = false, spin_timer = false;
    std::vector<int> shown, cleared, popups;
    std::vector<bool> locks;
    std::function<void()> choose;  // runs the chosen popup item
};

class ViewportsTest : public EditorTest {
protected:
    ViewportsTest() : status(view, world) {
        vornix::set_library_file(VORNIX_LIBRARY);
        use_english();
        world.CountPolygons = [](std::uint32_t) { return 0; };
        WorldLifeHooks hooks;
        hooks.mnu_Update = [this] { ++menu_updates; };
        worlds = std::make_unique<WorldLife>(world, views, view, status, std::move(hooks));
    }

    static std::string fixture(const std::string &name) { return vxtest::fixture("worlds/" + name); }

    FakeView view;
    ShellWorldState world;
    StatusServices status;
    FakeViewportsView vv;
    Viewports views{vv, world};
    std::unique_ptr<WorldLife> worlds;
    int menu_updates = 0;
};

}  // namespace braxel::test
