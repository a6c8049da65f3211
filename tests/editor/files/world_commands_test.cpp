// The File and Edit menu's world commands: the "Save changes?" question before every loss, Save
// As, the recent files, Hold and Fetch, Viewer Mode, Add World and the template dialog's choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <vxplatform/messages.h>

#include "editor/files/files_fixture.h"
#include "engine/world_calls.h"
#include "engine/world_engine.h"
#include "support/file_paths.h"
#include "files/templates.h"
#include "prefs/preferences.h"
#include "shell/main_form.h"
#include "support/program_folder.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
using test::read_text;

class WorldCommands : public test::FilesTest {};

// none stands for an unchanged world, where no question may appear. yes_saves and yes_save_fails
// press the same button and differ only in the fault armed for the save.
enum class Answer { none, yes_saves, yes_save_fails, no, cancel };

// Runs 6 commands against 5 answers, 30 cases, each on its own copy (q1 to q30), so a file written
// by one case cannot affect the comparison in another.
TEST_F(WorldCommands, SaveChangesIsAskedBeforeEveryLossAndItsAnswerDecides) {
    enum class Command { New, Open, Recent, Fetch, Close, Exit };
    const std::pair<Command, const char *> commands[] = {
        {Command::New, "New"},     {Command::Open, "Open"},   {Command::Recent, "Recent"},
        {Command::Fetch, "Fetch"}, {Command::Close, "Close"}, {Command::Exit, "Exit"},
    };
    const Answer answers[] = {Answer::none, Answer::yes_saves, Answer::yes_save_fails, Answer::no, Answer::cancel};
    std::string other = copy_sample("other");
    int n = 0;
    for (auto [command, name] : commands)
        for (Answer answer : answers) {
            bool changed = answer != Answer::none;
            SCOPED_TRACE(std::string(name) + " answer " + std::to_string(static_cast<int>(answer)));
            std::string file = copy_sample("q" + std::to_string(++n));
            ASSERT_TRUE(life->LoadWorld(file));
            // Hold comes before the change and in every case: without a snapshot, Fetch would stop
            // at "Nothing to fetch!" and never reach the save question.
            files->mnuHold_Click();
            if (changed) {
                // The move makes a saved file differ in its bytes, which the comparison with
                // `before` relies on; the mark makes the undo stack report that a save is
                // required.
                engine::group_set_location(engine::group_by_name("keep"), std::array<double, 3>{5, 5, 5}.data());
                undo.MarkUnrecordedChange();
            }
            // Read after Hold and the change, so that any difference found later was written by
            // the command itself.
            std::string before = read_text(file);
            // Answers are used in the order the boxes appear, and Fetch confirms before it asks
            // about saving: Fetch with Cancel gets {box_ok, box_cancel}, Close with Cancel only
            // {box_cancel}.
            std::vector<int> script;
            if (command == Command::Fetch) script.push_back(vxp::box_ok);  // "Fetch - Please confirm."
            if (answer == Answer::yes_saves || answer == Answer::yes_save_fails) script.push_back(vxp::box_yes);
            if (answer == Answer::no) script.push_back(vxp::box_no);
            if (answer == Answer::cancel) script.push_back(vxp::box_cancel);
            asked.clear();
            answer_boxes(script);
            // A fault_at of 1 makes the save fail at its first counted step, and 0 arms nothing.
            // The count restarts here so that steps of the load and the Hold above are not
            // included.
            steps.fault_at = answer == Answer::yes_save_fails ? 1 : 0;
            steps.counted = 0;
            ui.closed = false;
            ui.open_answers = {other};
            // The newest entry goes to the top of the list, so index 0 below is `other`.
            recent->AddMRUItem(other);
            switch (command) {
            case Command::New: files->mnuNew_Click(); break;
            case Command::Open: files->mnuOpenFile_Click(); break;
            case Command::Recent: files->mnuMRU_Click(0); break;
            case Command::Fetch: files->mnuFetch_Click(); break;
            case Command::Close: files->mnuCloseFile_Click(); break;
            case Command::Exit: files->mnuExit_Click(); break;
            }
            // Disarmed before the checks, because the reload at the end of the round must not meet
            // the fault; leftover answers are dropped for the same reason.
            steps.fault_at = 0;
            answer_boxes({});
            // Exactly one question counts: a changed world that is asked about twice fails here as
            // well.
            bool questioned = std::count(asked.begin(), asked.end(), "Save changes?") == 1;
            EXPECT_EQ(questioned, changed);
            // A failed save must stop the command just as Cancel does, otherwise the changes would
            // be lost after the user chose to keep them.
            bool goes_on = answer == Answer::none || answer == Answer::yes_saves || answer == Answer::no;
            bool went_on = false;
            // Each command leaves its own proof that it finished: New and Fetch an untitled world,
            // Open and Recent the other file, Close no world, Exit no world and a closed window.
            switch (command) {
            case Command::New:
            case Command::Fetch: went_on = world.WorldLoaded && world.CurrentWorldFile == "Untitled.wld"; break;
            case Command::Open:
            case Command::Recent: went_on = world.WorldLoaded && world.CurrentWorldFile == other; break;
            case Command::Close: went_on = !world.WorldLoaded; break;
            case Command::Exit: went_on = ui.closed && !world.WorldLoaded; break;
            }
            EXPECT_EQ(went_on, goes_on);
            // Only a save that succeeds may alter the file; after No, Cancel or a failed save it
            // must match byte for byte.
            EXPECT_EQ(read_text(file) != before, answer == Answer::yes_saves);
            if (!goes_on) {
                EXPECT_TRUE(undo.SaveRequired());
            }
            if (went_on) {
                EXPECT_FALSE(undo.SaveRequired());
            }
            // Close and Exit end without a world. Loading the file again also shows that what the
            // command left on disk still opens.
            if (!world.WorldLoaded) {
                ASSERT_TRUE(life->LoadWorld(file));
            }
        }
}

