// A real plug-in library in the window's program folder: the calls the editor makes at start-up and
// close in their order, its Import item, and the progress bar it drives through the host object.
#include <gtest/gtest.h>


#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <vxplatform/messages.h>
#include <vxplatform/text_bounds.h>

#include "app/main_window.h"
#include "editor/app/plugin_window_fixture.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/new_level.h"
#include "editor/support/qt_app.h"
#include "editor/support/world_records.h"
#include "editor/support/world_snapshot.h"
#include "files/world_files.h"
#include "gizmo/gizmo_install.h"
#include "gizmo/transform_parameters.h"
#include "groups/new_object_panel.h"
#include "host/entity_kind.h"
#include "host/tool_mode.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "selection/selection_commands.h"
#include "mesh/mesh_commands.h"
#include "mesh/weld_points.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "cameras/cam_tree.h"
#include "groups/group_tree.h"
#include "lights/light_tree.h"
#include "engine/texture_calls.h"
#include "engine/world_engine.h"
#include "errors/error_window.h"
#include "errors/trail.h"
#include "plugins/plugins_install.h"
#include "tools/key_shortcuts.h"
#include "world/world_life.h"
#include "support/file_write_faults.h"
#include "support/mounted_tmpfs.h"
#include "support/scratch_dir.h"
#include "plugins/plugin_host.h"
#include "prefs/preferences.h"
#include "undo/undo_commands.h"
#include "viewports/viewports.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

class PluginWindowTest : public test::PluginProgramTest {
protected:
    PluginWindowTest() {
        add_plugin(RECORDING_PLUGIN, "Recorder.so");
        setenv("RECORDING_PLUGIN_LOG", record.c_str(), 1);
    }
    ~PluginWindowTest() override { unsetenv("RECORDING_PLUGIN_LOG"); }
    Texts calls() const {
        Texts lines;
        std::istringstream in(test::read_text(record));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string record = dir.file("plugin-calls.txt");
};

TEST_F(PluginWindowTest, AtStartUpThePluginIsSetUpBeforeItHearsOfTheFirstWorld) {
    auto window = std::make_unique<MainWindow>(store, "");
    window->form().Load();
    const std::string root = std::to_string(window->form().Doc.root_group());
    Texts expected{"CompatibleBraxelVersion", "SetHost=host", "SetRootGroup=0", "MyPluginIndex=1", "PluginType",
                   "CanImport", "CanExport", "SetRootGroup=" + root, "NewWorldLoaded"};
    EXPECT_EQ(calls(), expected);
    QMenu *imports = window->menu("mnuImportFile");
    ASSERT_NE(imports, nullptr);
    EXPECT_EQ(imports->actions().back()->text().toStdString(), "Recorder");
    window->form().Unload();
    window.reset();
    EXPECT_EQ(calls(), expected);  // a close says nothing; the object is released
}

TEST_F(PluginWindowTest, TheProgressBarAtFiftyOfTwoHundredLiesInsetOverTheLastPanel) {
    MainWindow window(store, "");
    window.form().Load();
    window.resize(1000, 700);
    window.show();
    QCoreApplication::processEvents();
    QMenu *imports = window.menu("mnuImportFile");
    ASSERT_NE(imports, nullptr);
    imports->actions().back()->trigger();  // the plug-in's Import drives the progress bar
    QProgressBar *bar = window.findChild<QProgressBar *>("ProgressBar1");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->parentWidget(), window.status_bar1());
    EXPECT_DOUBLE_EQ(static_cast<double>(bar->value()) / bar->maximum(), 0.25);
    const QList<QLabel *> panels = window.status_bar1()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QRect last;
    for (QLabel *p : panels)
        if (p->isVisible() && p->geometry().right() > last.right()) last = p->geometry();
    ASSERT_FALSE(last.isNull());
    EXPECT_TRUE(last.contains(bar->geometry())) << "panel " << last.x() << "," << last.width() << " bar "
                                                << bar->geometry().x() << "," << bar->geometry().width();
    EXPECT_GT(bar->geometry().width(), last.width() * 9 / 10);
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    EXPECT_TRUE(window.status_bar1()->grab().save(QString(TEST_OUTPUT_DIR) + "/plugin_progress_50_of_200.png"));
    EXPECT_EQ(calls().back(), "Import");
    window.form().Unload();
}

TEST_F(PluginWindowTest, ACloseAskedForWhileAPluginPumpsWaitsUntilItsCallReturns) {
    auto window = std::make_unique<MainWindow>(store, "");
    window->form().Load();
    window->show();
    QCoreApplication::processEvents();
    // The close arrives while the plug-in's Import shows its progress bar (which pumps events).
    QCoreApplication::postEvent(window.get(), new QCloseEvent);
    window->menu("mnuImportFile")->actions().back()->trigger();
    EXPECT_EQ(calls().back(), "Import");
    EXPECT_TRUE(window->isVisible());  // not closed under the plug-in's own call
    PluginHost *plugins = window->form().part<PluginHost>();
    ASSERT_NE(plugins, nullptr);
    EXPECT_EQ(plugins->PluginCount, 1);
    QCoreApplication::processEvents();  // the close, now that the call has returned
    EXPECT_FALSE(window->isVisible());
}

// The plug-in releases its framework object and the host inside a call the editor made: once in a
// plain broadcast, and once while its own call through that framework is still running (the key
// broadcast arrives while the progress service pumps events). Nothing freed is touched: the editor
// reports nothing, goes on calling the plug-in, and unloads it.
TEST_F(PluginWindowTest, APluginDroppingItsFacadeInsideACallLeavesTheEditorWhole) {
    setenv("RECORDING_PLUGIN_FACADE", "1", 1);
    setenv("RECORDING_PLUGIN_DROP", "KeyPress", 1);
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "inside the facade's own call" : "in a broadcast");
        std::filesystem::remove(record);
        auto window = std::make_unique<MainWindow>(store, "");
        window->form().Load();
        window->show();
        QCoreApplication::processEvents();
        PluginHost &plugins = *window->form().part<PluginHost>();
        auto key = [&plugins] {
            std::int16_t code = 65, shift = 0;
            plugins.InformPluginsOfKeyPress(code, shift);
        };
        Texts expected;
        if (nested) {
            QTimer::singleShot(0, window.get(), key);
            window->menu("mnuImportFile")->actions().back()->trigger();
            expected = {"Import", "KeyPress=65", "dropped"};
        } else {
            key();
            window->menu("mnuImportFile")->actions().back()->trigger();  // no host left: nothing shown
            expected = {"KeyPress=65", "dropped", "Import"};
        }
        Texts made = calls();
        ASSERT_GE(made.size(), expected.size());
        EXPECT_EQ(Texts(made.end() - static_cast<std::ptrdiff_t>(expected.size()), made.end()), expected);
        key();  // called again without its facade
        window->form().part<WorldLife>()->NewWorld(true);
        EXPECT_EQ(calls().back(), "NewWorldLoaded");
        EXPECT_EQ(log_text(), "");
        window->form().Unload();
        window.reset();
    }
    unsetenv("RECORDING_PLUGIN_FACADE");
    unsetenv("RECORDING_PLUGIN_DROP");
}

// Every plug-in member the editor calls after set-up, raising an error or throwing a C++
// exception, reached through the editor's own event or command: one report each, and the editor
// goes on.
// The error window as a paint must never open it: it notes whether it was opened where a nested
// event loop may run.
class NotingErrorWindow : public ErrorWindowView {
public:
    void show_modal() override { opened_where_loops_run.push_back(nested_loops_allowed()); }
    std::vector<bool> opened_where_loops_run;
};

