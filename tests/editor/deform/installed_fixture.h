#pragma once
// The deform part installed as the main window installs it, over the group edits' world (the
// selection, the group tree and its deletes, the gizmos): the commands and records reach the real
// tree and the creation record of the groups part.
#include "../groups/edits_fixture.h"
#include "deform/deform_install.h"
#include "gizmo/gizmo_install.h"
#include "host/drawing_pens.h"
#include "tools/tool_modes.h"

namespace braxel::test {

class InstalledDeformTest : public GroupEditsTest {
protected:
    InstalledDeformTest() {
        ctx.provide(tool_modes);
        ctx.provide(pen_table);
        install_gizmo(ctx);
        deform = install_deform(ctx);
        if (!deform) throw std::logic_error("the deform part was not installed");
        deform->Duplicate->close = [this] { ++closes; };
    }
    struct Buttons : ToolsView {
        void set_placement_button(int index, bool p) override { pressed[static_cast<std::size_t>(index)] = p; }
        bool placement_button_pressed(int index) const override { return pressed[static_cast<std::size_t>(index)]; }
        void refresh_placement_band() override {}
        void set_viewport_cursor(int, const std::string &key) override { cursor = key; }
        std::array<bool, 11> pressed{};
        std::string cursor;
    };
    static maths::Vec3 loc(std::uint32_t g) {
        maths::Vec3 v{};
        engine::group_location(g, v.data());
        return v;
    }
    // Every group below the root, by name.
    std::vector<std::string> group_names() {
        std::vector<std::string> out;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (in_world(g)) out.push_back(engine::entity_name(g));
        std::sort(out.begin(), out.end());
        return out;
    }

    Buttons buttons;
    DrawPenTable pen_table;
    ToolModes tool_modes{buttons, views.Env.ToolMode, views.PicBoxFocused, grids};
    Deform *deform = nullptr;
    int closes = 0;
};

}  // namespace braxel::test
