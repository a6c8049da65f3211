// The light map dialog: the checks of its fields, one engine call per polygon with the dialog's
// parameters and the markers off meanwhile, and Cancel within a map through the engine's progress
// callback (No computes the polygon again, Yes keeps the maps made so far), and an error midway,
// which puts back what was made. The fields are also fed arbitrary bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <vxplatform/host_callbacks.h>

#include "editor/lights/lights_fixture.h"
#include "editor/support/stepping_clock.h"
#include "engine/engine_facade.h"
#include "engine/world_engine.h"
#include "errors/run_error.h"
#include "lights/light_maps.h"

namespace braxel::test {
namespace {

int other_callback(void *, const char *, int, int) { return 0; }

class LightMapsTest : public LightsTest {
protected:
    void SetUp() override {
        maps = ctx.part<LightMapCommand>();
        maps_view = ctx.part<RecordingLightMapView>();
        g = group("Floor");
        for (int i = 0; i < 4; ++i) squares.push_back(square(g, 40.0 * i, 0, 30));
        const double at[3] = {50, 15, 40};
        lamp = engine::light_create("Lamp", at);
        engine::light_set_save_flag(lamp, 1);
        hidden_light = light("Hidden");
        refill();
        vis->HideUnhideLight(hidden_light, true);
        vxp_set_progress_callback(&other_callback, this);
    }
    void TearDown() override { vxp_set_progress_callback(nullptr, nullptr); }

    static std::vector<std::string> bitmaps() { return engine::bitmap_names(); }
    std::vector<std::uint32_t> seconds() {
        std::vector<std::uint32_t> out;
        for (std::uint32_t p : squares) out.push_back(engine::polygon_second_bitmap(p));
        return out;
    }
    std::vector<double> coordinates(int map) {
        std::vector<double> out;
        for (std::uint32_t p : squares)
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
                double uv[2];
                map == 1 ? engine::point_bitmap_xy(pt, uv) : engine::point_second_bitmap_xy(pt, uv);
                out.insert(out.end(), uv, uv + 2);
            }
        return out;
    }
    // The world's polygons in the order the run meets them.
    std::vector<std::uint32_t> walk() const {
        std::vector<std::uint32_t> out;
        for (std::uint32_t p = engine::group_first_polygon(root); p; p = engine::group_next_polygon(root, p)) out.push_back(p);
        return out;
    }
    void open(std::function<void(LightMapDialog &)> script) {
        maps_view->script = std::move(script);
        maps->CreateLightMaps();
    }

    SteppingClock clock;
    LightMapCommand *maps = nullptr;
    RecordingLightMapView *maps_view = nullptr;
    std::uint32_t g = 0, lamp = 0, hidden_light = 0;
    std::vector<std::uint32_t> squares;
};

TEST_F(LightMapsTest, TheChecksShowTheFirstFailureAndComputeNothing) {
    struct Case {
        const char *sampling, *max_size, *min_size;
        int message;  // 0: accepted
    };
    const Case cases[] = {
        {"abc", "256", "1", 129}, {"-1", "256", "1", 130}, {"0", "256", "1", 0},   {"4", "", "1", 131},
        {"4", "256.5", "1", 132}, {"4", "1", "1", 133},    {"4", "2", "1", 0},     {"4", "256", "x", 134},
        {"4", "1e12", "1", 132},  {"4", "256", "1e12", 134}, {" 4 ", "256", "0.5", 0}, {"inf", "256", "1", 129},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.sampling) + "/" + c.max_size + "/" + c.min_size);
        maps_view->messages.clear();
        LightMapParameters p;
        open([&](LightMapDialog &d) {
            d.Texts = {c.sampling, c.max_size, c.min_size};
            EXPECT_EQ(d.ReadParameters(p), c.message == 0);
            if (c.message == 0) return;
            d.Compute();
            EXPECT_FALSE(maps_view->closed) << "the dialog stays open";
        });
        if (c.message) { EXPECT_EQ(maps_view->messages.back(), c.message); }
    }
    EXPECT_EQ(seconds(), std::vector<std::uint32_t>(4, 0u));
    EXPECT_TRUE(light_marker_enabled(lamp));
}