TEST_F(PluginWindowTest, EveryFailingMemberIsReportedOnceAndTheEditorGoesOn) {
    namespace a = vxp::automation;
    setenv("RECORDING_PLUGIN_ACTIVE", "1", 1);
    NotingErrorWindow error_window;
    set_error_window_view(&error_window);
    // As the program has it: a report made inside a paint is shown once the paint has finished.
    set_report_poster([](std::function<void()> task) { QTimer::singleShot(0, std::move(task)); });
    MainWindow window(store, "");
    window.form().Load();
    window.resize(900, 600);
    window.show();
    QCoreApplication::processEvents();
    MainForm &form = window.form();
    Viewports &views = *form.part<Viewports>();
    a::object &host = *form.part<PluginHostObject>()->object.get();
    auto add_plugin_action = [&host] {
        std::vector<a::value> one{a::value(std::int32_t{1})};
        a::value none;
        host.call("AddPluginAction", one, none);
    };
    auto item = [&window](const char *menu) { return window.menu(menu)->actions().back(); };
    struct Case {
        const char *member;
        std::function<void()> trigger;
    };
    auto new_world = [&] {
        form.Doc.undo().SetSaveMarker();  // no question about saving first
        // The New command without its template dialog, reporting as the command does.
        trap_report("Form1", "mnuNew_Click", [&] { form.part<WorldLife>()->NewWorld(true); });
    };
    const std::vector<Case> cases = {
        {"SelectedEntityChanged", [&] { window.action("mnuSelectAll")->trigger(); }},
        {"KeyPress", [&] {
             views.PicBoxHasFocus = true;
             form.part<KeyShortcuts>()->Form_KeyDown(65, 0);
         }},
        {"ViewPortPaint", [&] {
             views.UpdateCameras();
             views.UpdateCameras();  // reported once until the next world (the later
                                     // cases' paints report nothing more)
         }},
        {"PluginActive", [&] { views.picWindow_MouseMove(views.PicBoxFocused, 0, 0, 50, 40); }},
        {"ViewPortMouseMove", [&] { views.picWindow_MouseMove(views.PicBoxFocused, 0, 0, 60, 40); }},
        {"ViewPortMouseUp", [&] {
             views.picWindow_MouseDown(views.PicBoxFocused, 1, 0, 60, 40);
             views.picWindow_MouseUp(views.PicBoxFocused, 1, 0, 60, 40);
         }},
        {"Import", [&] { item("mnuImportFile")->trigger(); }},
        {"Export", [&] { item("mnuExportFile")->trigger(); }},
        {"Undo", [&] {
             add_plugin_action();
             window.action("mnuUndo")->trigger();
         }},
        {"Redo", [&] {
             unsetenv("RECORDING_PLUGIN_FAIL");
             add_plugin_action();
             window.action("mnuUndo")->trigger();
             setenv("RECORDING_PLUGIN_FAIL", "Redo", 1);
             window.action("mnuRedo")->trigger();
         }},
        {"SetRootGroup", new_world},
        {"NewWorldLoaded", new_world},
    };
    auto snapshot = [&form] { return test::snapshot_world(form.Doc.root_group(), form.part<GroupTree>()); };
    auto reports = [this] {
        std::string text = log_text();
        int n = 0;
        for (std::size_t at = text.find("Unexpected error found"); at != std::string::npos;
             at = text.find("Unexpected error found", at + 1))
            ++n;
        return n;
    };
    struct Saved {
        std::string file;
        test::WorldSnapshot world;
        const char *after;
    };
    std::vector<Saved> saves;
    for (const char *mode : {"raise", "throw"}) {
        setenv("RECORDING_PLUGIN_MODE", mode, 1);
        ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(vxtest::fixture("worlds/views.wld")));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.member) + " " + mode);
            int before = reports();
            setenv("RECORDING_PLUGIN_FAIL", c.member, 1);
            c.trigger();
            unsetenv("RECORDING_PLUGIN_FAIL");
            QCoreApplication::processEvents();
            EXPECT_EQ(reports(), before + 1) << log_text().substr(log_text().size() > 400 ? log_text().size() - 400 : 0);
            // The plug-in's own number, description and source, its source first in the trail; a C++
            // exception as the editor's 440 in the plug-in's name.
            std::string expected = std::string(mode) == "throw" ? "Unexpected error found 440\r\n thrown by "
                                                                : "Unexpected error found 5\r\n raised by ";
            EXPECT_NE(log_text().find(expected + c.member + "\r\n Recorder\r\n"), std::string::npos) << log_text();
            // The world it left saves (reopened below: a load now would reset the paint's report).
            saves.push_back({dir.file(std::string("after-") + c.member + "-" + mode + ".wld"), snapshot(), c.member});
            EXPECT_TRUE(form.part<WorldFiles>()->VornixEngineSave(saves.back().file, form.Doc.root_group(), kWorldSaveFlags));
        }
    }
    EXPECT_TRUE(form.part<WorldLife>()->LoadWorld(vxtest::fixture("worlds/views.wld")));  // still working
    for (const Saved &saved : saves) {
        SCOPED_TRACE(saved.file);
        ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(saved.file));
        EXPECT_EQ(snapshot(), saved.world) << "saved\n" << saved.world.describe() << "reopened\n" << snapshot().describe();
    }
    EXPECT_EQ(saves.front().world.groups.count("green"), 1u);  // the fixture's world, not an empty one
    EXPECT_EQ(error_window.opened_where_loops_run, std::vector<bool>(error_window.opened_where_loops_run.size(), true));
    EXPECT_FALSE(error_window.opened_where_loops_run.empty());
    set_report_poster(nullptr);
    set_error_window_view(nullptr);
    unsetenv("RECORDING_PLUGIN_ACTIVE");
    unsetenv("RECORDING_PLUGIN_MODE");
    form.Unload();
}

// The numeric transform of the tool, its first box along X typed and committed, then closed.
void type_in_transform(MainForm &form, int tool, int type, const std::string &text) {
    form.part<Viewports>()->Env.ToolMode = tool;
    TransformParameters transform{*form.part<ViewportGizmoSet>()->Transforms};
    transform.TransformType = type;
    transform.Form_Load();
    transform.Box_Change(type, 0, 0, text);
    transform.Box_Commit(type, 0, 0);
    transform.Form_Unload();
}

// The OBJ sample in a real window over the real engine.
class ObjPluginWindowTest : public PluginWindowTest {
protected:
    ObjPluginWindowTest() {
        add_plugin(OBJ_PLUGIN, "ObjImportExport.so");
        window.form().Load();
    }
    ~ObjPluginWindowTest() override {
        unsetenv("OBJ_PLUGIN_FILE");
        window.form().Unload();
    }
    QAction *item(const char *menu) {
        for (QAction *a : window.menu(menu)->actions())
            if (a->text() == "OBJ (Wavefront)") return a;
        return nullptr;
    }
    void run(const char *menu, const std::string &file) {
        setenv("OBJ_PLUGIN_FILE", file.c_str(), 1);
        QAction *a = item(menu);
        ASSERT_NE(a, nullptr) << menu;
        a->trigger();
    }
    std::string fixture_copy(const std::string &name) {
        std::string to = dir.file(name);
        std::filesystem::copy_file(std::string(VX_FIXTURES_DIR) + "/obj/" + name, to);
        return to;
    }
    // Runs `menu` on `file` and gives the boxes it showed. `unprivileged`: as a user of no rights
    // when the test runs as root, who reads and writes through any permission; the saved user
    // stays root, to come back to.
    std::vector<vxp::box_request> run_boxed(const char *menu, const std::string &file, bool unprivileged) {
        vxp::box_recorder boxes;
        const bool drop = unprivileged && geteuid() == 0;
        if (drop && ::setresuid(65534, 65534, 0) != 0) ADD_FAILURE() << "cannot leave root";
        run(menu, file);
        if (drop && ::setresuid(0, 0, 0) != 0) ADD_FAILURE() << "cannot come back to root";
        return boxes.boxes();
    }
    // One error box: what failed, the file on a line of its own, then a reason holding `reason`.
    static void expect_one_failure_box(const std::vector<vxp::box_request> &boxes, const std::string &what,
                                       const std::string &file, const char *reason) {
        EXPECT_EQ(boxes.size(), 1u);
        const std::string head = what + "\n" + file + "\n";
        for (const vxp::box_request &box : boxes) {
            EXPECT_EQ(box.icon, vxp::box_icon::error);
            EXPECT_EQ(box.text.rfind(head, 0), 0u) << box.text;
            EXPECT_GT(box.text.size(), head.size()) << "no reason given";
            EXPECT_NE(box.text.find(reason, head.size()), std::string::npos) << box.text;
        }
    }
    static int count(const std::string &text, const char *start) {
        int n = 0;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) n += line.rfind(start, 0) == 0;
        return n;
    }
    MainWindow window{store, ""};
};

TEST_F(ObjPluginWindowTest, AnImportIsOneUndoStepOfGroupAndNode) {
    run("mnuImportFile", fixture_copy("cube.obj"));
    std::uint32_t cube = engine::group_by_name("cube");
    ASSERT_NE(cube, 0u);
    GroupTree &tree = *window.form().part<GroupTree>();
    EXPECT_TRUE(tree.HasGroupNode(cube));
    EXPECT_EQ(engine::group_father(cube), window.form().Doc.root_group());
    EXPECT_TRUE(window.form().Doc.undo().SaveRequired());
    window.action("mnuUndo")->trigger();
    EXPECT_FALSE(tree.HasGroupNode(cube));
    EXPECT_EQ(engine::group_father(cube), 0u);
    window.action("mnuRedo")->trigger();
    EXPECT_TRUE(tree.HasGroupNode(cube));
    EXPECT_EQ(engine::group_father(cube), window.form().Doc.root_group());
    EXPECT_EQ(log_text(), "");
}

