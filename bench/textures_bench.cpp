// The textures tab on large worlds: Populate over 5 000 bitmaps (half of them frames) and 1 000
// animations of 5 sides
// and 20 frames each; the Update of a bitmap shown by 100 000 of 300 000 polygons in 1 000
// groups. The anchors, in the same run: the bare export walks each command makes (the bitmaps
// with their names and the animations' frames; the whole polygon list with each polygon's
// bitmap), and one reload of the bitmap alone. Run pinned to one CPU (taskset -c 0) to compare.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <vxplatform/messages.h>

#include "bench_editor_rig.h"
#include "cameras/cameras_install.h"
#include "editor/support/fake_view.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "groups/group_edits_install.h"
#include "groups/groups_install.h"
#include "host/editor_context.h"
#include "host/status_services.h"
#include "locale/locale_resources.h"
#include "markers/scene_markers.h"
#include "overlays/selection_overlays.h"
#include "prefs/settings_store.h"
#include "support/bmp8_file.h"
#include "selection/selection_install.h"
#include "textures/texture_commands.h"
#include "textures/texture_tree.h"
#include "textures/textures_install.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace {

using namespace braxel;
namespace tex = engine::textures;

constexpr int kBitmaps = 5000, kAnimations = 1000, kFrames = 20;
// kShowing is exactly a third of kPolygons, and make_polygons relies on that: raise it alone and
// the count of polygons showing the bitmap stays at 100 000.
constexpr int kPolygons = 300000, kGroups = 1000, kShowing = 100000;

// A 4 x 4 8-bit BMP of four colours.
void write_bmp(const std::string &path, int seed) {
    std::vector<std::int32_t> palette;
    // Each byte of an entry is built apart, and the masks keep a large seed from carrying into the
    // next byte. Seed 1, entry 1 gives 60, 13 and 47 from the lowest byte up.
    for (int i = 0; i < 4; ++i) palette.push_back(i * 60 + 256 * ((seed * 13) & 0xFF) + 65536 * ((seed * 7 + i * 40) & 0xFF));
    // The index reduces to x, so every row reads 0 1 2 3 and the picture is four upright stripes.
    if (!vxtest::write_bmp8(path, 4, 4, palette, [](int x, int y) { return (y * 4 + x) % 4; })) std::abort();
}

// Holds one of two worlds, never both: the bitmap and animation library, or the polygons in their
// groups.
struct Rig : EditorRig {
    explicit Rig(bool polygons) {
        // Every message box is answered with ok, as nobody is there to press a button during a
        // run.
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
        install_textures(ctx);
        new_world();
        tree = ctx.part<TextureTree>();
        commands = ctx.part<TextureCommands>();
        if (polygons) make_polygons();
        else make_library();
    }
    void make_library() {
        std::vector<std::uint32_t> bitmaps;
        for (int i = 0; i < kBitmaps; ++i) {
            std::string path = scratch.folder + "/b" + std::to_string(i) + ".bmp";
            write_bmp(path, i);
            bitmaps.push_back(engine::bitmap_load(path, -1));
            // A zero handle means the load failed; going on would time a smaller library than the
            // constants promise.
            if (!bitmaps.back()) std::abort();
        }
        for (int a = 0; a < kAnimations; ++a) {
            std::uint32_t anim = tex::animation_create("anim" + std::to_string(a));
            // Sides count from 1 and frames from 0. The index wraps at 2 500: animation 999, side
            // 5, frame 19 gives 5019 and takes bitmap 19. Bitmaps from 2 500 up are therefore
            // never frames.
            for (int s = 1; s <= 5; ++s)
                for (int f = 0; f < kFrames; ++f)
                    tex::animation_add_bitmap(anim, s, bitmaps[static_cast<std::size_t>((a * 5 + s + f) % (kBitmaps / 2))], f);
        }
    }
    void make_polygons() {
        std::string path = scratch.folder + "/stone.bmp";
        write_bmp(path, 1);
        bitmap = engine::bitmap_load(path, -1);
        // The comma operator writes wood.bmp first and then yields its path, so the file exists
        // when the load reads it.
        std::uint32_t other = engine::bitmap_load((write_bmp(scratch.folder + "/wood.bmp", 2), scratch.folder + "/wood.bmp"), -1);
        std::vector<std::uint32_t> groups;
        for (int g = 0; g < kGroups; ++g) {
            std::uint32_t group = engine::group_create("g" + std::to_string(g));
            engine::group_set_father(group, doc.world().RootGroup);
            groups.push_back(group);
        }
        for (int i = 0; i < kPolygons; ++i) {
            std::uint32_t p = engine::polygon_create();
            // Polygons are dealt round the groups, 300 to each. As 3 does not divide 1 000, each
            // group ends up with 100 that show the bitmap.
            engine::polygon_set_group(p, groups[static_cast<std::size_t>(i % kGroups)]);
            // The integer division gives the row: polygon 1234 lies at x 234, y 2. The triangles
            // have legs of 1, so neighbours do not overlap.
            double x = i % 500, y = i / 500;
            const std::array<std::array<double, 6>, 3> points{{{x, y, 0, 0, 0, 100}, {x + 1, y, 0, 1, 0, 100}, {x, y + 1, 0, 0, 1, 100}}};
            for (const auto &q : points) engine::polygon_add_point(p, q.data());
            if (engine::add_polygon(p) != 0) std::abort();
            // Polygons 0, 3, 6 and so on get the measured bitmap. The last is 299 997, whose third
            // is 99 999, still below kShowing.
            engine::polygon_set_bitmap_fill(p, i % 3 == 0 && i / 3 < kShowing ? bitmap : other);
        }
        file = path;
    }