TEST_F(WorldCommands, AFailingRecentEntryIsOnlyRemoved) {
    std::string a = copy_sample("a"), b = copy_sample("b");
    // Only the name is made and no file is written there, so loading this entry fails.
    std::string gone = home.file("gone/gone.wld");
    recent->AddMRUItem(a);
    recent->AddMRUItem(gone);
    recent->AddMRUItem(b);
    ASSERT_EQ(recent->paths(), (std::vector<std::string>{b, gone, a}));
    files->mnuMRU_Click(1);
    EXPECT_EQ(recent->paths(), (std::vector<std::string>{b, a}));
    EXPECT_FALSE(world.WorldLoaded);
    ASSERT_FALSE(boxes->boxes().empty());
    EXPECT_EQ(boxes->boxes().back().text, "Error Loading World");
    // With the failed entry gone, index 1 now means `a`, so the same click loads a different file.
    files->mnuMRU_Click(1);  // a good entry moves to the top
    EXPECT_EQ(recent->paths(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(world.CurrentWorldFile, a);
}

TEST_F(WorldCommands, FetchBeforeHoldChangesNothing) {
    std::string file = copy_sample("w");
    ASSERT_TRUE(life->LoadWorld(file));
    files->mnuFetch_Click();
    // One box in all: the command gives up before its confirmation question.
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, "Nothing to fetch! Please do a hold first.");
    EXPECT_EQ(world.CurrentWorldFile, file);
    EXPECT_TRUE(world.WorldLoaded);
}

TEST_F(WorldCommands, HoldKeepsWhatNeedsSavingAndFetchBringsTheSnapshotBackUntitled) {
    std::string file = copy_sample("w");
    ASSERT_TRUE(life->LoadWorld(file));
    undo.MarkUnrecordedChange();
    // Taken after the mark, so the comparison below covers the caption of a world with unsaved
    // changes.
    std::string caption = view.caption;
    files->mnuHold_Click();
    EXPECT_TRUE(fs::is_regular_file(program + "/Hold.wld"));
    EXPECT_TRUE(fs::is_directory(program + "/bitmaps"));
    // Hold writes a snapshot, not the world's own file, so the change must stay pending.
    EXPECT_TRUE(undo.SaveRequired());
    EXPECT_EQ(view.caption, caption);
    answer_boxes({vxp::box_ok, vxp::box_no});
    files->mnuFetch_Click();
    EXPECT_EQ(asked, (std::vector<std::string>{"Fetch - Please confirm.", "Save changes?"}));
    EXPECT_TRUE(world.WorldLoaded);
    // The fetched world does not take the name Hold.wld; under the untitled name, a later Save
    // asks where to write instead of overwriting the snapshot.
    EXPECT_EQ(world.CurrentWorldFile, "Untitled.wld");
    EXPECT_FALSE(undo.SaveRequired());
    EXPECT_EQ(view.caption, "braxel - Untitled.wld");
}

// Without a world both commands do nothing and stay silent: no file, no program start, no message.
TEST_F(WorldCommands, HoldAndViewerModeNeedAWorld) {
    files->mnuHold_Click();
    files->mnuViewerMode_Click();
    EXPECT_FALSE(fs::exists(program + "/Hold.wld"));
    EXPECT_TRUE(ui.started.empty());
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(WorldCommands, AFetchWhoseLoadFailsEndsWithoutAWorld) {
    std::string file = copy_sample("w");
    ASSERT_TRUE(life->LoadWorld(file));
    // The file exists, so Fetch gets past its "Nothing to fetch!" check and fails only in the
    // load. The world is unchanged, so the confirmation is the only answer scripted.
    std::ofstream(program + "/Hold.wld") << "not a world";
    answer_boxes({vxp::box_ok});
    files->mnuFetch_Click();
    // The old world is already gone when the load fails, so the result must be the complete
    // no-world state: bare caption and nothing to save.
    EXPECT_FALSE(world.WorldLoaded);
    EXPECT_EQ(view.caption, "braxel");
    EXPECT_FALSE(undo.SaveRequired());
}

TEST_F(WorldCommands, ViewerModeWritesTheViewerWorldAndStartsTheViewerWhenPresent) {
    std::string file = copy_sample("w");
    ASSERT_TRUE(life->LoadWorld(file));
    undo.MarkUnrecordedChange();
    std::string viewer = program + "/Viewer Mode";
    fs::create_directories(viewer);
    files->mnuViewerMode_Click();  // no viewer program: written, nothing started
    EXPECT_TRUE(fs::is_regular_file(viewer + "/Viewer.wld"));
    EXPECT_TRUE(fs::is_directory(viewer + "/bitmaps"));
    EXPECT_TRUE(ui.started.empty());
    // The presence of this file is what changes the outcome from the click above; it is created
    // without being made executable.
    std::ofstream(viewer + "/Glimmar") << "#!/bin/sh\n";
    files->mnuViewerMode_Click();
    ASSERT_EQ(ui.started.size(), 1u);
    EXPECT_EQ(ui.started[0], std::make_pair(viewer + "/Glimmar", viewer + "/Viewer.wld"));
    // The viewer gets a copy, so writing it must not count as saving the world.
    EXPECT_TRUE(undo.SaveRequired());
}

// The three parts share one pending change: it has to survive the cancelled and the failed
// attempt, so that the last part can show a successful save clearing it.
TEST_F(WorldCommands, SaveAsAsksBeforeReplacingAndKeepsEverythingWhenItFails) {
    std::string file = copy_sample("w");
    ASSERT_TRUE(life->LoadWorld(file));
    undo.MarkUnrecordedChange();
    std::string existing = home.file("w/existing.wld");
    std::ofstream(existing) << "keep me";
    std::string caption = view.caption;
    // No: the dialog again, from the world's own name; Cancel: nothing written.
    ui.save_answers = {existing, existing};
    answer_boxes({vxp::box_no, vxp::box_cancel});
    files->mnuSaveAs_Click();
    EXPECT_EQ(asked, (std::vector<std::string>{"This file already exist. Do you wish to replace it?",
                                                "This file already exist. Do you wish to replace it?"}));
    EXPECT_EQ(ui.save_names, (std::vector<std::string>{file, file}));
    EXPECT_EQ(read_text(existing), "keep me");
    // A save that fails keeps the name, the caption and the recent files.
    ui.save_answers = {home.file("w/other.wld")};
    // No answers are needed, since other.wld does not exist and there is nothing to replace.
    answer_boxes({});
    steps.counted = 0;
    steps.fault_at = 1;
    files->mnuSaveAs_Click();
    steps.fault_at = 0;
    EXPECT_FALSE(fs::exists(home.file("w/other.wld")));
    EXPECT_EQ(world.CurrentWorldFile, file);
    EXPECT_EQ(view.caption, caption);
    // Loading through `life` does not list the file, so an empty list here means that the failed
    // save added nothing.
    EXPECT_TRUE(recent->paths().empty());
    EXPECT_TRUE(undo.SaveRequired());
    // Yes replaces, names the world and lists it.
    ui.save_answers = {existing};
    answer_boxes({vxp::box_yes});
    files->mnuSaveAs_Click();
    EXPECT_EQ(world.CurrentWorldFile, existing);
    EXPECT_EQ(view.caption, "braxel - " + existing);
    EXPECT_EQ(recent->paths(), (std::vector<std::string>{existing}));
    EXPECT_FALSE(undo.SaveRequired());
    EXPECT_NE(read_text(existing), "keep me");
}

TEST_F(WorldCommands, SavingAnUntitledWorldAsksForANameAndACancelChangesNothing) {
    life->NewWorld(true);
    ASSERT_EQ(world.CurrentWorldFile, "Untitled.wld");
    undo.MarkUnrecordedChange();
    // No save answer is scripted, so the name dialog counts as cancelled.
    files->mnuSave_Click();
    EXPECT_EQ(ui.save_names, (std::vector<std::string>{"Untitled.wld"}));
    EXPECT_TRUE(undo.SaveRequired());
    EXPECT_EQ(world.CurrentWorldFile, "Untitled.wld");
    EXPECT_EQ(view.caption, "braxel [Untitled.wld*]");
}

TEST_F(WorldCommands, AddingTheOpenFileShowsBothMessagesAndAddsNothing) {
    std::string file = copy_sample("w");
    ASSERT_TRUE(life->LoadWorld(file));
    // Counted before the command, so that a group left behind by the refused add would show.
    std::size_t groups = engine::all_groups().size();
    ui.open_answers = {file};
    files->mnuAddWorld_Click();
    ASSERT_EQ(boxes->boxes().size(), 2u);
    EXPECT_EQ(boxes->boxes()[0].text, "This file is the one that is opened");
    EXPECT_EQ(boxes->boxes()[1].text, "Failed adding world!");
    EXPECT_EQ(engine::all_groups().size(), groups);
    EXPECT_EQ(files->AddedWorldGroup, 0u);
    EXPECT_FALSE(undo.SaveRequired());
}

TEST_F(WorldCommands, AnAddedWorldJoinsTheRootAsAnUnrecordedChange) {
    std::string file = copy_sample("w");
    std::string other = copy_sample("other");
    ASSERT_TRUE(life->LoadWorld(file));
    ui.open_answers = {other};
    files->mnuAddWorld_Click();
    // A zero handle means no group was added.
    if (!files->AddedWorldGroup) {
        // An engine without the text world add: the command says so and nothing changes.
        ASSERT_FALSE(boxes->boxes().empty());
        EXPECT_EQ(boxes->boxes().back().text, "Failed adding world!");
        EXPECT_FALSE(undo.SaveRequired());
        return;
    }
    EXPECT_EQ(engine::group_father(files->AddedWorldGroup), world.RootGroup);
    // The new group also becomes the selection.
    EXPECT_EQ(world.CurrSelEntityHandle, files->AddedWorldGroup);
    EXPECT_TRUE(undo.SaveRequired());
}

TEST_F(WorldCommands, NewWorldOffersTheTemplatesAndAChosenOneKeepsItsPath) {
    std::string templates = program + "/Templates";
    fs::create_directories(templates);
    fs::copy(test::sample_folder() + "/" + test::sample_world_name(), templates + "/Castle.WLD");
    fs::copy(test::sample_folder() + "/bitmaps", templates + "/bitmaps", fs::copy_options::recursive);
    // Stands in for the template dialog: it runs when New shows the templates and picks choice 1,
    // which is the one world copied into the folder.
    ui.on_templates = [&] { ChooseTemplate(FillTemplateList(templates_folder()), 1, *life); };
    files->mnuNew_Click();
    EXPECT_EQ(ui.templates_shown, 1);
    EXPECT_TRUE(world.WorldLoaded);
    // Unlike a plain new world, one made from a template carries the template's path instead of
    // Untitled.wld.
    EXPECT_EQ(world.CurrentWorldFile, templates + "/Castle.WLD");
    EXPECT_EQ(view.caption, "braxel [" + templates + "/Castle.WLD]");
}

TEST_F(WorldCommands, TheNoWorldStateLeavesNothingToSave) {
    std::string file = copy_sample("w");
    ASSERT_TRUE(life->LoadWorld(file));
    undo.MarkUnrecordedChange();
    answer_boxes({vxp::box_no});
    files->mnuCloseFile_Click();
    EXPECT_EQ(asked, (std::vector<std::string>{"Save changes?"}));
    EXPECT_FALSE(world.WorldLoaded);
    EXPECT_FALSE(undo.SaveRequired());
    // All four viewports are cleared, each once and in order, so no picture of the closed world
    // remains.
    EXPECT_EQ(viewports_view.cleared, (std::vector<int>{0, 1, 2, 3}));
    asked.clear();
    files->mnuNew_Click();  // nothing left to ask about
    EXPECT_TRUE(asked.empty());
}

// The main window's own close question, with the Save command behind its Yes.
TEST_F(WorldCommands, TheWindowCloseQuestionStopsTheCloseUnlessTheChangesAreSavedOrDropped) {
    LoadPreferences(store);
    view.viewports = &viewports_view;  // the window's world life cycle paints into them
    // Each answer is paired with whether the window may close: only a failed save and Cancel keep
    // it open.
    const std::pair<Answer, bool> cases[] = {
        {Answer::none, true}, {Answer::yes_saves, true}, {Answer::yes_save_fails, false},
        {Answer::no, true},   {Answer::cancel, false},
    };
    int n = 0;
    for (auto [answer, closes] : cases) {
        SCOPED_TRACE(static_cast<int>(answer));
        std::string file = copy_sample("close" + std::to_string(++n));
        std::string before = read_text(file);
        MainForm form(view, store, file);
        ASSERT_TRUE(form.Load());
        ASSERT_EQ(form.World.CurrentWorldFile, file);
        if (answer != Answer::none) {
            engine::group_set_location(engine::group_by_name("keep"), std::array<double, 3>{5, 5, 5}.data());
            // The mark goes on the form's own undo stack, as the fixture's `undo` belongs to
            // another world state and would not make this window ask.
            form.UndoStack->MarkUnrecordedChange();
        }
        asked.clear();
        // The unchanged case also gets a Yes, which must stay unused; it is cleared before Unload.
        answer_boxes({answer == Answer::no ? vxp::box_no : answer == Answer::cancel ? vxp::box_cancel : vxp::box_yes});
        steps.fault_at = answer == Answer::yes_save_fails ? 1 : 0;
        steps.counted = 0;
        // QueryUnload reports through this argument: zero lets the window close, any other value
        // stops it.
        int cancel = 0;
        form.QueryUnload(cancel);
        steps.fault_at = 0;
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "Save changes?"), answer == Answer::none ? 0 : 1);
        EXPECT_EQ(cancel == 0, closes);
        EXPECT_EQ(read_text(file) != before, answer == Answer::yes_saves);
        answer_boxes({});
        // Runs even when the close was refused, so that each round's window is unloaded before the
        // next one is built.
        form.Unload();
    }
}

}  // namespace
}  // namespace braxel
