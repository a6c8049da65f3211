// The main window's life cycle against a stand-in engine: start-up, the stored rectangle, the
// close question, the idle turn and the unload.
#include <gtest/gtest.h>

#include <vxplatform/gdi.h>
#include <vxplatform/sound.h>

#include "editor/support/editor_fixture.h"
#include "errors/run_error.h"
#include "editor/support/fake_view.h"
#include "editor/support/fake_viewports_view.h"
#include "editor/support/standin_engine.h"
#include "errors/error_window.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "shell/main_form.h"
#include "support/program_folder.h"
#include "world/world_life.h"

namespace braxel {
namespace {

class MainFormTest : public test::EditorTest {
protected:
    MainFormTest() {
        LoadPreferences(store);
        view.viewports = &viewports;
    }

    // One run: made, initialized, loaded, activated, closed.
    bool run(const std::string &command_line = "", const std::function<void(MainForm &)> &between = {}) {
        MainForm form(view, store, command_line);
        form.Initialize();
        bool loaded = form.Load();
        if (loaded) {
            form.Activate();
            form.Resize();
            if (between) between(form);
            int cancel = 0;
            form.QueryUnload(cancel);
            if (!cancel) form.Unload();
        }
        // Copied out because the form ends with this function. After a normal close these are the
        // values as Unload() left them.
        last_pens = form.DrawPens;
        terminated = form.Terminate;
        return loaded;
    }
    // The marker tells a key that was never written from one stored with an empty value.
    std::string setting(const char *key) { return store.get("Settings", key, "<absent>"); }
    // Stored positions and sizes are text in twips, 15 to the pixel, while view.rect is in pixels.
    void put_rect(const char *l, const char *t, const char *w, const char *h) {
        store.set("Settings", "MainLeft", l);
        store.set("Settings", "MainTop", t);
        store.set("Settings", "MainWidth", w);
        store.set("Settings", "MainHeight", h);
    }

    test::StandinEngine engine{program, STANDIN_FULL, dir.file("engine-calls.txt")};
    test::FakeView view;
    test::FakeViewportsView viewports;
    std::array<std::uint32_t, 12> last_pens{};
    bool terminated = false;
};

TEST(ParseCommand, OneFileNameFromTheWholeLine) {
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"   ", ""},
        {"  /w/a.wld  ", "/w/a.wld"},
        {"\"/my worlds/a b.wld\"", "/my worlds/a b.wld"},
        {"/w/one.wld /w/two.wld", "/w/one.wld /w/two.wld"},
        {"\"only leading", "only leading"},
        {"only trailing\"", "only trailing"},
        {"\"", ""},
    };
    // Blanks around the line are trimmed first, then one quote is dropped at either end, each
    // independently of the other. Spaces inside remain, so two paths on one line come out as a
    // single name.
    for (auto [line, name] : cases) EXPECT_EQ(ParseCommandLine(line), name) << line;
}