// Imported models are saved in every form the editor writes, closed and opened again whole.
TEST_F(ObjPluginWindowTest, ImportedModelsComeBackInEveryForm) {
    for (const char *model : {"cube.obj", "ngons.obj", "negative.obj"}) run("mnuImportFile", fixture_copy(model));
    MainForm &form = window.form();
    const test::WorldRecords saved = test::read_world_records(form.Doc.root_group());
    ASSERT_GE(saved.groups.size(), 3u);
    struct Form {
        const char *name;
        int flags;
        test::Precision precision;
    } forms[] = {{"models.wld", kWorldSaveFlags, test::kTextPrecision},
                 {"models_per_group.wld", kWorldSaveFlags | 0x20, test::kTextPrecision},
                 {"models.VORNIX", kWorldSaveFlags, test::kBinaryPrecision},
                 {"models.vornix3d", kWorldSaveFlags, test::kBinaryPrecision}};
    WorldFiles &files = *form.part<WorldFiles>();
    for (const Form &f : forms) ASSERT_TRUE(files.VornixEngineSave(dir.file(f.name), form.Doc.root_group(), f.flags)) << f.name;
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        form.part<WorldLife>()->CloseWorld();
        ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(dir.file(f.name)));
        EXPECT_EQ(test::compare_world_records(saved, test::read_world_records(form.Doc.root_group()), f.precision), "");
    }
}

TEST_F(ObjPluginWindowTest, AnExportReadBackExportsTheSameText) {
    run("mnuImportFile", fixture_copy("cube.obj"));
    std::string first = dir.file("first.obj"), second = dir.file("second.obj");
    run("mnuExportFile", first);  // nothing selected: the whole world
    std::string text = test::read_text(first);
    EXPECT_EQ(count(text, "f "), 6);
    EXPECT_EQ(count(text, "v "), 24);
    run("mnuImportFile", first);
    std::uint32_t again = engine::group_by_name("first");
    ASSERT_NE(again, 0u);
    SelectionState &s = window.form().Doc.edit_selection();
    s.CurrSelEntityType = 1;
    s.CurrSelEntityHandle = again;
    run("mnuExportFile", second);
    EXPECT_EQ(test::read_text(second), text);
    EXPECT_FALSE(std::filesystem::exists(second + ".part"));
}

// The export replaces the target through a temporary file of its own: the target keeps its mode,
// a link lying where a fixed temporary name would be is never written through, and nothing is
// left beside the target.
TEST_F(ObjPluginWindowTest, AnExportReplacesTheTargetKeepingItsModeAndWritesThroughNoLink) {
    run("mnuImportFile", fixture_copy("cube.obj"));
    vxtest::scratch_dir out;
    const std::string target = out.file("cube.obj"), victim = out.file("victim.txt");
    std::ofstream(target) << "old";
    std::ofstream(victim) << "not to be written";
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    std::filesystem::create_symlink(victim, target + ".part");
    run("mnuExportFile", target);
    EXPECT_EQ(count(test::read_text(target), "f "), 6);
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
    EXPECT_EQ(test::read_text(victim), "not to be written");
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(out.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cube.obj", "cube.obj.part", "victim.txt"}));
    EXPECT_EQ(log_text(), "");
}

// The ways the editor writes a file over an existing one: the world's Save and Save As, the
// engine's own save, the OBJ export.
class FileWritersTest : public ObjPluginWindowTest {
protected:
    FileWritersTest() {
        run("mnuImportFile", fixture_copy("cube.obj"));  // a world to write
        fs::permissions(out.path(), fs::perms(0777));
    }
    enum class Writer { save, save_as, engine_save, obj_export };
    struct Way {
        Writer writer;
        const char *name, *extension;
    };
    static constexpr Way ways[] = {{Writer::save, "Save", ".wld"},
                                   {Writer::save_as, "Save As", ".wld"},
                                   {Writer::engine_save, "engine save", ".wld"},
                                   {Writer::obj_export, "OBJ export", ".obj"}};
    // The file `way` is to write over, written by the same way.
    void write_first(const Way &way, const std::string &file) {
        if (way.writer == Writer::obj_export) run("mnuExportFile", file);
        else ASSERT_TRUE(files().VornixEngineSave(file, window.form().Doc.root_group(), kWorldSaveFlags));
    }
    // Writes `target` the way a designer does (Save: of the world opened from it).
    void write_over(const Way &way, const std::string &target) {
        vxp::box_recorder boxes(vxp::box_yes);  // Save As: "replace the file?"
        switch (way.writer) {
        case Writer::save:
            ASSERT_TRUE(window.form().part<WorldLife>()->LoadWorld(target));
            window.action("mnuSave")->trigger();
            break;
        case Writer::save_as:
            QTimer::singleShot(0, [target] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!dialog) return;
                dialog->selectFile(QString::fromStdString(target));
                QMetaObject::invokeMethod(dialog, "accept");
            });
            window.action("mnuSaveAs")->trigger();
            break;
        case Writer::engine_save: ASSERT_EQ(engine::save(target, 0, kWorldSaveFlags), 0); break;
        case Writer::obj_export: run("mnuExportFile", target); break;
        }
        for (const vxp::box_request &box : boxes.boxes()) EXPECT_NE(box.icon, vxp::box_icon::error) << box.text;
    }
    WorldFiles &files() { return *window.form().part<WorldFiles>(); }
    static struct stat status_of(const std::string &file) {
        struct stat st {};
        ::stat(file.c_str(), &st);
        return st;
    }
    vxtest::scratch_dir out;
};

// Every way keeps the mode of the file it replaces, and its owner where the process may.
TEST_F(FileWritersTest, EveryWayKeepsTheModeAndOwnerOfTheFileItReplaces) {
    const bool privileged = geteuid() == 0;
    for (const Way &way : ways)
        for (mode_t mode : {mode_t(0600), mode_t(0640)}) {
            SCOPED_TRACE(std::string(way.name) + " over a file of mode 0" + (mode == 0600 ? "600" : "640"));
            const std::string target = out.file(std::string("m") + std::to_string(mode) + "-" + std::to_string(int(way.writer)) + way.extension);
            write_first(way, target);
            ASSERT_EQ(::chmod(target.c_str(), mode), 0);
            if (privileged) {
                ASSERT_EQ(::chown(target.c_str(), 12345, 12346), 0);
            }
            const ino_t before = status_of(target).st_ino;
            write_over(way, target);
            const struct stat after = status_of(target);
            EXPECT_NE(after.st_ino, before) << "the file was not written";
            EXPECT_EQ(after.st_mode & 07777, mode);
            if (privileged) {
                EXPECT_EQ(after.st_uid, 12345u);
                EXPECT_EQ(after.st_gid, 12346u);
            }
        }
    EXPECT_EQ(log_text(), "");
}

// A target that is a symbolic link stays one: the file it names is written, whichever way.
TEST_F(FileWritersTest, EveryWayWritesTheFileALinkNamesAndKeepsTheLink) {
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        fs::create_directories(out.file("real"));
        const std::string named = std::string("real/") + std::to_string(int(way.writer)) + way.extension;
        const std::string link = out.file(std::string("link-") + std::to_string(int(way.writer)) + way.extension);
        write_first(way, out.file(named));
        fs::create_symlink(named, link);
        const ino_t before = status_of(out.file(named)).st_ino;
        write_over(way, link);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), named);
        EXPECT_NE(status_of(out.file(named)).st_ino, before) << "the named file was not written";
        if (way.writer == Writer::obj_export) EXPECT_GE(count(test::read_text(link), "f "), 6);
        else EXPECT_TRUE(window.form().part<WorldLife>()->LoadWorld(link));
        // Nothing of the save's own is left beside the link or the file.
        for (const std::string &folder : {out.path(), out.file("real")})
            for (const auto &e : fs::directory_iterator(folder))
                EXPECT_EQ(e.path().filename().string().find("vxsave~"), std::string::npos) << e.path();
    }
    EXPECT_EQ(log_text(), "");
}

// On another file system (a tmpfs the test mounts) the export writes the file, reached directly,
// through a link to it and through a link to its folder, and the links stay.
TEST_F(FileWritersTest, AnExportWritesAFileOnAnotherFileSystemHoweverItIsReached) {
    const vxtest::mounted_tmpfs other(out.file("other-fs"));
    if (!other.why_not().empty()) GTEST_SKIP() << other.why_not() << ": the export across file systems is not tried";
    const std::string &mount_point = other.path();
    const Way &obj = ways[3];
    fs::create_directories(mount_point + "/folder");
    fs::create_directory_symlink(mount_point + "/folder", out.file("folder-link"));
    fs::create_symlink(mount_point + "/real.obj", out.file("file-link.obj"));
    const std::pair<std::string, std::string> reaches[] = {
        {mount_point + "/direct.obj", mount_point + "/direct.obj"},
        {out.file("file-link.obj"), mount_point + "/real.obj"},
        {out.file("folder-link/cube.obj"), mount_point + "/folder/cube.obj"},
    };
    for (const auto &[named, real] : reaches) {
        SCOPED_TRACE(named);
        write_first(obj, real);
        const ino_t before = status_of(real).st_ino;
        write_over(obj, named);
        EXPECT_NE(status_of(real).st_ino, before) << "the file was not written";
        EXPECT_GE(count(test::read_text(real), "f "), 6);
    }
    EXPECT_TRUE(fs::is_symlink(out.file("file-link.obj")));
    EXPECT_TRUE(fs::is_symlink(out.file("folder-link")));
    EXPECT_EQ(log_text(), "");
}

