// A plug-in reading the positions of 100 000 points through the facade, the host object and the
// editor's bridge, against the anchor in the same run: the same loop calling the export directly.
// Goal: the plug-in's loop at most 3 times the direct one. Also every one of the host interface's
// 615 names looked up late-bound, which costs the same whatever the member's place.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/plugin-host/bridge_host.h"
#include "vornix.h"

extern "C" vxp::automation::object *vxp_create_object(const char *id);

namespace {

namespace a = vxp::automation;
using hobrin::Value;

// 25 000 squares in an editor-mode world: 100 000 points.
const std::vector<vornix_handle> &points() {
    static const std::vector<vornix_handle> handles = [] {
        std::vector<vornix_handle> out;
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        for (int i = 0; i < 25000; ++i) {
            const double x = i % 500, y = i / 500;
            vornix_handle polygon = VORNIX_polygon_create();
            const double corners[4][6] = {{x, y, 0, 0, 0, 1}, {x + 1, y, 0, 1, 0, 1}, {x + 1, y + 1, 0, 1, 1, 1},
                                          {x, y + 1, 0, 0, 1, 1}};
            for (const auto &c : corners) VORNIX_polygon_add_point(polygon, c);
            VORNIX_engine_add_polygon(polygon);
            for (vornix_handle p = VORNIX_polygon_get_first_point(polygon); p; p = VORNIX_point_get_next_point(p))
                out.push_back(p);
        }
        return out;
    }();
    return handles;
}

void BM_DirectExportLoop(benchmark::State &state) {
    const auto &handles = points();
    double xyz[3];
    for (auto _ : state) {
        double sum = 0;
        for (vornix_handle p : handles) {
            VORNIX_point_get_xyz(p, xyz);
            sum += xyz[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * handles.size()));
}
BENCHMARK(BM_DirectExportLoop)->Unit(benchmark::kMillisecond);

void BM_PlugInThroughFacadeHostAndBridge(benchmark::State &state) {
    const auto &handles = points();
    hobrin::Object facade = bridge_test::facade();
    const std::int32_t id = facade->id_of_name("VORNIX_point_get_xyz");
    Value xyz = a::array_box(a::make_array(a::vt::Double, 0, 2));
    std::vector<Value> args(2);
    Value result;
    for (auto _ : state) {
        double sum = 0;
        for (vornix_handle p : handles) {
            args[0] = static_cast<std::int32_t>(p);
            args[1] = a::byref{&xyz};
            if (facade->invoke(id, args, result) != a::ok) state.SkipWithError("call failed");
            sum += std::get<double>(std::get<a::array_box>(xyz).get().items[0]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * handles.size()));
}
BENCHMARK(BM_PlugInThroughFacadeHostAndBridge)->Unit(benchmark::kMillisecond);

// Every host name by a late-bound lookup: the first (0), a middle (300) and the last (614) cost alike.
void BM_HostNameLookup(benchmark::State &state) {
    hobrin::Object host(new bridge_test::BridgeHost);
    const a::interface_info &table = hobrin::host_interface();
    const std::string name = table.members[state.range(0)].name;
    for (auto _ : state) benchmark::DoNotOptimize(host->id_of_name(name));
}
BENCHMARK(BM_HostNameLookup)->Arg(0)->Arg(300)->Arg(614);

void BM_AllHostNames(benchmark::State &state) {
    hobrin::Object host(new bridge_test::BridgeHost);
    const a::interface_info &table = hobrin::host_interface();
    std::vector<std::string> names;
    for (std::size_t p = 0; p < table.count; ++p) names.emplace_back(table.members[p].name);
    for (auto _ : state)
        for (const std::string &n : names) benchmark::DoNotOptimize(host->id_of_name(n));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_AllHostNames);

}  // namespace

BENCHMARK_MAIN();
