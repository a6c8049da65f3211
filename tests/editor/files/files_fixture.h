#pragma once
// The world commands against the real engine, without widgets: a scratch home, the program folder,
// a fake main window, viewports and file dialogs, and file steps that tests make fail or stop at any step.
#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/support/editor_fixture.h"
#include "editor/support/fake_view.h"
#include "editor/support/fake_viewports_view.h"
#include "engine/binding_control.h"
#include "files/files_ui.h"
#include "files/world_files.h"
#include "markers/scene_markers.h"
#include "host/document_events.h"
#include "support/file_step_hook_guard.h"
#include "support/scratch_dir.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel::test {

namespace fs = std::filesystem;

// Scripted dialogs: each dialog takes the next answer of its queue ("" when none is left).
class FakeFilesUi : public FilesUi {
public:
    std::deque<std::string> save_answers, open_answers;
    std::vector<std::string> save_names;  // the name each save dialog started from
    std::function<void()> on_templates;
    std::vector<std::pair<std::string, std::string>> started;
    std::vector<std::uint32_t> hidden_groups;
    bool undo_visible = false, redo_visible = false, closed = false;
    int templates_shown = 0;

    std::string save_dialog(const std::string &name, const std::string &) override {
        save_names.push_back(name);
        return take(save_answers);
    }
    std::string open_dialog(const std::string &) override { return take(open_answers); }
    void show_templates() override {
        ++templates_shown;
        if (on_templates) on_templates();
    }
    bool start_program(const std::string &p, const std::string &a) override {
        started.emplace_back(p, a);
        return true;
    }
    void close_main_window() override { closed = true; }
    void show_group_hidden(std::uint32_t g) override { hidden_groups.push_back(g); }
    void set_undo_visible(bool v) override { undo_visible = v; }
    void set_redo_visible(bool v) override { redo_visible = v; }

private:
    static std::string take(std::deque<std::string> &q) {
        if (q.empty()) return "";
        std::string a = q.front();
        q.pop_front();
        return a;
    }
};

// The platform's checked file steps, with one chosen step (counting the making of temporary folders
// and folders and every sync, of the engine's files too, from 1) failing with EIO or stopping the
// process with SIGKILL. The syncs that do not fail pass over without waiting for the disk.
class FaultySteps {
public:
    enum class Fault { fail, kill };
    int fault_at = 0;  // 0: none
    Fault fault = Fault::fail;
    int counted = 0;
    std::vector<std::string> journal;  // the counted steps in order

private:
    int step(vxp::file_step kind, const std::string &path) {
        using vxp::file_step;
        if (kind != file_step::make_temporary_folder && kind != file_step::make_folder && kind != file_step::sync &&
            kind != file_step::sync_folder)
            return 0;
        journal.push_back(std::string(vxp::file_step_name(kind)) + " " + fs::path(path).filename().string());
        if (++counted != fault_at) return vxtest::file_step_hook_guard::no_waiting(kind);
        if (fault == Fault::kill) raise(SIGKILL);
        return EIO;
    }
    vxtest::file_step_hook_guard guard_{[this](vxp::file_step kind, const std::string &path) { return step(kind, path); }};
};

class FilesTest : public EditorTest {
protected:
    FilesTest();
    ~FilesTest() override;

    // A fresh copy of the sample world in a folder of its own; the world file's path.
    std::string copy_sample(const std::string &folder_name);
    // Every file below the folder with its bytes, paths relative to it; without the side files a
    // load of a picture may leave beside it (its .bmp_swap cache, the .bmp a JPEG was read as).
    static std::map<std::string, std::string> snapshot(const std::string &folder);
    // The boxes with the error icon.
    std::vector<vxp::box_request> error_boxes() const;
    // Answers the boxes in order from the list (OK when it runs out) and records their texts.
    void answer_boxes(std::vector<int> answers);

    vxtest::scratch_home home;
    FakeView view;
    ShellWorldState world;
    StatusServices status{view, world};
    FakeFilesUi ui;
    FaultySteps steps;
    struct Menus : UndoStackView {
        FilesTest *t;
        void set_undo_visible(bool v) override { t->ui.set_undo_visible(v); }
        void set_redo_visible(bool v) override { t->ui.set_redo_visible(v); }
        void SetCaption() override { t->status.SetCaption(); }
    } menus;
    ActionUndoRedo_Stack undo{20, menus};
    FakeViewportsView viewports_view;
    Viewports views{viewports_view, world};
    SceneMarkers markers{views};
    DocumentEvents events;
    std::unique_ptr<WorldLife> life;
    std::unique_ptr<WorldFiles> files;
    std::vector<Subscription> subscriptions;
    std::unique_ptr<MostRecentUsedFiles> recent;
    std::vector<std::string> asked;  // texts of the boxes answered by answer_boxes
};

std::string sample_folder();
std::string sample_world_name();

}  // namespace braxel::test