TEST_F(MainFormTest, StartUpSetsUpTheEngineAndUnloadReleasesEverything) {
    vxp::reset_beep_counts();
    ASSERT_TRUE(run());
    // Compares the entire call log, so an extra, missing or reordered engine call fails here. It
    // also shows that activation and resizing make no engine calls of their own.
    EXPECT_EQ(engine.calls(),
              "set_speaker_mode 0\nset_coordinates_auto_correct_mode 0\nhide_log_window\nvertices_normals 1002\n"
              // start-up ends in a new world
              "load_world (null) 4\ngroup_create the_world\nset_atmospheric_effect_intensity 0\n"
              "camera_create camera0\ncamera_create camera1\ncamera_create camera2\ncamera_create camera3\n"
              "close\n");
    EXPECT_EQ(vxp::get_beep_counts().default_beeps + vxp::get_beep_counts().tones, 0u);
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_EQ(view.localized, 1);
    EXPECT_EQ(view.caption, "braxel");
    EXPECT_TRUE(view.second_bar);
    EXPECT_FALSE(view.workspace_enabled);
    EXPECT_TRUE(view.popups_hidden);
    EXPECT_TRUE(view.hidden);
    EXPECT_TRUE(terminated);
    EXPECT_EQ(log_text(), "");
    // Start-up stores nothing but the rectangle at exit.
    for (const char *key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"}) EXPECT_NE(setting(key), "<absent>");
    // Preferences and the recent file list must not be written merely by starting and closing; a
    // new, unsaved world adds no recent file either.
    EXPECT_EQ(store.get(kPrefsSection, "GridDensity", "<absent>"), "<absent>");
    EXPECT_EQ(store.get("MRUFiles", "0", "<absent>"), "<absent>");
}

TEST_F(MainFormTest, TwelvePensWithTheirWidthsAllDeleted) {
    std::array<std::uint32_t, 12> alive{};
    ASSERT_TRUE(run("", [&](MainForm &form) {
        // The handles are copied while the pens are alive, so that after the close the same
        // handles can be shown to be dead.
        alive = form.DrawPens;
        for (std::size_t i = 0; i < 12; ++i) {
            EXPECT_TRUE(vxp::is_gdi_object(form.DrawPens[i])) << kDrawPens[i].name;
            // DrawPens and kDrawPens share their index: the pen at i is made from the table's row
            // i.
            EXPECT_EQ(vxp::pen_width(form.DrawPens[i]), kDrawPens[i].width) << kDrawPens[i].name;
        }
    }));
    for (std::uint32_t pen : alive) EXPECT_FALSE(vxp::is_gdi_object(pen));
    EXPECT_EQ(kDrawPens[9].red, 122);
    EXPECT_EQ(kDrawPens[8].width, 2);
}

TEST_F(MainFormTest, EmptyStoreOpensAtTheDefaultsAndStoresTheWidenedWidthOnce) {
    MainForm form(view, store, "");
    form.Initialize();
    // The defaults are 1000 twips for left and top and 6500 for width and height: 1000 / 15 rounds
    // to 67 pixels and 6500 / 15 to 433.
    EXPECT_EQ(view.rect, (PixelRect{67, 67, 433, 433}));
    form.Load();
    form.Resize();
    EXPECT_EQ(view.rect.width, 687);  // 10300 twips
    form.Unload();
    EXPECT_EQ(setting("MainLeft"), "1000");
    EXPECT_EQ(setting("MainTop"), "1000");
    // The exact twips are stored, not the pixels converted back, since 687 * 15 would give 10305.
    // The second run reads 10300, already meets the minimum, and so leaves the value alone.
    EXPECT_EQ(setting("MainWidth"), "10300");
    EXPECT_EQ(setting("MainHeight"), "6500");
    run();
    EXPECT_EQ(setting("MainWidth"), "10300");
}

TEST_F(MainFormTest, StartAndExitWithoutMovingKeepTheStoredValues) {
    // None of these is a whole number of pixels. Left is shown at 82 pixels, which would convert
    // back to 1230, and the width's 800 pixels would give 12000. The stored text must survive as
    // it was whenever the window has not moved.
    put_rect("1234.5", "987", "12001", "9007");
    run();
    EXPECT_EQ(setting("MainLeft"), "1234.5");
    EXPECT_EQ(setting("MainTop"), "987");
    EXPECT_EQ(setting("MainWidth"), "12001");
    EXPECT_EQ(setting("MainHeight"), "9007");
}

// The window's layout may not let it be as small as the stored size: it is shown larger, and the
// stored size stays (an empty store keeps the default height; only the width has a minimum of its
// own, which is stored). A size the user then gives it is stored as ever.
TEST_F(MainFormTest, ALargerSizeForcedByTheLayoutNeverRewritesTheStoredSize) {
    view.minimum.height = 514;  // the main window's layout: 7710 twips
    run();
    EXPECT_EQ(setting("MainHeight"), "6500");
    EXPECT_EQ(setting("MainWidth"), "10300");
    run();
    run();
    EXPECT_EQ(setting("MainHeight"), "6500");
    // A minimum that the layout sets only once its widgets are made grows the placed window.
    view.minimum.height = 0;
    run("", [&](MainForm &) {
        // Here the window was placed at its stored height and grows during the run. Because the
        // new height equals the layout's minimum, it does not count as the user's choice.
        view.minimum.height = 514;
        view.rect.height = 514;
    });
    EXPECT_EQ(setting("MainHeight"), "6500");
    // 800 pixels are 12000 twips, more than the 11000 stored below, so the width too is shown
    // larger than stored.
    view.minimum.width = 800;
    put_rect("1000", "1000", "11000", "9000");
    run();
    EXPECT_EQ(setting("MainWidth"), "11000");
    // 700 pixels is above the minimum of 514 still in force, so this is a real resize and is
    // stored as 700 * 15 = 10500.
    run("", [&](MainForm &) { view.rect.height = 700; });
    EXPECT_EQ(setting("MainHeight"), "10500");
}

TEST_F(MainFormTest, MovedOrResizedByTheUserIsStored) {
    // Converted at 15 twips to the pixel: 200 becomes 3000, 100 becomes 1500, 800 becomes 12000
    // and 600 becomes 9000.
    run("", [&](MainForm &) { view.rect = {200, 100, 800, 600}; });
    EXPECT_EQ(setting("MainLeft"), "3000");
    EXPECT_EQ(setting("MainTop"), "1500");
    EXPECT_EQ(setting("MainWidth"), "12000");
    EXPECT_EQ(setting("MainHeight"), "9000");
}

TEST_F(MainFormTest, ARectangleOffEveryScreenIsShownOnOneAndKeptAsStored) {
    // 4000 pixels to the right and 2000 above the origin. Only the shown position is corrected; as
    // the user did not move the window, the stored one is kept, so the old place is not lost.
    put_rect("60000", "-30000", "12000", "9000");
    MainForm form(view, store, "");
    form.Initialize();
    EXPECT_EQ(view.rect.left, 0);
    EXPECT_EQ(view.rect.top, 0);
    form.Load();
    form.Unload();
    EXPECT_EQ(setting("MainLeft"), "60000");
    EXPECT_EQ(setting("MainTop"), "-30000");
}

TEST_F(MainFormTest, ClosingWhileMinimisedKeepsThePreviousValues) {
    put_rect("1500", "1500", "12000", "9000");
    run("", [&](MainForm &) {
        // The rectangle of a minimised window is not its normal one. Taking it would store 75 as
        // the left edge and 1500 as the width.
        view.rect = {5, 5, 100, 100};
        view.minimized = true;
    });
    EXPECT_EQ(setting("MainLeft"), "1500");
    EXPECT_EQ(setting("MainWidth"), "12000");
}

TEST_F(MainFormTest, AStoredValueThatIsNotANumberTakesItsDefault) {
    // Three ways for a value to be unusable: text, a number too large to be a position, and a zero
    // width. The zero width falls back to the default 6500, which the minimum then raises to
    // 10300.
    put_rect("left", "-1e38", "0", "9000");
    ASSERT_TRUE(run());
    EXPECT_EQ(setting("MainLeft"), "1000");
    EXPECT_EQ(setting("MainTop"), "1000");  // beyond any screen's pixels
    EXPECT_EQ(setting("MainWidth"), "10300");
    std::string text = log_text();
    EXPECT_NE(text.find("Warning:\r\nSetting \"Settings\\MainLeft\" holds \"left\""), std::string::npos);
    EXPECT_NE(text.find("Setting \"Settings\\MainWidth\" holds \"0\""), std::string::npos);
    // Bad settings are logged as warnings; start-up carries on and no error is recorded.
    EXPECT_EQ(text.find("Error:"), std::string::npos);
    EXPECT_TRUE(terminated);
}

TEST_F(MainFormTest, AnEngineOfAnotherVersionEndsWithMessage11) {
    test::StandinEngine old(program, STANDIN_OLD, dir.file("old-calls.txt"));
    EXPECT_FALSE(run());
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, "Incorrect Vornix DLL version encountered. Terminating...");
    EXPECT_EQ(boxes->boxes()[0].icon, vxp::box_icon::error);
    EXPECT_EQ(boxes->boxes()[0].buttons, vxp::box_buttons::ok);
    // run() skips Unload() when Load() returns false, so the stored rectangle, the hidden view and
    // the Terminate flag all show that Load() did the unloading itself.
    EXPECT_EQ(setting("MainLeft"), "1000");  // the unload ran
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(view.hidden);
    // No pen handle is left in the form after this early end.
    for (std::uint32_t pen : last_pens) EXPECT_EQ(pen, 0u);
    EXPECT_EQ(log_text(), "");
}

