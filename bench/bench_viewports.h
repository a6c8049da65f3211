#pragma once
// What the editor's viewport benchmarks share: four fixed-size platform windows in place of the
// viewport widgets, an undo stack without menus, and a private folder for the engine's logs.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <vxplatform/windows.h>

#include "undo/undo_stack.h"
#include "viewports/viewports_view.h"
#include "vornix.h"

namespace braxel {

class BenchView : public ViewportsView {
public:
    BenchView() {
        for (auto &w : windows) {
            vxp::window_desc d;
            d.class_name = "picWindow";
            d.width = 512;
            d.height = 384;
            d.visible = true;
            w = vxp::register_host_window(d);
        }
    }
    std::uint32_t viewport_window(int i) override { return windows[static_cast<std::size_t>(i)]; }
    void set_label(int, const std::string &) override {}
    void set_label_tip(int, const std::string &) override {}
    std::string label_tip(int) override { return {}; }
    void set_focus_frame(int, bool) override {}
    void give_keyboard_focus(int) override {}
    void show_picture(int) override {}
    void clear_picture(int) override {}
    void popup_win_views(int, bool) override {}
    void place_viewports() override {}
    void lock_updates(bool) override {}
    void set_spin_timer(bool) override {}
    std::array<std::uint32_t, 4> windows{};
};

// An undo stack's menus that show nothing.
struct NoMenus : UndoStackView {
    void set_undo_visible(bool) override {}
    void set_redo_visible(bool) override {}
    void SetCaption() override {}
};

// The engine's logs go to a private folder made the current one.
struct Scratch {
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vxbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        std::filesystem::current_path(folder);
        setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
        VORNIX_engine_set_speaker_mode(0);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
};

// Quad i of a 316-wide square field with 10 units between centres, 2h wide, facing up (clockwise
// as seen from above), in a colour of its own.
inline vornix_handle add_flat_quad(vornix_handle group, int i, double h) {
    double x = (i % 316) * 10.0 - 1580, y = (i / 316) * 10.0 - 1580;
    vornix_handle p = VORNIX_polygon_create();
    VORNIX_polygon_set_group(p, group);
    VORNIX_polygon_add_point(p, std::array<double, 6>{x - h, y - h, 0, 0, 0, 100}.data());
    VORNIX_polygon_add_point(p, std::array<double, 6>{x - h, y + h, 0, 0, 1, 100}.data());
    VORNIX_polygon_add_point(p, std::array<double, 6>{x + h, y + h, 0, 1, 1, 100}.data());
    VORNIX_polygon_add_point(p, std::array<double, 6>{x + h, y - h, 0, 1, 0, 100}.data());
    VORNIX_polygon_set_color_fill(p, (i * 37) & 255, (i * 11) & 255, 128);
    return p;
}

// Calls fn(point) for every point of every polygon of `group`, walked through the exports.
template <class Fn>
void for_each_group_point(vornix_handle group, Fn &&fn) {
    for (vornix_handle p = VORNIX_group_get_first_polygon(group); p; p = VORNIX_group_get_next_polygon(group, p))
        for (vornix_handle pt = VORNIX_polygon_get_first_point(p); pt; pt = VORNIX_point_get_next_point(pt)) fn(pt);
}

}  // namespace braxel
