// The group tree's fill: Populate of 20 000 groups (1 000 at the top level, the rest up to six
// deep, one in ten disabled) and of ten times as many, into a view that records every node it is
// told of. The anchor, in the same run, is one walk of the engine's group list reading each group's
// father, name and disabled flag through the same calls. Goals: Populate within 3 times the walk,
// and ten times the groups in at most twelve times the time. The keyed tree's share is measured
// alone too. The cold rows take each fill after the caches were emptied, as a designer meets the
// fill once after loading a world: the warm 20 000 row keeps its whole world in the last-level
// cache from fill to fill, and ten times the groups cannot be. The first fill takes each fill in a
// tree that was never filled, as the first Populate after a world is loaded meets it: the room of
// its nodes and tables is made during the fill. Goal: within 3 times the warm fill.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_cold_cache.h"
#include "bench_folder.h"
#include "bench_groups.h"
#include "editor/support/quiet_tree_view.h"
#include "engine/world_calls.h"
#include "groups/group_tree.h"
#include "host/editor_document.h"
#include "vornix.h"

namespace {

using namespace braxel;

// Keeps what a widget would be told: the nodes added, with their texts and images.
struct RecordingView : test::QuietTreeView {
    struct Added {
        const std::string *key;
        std::size_t text_bytes;
        bool hidden;
    };
    std::vector<Added> added;
    void node_added(const TreeNode &n) override { added.push_back({&n.key, n.text.size(), n.image == kGroupHiddenImage}); }
    void cleared() override { added.clear(); }
};

struct World {
    // A world of `count` groups: 1 000 under the root, each other group under an earlier one less
    // than six deep, every tenth disabled.
    void make(int count) {
        if (count == made) return;
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        std::uint32_t root = VORNIX_group_create("the_world");
        doc.world().RootGroup = root;
        doc.world().WorldLoaded = true;
        make_group_forest(root, count, [](std::uint32_t g, int i, int) {
            if (i % 10 == 3) VORNIX_group_disable(g, 1);
        });
        made = count;
    }
    EditorDocument doc;
    GroupTree tree{doc};
    RecordingView view;
    int made = 0;
};

World &world() {
    static bench_folder folder;
    static World w;
    return w;
}

void run_walk(benchmark::State &st, bool cold) {
    World &w = world();
    w.make(static_cast<int>(st.range(0)));
    std::size_t sum = 0;
    for (auto _ : st) {
        if (cold) bench_evict_caches(st);
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) {
            sum += engine::group_father(g);
            sum += engine::entity_name(g).size();
            sum += static_cast<std::size_t>(engine::group_is_disabled(g));
        }
        benchmark::DoNotOptimize(sum);
    }
}

void run_populate(benchmark::State &st, bool cold) {
    World &w = world();
    w.make(static_cast<int>(st.range(0)));
    w.tree.nodes().set_view(&w.view);
    if (cold) w.tree.Populate();  // the tree's first fill of a world this size makes its room: not measured
    for (auto _ : st) {
        if (cold) bench_evict_caches(st);
        w.tree.Populate();
    }
    std::size_t hidden = 0;
    for (const auto &a : w.view.added) hidden += a.hidden;
    st.counters["nodes"] = static_cast<double>(w.view.added.size());
    st.counters["hidden"] = static_cast<double>(hidden);
    w.tree.nodes().set_view(nullptr);
}

// Each fill in a fresh tree and view (made and dropped untimed).
void BM_PopulateFirst(benchmark::State &st) {
    World &w = world();
    w.make(static_cast<int>(st.range(0)));
    std::size_t nodes = 0;
    for (auto _ : st) {
        st.PauseTiming();
        auto tree = std::make_unique<GroupTree>(w.doc);
        auto view = std::make_unique<RecordingView>();
        tree->nodes().set_view(view.get());
        st.ResumeTiming();
        tree->Populate();
        st.PauseTiming();
        nodes = view->added.size();
        tree->nodes().set_view(nullptr);
        tree.reset();
        view.reset();
        st.ResumeTiming();
    }
    st.counters["nodes"] = static_cast<double>(nodes);
}

void BM_WalkGroupList(benchmark::State &st) { run_walk(st, false); }
void BM_WalkGroupListCold(benchmark::State &st) { run_walk(st, true); }
void BM_Populate(benchmark::State &st) { run_populate(st, false); }
void BM_PopulateCold(benchmark::State &st) { run_populate(st, true); }

// The keyed tree alone: 20 000 nodes added below each other, without the engine.
void BM_KeyedTreeOnly(benchmark::State &st) {
    KeyedTree t;
    std::vector<std::string> keys;
    for (int i = 0; i < 20000; ++i) keys.push_back("Group" + std::to_string(16777216 + i));
    for (auto _ : st) {
        t.clear();
        t.reserve(20000);
        const TreeNode *parent = nullptr;
        for (int i = 0; i < 20000; ++i) {
            const TreeNode &n = t.add_child(i % 20 ? parent : nullptr, keys[static_cast<std::size_t>(i)], "group1234", "Group");
            if (i % 20 == 0) parent = &n;
        }
    }
}
BENCHMARK(BM_KeyedTreeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkGroupList)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Populate)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkGroupList)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Populate)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopulateFirst)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkGroupListCold)->Arg(20000)->Arg(200000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopulateCold)->Arg(20000)->Arg(200000)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