// An export that cannot write its file tells the designer which file and why, in a box of its own,
// and is no unexpected error of the program.
TEST_F(FileWritersTest, AnExportThatCannotWriteNamesTheFileAndTheReason) {
    NotingErrorWindow error_window;
    set_error_window_view(&error_window);
    struct Case {
        const char *name;
        std::string target;
        std::function<void()> arrange;
        bool unprivileged;  // root writes into read-only folders
        std::string reason;
    };
    const Case cases[] = {
        {"read-only folder", out.file("locked/cube.obj"),
         [&] {
             fs::create_directories(out.file("locked"));
             fs::permissions(out.file("locked"), fs::perms(0555));
         },
         true, ""},
        {"a folder as target", out.file("folder.obj"), [&] { fs::create_directories(out.file("folder.obj")); }, false, ""},
        // Refused as the editor's Save refuses it, in its words, by a privileged process too.
        {"read-only file", out.file("kept.obj"),
         [&] {
             std::ofstream(out.file("kept.obj")) << "old";
             fs::permissions(out.file("kept.obj"), fs::perms(0444));
         },
         false, out.file("kept.obj") + ": Permission denied"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        expect_one_failure_box(run_boxed("mnuExportFile", c.target, c.unprivileged), "Error Exporting OBJ", c.target,
                               c.reason.c_str());
        EXPECT_FALSE(fs::is_regular_file(c.target) && test::read_text(c.target) != "old") << "the file was written";
        if (c.name == std::string("read-only file")) {
            EXPECT_EQ(fs::status(c.target).permissions() & fs::perms::all, fs::perms(0444));
        }
    }
    EXPECT_TRUE(error_window.opened_where_loops_run.empty());
    EXPECT_EQ(log_text(), "");
    set_error_window_view(nullptr);
}

// An export over an existing file that runs out of room (its file may not grow past 200 bytes;
// the disk is full) keeps the old file byte for byte, leaves nothing beside it and says in its
// box which file and why.
TEST_F(FileWritersTest, AnExportThatRunsOutOfRoomKeepsTheOldFileAndSaysWhy) {
    const std::string old_text = "# an earlier export\n" + std::string(3196, '#');
    // What the export showed: the one error box's text, else every box.
    auto shown = [this](const std::string &target) {
        vxp::box_recorder boxes;
        run("mnuExportFile", target);
        const std::vector<vxp::box_request> made = boxes.boxes();
        if (made.size() == 1 && made[0].icon == vxp::box_icon::error) return made[0].text;
        std::string all = std::to_string(made.size()) + " boxes";
        for (const vxp::box_request &box : made) all += "\n[" + box.text + "]";
        return all;
    };
    write_first(ways[3], out.file("whole.obj"));
    ASSERT_GT(fs::file_size(out.file("whole.obj")), 200u);

    const std::string limited = out.file("t.obj");
    std::ofstream(limited) << old_text;
    const vxtest::file_state before = vxtest::state_of(limited);
    EXPECT_EQ(vxtest::in_child_with_file_size_limit(200, [&] { return shown(limited); }),
              "Error Exporting OBJ\n" + limited + "\nfailed writing file " + limited + " (File too large)");
    EXPECT_EQ(vxtest::state_of(limited), before);
    EXPECT_EQ(vxtest::names_in(out.path()), (std::vector<std::string>{"t.obj", "whole.obj"}));

    const vxtest::mounted_tmpfs disk(out.file("disk"), "64k");
    if (!disk.why_not().empty()) GTEST_SKIP() << disk.why_not() << ": an export onto a full disk is not tried";
    const std::string full = disk.path() + "/t.obj";
    std::ofstream(full) << old_text;
    ASSERT_TRUE(disk.fill_leaving());
    const vxtest::file_state on_disk = vxtest::state_of(full);
    EXPECT_EQ(shown(full), "Error Exporting OBJ\n" + full + "\nfailed writing file " + full + " (No space left on device)");
    EXPECT_EQ(vxtest::state_of(full), on_disk);
    EXPECT_EQ(vxtest::names_in(disk.path()), (std::vector<std::string>{"filler", "t.obj"}));
    EXPECT_EQ(log_text(), "");
}

// A file name with a line feed and a tab names the group world-safe, and the world saves and
// opens again with it.
TEST_F(ObjPluginWindowTest, AGroupNamedAfterAFileNameOfAnyBytesSavesAndOpensAgain) {
    const std::string odd = dir.file("li\nne\tx.obj");
    std::filesystem::copy_file(std::string(VX_FIXTURES_DIR) + "/obj/cube.obj", odd);
    run("mnuImportFile", odd);
    ASSERT_NE(engine::group_by_name("li_ne_x"), 0u);
    MainForm &form = window.form();
    const std::string saved = dir.file("odd.wld");
    ASSERT_TRUE(form.part<WorldFiles>()->VornixEngineSave(saved, form.Doc.root_group(), kWorldSaveFlags));
    ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(saved));
    const std::uint32_t again = engine::group_by_name("li_ne_x");
    ASSERT_NE(again, 0u);
    EXPECT_EQ(engine::number_of_polygons(again), 6);
    EXPECT_EQ(log_text(), "");
}