TEST_F(LightMapsTest, ComputeMakesOneMapPerPolygonWithTheMarkersOffMeanwhile) {
    std::int32_t changes = history().ChangeCount;
    bool markers_off = true;
    maps_view->on_dispatch = [&] { markers_off = markers_off && !light_marker_enabled(lamp); };
    open([](LightMapDialog &d) {
        EXPECT_EQ(d.UpDowns, (std::array<int, 3>{4, 256, 1})) << "the up-downs start from their fields";
        d.Compute();
    });
    EXPECT_TRUE(maps_view->closed);
    EXPECT_TRUE(markers_off);
    EXPECT_EQ(maps_view->totals, std::vector<int>{4});
    for (std::uint32_t s : seconds()) EXPECT_NE(s, 0u) << "map 2: the second bitmaps";
    EXPECT_TRUE(light_marker_enabled(lamp)) << "shown markers come back";
    EXPECT_FALSE(light_marker_enabled(hidden_light)) << "a hidden light's marker stays off";
    EXPECT_NE(history().ChangeCount, changes) << "kept maps ask to be saved";
    void *user = nullptr;
    EXPECT_EQ(vxp_get_progress_callback(&user), &other_callback) << "the callback before comes back";
    // Without a world the command shows nothing.
    worlds->CloseWorld();
    int runs = 0;
    open([&](LightMapDialog &) { ++runs; });
    EXPECT_EQ(runs, 0);
}

TEST_F(LightMapsTest, CancelWithinAMapAsksAndNoComputesThatPolygonAgain) {
    maps_view->answer_yes = false;
    LightMapDialog *dialog = nullptr;
    bool cancelled = false;
    maps_view->on_dispatch = [&] {
        if (!cancelled && dialog && dialog->in_call() && dialog->polygons_done() == 1) {
            cancelled = true;
            dialog->Cancel();
        }
    };
    open([&](LightMapDialog &d) {
        dialog = &d;
        d.Texts[0] = "0.5";  // maps of several rows: the engine reports within each
        d.Compute();
    });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(maps_view->questions, 1);
    for (std::uint32_t s : seconds()) EXPECT_NE(s, 0u) << "every polygon has its map";
    EXPECT_TRUE(light_marker_enabled(lamp));
}

// Events let through inside the engine's call neither paint nor spin: the viewports keep their
// last picture and repaint once the run is over.
TEST_F(LightMapsTest, PaintsAndSpinsRaisedDuringACallWaitForItsEnd) {
    std::size_t before = vv.shown.size();
    views.PaintFromWindowSystem(0);
    ASSERT_GT(vv.shown.size(), before) << "a paint outside a call shows a picture";
    LightMapDialog *dialog = nullptr;
    int in_call = 0;
    std::size_t shown_in_call = 0;
    bool spin_stopped = false;
    maps_view->on_dispatch = [&] {
        if (!dialog || !dialog->in_call()) return;
        ++in_call;
        EXPECT_GT(engine::call_depth(), 0);
        std::size_t shown = vv.shown.size();
        views.PaintFromWindowSystem(0);
        views.UpdateCameras();
        shown_in_call += vv.shown.size() - shown;
        vv.spin_timer = true;  // a tick with nothing turning would stop the timer
        views.SpinTick();
        spin_stopped = spin_stopped || !vv.spin_timer;
    };
    open([&](LightMapDialog &d) {
        dialog = &d;
        d.Texts[0] = "0.5";  // maps of several rows: the engine reports within each
        d.Compute();
    });
    EXPECT_GT(in_call, 0);
    EXPECT_EQ(shown_in_call, 0u);
    EXPECT_FALSE(spin_stopped);
    EXPECT_EQ(engine::call_depth(), 0);
    std::size_t after = vv.shown.size();
    views.SpinTick();
    EXPECT_FALSE(vv.spin_timer) << "the tick runs again after the call";
    views.PaintFromWindowSystem(0);
    EXPECT_GT(vv.shown.size(), after);
}