    TextureTree *tree = nullptr;
    TextureCommands *commands = nullptr;
    // Stays 0 in the library world. BM_Update replaces it after each reload, so read it afresh and
    // keep no copy.
    std::uint32_t bitmap = 0;
    std::string file;
};

// Returns the Rig of the asked kind, building it only when the other kind, or none, is held. A
// switch destroys the former Rig, so a reference taken before it dangles.
Rig &rig(bool polygons) {
    static std::map<bool, std::unique_ptr<Rig>> rigs;
    // One world at a time: the engine holds one.
    if (!rigs.count(polygons)) {
        // Clearing comes first so that the old Rig's destructor has finished before the new
        // constructor loads anything.
        rigs.clear();
        rigs[polygons] = std::make_unique<Rig>(polygons);
    }
    return *rigs[polygons];
}

void BM_AnchorLibraryWalk(benchmark::State &state) {
    rig(false);
    for (auto _ : state) {
        std::size_t names = 0, frames = 0;
        for (std::uint32_t b = tex::bitmap_first(); b; b = tex::bitmap_next(b)) names += engine::entity_name(b, 255).size();
        for (std::uint32_t a = tex::animation_first(); a; a = tex::animation_next(a)) {
            names += engine::entity_name(a, 255).size();
            // Asked once per animation, outside the side loop, so the anchor carries no needless
            // calls.
            int n = tex::animation_frames(a);
            for (int s = 1; s <= 5; ++s)
                for (int f = 0; f < n; ++f) frames += tex::animation_bitmap(a, s, f) != 0;
        }
        benchmark::DoNotOptimize(names + frames);
    }
}

void BM_Populate(benchmark::State &state) {
    Rig &r = rig(false);
    for (auto _ : state) r.tree->Populate();
    state.counters["nodes"] = static_cast<double>(r.tree->nodes().size());
}

void BM_AnchorPolygonWalk(benchmark::State &state) {
    Rig &r = rig(true);
    std::size_t showing = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports one walk and not the sum of all passes.
        showing = 0;
        for (std::uint32_t p = tex::polygon_first_of_world(); p; p = tex::polygon_next(p)) showing += engine::polygon_bitmap(p) == r.bitmap;
        benchmark::DoNotOptimize(showing);
    }
    state.counters["showing"] = static_cast<double>(showing);
}

void BM_AnchorReloadAlone(benchmark::State &state) {
    Rig &r = rig(true);
    // Works on wood.bmp, a file of the same size as the measured one, and leaves r.bitmap alone
    // for BM_Update.
    std::uint32_t other = engine::bitmap_load(r.scratch.folder + "/wood.bmp", 3);
    for (auto _ : state) {
        tex::bitmap_unload(other);
        other = engine::bitmap_load(r.scratch.folder + "/wood.bmp", 3);
    }
}

void BM_Update(benchmark::State &state) {
    Rig &r = rig(true);
    // The reload may hand back another handle, so the result is stored for the next pass and for
    // later runs on the same Rig.
    for (auto _ : state) r.bitmap = r.commands->UpdateBitmap(r.bitmap);
    if (!r.bitmap) state.SkipWithError("the reload failed");
}

}  // namespace

// The two library rows stand together, then the three polygon rows; run in this order, each world
// is built once. Mixing them would rebuild 300 000 polygons at each switch.
BENCHMARK(BM_AnchorLibraryWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Populate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorPolygonWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorReloadAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