TEST_F(MainFormTest, OtherLoadErrorsAreReported) {
    vornix::unbind_all();
    vornix::set_library_file("libvornix-absent.so");
    // Unlike the wrong version, a missing library does not stop the start: Load() logs error 53
    // and still returns true, and the run goes on to its normal close.
    EXPECT_TRUE(run());
    vornix::set_library_file("");
    EXPECT_NE(log_text().find("Unexpected error found 53\r\n File not found: vornix\r\n Braxel.Form1.Form_Load"),
              std::string::npos);
}

TEST_F(MainFormTest, CloseQuestion) {
    // The question needs both a loaded world and unsaved changes. No closes without saving, Cancel
    // keeps the window, and Yes closes only if save_world returns true.
    struct Case {
        bool world, changed;
        int answer;
        bool saved;
        bool question, closes;
    } cases[] = {
        {false, true, vxp::box_yes, true, false, true},
        {true, false, vxp::box_yes, true, false, true},
        {true, true, vxp::box_no, false, true, true},
        {true, true, vxp::box_cancel, false, true, false},
        {true, true, vxp::box_yes, true, true, true},
        {true, true, vxp::box_yes, false, true, false},  // a save that failed keeps the window
    };
    for (const Case &c : cases) {
        MainForm form(view, store, "");
        form.WorldLoaded = c.world;
        form.World.SaveRequired = [&] { return c.changed; };
        int saves = 0;
        form.save_world = [&] {
            ++saves;
            return c.saved;
        };
        // Created anew for each case, so it gives that case's answer and counts only its boxes.
        vxp::box_recorder answer(c.answer);
        int cancel = 0;
        form.QueryUnload(cancel);
        EXPECT_EQ(answer.boxes().size(), c.question ? 1u : 0u);
        if (c.question) {
            EXPECT_EQ(answer.boxes()[0].text, "Save changes?");
            EXPECT_EQ(answer.boxes()[0].buttons, vxp::box_buttons::yes_no_cancel);
            EXPECT_EQ(answer.boxes()[0].icon, vxp::box_icon::question);
        }
        EXPECT_EQ(cancel == 0, c.closes);
        // Saving runs once when the question was asked and answered Yes, and not at all otherwise,
        // even where the prepared answer is Yes but no question appears.
        EXPECT_EQ(saves, c.answer == vxp::box_yes && c.question ? 1 : 0);
    }
}