// A Yes after two polygons stops the run with their maps kept: those two show their new map and
// its coordinates, the others are as they were, and the table holds the maps before and the two.
TEST_F(LightMapsTest, YesAfterTwoPolygonsKeepsExactlyTheirMaps) {
    for (int map : {2, 1}) {
        SCOPED_TRACE(map);
        engine::polygon_set_color_fill(squares[0], 10, 20, 30);
        // What one polygon shows of the set: its bitmap (or second bitmap), colour and coordinates.
        struct Shown {
            std::uint32_t bitmap = 0;
            int red = 0, green = 0, blue = 0;
            std::vector<std::array<double, 2>> uv;
            bool operator==(const Shown &) const = default;
        };
        auto shown = [&](std::uint32_t p) {
            Shown s;
            s.bitmap = map == 1 ? engine::polygon_bitmap(p) : engine::polygon_second_bitmap(p);
            engine::polygon_color(p, &s.red, &s.green, &s.blue);
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
                std::array<double, 2> uv{};
                map == 1 ? engine::point_bitmap_xy(pt, uv.data()) : engine::point_second_bitmap_xy(pt, uv.data());
                s.uv.push_back(uv);
            }
            return s;
        };
        const std::vector<std::uint32_t> order = walk();
        ASSERT_EQ(order.size(), 4u);
        std::vector<Shown> before;
        for (std::uint32_t p : order) before.push_back(shown(p));
        const std::vector<double> other_set = coordinates(map == 1 ? 2 : 1);
        std::vector<std::uint32_t> table_before;
        for (std::uint32_t b = engine::bitmap_first(); b; b = engine::bitmap_next(b)) table_before.push_back(b);
        history().SetSaveMarker();
        ASSERT_FALSE(history().SaveRequired());
        LightMapDialog *dialog = nullptr;
        maps_view->questions = 0;
        maps_view->answer_yes = true;
        maps_view->on_dispatch = [&] {
            if (dialog && dialog->in_call() && dialog->polygons_done() == 2) dialog->Cancel();
        };
        open([&](LightMapDialog &d) {
            dialog = &d;
            d.MapNumber = map;
            d.Texts[0] = "0.5";  // maps of several rows: the engine reports within each
            d.Compute();
        });
        EXPECT_EQ(maps_view->questions, 1);
        std::vector<std::uint32_t> made;
        for (std::size_t i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(i);
            const Shown now = shown(order[i]);
            if (i >= 2) {
                EXPECT_TRUE(now == before[i]) << "a polygon after the stop is as it was";
                continue;
            }
            EXPECT_NE(now.bitmap, 0u);
            EXPECT_EQ(std::count(table_before.begin(), table_before.end(), now.bitmap), 0) << "a map of this run";
            EXPECT_NE(now.uv, before[i].uv) << "the map's coordinates";
            made.push_back(now.bitmap);
        }
        EXPECT_EQ(coordinates(map == 1 ? 2 : 1), other_set) << "the other set is not touched";
        // The table: the run's two, newest first as the table keeps new bitmaps, and the maps before.
        std::vector<std::uint32_t> table;
        for (std::uint32_t b = engine::bitmap_first(); b; b = engine::bitmap_next(b)) table.push_back(b);
        ASSERT_EQ(made.size(), 2u);
        std::vector<std::uint32_t> expected{made[1], made[0]};
        expected.insert(expected.end(), table_before.begin(), table_before.end());
        EXPECT_EQ(table, expected);
        EXPECT_TRUE(history().SaveRequired()) << "kept maps ask to be saved";
        EXPECT_TRUE(light_marker_enabled(lamp));
        EXPECT_FALSE(light_marker_enabled(hidden_light));
        EXPECT_TRUE(maps_view->closed);
        EXPECT_FALSE(maps_view->progress_shown);
        void *user = nullptr;
        EXPECT_EQ(vxp_get_progress_callback(&user), &other_callback);
    }
}

