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
#include "files/file_steps.h"
#include "files/files_ui.h"
#include "files/world_files.h"
#include "markers/scene_markers.h"
#include "host/document_events.h"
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

// The real file system, with one chosen step (counting mkdtemp, mkdir, rename and fsync from 1)
// failing with EIO or stopping the process with SIGKILL.
class FaultySteps : public FileSteps {
public:
    enum class Fault { fail, kill };
    int fault_at = 0;  // 0: none
    Fault fault = Fault::fail;
    int counted = 0;
    std::vector<std::string> journal;  // the counted steps in order
    std::string fail_move_of;          // a file name whose rename into place fails (ENOSPC)

    int make_temp_folder(std::string &pattern) override {
        if (int e = step("mkdtemp")) return e;
        return real().make_temp_folder(pattern);
    }
    int make_folder(const std::string &p) override {
        if (int e = step("mkdir " + fs::path(p).filename().string())) return e;
        return real().make_folder(p);
    }
    int rename(const std::string &from, const std::string &to) override {
        if (int e = step("rename " + fs::path(to).filename().string())) return e;
        if (!fail_move_of.empty() && fs::path(to).filename() == fail_move_of) return ENOSPC;
        return real().rename(from, to);
    }
    int sync(const std::string &p) override {
        if (int e = step("fsync " + fs::path(p).filename().string())) return e;
        return real().sync(p);
    }
    int remove(const std::string &p) override { return real().remove(p); }
    int list(const std::string &f, std::vector<FolderEntry> &e) override { return real().list(f, e); }

private:
    static FileSteps &real() { return posix_file_steps(); }
    int step(const std::string &what) {
        journal.push_back(what);
        if (++counted != fault_at) return 0;
        if (fault == Fault::kill) raise(SIGKILL);
        return EIO;
    }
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