// Faces nobody can build are left out and the rest comes in; the import's end says in one box how
// many of how many faces of which file were left out and why, and the error log names each by its
// line. A face of more corners than a polygon may have is left out with the others.
TEST_F(ObjPluginWindowTest, FacesLeftOutAreCountedInOneBoxAndNamedInTheLog) {
    auto import = [this](const std::string &file) {
        vxp::box_recorder boxes;
        run("mnuImportFile", file);
        return boxes.boxes();
    };
    std::vector<vxp::box_request> boxes = import(fixture_copy("refused.obj"));
    const std::uint32_t refused = engine::group_by_name("refused");
    ASSERT_NE(refused, 0u);
    EXPECT_EQ(engine::number_of_polygons(refused), 3);  // the triangle, the bent quad's two halves
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, vxp::box_icon::warning);
    EXPECT_EQ(boxes[0].text, "4 of 6 faces of " + vxp::cut_path_for_box(dir.file("refused.obj")) +
                                 " could not be made and are not in the group:\n\n"
                                 "1 with fewer than three corners\n"
                                 "3 with a corner naming a position or texture coordinate that is not in the file\n\n"
                                 "The error log names each of them by its line.");
    std::string text = log_text();
    EXPECT_NE(text.find("refused.obj: 4 faces were not imported:"), std::string::npos) << text;
    for (const char *line : {"line 9: fewer", "line 10: a corner", "line 11: a corner", "line 12: a corner"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    {
        std::ofstream over(dir.file("over.obj"));
        over << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf";
        for (int i = 0; i < 101; ++i) over << ' ' << 1 + i % 3;
        over << "\nf 3 2 1\n";
    }
    boxes = import(dir.file("over.obj"));
    std::uint32_t over = engine::group_by_name("over");
    ASSERT_NE(over, 0u);
    EXPECT_EQ(engine::number_of_polygons(over), 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("1 of 3 faces"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("1 with more than 100 corners"), std::string::npos) << boxes[0].text;
}

// A model as other programs write it: faces bent a little out of their plane, not convex, or with a
// corner on an edge are no polygon of the engine, yet each covers a surface: they come in as the
// triangles that cover it, and only the faces that cover nothing are left out.
TEST_F(ObjPluginWindowTest, FacesThatAreNotOnePolygonComeInAsTheTrianglesThatCoverThem) {
    vxp::box_recorder boxes;
    run("mnuImportFile", fixture_copy("bent.obj"));
    const std::uint32_t bent = engine::group_by_name("bent");
    ASSERT_NE(bent, 0u);
    // The area of the group's polygons lying in a plane y = c or z = c, corner to corner.
    auto area_in = [bent](int axis, double at) {
        double area = 0;
        for (std::uint32_t p = engine::group_first_polygon(bent); p; p = engine::group_next_polygon(bent, p)) {
            std::vector<std::array<double, 3>> corners;
            for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
                std::array<double, 3> xyz{};
                engine::point_xyz(pt, xyz.data());
                corners.push_back(xyz);
            }
            bool in = true;
            for (const auto &c : corners) in = in && c[static_cast<std::size_t>(axis)] == at;
            if (!in) continue;
            double n[3] = {0, 0, 0};
            for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
                const auto &a = corners[0], &b = corners[i], &c = corners[i + 1];
                const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                n[0] += u[1] * v[2] - u[2] * v[1];
                n[1] += u[2] * v[0] - u[0] * v[2];
                n[2] += u[0] * v[1] - u[1] * v[0];
            }
            area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
        }
        return area;
    };
    // The file's y = 50 stands at z = 50, its z = 100 at y = -100.
    EXPECT_NEAR(area_in(2, 50), 300, 1e-9) << "the L came in whole";
    EXPECT_NEAR(area_in(1, -100), 200, 1e-9) << "the rectangle came in whole";
    // The triangle, two halves of each bent quad, and at least four triangles of the L and two of
    // the rectangle.
    EXPECT_GE(engine::number_of_polygons(bent), 11);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("2 of 7 faces"), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_NE(boxes.boxes()[0].text.find("2 with corners that lie at one place or on one line"), std::string::npos)
        << boxes.boxes()[0].text;
    const std::string text = log_text();
    EXPECT_NE(text.find("bent.obj: 4 faces that no polygon can be (bent, not convex, or with corners in a line) came in as triangles"), std::string::npos) << text;
    for (const char *line : {"line 37: corners", "line 38: corners"}) EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The corners of every polygon of a group, and the same stood up from a file's y up into the
// world's z up, as the import is to place them.
using Corners = std::vector<std::array<double, 3>>;
std::vector<Corners> corners_of_group(std::uint32_t group) {
    std::vector<Corners> polygons;
    for (std::uint32_t p = engine::group_first_polygon(group); p; p = engine::group_next_polygon(group, p)) {
        Corners corners;
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
            std::array<double, 3> xyz{};
            engine::point_xyz(pt, xyz.data());
            corners.push_back(xyz);
        }
        polygons.push_back(corners);
    }
    std::sort(polygons.begin(), polygons.end());
    return polygons;
}
std::array<double, 3> stood_up(const std::array<double, 3> &file) { return {file[0], -file[2], file[1]}; }
// The normal the engine gives a polygon (toward the side it shows): -((p1 - p0) x (p2 - p1)).
std::array<double, 3> shown_side(const Corners &c) {
    const double u[3] = {c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
    const double w[3] = {c[2][0] - c[1][0], c[2][1] - c[1][1], c[2][2] - c[1][2]};
    return {-(u[1] * w[2] - u[2] * w[1]), -(u[2] * w[0] - u[0] * w[2]), -(u[0] * w[1] - u[1] * w[0])};
}

// A table of faces, each in a file of its own beside a good square at x = 900, through the editor's
// import: kept as one polygon, cut into the triangles that cover it, or left out and counted in the
// import's one box with its reason (and the bound, for a corner too far out). Every group keeps the
// corners the file gives it, stood up, through a save and a reopen: a corner at 1e308 left in would
// put the square at -5e307 in the file.
TEST_F(ObjPluginWindowTest, EachFaceIsKeptSplitOrCountedAndTheGoodOnesKeepTheirCornersThroughASave) {
    enum Outcome { kept, split, refused };
    const std::string crosses = "an outline that crosses or touches itself";
    const std::string far_out = "a corner farther than 1000000000 from the origin along an axis";
    const std::string not_finite = "a corner whose position is not a finite number";
    struct Case {
        const char *name;
        std::string face;  // positions, then the face naming them from the last back
        Outcome outcome;
        std::string why;
        double area;  // of a face kept or split
    };
    std::string walked_33 = "v 0 0 0\nv 4 0 0\nv 0 4 0\nf";
    for (int i = 0; i < 33; ++i) walked_33 += " -3 -2 -1";
    const Case cases[] = {
        {"pentagon", "v 0 0 0\nv 4 0 0\nv 5 3 0\nv 2 5 0\nv -1 3 0\nf -5 -4 -3 -2 -1\n", kept, "", 21},
        {"comb", "v 0 0 0\nv 7 0 0\nv 7 3 0\nv 6 3 0\nv 6 1 0\nv 4 1 0\nv 4 3 0\nv 3 3 0\nv 3 1 0\nv 1 1 0\nv 1 3 0\nv 0 3 0\n"
                 "f -12 -11 -10 -9 -8 -7 -6 -5 -4 -3 -2 -1\n", split, "", 13},
        {"pentagram", "v 0 10 0\nv 6 -8 0\nv -9.5 3 0\nv 9.5 3 0\nv -6 -8 0\nf -5 -4 -3 -2 -1\n", refused, crosses, 0},
        {"walked_twice", "v 0 0 0\nv 4 0 0\nv 0 4 0\nf -3 -2 -1 -3 -2 -1\n", refused, crosses, 0},
        {"walked_33_times", walked_33 + "\n", refused, crosses, 0},
        {"bow_tie", "v 0 0 0\nv 4 4 0\nv 4 0 0\nv 0 4 0\nf -4 -3 -2 -1\n", refused, crosses, 0},
        {"figure_eight", "v 0 0 0\nv 2 0 0\nv 4 2 0\nv 6 2 0\nv 6 0 0\nv 4 0 0\nv 2 2 0\nv 0 2 0\nf -8 -7 -6 -5 -4 -3 -2 -1\n",
         refused, crosses, 0},
        {"uneven_eight", "v 0 0 0\nv 2 0 0\nv 4 2 0\nv 8 2 0\nv 8 0 0\nv 4 0 0\nv 2 2 0\nv 0 2 0\nf -8 -7 -6 -5 -4 -3 -2 -1\n",
         refused, crosses, 0},
        {"corner_1e308", "v 1e308 0 0\nv 0 1 0\nv 0 0 1\nf -3 -2 -1\n", refused, far_out, 0},
        {"corner_nan", "v nan 0 0\nv 0 1 0\nv 0 0 1\nf -3 -2 -1\n", refused, not_finite, 0},
        {"corner_1e12", "v 1e12 0 0\nv 0 1 0\nv 0 0 1\nf -3 -2 -1\n", refused, far_out, 0},
    };
    const std::string square = "v 900 0 0\nv 910 0 0\nv 910 10 0\nv 900 10 0\nf 1 2 3 4\n";
    // The corners of a face as the file gives them, stood up and the other way round (the engine's
    // polygons run clockwise seen from the side they show, a file's faces counter-clockwise).
    const Corners square_corners = {stood_up({900, 10, 0}), stood_up({910, 10, 0}), stood_up({910, 0, 0}), stood_up({900, 0, 0})};
    auto corners_in = [](const std::string &face) {
        Corners all;
        std::istringstream in(face);
        for (std::string word; in >> word;)
            if (word == "v") {
                std::array<double, 3> p{};
                in >> p[0] >> p[1] >> p[2];
                all.insert(all.begin(), stood_up(p));
            }
        return all;
    };
    MainForm &form = window.form();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file(std::string(c.name) + ".obj");
        std::ofstream(file) << square << c.face;
        vxp::box_recorder boxes;
        run("mnuImportFile", file);
        const std::uint32_t group = engine::group_by_name(c.name);
        EXPECT_NE(group, 0u);
        if (!group) continue;
        std::vector<Corners> polygons = corners_of_group(group);
        const auto at_square = std::find(polygons.begin(), polygons.end(), square_corners);
        EXPECT_NE(at_square, polygons.end()) << "the square is not where the file puts it";
        if (at_square != polygons.end()) polygons.erase(at_square);
        const int line = 5 + static_cast<int>(std::count(c.face.begin(), c.face.end(), '\n'));
        switch (c.outcome) {
        case kept:
            EXPECT_EQ(polygons, std::vector<Corners>{corners_in(c.face)});
            break;
        case split: {
            const Corners face = corners_in(c.face);
            double area = 0;
            for (const Corners &t : polygons) {
                EXPECT_EQ(t.size(), 3u);
                for (const auto &corner : t) EXPECT_NE(std::find(face.begin(), face.end(), corner), face.end());
                const auto n = shown_side(t);
                area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
            }
            EXPECT_NEAR(area, c.area, 1e-9);
            EXPECT_NE(log_text().find(std::string(c.name) + ".obj: 1 faces that no polygon can be"), std::string::npos);
            break;
        }
        case refused:
            EXPECT_EQ(polygons.size(), 0u);
            EXPECT_NE(log_text().find("line " + std::to_string(line) + ": " + c.why), std::string::npos) << log_text();
            break;
        }
        if (c.outcome != refused) {
            EXPECT_EQ(boxes.boxes().size(), 0u);
            continue;
        }
        EXPECT_EQ(boxes.boxes().size(), 1u);
        if (boxes.boxes().size() != 1) continue;
        const std::string &text = boxes.boxes()[0].text;
        EXPECT_NE(text.find("1 of 2 faces"), std::string::npos) << text;
        EXPECT_NE(text.find("\n1 with " + c.why + "\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("The editor places nothing farther out") != std::string::npos, c.why == far_out) << text;
    }
    const test::WorldRecords saved = test::read_world_records(form.Doc.root_group());
    EXPECT_EQ(saved.groups.size(), std::size(cases));
    const struct {
        const char *name;
        test::Precision precision;
    } forms[] = {{"faces.wld", test::kTextPrecision}, {"faces.VORNIX", test::kBinaryPrecision}};
    WorldFiles &files = *form.part<WorldFiles>();
    for (const auto &f : forms) ASSERT_TRUE(files.VornixEngineSave(dir.file(f.name), form.Doc.root_group(), kWorldSaveFlags)) << f.name;
    for (const auto &f : forms) {
        SCOPED_TRACE(f.name);
        form.part<WorldLife>()->CloseWorld();
        ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(dir.file(f.name)));
        EXPECT_EQ(test::compare_world_records(saved, test::read_world_records(form.Doc.root_group()), f.precision), "");
    }
}

// An OBJ file is y up and the world z up: the file's up (+y) lands on the world's +z and its front
// (+z) on -y, every corner by the same quarter turn, and each face shows its outside, as the
// editor's own boxes do; the export writes the world back y up, every coordinate as it was read.
TEST_F(ObjPluginWindowTest, AYUpFileStandsUpInTheWorldAndIsWrittenBackYUp) {
    // A tower 2 wide, 10 high and 1 deep, each face running counter-clockwise seen from outside.
    const std::string tower = "v 0 0 0\nv 2 0 0\nv 2 10 0\nv 0 10 0\nv 0 0 1\nv 2 0 1\nv 2 10 1\nv 0 10 1\n"
                              "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
    std::ofstream(dir.file("tower.obj")) << tower;
    run("mnuImportFile", dir.file("tower.obj"));
    const std::uint32_t group = engine::group_by_name("tower");
    ASSERT_NE(group, 0u);
    const std::vector<Corners> polygons = corners_of_group(group);
    ASSERT_EQ(polygons.size(), 6u);
    std::array<double, 3> low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const Corners &p : polygons)
        for (const auto &c : p)
            for (std::size_t a = 0; a < 3; ++a) low[a] = std::min(low[a], c[a]), high[a] = std::max(high[a], c[a]);
    EXPECT_EQ(low, (std::array<double, 3>{0, -1, 0}));
    EXPECT_EQ(high, (std::array<double, 3>{2, 0, 10})) << "the tower's height is not along z";
    // Every face shows its outside, as the file's faces running counter-clockwise seen from there say.
    const std::array<double, 3> middle{1, -0.5, 5};
    for (const Corners &p : polygons) {
        std::array<double, 3> centre{};
        for (const auto &c : p)
            for (std::size_t a = 0; a < 3; ++a) centre[a] += c[a] / static_cast<double>(p.size());
        const auto n = shown_side(p);
        const double out = n[0] * (centre[0] - middle[0]) + n[1] * (centre[1] - middle[1]) + n[2] * (centre[2] - middle[2]);
        EXPECT_GT(out, 0) << "a face shows the inside of the tower";
    }
    // Written back y up: the file's own positions, each once per corner.
    SelectionState &s = window.form().Doc.edit_selection();
    s.CurrSelEntityType = 1;
    s.CurrSelEntityHandle = group;
    const std::string out = dir.file("tower_out.obj");
    run("mnuExportFile", out);
    std::multiset<std::array<double, 3>> written, read;
    std::istringstream in(test::read_text(out));
    for (std::string word; in >> word;)
        if (word == "v") {
            std::array<double, 3> p{};
            in >> p[0] >> p[1] >> p[2];
            written.insert(p);
        }
    const std::vector<std::array<double, 3>> positions = {{0, 0, 0}, {2, 0, 0}, {2, 10, 0}, {0, 10, 0},
                                                          {0, 0, 1}, {2, 0, 1}, {2, 10, 1}, {0, 10, 1}};
    for (const auto &p : positions)
        for (int corners = 0; corners < 3; ++corners) read.insert(p);  // each corner of a box is in three faces
    EXPECT_EQ(written, read);
}