// The maps a Yes keeps are those an unstopped run on the same world makes first: the same names,
// pixels and coordinates on the same polygons, in the same places of the table.
TEST_F(LightMapsTest, TheMapsAYesKeepsAreTheFirstMapsOfAnUnstoppedRun) {
    // A caster over the second square, so that shadows fall.
    squares.push_back(square(g, 42, 2, 26, 25));
    // What each polygon, in the run's order, shows as its second bitmap (name, size, pixels and
    // colours, coordinates), and the names of the table in its order.
    struct Maps {
        std::vector<std::string> shown, table;
    };
    auto maps = [&] {
        Maps out;
        const std::vector<std::string> names = bitmaps();
        std::vector<std::uint32_t> table;
        for (std::uint32_t b = engine::bitmap_first(); b; b = engine::bitmap_next(b)) table.push_back(b);
        for (const std::string &name : names) out.table.push_back(name.substr(name.find_last_of('/') + 1));
        for (std::uint32_t p : walk()) {
            const std::uint32_t b = engine::polygon_second_bitmap(p);
            const auto at = std::find(table.begin(), table.end(), b);
            if (!b || at == table.end()) {
                out.shown.push_back("-");
                continue;
            }
            std::string line = out.table[static_cast<std::size_t>(at - table.begin())] + " " +
                               std::to_string(engine::bitmap_width(b)) + "x" + std::to_string(engine::bitmap_height(b)) + ":";
            const unsigned char *pixels = engine::bitmap_memory(b);
            for (int k = 0; k < engine::bitmap_width(b) * engine::bitmap_height(b); ++k) {
                unsigned char rgb[3];
                engine::bitmap_index_to_rgb(b, pixels[k], rgb, rgb + 1, rgb + 2);
                line += " " + std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
            }
            line += " uv:";
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
                double uv[2];
                engine::point_second_bitmap_xy(pt, uv);
                line += " " + std::to_string(uv[0]) + "," + std::to_string(uv[1]);
            }
            out.shown.push_back(line);
        }
        return out;
    };
    // The world as it was before any run: no map shown, coordinates of the set back, no bitmap.
    const std::vector<double> uv2 = coordinates(2);
    auto take_maps_off = [&] {
        for (std::uint32_t p : squares) engine::polygon_set_second_bitmap(p, 0);
        while (std::uint32_t b = engine::bitmap_first()) engine::bitmap_unload(b);
        std::size_t i = 0;
        for (std::uint32_t p : squares)
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt), i += 2)
                engine::point_set_second_bitmap_xy(pt, 0, &uv2[i]);
    };
    auto compute = [](LightMapDialog &d) {
        d.Texts[0] = "0.5";  // maps of several rows: the engine reports within each
        d.Compute();
    };
    take_maps_off();
    open(compute);
    const Maps whole = maps();
    ASSERT_EQ(whole.shown.size(), 5u);
    ASSERT_EQ(whole.table.size(), 5u);
    for (const std::string &line : whole.shown) EXPECT_NE(line, "-");
    take_maps_off();
    ASSERT_EQ(coordinates(2), uv2);

    LightMapDialog *dialog = nullptr;
    maps_view->answer_yes = true;
    maps_view->on_dispatch = [&] {
        if (dialog && dialog->in_call() && dialog->polygons_done() == 3) dialog->Cancel();
    };
    open([&](LightMapDialog &d) {
        dialog = &d;
        compute(d);
    });
    ASSERT_EQ(maps_view->questions, 1);
    const Maps stopped = maps();
    // The first three polygons as the whole run left them, the other two without a map.
    std::vector<std::string> expected_shown(whole.shown.begin(), whole.shown.begin() + 3);
    expected_shown.insert(expected_shown.end(), {"-", "-"});
    EXPECT_EQ(stopped.shown, expected_shown);
    // The table: the whole run's, less the maps of the two polygons the stop left out.
    std::vector<std::string> expected_table = whole.table;
    for (std::size_t i = 3; i < 5; ++i)
        std::erase(expected_table, whole.shown[i].substr(0, whole.shown[i].find(' ')));
    EXPECT_EQ(stopped.table, expected_table);
}

