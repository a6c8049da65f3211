// The atmosphere dialog: its intensity steps, the colour, and the one record of everything changed
// while it was open.
#include <gtest/gtest.h>

#include "editor/lights/lights_fixture.h"
#include "groups/group_colour.h"
#include "lights/atmosphere.h"

namespace braxel::test {
namespace {

// Hands back whatever number answer holds, without asking. The default of -1 counts as a cancelled
// choice, so a test that wants a colour must set answer before the button is clicked.
struct FixedColour : ColourChooser {
    int choose_colour(int) override { return answer; }
    int answer = -1;
};

class AtmosphereTest : public LightsTest {
protected:
    void SetUp() override {
        fog = ctx.part<AtmosphereCommand>();
        fog_view = ctx.part<RecordingAtmosphereView>();
        fog->Chooser = &colours;
        // The fog a test starts from: an undo of what the dialog did has to bring back 10, 20, 30
        // and 0.01.
        write_fog({10, 20, 30, 0.01});
    }
    // Opens the dialog, plays the script, closes it.
    void open(std::function<void(AtmosphereDialog &)> script) {
        // The script must be in place before Show, because it runs while the dialog is open and
        // its edits have to fall between the opening values and those found at closing.
        fog_view->script = std::move(script);
        fog->Show();
    }
    AtmosphereCommand *fog = nullptr;
    RecordingAtmosphereView *fog_view = nullptr;
    FixedColour colours;
};

TEST_F(AtmosphereTest, IntensityStepsGrowWhileAnArrowIsHeldAndNeverGoBelowZero) {
    struct Case {
        double start;
        std::vector<int> values;  // the up-down's values while held
        bool shift;
        double end;
    };
    // A step is 0.0006 times the up-down's value, doubled with shift: 0.01 becomes 0.0106, or
    // 0.0112 with shift. Holding the arrow from 1 to 10 adds 0.0006 * 55 = 0.033. 0.0003 - 0.0006
    // would be negative, so it ends at 0, and a value of 0 moves nothing.
    const Case cases[] = {
        {0.01, {1}, false, 0.0106},
        {0.01, {1}, true, 0.0112},
        {0.0003, {-1}, false, 0},
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false, 0.033},
        {0.01, {0}, false, 0.01},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.end);
        engine::set_atmospheric_effect_intensity(c.start);
        open([&](AtmosphereDialog &d) {
            for (int v : c.values) d.IntensityChanged(v, c.shift);
        });
        EXPECT_NEAR(engine::atmospheric_effect_intensity(), c.end, 1e-12);
    }
}

TEST_F(AtmosphereTest, EverythingChangedWhileOpenIsOneRecordBackToTheOpeningValues) {
    std::int32_t records = history().count();
    colours.answer = rgb_colour(200, 100, 50);
    open([&](AtmosphereDialog &d) {
        EXPECT_EQ(fog_view->colour, rgb_colour(10, 20, 30)) << "the button shows the fog at opening";
        d.IntensityChanged(1, false);
        d.ColourClicked();
        d.IntensityChanged(2, true);
        d.KeyPress(27);
        EXPECT_TRUE(fog_view->closed) << "Esc closes, keeping the changes";
    });
    EXPECT_EQ(history().count(), records + 1);
    FogValues after = read_fog();
    EXPECT_EQ(after.red, 200);
    EXPECT_EQ(after.blue, 50);
    // One undo has to take back both intensity steps and the colour together, since they share a
    // single record.
    undo_step();
    FogValues back = read_fog();
    EXPECT_EQ(back.red, 10);
    EXPECT_EQ(back.green, 20);
    EXPECT_NEAR(back.intensity, 0.01, 1e-12);
    redo_step();
    EXPECT_EQ(read_fog(), after);
}

TEST_F(AtmosphereTest, ACancelledColourChangesNothingAndOpeningAloneStillRecords) {
    std::int32_t records = history().count();
    open([&](AtmosphereDialog &d) { d.ColourClicked(); });
    EXPECT_EQ(read_fog(), (FogValues{10, 20, 30, 0.01}));
    EXPECT_EQ(fog_view->colour, rgb_colour(10, 20, 30));
    EXPECT_EQ(history().count(), records + 1) << "a record with equal values";
    undo_step();
    EXPECT_EQ(read_fog(), (FogValues{10, 20, 30, 0.01}));
}

TEST_F(AtmosphereTest, WithoutAWorldNothingIsRecorded) {
    worlds->CloseWorld();
    std::int32_t records = history().count();
    open([](AtmosphereDialog &d) { d.IntensityChanged(1, false); });
    EXPECT_EQ(history().count(), records);
}

}  // namespace
}  // namespace braxel::test