// The export writes the selected group, or the whole world when no group is selected, and its
// status line says which, how many faces and where; what it wrote comes back from an import at
// every coordinate.
TEST_F(ObjPluginWindowTest, AnExportSaysWhatItWroteAndComesBackAtEveryCoordinate) {
    for (const char *model : {"ngons.obj", "negative.obj", "bent.obj"}) run("mnuImportFile", fixture_copy(model));
    MainForm &form = window.form();
    std::vector<Corners> everything;
    for (const char *name : {"ngons", "negative", "bent"}) {
        const std::vector<Corners> polygons = corners_of_group(engine::group_by_name(name));
        everything.insert(everything.end(), polygons.begin(), polygons.end());
    }
    std::sort(everything.begin(), everything.end());
    const std::string world = dir.file("world.obj"), ngons = dir.file("ngons_out.obj");
    // Each import left its group selected: nothing is selected for the whole world.
    SelectionState &s = form.Doc.edit_selection();
    s.CurrSelEntityType = kEntityNone;
    run("mnuExportFile", world);
    EXPECT_EQ(window.panel_text(6), "Exported the whole world (" + std::to_string(everything.size()) + " faces) to " +
                                        vxp::cut_path_for_box(world));
    s.CurrSelEntityType = 1;
    s.CurrSelEntityHandle = engine::group_by_name("ngons");
    run("mnuExportFile", ngons);
    EXPECT_EQ(window.panel_text(6), "Exported group \"ngons\" (2 faces) to " + vxp::cut_path_for_box(ngons));

    const std::vector<Corners> ngons_before = corners_of_group(engine::group_by_name("ngons"));
    form.Doc.undo().SetSaveMarker();  // no question about saving first
    form.part<WorldLife>()->NewWorld(true);
    run("mnuImportFile", world);
    run("mnuImportFile", ngons);
    EXPECT_EQ(corners_of_group(engine::group_by_name("world")), everything);
    EXPECT_EQ(corners_of_group(engine::group_by_name("ngons_out")), ngons_before);
}

// A file the export wrote before it wrote y up holds the world's z up, each face's corners in the
// world's order: it comes in lying on its back and showing its inside. The numeric transform's
// rotation by -90 about X (World) stands it up, and Flip of all its polygons (Edit Geometry, Polygon,
// Edit > Select All) turns its faces out: it stands as it stood, as the same model from a y up file
// does.
TEST_F(ObjPluginWindowTest, AnOldZUpExportComesInLyingAndARotationAndAFlipStandItUpAsItStood) {
    const std::vector<std::array<double, 3>> positions = {{0, 0, 0}, {2, 0, 0}, {2, 10, 0}, {0, 10, 0},
                                                          {0, 0, 1}, {2, 0, 1}, {2, 10, 1}, {0, 10, 1}};
    const std::vector<std::vector<int>> faces = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    std::ostringstream y_up, old;
    for (const auto &p : positions) {
        y_up << "v " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
        const auto w = stood_up(p);
        old << "v " << w[0] << ' ' << w[1] << ' ' << w[2] << '\n';
    }
    for (const auto &f : faces) {
        y_up << 'f';
        for (int i : f) y_up << ' ' << i;
        y_up << '\n';
        old << 'f';
        for (auto i = f.rbegin(); i != f.rend(); ++i) old << ' ' << *i;
        old << '\n';
    }
    std::ofstream(dir.file("tower.obj")) << y_up.str();
    std::ofstream(dir.file("old.obj")) << old.str();
    run("mnuImportFile", dir.file("tower.obj"));
    run("mnuImportFile", dir.file("old.obj"));
    const std::uint32_t tower = engine::group_by_name("tower"), lying = engine::group_by_name("old");
    ASSERT_NE(tower, 0u);
    ASSERT_NE(lying, 0u);
    // Polygons from their least corner, each from its own least corner.
    auto shape = [](std::vector<Corners> polygons) {
        std::array<double, 3> low{1e300, 1e300, 1e300};
        for (const Corners &p : polygons)
            for (const auto &c : p)
                for (std::size_t a = 0; a < 3; ++a) low[a] = std::min(low[a], c[a]);
        for (Corners &p : polygons) {
            for (auto &c : p)
                for (std::size_t a = 0; a < 3; ++a) c[a] = std::round((c[a] - low[a]) * 1e9) / 1e9 + 0.0;
            std::rotate(p.begin(), std::min_element(p.begin(), p.end()), p.end());
        }
        std::sort(polygons.begin(), polygons.end());
        return polygons;
    };
    // Standing as the y up file has it: up along z, each face's corners the other way round.
    std::vector<Corners> expected;
    for (const auto &f : faces) {
        Corners corners;
        for (auto i = f.rbegin(); i != f.rend(); ++i) corners.push_back(stood_up(positions[static_cast<std::size_t>(*i - 1)]));
        expected.push_back(corners);
    }
    const std::vector<Corners> standing = shape(expected);
    EXPECT_EQ(shape(corners_of_group(tower)), standing);
    EXPECT_NE(shape(corners_of_group(lying)), standing);

    MainForm &form = window.form();
    SelectionCommands &select = *form.part<SelectionCommands>();
    SelectionState &s = form.Doc.edit_selection();
    s.SetPrevSelEntityToCurrSelEntity();
    s.CurrSelEntityType = 1;
    s.CurrSelEntityHandle = lying;
    select.ThingsToDoOnSelectedEntityChange();
    type_in_transform(form, kToolRotate, kTransformRotate, "-90");
    WorkspaceTabs &tabs = *form.part<WorkspaceTabs>();
    tabs.SelectTab(1);
    tabs.ChooseObj(message(4));
    tabs.ChooseEditGeom(message(10));
    window.action("mnuSelectAll")->trigger();
    ASSERT_EQ(s.SelPolsArray.count(), 6);
    form.part<MeshCommands>()->cmdFlipPol_Click();
    EXPECT_EQ(shape(corners_of_group(lying)), standing);
}

