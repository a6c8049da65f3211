#pragma once
// The reduction dialog's logic on the real engine, over the group edits' small world: a sphere of
// triangles to reduce, the editor's drawing pens, a recording window and a clock that moves 20 ms at
// every reading (so a run pumps events every third collapse or so).
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <vxplatform/clock.h>
#include <vxplatform/gdi.h>
#include <vxplatform/keys.h>
#include <vxplatform/windows.h>

#include "editor/groups/edits_fixture.h"
#include "host/drawing_pens.h"
#include "reduction/surface_simplification.h"

namespace braxel::test {

struct TickingClock : vxp::clock_source {
    TickingClock() { previous = vxp::set_clock(this); }
    ~TickingClock() override { vxp::set_clock(previous); }
    std::uint32_t milliseconds() override { return now += step; }
    void sleep(std::uint32_t ms) override { now += ms; }
    std::uint32_t now = 1000, step = 20;
    vxp::clock_source *previous = nullptr;
};

struct RecordingSimView : SurfaceSimplificationView {
    void Refresh() override { ++refreshes; }
    void DispatchEvents() override {
        ++dispatches;
        if (on_dispatch) on_dispatch();
    }
    void ShowHelp(const std::string &text) override { helps.push_back(text); }
    void ShowMessage(const std::string &text) override { messages.push_back(text); }
    void Close() override { ++closes; }
    int refreshes = 0, dispatches = 0, closes = 0;
    std::vector<std::string> helps, messages;
    std::function<void()> on_dispatch;
};

class ReductionDialogTest : public GroupEditsTest {
protected:
    ReductionDialogTest() {
        for (int i = 0; i < 12; ++i) pens.pens[static_cast<std::size_t>(i)] = vxp::create_pen(vxp::make_colour(255, 255, 255), 1);
        logic = std::make_unique<SurfaceSimplification>(pens, [this] { return world.WorldLoaded; });
        logic->View = &view_;
        vxp::window_desc desc;
        desc.class_name = "picBox";
        desc.width = desc.height = 400;
        desc.visible = true;
        preview = vxp::register_host_window(desc);
        logic->PreviewWindow = preview;
        vxp::clear_keys();
    }
    ~ReductionDialogTest() override {
        if (logic->Grp || logic->RenderGrp) logic->Form_Unload();
        logic.reset();
        vxp::destroy_window(preview);
        for (std::uint32_t p : pens.pens) vxp::delete_object(p);
        vxp::clear_keys();
    }

    // A sphere of 2 · slices · (stacks - 1) triangles facing outwards, centred at `at`.
    std::uint32_t sphere(const std::string &name, int slices, int stacks, double r = 100, Pt at = {0, 0, 0},
                         std::uint32_t father = 0, bool in_world = true) {
        std::uint32_t g = group(name, father);
        auto P = [&](int i, int j) {
            const double t = std::numbers::pi * i / stacks, f = 2 * std::numbers::pi * (j % slices) / slices;
            if (i == 0) return Pt{at[0], at[1], at[2] + r};
            if (i == stacks) return Pt{at[0], at[1], at[2] - r};
            return Pt{at[0] + r * std::sin(t) * std::cos(f), at[1] + r * std::sin(t) * std::sin(f), at[2] + r * std::cos(t)};
        };
        for (int i = 0; i < stacks; ++i)
            for (int j = 0; j < slices; ++j) {
                Pt a = P(i, j), b = P(i + 1, j), c = P(i + 1, j + 1), d = P(i, j + 1);
                if (i > 0) polygon(g, {a, d, c}, in_world);
                if (i < stacks - 1) polygon(g, {a, c, b}, in_world);
            }
        return g;
    }

    // The dialog opened on a group as the window opens it: load, then activation.
    void open(std::uint32_t g) {
        logic->Grp = g;
        logic->Form_Load();
        logic->Form_Activate();
    }
    // Groups of the engine whose name starts with `name` (the engine numbers a name already taken),
    // wherever they are.
    int groups_named(const std::string &name) {
        int n = 0;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            n += engine::entity_name(g).rfind(name, 0) == 0;
        return n;
    }
    int count(std::uint32_t g) { return engine::number_of_polygons(g); }
    void hold(int key, bool down = true) { vxp::set_key_down(key, down); }
    int reports() const {
        std::string text = log_text();
        int n = 0;
        for (std::size_t at = text.find("Unexpected error"); at != std::string::npos; at = text.find("Unexpected error", at + 1))
            ++n;
        return n;
    }

    DrawPenTable pens;
    std::unique_ptr<SurfaceSimplification> logic;
    RecordingSimView view_;
    std::uint32_t preview = 0;
};

}  // namespace braxel::test