TEST_F(LightMapsTest, AnErrorMidwayPutsBackTheMapsAlreadyMade) {
    const std::vector<std::string> bitmaps_before = bitmaps();
    const std::vector<std::uint32_t> seconds_before = seconds();
    const std::vector<double> uv2 = coordinates(2);
    LightMapDialog *dialog = nullptr;
    // The window fails while it shows the third polygon's turn, two maps made.
    maps_view->on_dispatch = [&] {
        if (dialog && !dialog->in_call() && dialog->polygons_done() == 2) throw RunError(5, "the window failed", "test");
    };
    open([&](LightMapDialog &d) {
        dialog = &d;
        d.Compute();
    });
    EXPECT_EQ(seconds(), seconds_before);
    EXPECT_EQ(coordinates(2), uv2);
    EXPECT_EQ(bitmaps(), bitmaps_before) << "the maps made are unloaded";
    EXPECT_NE(log_text().find("the window failed"), std::string::npos) << "reported";
    EXPECT_TRUE(light_marker_enabled(lamp));
}

TEST_F(LightMapsTest, EscAndTheCloseBoxWhileComputingActAsCancel) {
    LightMapDialog *dialog = nullptr;
    maps_view->answer_yes = true;
    maps_view->on_dispatch = [&] {
        if (dialog && dialog->in_call()) { EXPECT_FALSE(dialog->QueryClose()); }
    };
    open([&](LightMapDialog &d) {
        dialog = &d;
        d.Texts[0] = "0.5";
        d.Compute();
        EXPECT_TRUE(d.QueryClose()) << "idle again";
    });
    EXPECT_EQ(maps_view->questions, 1);
    EXPECT_EQ(seconds(), std::vector<std::uint32_t>(4, 0u));
    // Esc before Compute closes at once.
    open([](LightMapDialog &d) { d.KeyPress(27); });
    EXPECT_TRUE(maps_view->closed);
}

TEST_F(LightMapsTest, FieldsOfArbitraryBytesNeitherCrashNorLeaveAMarkerOff) {
    std::mt19937 rng(5);
    auto bytes = [&] {
        std::string s(rng() % 12, ' ');
        for (char &c : s) c = static_cast<char>(rng() % 256);
        if (rng() % 3 == 0) s = std::to_string(static_cast<int>(rng() % 2000) - 1000) + (rng() % 2 ? ".5" : "");
        return s;
    };
    // A world without polygons, so that every accepted run is quick.
    for (std::uint32_t p : squares) engine::polygon_delete(p);
    squares.clear();
    open([&](LightMapDialog &d) {
        for (int i = 0; i < 400; ++i) {
            FeedLightMapFields(d, bytes(), bytes(), bytes());
            d.UpDownChanged(static_cast<LightMapField>(rng() % 3), static_cast<int>(rng()));
            for (int v : d.UpDowns) EXPECT_GE(v, 0);
            if (i % 50 == 0) d.Compute();
        }
    });
    EXPECT_EQ(errors_reported(), 0);
    EXPECT_TRUE(light_marker_enabled(lamp));
    EXPECT_FALSE(light_marker_enabled(hidden_light));
}

}  // namespace
}  // namespace braxel::test