// An import that finds no face, or none it can make, adds nothing, and says so in a box naming the
// file: 20 KB of random bytes, an empty file, positions alone, faces none of which covers anything,
// a face with a corner too far out (and why the bound lies there), a star drawn in one stroke.
TEST_F(ObjPluginWindowTest, AnImportThatFindsNoFaceAddsNothingAndSaysSo) {
    const std::string garbage = dir.file("garbage.obj");
    {
        std::mt19937 random(80);
        std::string bytes(20 * 1024, '\0');
        for (char &b : bytes) b = static_cast<char>(random() & 0xFF);
        std::ofstream(garbage, std::ios::binary) << bytes;
    }
    auto text = [this](const char *name, const char *body) {
        std::ofstream(dir.file(name)) << body;
        return dir.file(name);
    };
    struct Case {
        std::string file;
        const char *reason;
    } cases[] = {
        {garbage, ""},
        {text("empty.obj", ""), "no face was found in the file"},
        {text("points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n"), "no face was found in the file"},
        {text("lines.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\nf 1 1 1\n"),
         "none of its faces could be made (2 with corners that lie at one place or on one line)"},
        {text("far.obj", "v 1e12 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n"),
         "none of its faces could be read (1 with a corner farther than 1000000000 from the origin along an axis)\n\n"
         "The editor places nothing farther out, and a world file keeps a group's corners to a millionth of a unit only "
         "within that bound."},
        {text("star.obj", "v 0 10 0\nv 6 -8 0\nv -9.5 3 0\nv 9.5 3 0\nv -6 -8 0\nf 1 2 3 4 5\n"),
         "none of its faces could be made (1 with an outline that crosses or touches itself)"},
    };
    const int groups_before = [] {
        int n = 0;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) ++n;
        return n;
    }();
    const std::int32_t records = window.form().Doc.undo().count();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        expect_one_failure_box(run_boxed("mnuImportFile", c.file, false), "Error Importing OBJ", c.file, c.reason);
        EXPECT_EQ(engine::group_by_name(fs::path(c.file).stem().string()), 0u);
        int groups = 0;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) ++groups;
        EXPECT_EQ(groups, groups_before);
        EXPECT_EQ(window.form().Doc.undo().count(), records);
    }
}

// An import that cannot read its file, or cannot take what the file says, tells the designer
// which file and why in a box of its own, is no unexpected error of the program, and adds nothing
// to the world. Faces naming positions that never come are no such failure: they are counted in
// the log line above and the rest of the file comes in.
TEST_F(ObjPluginWindowTest, AnImportThatCannotReadOrTakeItsFileNamesItAndTheReasonAndAddsNothing) {
    run("mnuImportFile", fixture_copy("cube.obj"));  // a world that is not empty
    NotingErrorWindow error_window;
    set_error_window_view(&error_window);
    auto groups = [] {
        int n = 0;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) ++n;
        return n;
    };
    auto polygons = [] {
        int n = 0;
        for (std::uint32_t p = engine::textures::polygon_first_of_world(); p; p = engine::textures::polygon_next(p)) ++n;
        return n;
    };
    const int groups_before = groups(), polygons_before = polygons();
    ASSERT_GT(polygons_before, 0);
    struct Case {
        const char *name;
        std::string file;
        std::function<void()> arrange;
        const char *reason;
        bool unprivileged;  // root reads files of no permission
    };
    auto text = [this](const char *name, const char *body) { return [this, name, body] { std::ofstream(dir.file(name)) << body; }; };
    const Case cases[] = {
        {"missing file", dir.file("missing.obj"), [] {}, "No such file", false},
        {"a folder", dir.file("folder.obj"), [&] { fs::create_directories(dir.file("folder.obj")); }, "directory", false},
        {"no permission", dir.file("locked.obj"),
         [&] {
             std::ofstream(dir.file("locked.obj")) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
             fs::permissions(dir.file("locked.obj"), fs::perms::none);
         },
         "Permission denied", true},
        {"a bad number", dir.file("bad.obj"), text("bad.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 1 x 0\nf 1 2 4\n"),
         "line 5", false},
        {"a line cut short", dir.file("cut.obj"), text("cut.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 1 0"), "line 5",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        expect_one_failure_box(run_boxed("mnuImportFile", c.file, c.unprivileged), "Error Importing OBJ", c.file, c.reason);
        EXPECT_EQ(engine::group_by_name(fs::path(c.file).stem().string()), 0u);
        EXPECT_EQ(groups(), groups_before);
        EXPECT_EQ(polygons(), polygons_before);
    }
    EXPECT_TRUE(error_window.opened_where_loops_run.empty());
    EXPECT_EQ(log_text(), "");
    set_error_window_view(nullptr);
}

// Faces with two neighbouring corners at one place, as a weld leaves them, come in as the polygon
// they draw without the repeat; a bent one as its triangles; the face that draws nothing is counted.
TEST_F(ObjPluginWindowTest, FacesWithACornerRepeatedComeInWithoutTheRepeat) {
    run("mnuImportFile", fixture_copy("welded.obj"));
    const std::uint32_t welded = engine::group_by_name("welded");
    ASSERT_NE(welded, 0u);
    std::map<std::size_t, int> by_corners;
    for (std::uint32_t p = engine::group_first_polygon(welded); p; p = engine::group_next_polygon(welded, p)) {
        std::size_t corners = 0;
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) ++corners;
        ++by_corners[corners];
    }
    // Five faces without their repeat, the flat quad, and the bent one's two halves.
    EXPECT_EQ(by_corners, (std::map<std::size_t, int>{{3, 7}, {4, 1}}));
    EXPECT_NE(log_text().find("welded.obj: 1 faces were not imported"), std::string::npos) << log_text();
}

// A plane with a corner welded onto its neighbour, exported as OBJ and imported into a new world
// as a designer takes a mesh to another tool and back: every face that still draws comes in, and
// the world comes back whole from every form it is saved in.
TEST_F(ObjPluginWindowTest, AWeldedPlaneExportedAndImportedAgainKeepsEveryFaceThroughEveryForm) {
    MainForm &form = window.form();
    NewObjectPanel &maker = *form.part<NewObjectPanel>();
    maker.cmbNewObjType_Click(std_group_entry(0));
    maker.set_seg_value(1, 5);
    maker.set_seg_value(2, 4);
    const std::uint32_t plane = maker.cmdCreate_Click();
    ASSERT_NE(plane, 0u);
    auto polygons_of = [](std::uint32_t g) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) out.push_back(p);
        return out;
    };
    auto points_of = [](std::uint32_t p) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) out.push_back(pt);
        return out;
    };
    // The corner at (0, -10, 0) dragged beside (0, -30, 0), then every point welded by 0.1.
    std::vector<std::uint32_t> points;
    for (std::uint32_t p : polygons_of(plane))
        for (std::uint32_t pt : points_of(p)) {
            points.push_back(pt);
            double x[3];
            engine::point_xyz(pt, x);
            if (std::fabs(x[1] + 10) < 1e-6 && std::fabs(x[2]) < 1e-6) {
                x[1] = -29.98;
                engine::point_set_xyz(pt, x);
            }
        }
    SelectionState &s = form.Doc.edit_selection();
    s.CurrSelEntityType = 1;
    s.CurrSelEntityHandle = plane;
    s.SelPtsArray.assign(points);
    form.part<MeshCommands>()->Weld->cmdWeld_Click("0.1");
    ASSERT_EQ(polygons_of(plane).size(), 20u);
    const std::string exported = dir.file("welded_plane.obj");
    run("mnuExportFile", exported);
    form.Doc.undo().SetSaveMarker();  // no question about saving first
    form.part<WorldLife>()->NewWorld(true);
    run("mnuImportFile", exported);

    // The faces of the imported group by their corner count, and how many of them draw nothing.
    auto faces = [&] {
        std::map<std::size_t, int> by_corners;
        int disabled = 0;
        for (std::uint32_t p : polygons_of(engine::group_by_name("welded_plane"))) {
            ++by_corners[points_of(p).size()];
            if (engine::polygon_is_disabled(p) != 0) ++disabled;
        }
        return std::make_pair(by_corners, disabled);
    };
    // The two quads that repeat a corner, one of them among its first three, come in as the
    // triangles they draw.
    const auto expected = std::make_pair(std::map<std::size_t, int>{{3, 2}, {4, 18}}, 0);
    EXPECT_EQ(faces(), expected);
    EXPECT_EQ(log_text().find("not imported"), std::string::npos) << log_text();
    const test::WorldRecords saved = test::read_world_records(form.Doc.root_group());
    const struct {
        const char *name;
        int flags;
        test::Precision precision;
    } forms[] = {{"plane.wld", kWorldSaveFlags, test::kTextPrecision},
                 {"plane_per_group.wld", kWorldSaveFlags | 0x20, test::kTextPrecision},
                 {"plane.VORNIX", kWorldSaveFlags, test::kBinaryPrecision},
                 {"plane.vornix3d", kWorldSaveFlags, test::kBinaryPrecision}};
    WorldFiles &files = *form.part<WorldFiles>();
    for (const auto &f : forms) ASSERT_TRUE(files.VornixEngineSave(dir.file(f.name), form.Doc.root_group(), f.flags)) << f.name;
    for (const auto &f : forms) {
        SCOPED_TRACE(f.name);
        form.part<WorldLife>()->CloseWorld();
        ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(dir.file(f.name)));
        EXPECT_EQ(test::compare_world_records(saved, test::read_world_records(form.Doc.root_group()), f.precision), "");
        EXPECT_EQ(faces(), expected);
    }
}

