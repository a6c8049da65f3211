// The viewport hooks with plug-ins loaded that take no part: a hover move (the pick under the
// pointer, the status panel, the tool's hover) and the repaint of one viewport over a world of
// 20 000 flat quads, with ten inactive plug-ins against none, in the same run. Every plug-in is
// asked PluginActive late-bound by name, as the host asks a real one. Goal: ten plug-ins cost at
// most 5 % more than none. Run pinned to one CPU (taskset -c 0).
#include <benchmark/benchmark.h>

#include <cctype>
#include <memory>
#include <string>

#include <vxplatform/automation.h>

#include "bench_viewports.h"
#include "host/status_services.h"
#include "plugins/plugin_host.h"
#include "viewports/viewports.h"
#include "vornix.h"

namespace {

using namespace braxel;
namespace a = vxp::automation;

// A plug-in that is never active: it answers PluginActive with False and nothing else.
class InactivePlugin final : public a::object {
public:
    std::int32_t id_of_name(const std::string &name) const override {
        std::string low;
        for (char c : name) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return low == "pluginactive" ? 0 : -1;
    }
    a::status invoke(std::int32_t id, std::vector<a::value> &, a::value &result) override {
        if (id != 0) return a::fail(438);
        result = false;
        return a::ok;
    }
};

class NoPlaces : public PluginPlaces {
public:
    void add_import_item(const std::string &, int) override {}
    void add_export_item(const std::string &, int) override {}
    bool add_band(int, const std::string &) override { return false; }
};

struct World {
    World() {
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        state.RootGroup = VORNIX_group_create("the_world");
        for (int g = 0; g < 20; ++g) {
            vornix_handle group = VORNIX_group_create(("g" + std::to_string(g)).c_str());
            VORNIX_group_set_father_group(group, state.RootGroup);
            for (int q = 0; q < 1000; ++q) VORNIX_engine_add_polygon(add_flat_quad(group, g * 1000 + q, 4));
        }
        state.WorldLoaded = true;
        views = std::make_unique<Viewports>(view, state);
        for (int n = 0; n < 4; ++n)
            views->ViewportCams[static_cast<std::size_t>(n)].lngSceneCamera =
                VORNIX_camera_create(("camera" + std::to_string(n)).c_str());
        views->Env.WorldSize = 1500;
        views->ResetCameras();
        views->UpdateCameras();  // the pick reads the last picture of the viewport
        views->PluginMouseMove = [this](std::int16_t &i, std::int16_t &b, std::int16_t &s, float &x, float &y) {
            return host.Plugin_MouseMove(i, b, s, x, y);
        };
        views->PluginPaint = [this](int index, std::uint32_t dc) {
            host.Plugin_Paint(static_cast<std::int16_t>(index), static_cast<std::int32_t>(dc));
        };
    }
    void load(int count) {
        host.UnloadPlugins();
        host.Plugins.assign(static_cast<std::size_t>(count) + 1, PluginRef());
        for (int i = 1; i <= count; ++i) host.Plugins[static_cast<std::size_t>(i)] = PluginRef(new InactivePlugin);
        host.PluginCount = count;
    }
    BenchView view;
    ShellWorldState state;
    std::unique_ptr<Viewports> views;
    NoPlaces places;
    PluginHost host{places, PluginMaking{}};
};

World &world() {
    static Scratch scratch;
    static World w;
    return w;
}

void BM_HoverMove(benchmark::State &state) {
    World &w = world();
    w.load(static_cast<int>(state.range(0)));
    const int focused = w.views->PicBoxFocused;
    int step = 0;
    for (auto _ : state) {
        // The same 64 positions in turn for every count, so both rows pick the same mix.
        const float x = static_cast<float>(100 + (step % 8) * 37), y = static_cast<float>(80 + (step / 8 % 8) * 23);
        w.views->picWindow_MouseMove(focused, 0, 0, x, y);
        ++step;
    }
    w.load(0);
}
BENCHMARK(BM_HoverMove)->ArgName("plugins")->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_PaintOneViewport(benchmark::State &state) {
    World &w = world();
    w.load(static_cast<int>(state.range(0)));
    for (auto _ : state) w.views->UpdateCamerasSingle(w.views->PicBoxFocused);
    w.load(0);
}
BENCHMARK(BM_PaintOneViewport)->ArgName("plugins")->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

// The plug-ins' share alone: the host's move hook and paint hook with the count of plug-ins.
void BM_HooksAlone(benchmark::State &state) {
    World &w = world();
    w.load(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::int16_t index = 0, button = 0, shift = 0;
        float x = 10, y = 20;
        benchmark::DoNotOptimize(w.host.Plugin_MouseMove(index, button, shift, x, y));
        w.host.Plugin_Paint(0, 1);
    }
    w.load(0);
}
BENCHMARK(BM_HooksAlone)->ArgName("plugins")->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