TEST_F(MainFormTest, AfterTheErrorWindowsTerminateNoQuestion) {
    MainForm form(view, store, "");
    form.WorldLoaded = true;
    form.World.SaveRequired = [] { return true; };
    // With a loaded, changed world the question would normally appear; this flag alone must
    // suppress it and let the window close.
    error_form_state().ErrorFormVisible = true;
    int cancel = 0;
    form.QueryUnload(cancel);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(MainFormTest, IdleTurnsCallTheEngineOnlyWithAWorld) {
    MainForm form(view, store, "");
    form.Load();
    // Load() ends in a new world, so it has to be unloaded before the idle turn can be seen
    // without one.
    form.part<WorldLife>()->UnloadWorld();
    for (int i = 0; i < 5; ++i) form.AfterIdleSleep();
    EXPECT_EQ(engine.calls().find("set_picture_quality"), std::string::npos);
    EXPECT_TRUE(boxes->boxes().empty());
    // Setting the flag by hand is enough for the idle turn to call the engine, with no world
    // actually loaded again.
    form.WorldLoaded = true;
    form.AfterIdleSleep();
    EXPECT_NE(engine.calls().find("set_picture_quality 1111111111"), std::string::npos);
}

// A store that reads as usual but raises error 75 on every write, which makes the first write
// during the unload fail.
class FailingStore : public MemorySettingsStore {
public:
    void set(const std::string &, const std::string &, const std::string &) override {
        raise_error(75, "Path/File access error");
    }
};

TEST_F(MainFormTest, UnloadRunsEveryStepDespiteAFailure) {
    FailingStore failing;
    MainForm form(view, failing, "");
    form.Initialize();
    // Loading succeeds with this store because start-up writes no settings.
    ASSERT_TRUE(form.Load());
    auto pens = form.DrawPens;
    // The failed rectangle write is logged under Form_Unload, yet the later steps still run: the
    // engine is closed, the pens are deleted, the view is hidden and Terminate is set.
    form.Unload();
    EXPECT_TRUE(form.Terminate);
    EXPECT_TRUE(view.hidden);
    EXPECT_NE(engine.calls().find("close"), std::string::npos);
    for (std::uint32_t pen : pens) EXPECT_FALSE(vxp::is_gdi_object(pen));
    EXPECT_NE(log_text().find("Error:\r\nUnexpected error found 75\r\n Path/File access error\r\n Braxel.Form1.Form_Unload"),
              std::string::npos);
}

TEST_F(MainFormTest, AnEmptyEngineIsNotClosed) {
    setenv("STANDIN_ENGINE_EMPTY", "1", 1);
    run();
    EXPECT_EQ(engine.calls().find("close"), std::string::npos);
}

TEST_F(MainFormTest, ActivationWorkHappensOnce) {
    store.set(kPrefsSection, "Expert Mode Startup", "False");
    MainForm form(view, store, "");
    form.Load();
    form.Activate();
    EXPECT_FALSE(form.ExpertModeStartup);
    // A marker value. If the second activation repeated its work, the changed preference would
    // show up in ExpertModeStartup and the tool mode could be reset.
    form.ToolMode = 3;
    store.set(kPrefsSection, "Expert Mode Startup", "True");
    form.Activate();
    EXPECT_EQ(form.ToolMode, 3);
    EXPECT_FALSE(form.ExpertModeStartup);
}

TEST_F(MainFormTest, TheResizeRulesKeepTheMinimumWidthAndShareTheRow) {
    MainForm form(view, store, "");
    form.Initialize();
    view.rect.width = 900;
    form.Resize();
    EXPECT_EQ(view.rect.width, 900);
    EXPECT_EQ(view.workspace_width, 247);  // the tabs plus 100 twips
    // The viewports get what the workspace leaves, less one pixel: 900 - 247 - 1 = 652.
    EXPECT_EQ(view.viewport_width, 900 - 247 - 1);
    view.rect.width = 300;
    form.Resize();
    // 300 pixels is below the minimum of 10300 twips, so the window itself is widened to 687.
    EXPECT_EQ(view.rect.width, 687);
}

TEST_F(MainFormTest, AWorldThatDoesNotLoadAtStartUpGivesANewWorld) {
    // The command line names a world that cannot be opened. The user sees one message and start-up
    // continues, ending in an untitled world with nothing to save.
    MainForm form(view, store, "/nonexistent/castle.wld");
    form.Initialize();
    ASSERT_TRUE(form.Load());
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, "Error Loading World");
    EXPECT_TRUE(form.WorldLoaded);
    EXPECT_EQ(form.World.CurrentWorldFile, "Untitled.wld");
    EXPECT_EQ(view.caption, "braxel - Untitled.wld");
    EXPECT_FALSE(form.UndoStack->SaveRequired());
    form.Unload();
}

TEST_F(MainFormTest, ExitAsksBeforeItDropsTheWorld) {
    for (int answer : {vxp::box_cancel, vxp::box_no}) {
        MainForm form(view, store, "");
        ASSERT_TRUE(form.Load());
        // Makes the new world count as changed, which the caption shows with brackets and an
        // asterisk; without it Exit would have nothing to ask.
        form.UndoStack->MarkUnrecordedChange();
        EXPECT_EQ(view.caption, "braxel [Untitled.wld*]");
        vxp::box_recorder recorder(answer);
        form.mnuExit_Click();
        ASSERT_EQ(recorder.boxes().size(), 1u);
        EXPECT_EQ(recorder.boxes()[0].text, "Save changes?");
        EXPECT_EQ(form.WorldLoaded, answer == vxp::box_cancel);
        // After No the window's own question has nothing left to ask.
        int cancel = 0;
        form.QueryUnload(cancel);
        // After Cancel the world is still loaded and changed, so closing the window asks a second
        // time. After No it has been dropped, and the count stays at 1.
        EXPECT_EQ(recorder.boxes().size(), answer == vxp::box_cancel ? 2u : 1u);
        form.Unload();
    }
}

}  // namespace
}  // namespace braxel