// The host object's services over the window's own trees, selection and status bar.
TEST_F(ObjPluginWindowTest, TreeHidingAndStatusServicesWorkOnTheWindowsParts) {
    namespace a = vxp::automation;
    MainForm &form = window.form();
    a::object &host = *form.part<PluginHostObject>()->object.get();
    auto call = [&host](const char *member, std::vector<a::value> args) {
        a::value result;
        std::int32_t n = 12345;
        if (host.call(member, args, result) != a::ok) n = -a::get_error_info().number;  // an error, negated
        else a::as(result, n);
        a::clear_error_info();
        return n;
    };
    auto L = [](std::uint32_t h) { return a::value(static_cast<std::int32_t>(h)); };
    std::uint32_t parent = engine::group_create("parent"), kid = engine::group_create("kid"),
                  other = engine::group_create("other");
    engine::group_set_father(parent, form.Doc.root_group());
    engine::group_set_father(kid, parent);
    engine::group_set_father(other, form.Doc.root_group());
    std::uint32_t camera = engine::camera_create("watcher");
    KeyedTree &groups = form.part<GroupTree>()->nodes();
    struct Case {
        const char *member;
        std::vector<a::value> args;
        std::int32_t result;
        std::vector<std::string> top, below_parent;  // the group tree's keys after it
    };
    const std::string P = group_key(parent), K = group_key(kid), O = group_key(other);
    const Case cases[] = {
        {"AddGroup", {L(kid), L(parent)}, -1, {}, {}},             // the father has no node
        {"AddGroup", {L(parent)}, 0, {P}, {K}},                    // top level, with its descendants
        {"AddGroup", {L(parent), L(0)}, -1, {P}, {K}},             // a node it has already
        {"AddGroup", {L(other), L(parent)}, 0, {P}, {K, O}},       // below the father's node
        {"RemoveGroup", {L(parent)}, 0, {}, {}},                   // with its sub-tree
        {"RemoveGroup", {L(parent)}, -1, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member + std::string(" ") + std::to_string(c.args.size()));
        EXPECT_EQ(call(c.member, c.args), c.result);
        EXPECT_EQ(groups.top_level(), c.top);
        if (!c.below_parent.empty()) { EXPECT_EQ(groups.children(P), c.below_parent); }
    }
    CamTree &cams = *form.part<CamTree>();
    EXPECT_EQ(call("AddCamera", {L(camera)}), 0);
    std::size_t nodes = cams.nodes().size();
    EXPECT_EQ(call("AddCamera", {L(camera)}), -1);
    EXPECT_EQ(cams.nodes().size(), nodes);
    EXPECT_EQ(call("RemoveTrack", {L(camera)}), -1);

    call("AddGroup", {L(parent)});
    EXPECT_EQ(call("HideUnhideGroup", {L(parent), a::value(true)}), 0);
    EXPECT_EQ(groups.at(P).image, "Group Invisible");
    EXPECT_EQ(engine::group_is_disabled(parent), 1);
    EXPECT_EQ(call("HideUnhideGroup", {L(parent), a::value(false)}), 0);
    EXPECT_EQ(groups.at(P).image, "Group");
    EXPECT_EQ(engine::group_is_disabled(parent), 0);
    // A handle that names no camera is refused where it enters, before the tree or the engine.
    EXPECT_EQ(call("HideUnhideCamera", {L(12345), a::value(true)}), -err::invalid_call);
    std::uint32_t nodeless = engine::camera_create("nodeless");  // a camera without a tree node
    EXPECT_EQ(call("HideUnhideCamera", {L(nodeless), a::value(true)}), -err::element_not_found);

    // A plug-in's light lands in the lights part's own tree, the one its widget shows.
    const double at[3] = {0, 0, 0};
    std::uint32_t lamp = engine::light_create("Lamp", at);
    KeyedTree &lights = form.part<LightTree>()->nodes();
    const std::string lamp_key = tree_key("Light", lamp);
    EXPECT_EQ(call("AddLight", {L(lamp)}), 0);
    ASSERT_TRUE(lights.contains(lamp_key));
    EXPECT_EQ(lights.at(lamp_key).parent, "LIGHT");
    EXPECT_EQ(call("HideUnhideLight", {L(lamp), a::value(true)}), 0);
    EXPECT_EQ(lights.at(lamp_key).image, "Light Invisible");
    EXPECT_EQ(call("RemoveLight", {L(lamp)}), 0);
    EXPECT_FALSE(lights.contains(lamp_key));

    Viewports &views = *form.part<Viewports>();
    EXPECT_EQ(static_cast<std::uint32_t>(call("GetCurrentCamera", {})),
              views.ViewportCams[static_cast<std::size_t>(views.PicBoxFocused)].lngSceneCamera);
    a::value text = std::string("Working");
    a::value none;
    std::vector<a::value> by_reference{a::byref{&text}};
    host.call("SetStatusString", by_reference, none);
    EXPECT_EQ(window.panel_text(6), "Working");
    call("Busy", {a::value(false)});
    call("Busy", {a::value(true)});
    EXPECT_EQ(window.panel_text(6), "");
    EXPECT_EQ(call("GetAppDecimalAccuracy", {}), app_prefs().SignificantDecimals);
}

// On a level made from File > New with a box of the New Object panel selected, File > Import of an
// OBJ file makes the imported group the selection: a Scale Transform typed next scales it and
// leaves the box as it was, and the world saved, closed and opened again keeps both. Undo of the
// import takes the group out of the selection; Redo selects it again.
TEST_F(ObjPluginWindowTest, TheImportedGroupBecomesTheSelectionAndTheNextTransformScalesIt) {
    MainForm &form = window.form();
    form.part<WorldLife>()->NewWorld(true);
    const std::uint32_t box = test::new_box(form);
    ASSERT_EQ(form.World.CurrSelEntityHandle, box);
    auto extents = [](std::uint32_t g) {
        double b[6];
        engine::group_bounding_box(g, b);
        return std::array<double, 3>{b[3] - b[0], b[4] - b[1], b[5] - b[2]};
    };
    const std::array<double, 3> box_extents = extents(box);
    const std::string box_name = engine::entity_name(box);

    run("mnuImportFile", fixture_copy("cube.obj"));
    const std::uint32_t cube = engine::group_by_name("cube");
    ASSERT_NE(cube, 0u);
    EXPECT_EQ(form.World.CurrSelEntityType, kEntityGroup);
    ASSERT_EQ(form.World.CurrSelEntityHandle, cube);
    EXPECT_EQ(form.Doc.selection().CurrentSelection.Groups(), std::vector<std::uint32_t>{cube});
    const std::array<double, 3> cube_extents = extents(cube);

    type_in_transform(form, kToolScale, kTransformScale, "2");
    EXPECT_NEAR(extents(cube)[0], 2 * cube_extents[0], 1e-9);
    EXPECT_EQ(extents(box), box_extents);

    const std::string file = dir.file("imported.wld");
    ASSERT_TRUE(form.part<WorldFiles>()->VornixEngineSave(file, form.Doc.root_group(), kWorldSaveFlags));
    window.action("mnuUndo")->trigger();  // the scale
    window.action("mnuUndo")->trigger();  // the import
    EXPECT_EQ(form.World.CurrSelEntityType, kEntityNone);
    window.action("mnuRedo")->trigger();
    EXPECT_EQ(form.World.CurrSelEntityType, kEntityGroup);
    EXPECT_EQ(form.World.CurrSelEntityHandle, cube);

    form.part<WorldLife>()->CloseWorld();
    ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(file));
    ASSERT_NE(engine::group_by_name("cube"), 0u);
    EXPECT_NEAR(extents(engine::group_by_name("cube"))[0], 2 * cube_extents[0], 1e-6);
    ASSERT_NE(engine::group_by_name(box_name.c_str()), 0u);
    EXPECT_EQ(extents(engine::group_by_name(box_name.c_str())), box_extents);
}

}  // namespace
}  // namespace braxel
