// The light map dialog: the checks of its fields, one engine call per polygon with the dialog's
// parameters and the markers off meanwhile, and Cancel within a map through the engine's progress
// callback (No computes the polygon again, Yes leaves the world as before Compute), and an error
// midway, which puts back what was made. The fields are also fed arbitrary bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <vxplatform/clock.h>
#include <vxplatform/host_callbacks.h>

#include "editor/lights/lights_fixture.h"
#include "engine/engine_facade.h"
#include "engine/world_engine.h"
#include "errors/run_error.h"
#include "lights/light_maps.h"

namespace braxel::test {
namespace {

int other_callback(void *, const char *, int, int) { return 0; }

// A clock that moves 60 ms each time it is read: every report the engine's throttle and the
// dialog's dispatch see has its interval behind it.
class SteppingClock : public vxp::clock_source {
public:
    SteppingClock() { previous_ = vxp::set_clock(this); }
    ~SteppingClock() override { vxp::set_clock(previous_); }
    std::uint32_t milliseconds() override { return now_ += 60; }
    void sleep(std::uint32_t ms) override { now_ += ms; }

private:
    std::uint32_t now_ = 1000;
    vxp::clock_source *previous_ = nullptr;
};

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

TEST_F(LightMapsTest, YesLeavesTheWorldAsBeforeCompute) {
    for (int map : {2, 1}) {
        SCOPED_TRACE(map);
        // One polygon colour-filled, the others as they are; coordinates of both sets marked.
        engine::polygon_set_color_fill(squares[0], 10, 20, 30);
        const std::vector<std::string> bitmaps_before = bitmaps();
        const std::vector<std::uint32_t> seconds_before = seconds();
        const std::vector<double> uv1 = coordinates(1), uv2 = coordinates(2);
        std::vector<std::uint32_t> fills;
        for (std::uint32_t p : squares) fills.push_back(engine::polygon_bitmap(p));
        std::int32_t changes = history().ChangeCount;
        LightMapDialog *dialog = nullptr;
        maps_view->answer_yes = true;
        maps_view->on_dispatch = [&] {
            if (dialog && dialog->in_call() && dialog->polygons_done() == 2) dialog->Cancel();
        };
        open([&](LightMapDialog &d) {
            dialog = &d;
            d.MapNumber = map;
            d.Texts[0] = "0.5";
            d.Compute();
        });
        EXPECT_EQ(seconds(), seconds_before);
        std::vector<std::uint32_t> fills_now;
        for (std::uint32_t p : squares) fills_now.push_back(engine::polygon_bitmap(p));
        EXPECT_EQ(fills_now, fills);
        int red = 0, green = 0, blue = 0;
        engine::polygon_color(squares[0], &red, &green, &blue);
        EXPECT_EQ(red, 10);
        EXPECT_EQ(coordinates(1), uv1);
        EXPECT_EQ(coordinates(2), uv2);
        EXPECT_EQ(bitmaps(), bitmaps_before) << "the run's bitmaps unloaded";
        EXPECT_EQ(history().ChangeCount, changes);
        EXPECT_TRUE(light_marker_enabled(lamp));
        EXPECT_TRUE(maps_view->closed);
        void *user = nullptr;
        EXPECT_EQ(vxp_get_progress_callback(&user), &other_callback);
    }
}

// The maps of the run after a Yes are those of a run on a world that never had maps: the names the
// stopped run took are free again, and the lowest free numbers are taken, in the polygons' order.
TEST_F(LightMapsTest, AfterAYesMidwayTheNextRunMakesTheMapsOfAFreshRun) {
    // A caster over the second square, so that shadows fall.
    squares.push_back(square(g, 42, 2, 26, 25));
    // Every bitmap in the table's order with its size, pixels and colours, and what each polygon
    // shows as its second bitmap, in the table's order.
    auto maps = [&] {
        std::vector<std::string> out;
        std::vector<std::uint32_t> table;
        const std::vector<std::string> names = bitmaps();
        for (std::uint32_t b = engine::bitmap_first(); b; b = engine::bitmap_next(b)) table.push_back(b);
        for (std::size_t i = 0; i < table.size(); ++i) {
            const std::uint32_t b = table[i];
            std::string line = names[i].substr(names[i].find_last_of('/') + 1) + " " +
                               std::to_string(engine::bitmap_width(b)) + "x" + std::to_string(engine::bitmap_height(b)) + ":";
            const unsigned char *pixels = engine::bitmap_memory(b);
            for (int k = 0; k < engine::bitmap_width(b) * engine::bitmap_height(b); ++k) {
                unsigned char rgb[3];
                engine::bitmap_index_to_rgb(b, pixels[k], rgb, rgb + 1, rgb + 2);
                line += " " + std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
            }
            out.push_back(line);
        }
        for (std::uint32_t p : squares) {
            const std::uint32_t shown = engine::polygon_second_bitmap(p);
            out.push_back("shows " + std::to_string(std::find(table.begin(), table.end(), shown) - table.begin()));
        }
        return out;
    };
    auto take_maps_off = [&] {
        for (std::uint32_t p : squares) engine::polygon_set_second_bitmap(p, 0);
        while (std::uint32_t b = engine::bitmap_first()) engine::bitmap_unload(b);
    };
    open([](LightMapDialog &d) { d.Compute(); });
    const std::vector<std::string> fresh = maps();
    ASSERT_EQ(fresh.size(), 10u);
    for (std::size_t i = 0; i < 5; ++i) {
        const char *expected[] = {"LIGHTMAP_5 ", "LIGHTMAP_4 ", "LIGHTMAP_3 ", "LIGHTMAP_2 ", "LIGHTMAP_0 "};
        EXPECT_EQ(fresh[i].rfind(expected[i], 0), 0u) << fresh[i].substr(0, 20);
        // The world's walk meets the newest polygon first: the caster gets the first name.
        EXPECT_EQ(fresh[5 + i], "shows " + std::to_string(i));
    }
    take_maps_off();
    LightMapDialog *dialog = nullptr;
    maps_view->answer_yes = true;
    maps_view->on_dispatch = [&] {
        if (dialog && dialog->in_call() && dialog->polygons_done() == 3) dialog->Cancel();
    };
    open([&](LightMapDialog &d) {
        dialog = &d;
        d.Texts[0] = "0.5";  // maps of several rows: the engine reports within each
        d.Compute();
    });
    ASSERT_EQ(maps_view->questions, 1);
    EXPECT_EQ(bitmaps(), std::vector<std::string>{}) << "the stopped run's maps are unloaded";
    maps_view->on_dispatch = nullptr;
    open([](LightMapDialog &d) { d.Compute(); });
    EXPECT_EQ(maps(), fresh);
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
