// The layout of the main window as the user meets it, against the real engine: each workspace
// tab and each state of its panels, at a usual window size and at the smallest the window takes
// (the least width, and the least height, at which the panels must slide). No visible control may
// be smaller than its size hints, stick out of its parent or lie over a sibling (see
// layout_check.h for the exceptions). Each state's workspace is kept as a picture in the test
// output, and has the size of the committed one (tests/fixtures/pictures/windows) and the committed
// places of its controls (tests/fixtures/layouts/windows), both of which must exist.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "cameras/cam_tree.h"
#include "editor/support/clicked_group.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/layout_check.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "host/workspace_tabs.h"
#include "lights/light_tree.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "shell/main_form.h"
#include "support/scratch_dir.h"
#include "textures/colour_picker.h"
#include "textures/texture_dialogs.h"
#include "gizmo/gizmo_install.h"
#include "gizmo/transform_world.h"
#include "ui/errors/error_dialog.h"
#include "ui/gizmo/transform_dialog.h"
#include "ui/groups/new_object_widget.h"
#include "ui/tools/tool_bands.h"

namespace braxel {
namespace {

std::string joined(const std::vector<std::string> &lines) {
    std::string all;
    for (const std::string &l : lines) all += "  " + l + "\n";
    return all;
}

// The places of a window part's visible controls, one line each: "path: x,y w x h". Laid-out
// controls follow the font's measures, so they are compared in the font the check pins.
std::string control_rectangles(const QWidget *root) {
    std::string lines;
    std::vector<const QWidget *> todo{root};
    while (!todo.empty()) {
        const QWidget *parent = todo.back();
        todo.pop_back();
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow() || !w->isVisible() || test::layout_detail::internal(w)) continue;
            const QRect r = w->geometry();
            lines += (test::layout_detail::path_of(w, root) +
                      QString(": %1,%2 %3 x %4\n").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()))
                         .toStdString();
            if (!test::layout_detail::leaf(w)) todo.push_back(w);
        }
    }
    return lines;
}

std::optional<std::string> read_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A window part as it is kept: its picture, written to the test output, must have the size of the
// committed picture of the same name (tests/fixtures/pictures/windows), and the places of its
// controls must be those committed (tests/fixtures/layouts/windows). A part without a
// committed picture or places fails, naming the file to commit and the one made.
void keep_picture(QWidget *w, const std::string &name) {
    QImage got = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    const std::string kept = std::string(TEST_OUTPUT_DIR) + "/windows_" + name + ".png";
    got.save(QString::fromStdString(kept));
    const std::string committed = vxtest::fixture("pictures/windows/" + name + ".png");
    QImage want(QString::fromStdString(committed));
    if (want.isNull())
        ADD_FAILURE() << "no committed picture " << committed << " (the picture made is " << kept << ")";
    else
        EXPECT_EQ(want.size(), got.size()) << name << " (the picture made is " << kept << ")";

    const std::string places = control_rectangles(w);
    const std::string kept_places = std::string(TEST_OUTPUT_DIR) + "/windows_" + name + ".txt";
    std::ofstream(kept_places, std::ios::binary) << places;
    const std::string committed_places = vxtest::fixture("layouts/windows/" + name + ".txt");
    const std::optional<std::string> want_places = read_text(committed_places);
    if (!want_places)
        ADD_FAILURE() << "no committed control places " << committed_places << " (those made are " << kept_places << ")";
    else
        EXPECT_EQ(*want_places, places) << name << ": its controls moved (those made are " << kept_places << ")";
}

class WindowLayout : public test::EditorTest {
protected:
    WindowLayout() {
        seed_headless_start();
        test::qt_app();
        // The places compared follow the font's measures: the check pins the font it was made in.
        QApplication::setFont(QFont("DejaVu Sans", 9));
        if (QFontInfo(QApplication::font()).family() != "DejaVu Sans")
            ADD_FAILURE() << "the layout is checked in DejaVu Sans 9, which this machine lacks (package fonts-dejavu-core)";
        vornix::set_library_file(VORNIX_LIBRARY);
        LoadPreferences(store);
    }

    struct State {
        std::string name;
        std::function<void()> enter;
    };

    // Every tab and panel state, each entered from the one before.
    std::vector<State> states(MainWindow &window) {
        MainForm &form = window.form();
        WorkspaceTabs &tabs = *form.part<WorkspaceTabs>();
        auto select_tab = [&window](int tab) { window.workspace_tabs()->setCurrentIndex(tab); };
        std::vector<State> all;
        all.push_back({"groups", [=] { select_tab(0); }});
        all.push_back({"new_object", [=, &tabs] {
                           select_tab(1);
                           tabs.ChooseObj(message(3));
                       }});
        all.push_back({"new_object_sphere", [&window] {
                           auto *type = window.findChild<QComboBox *>("cmbNewObjType");
                           ASSERT_NE(type, nullptr);
                           type->setCurrentIndex(1);
                           emit type->activated(1);
                       }});
        all.push_back({"edit_geometry_point", [&tabs] {
                           tabs.ChooseObj(message(4));
                           tabs.ChooseEditGeom(message(6));
                       }});
        all.push_back({"edit_geometry_polygon", [&tabs] { tabs.ChooseEditGeom(message(10)); }});
        all.push_back({"edit_texture", [&tabs] { tabs.ChooseObj(message(5)); }});
        auto cam_node = [&form, select_tab](int type, std::uint32_t handle) {
            select_tab(2);
            CamTree &tree = *form.part<CamTree>();
            tree.MouseDown(1);
            tree.nodes().select(cam_tree_key(type, handle));
            tree.NodeClick(cam_tree_key(type, handle));
        };
        all.push_back({"camera", [=, this] { cam_node(2, camera_); }});
        all.push_back({"track", [=, this] { cam_node(3, track_); }});
        all.push_back({"background", [=, this] { cam_node(5, background_); }});
        all.push_back({"textures", [=] { select_tab(3); }});
        all.push_back({"model_gallery", [=] { select_tab(4); }});
        all.push_back({"light", [=, &form, this] {
                           LightTree &tree = *form.part<LightTree>();
                           tree.nodes().select(light_key(light_));
                           tree.NodeClick(light_key(light_));
                           select_tab(5);
                       }});
        return all;
    }

    // The views' world, its green cube selected, with a camera, a track, a background and a light.
    void open_world(MainWindow &window) {
        test::open_world_and_click_group(window, "worlds/views.wld", "green");
        camera_ = engine::camera_create("Gate");
        engine::camera_set_save_flag(camera_, 1);
        const double points[12] = {-200, -200, 50, 200, -200, 50, 200, 200, 50, -200, 200, 50};
        track_ = engine::track_create("Patrol", true, points, 4);
        background_ = engine::background_create(
            "Sky", engine::bitmap_load(pictures_.copy_in(vxtest::fixture("pictures/colour24.bmp")), -1));
        const double at[3] = {0, 400, 0};
        light_ = engine::light_create("Lamp", at);
        engine::light_set_save_flag(light_, 1);
        window.form().Doc.events().entities_changed.publish();
        QCoreApplication::processEvents();
    }

    vxtest::scratch_dir pictures_;  // the engine writes its cache beside the picture it reads
    std::uint32_t camera_ = 0, track_ = 0, background_ = 0, light_ = 0;
};

TEST_F(WindowLayout, EveryTabAndPanelFitsAtAUsualAndAtTheSmallestSize) {
    MainWindow window(store, "");
    open_world(window);
    ASSERT_FALSE(HasFailure());
    struct Size {
        const char *name;
        int width, height;  // 0: the window's least
    };
    const Size sizes[] = {{"usual", 1280, 864}, {"smallest", 0, 0}};
    std::vector<std::string> faults;
    for (const Size &size : sizes) {
        // The least size twice: at the least width the bands take more rows.
        for (int pass = 0; pass < 2; ++pass) {
            QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
            window.resize(size.width ? size.width : least.width(), size.height ? size.height : least.height());
            QCoreApplication::processEvents();
        }
        for (const State &state : states(window)) {
            state.enter();
            QCoreApplication::processEvents();
            std::string where = std::string(size.name) + " " + std::to_string(window.width()) + " x " +
                                std::to_string(window.height()) + ", " + state.name + ": ";
            for (const std::string &f : test::layout_faults(&window)) faults.push_back(where + f);
            keep_picture(window.workspace_tabs(), std::string(size.name) + "_" + state.name);
        }
        keep_picture(&window, std::string(size.name) + "_main_window");
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults);
    window.form().Unload();
}

// The faults of a window and of each page of its tab controls, its picture kept.
void check_window(QWidget *w, const std::string &name, std::vector<std::string> &faults) {
    auto add = [&](const std::string &where) {
        for (const std::string &f : test::layout_faults(w)) faults.push_back(where + ": " + f);
    };
    add(name);
    keep_picture(w, "dialog_" + name);
    // A dialog whose selector shows one panel of several: each panel in turn.
    if (auto *type = w->findChild<QComboBox *>("cmbChaseType")) {
        for (int i = 0; i < type->count(); ++i) {
            type->setCurrentIndex(i);
            emit type->activated(i);
            QCoreApplication::processEvents();
            add(name + " type " + std::to_string(i));
            keep_picture(w, "dialog_" + name + "_type" + std::to_string(i));
        }
    }
    // The track dialog's Circular shows the panel of the number of points in place of its choice.
    if (auto *circular = w->findChild<QPushButton *>("cmdCircular"); circular && circular->isVisible()) {
        circular->click();
        QCoreApplication::processEvents();
        add(name + " circular");
        keep_picture(w, "dialog_" + name + "_circular");
    }
    for (QTabWidget *tabs : w->findChildren<QTabWidget *>()) {
        for (int i = 1; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            add(name + " tab " + std::to_string(i));
            keep_picture(w, "dialog_" + name + "_tab" + std::to_string(i));
        }
    }
}

// Runs `open`, which shows a window (modal or not): the first new top-level window is checked,
// kept as a picture and closed.
void check_opened(const std::string &name, const std::function<void()> &open, std::vector<std::string> &faults) {
    QSet<QWidget *> before;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) before.insert(w);
    bool done = false;
    auto inspect = [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (done || !w->isVisible() || before.contains(w) || qobject_cast<QMenu *>(w)) continue;
            done = true;
            QCoreApplication::processEvents();
            check_window(w, name, faults);
            w->close();
        }
    };
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, inspect);
    timer.start();
    open();
    QCoreApplication::processEvents();
    inspect();  // a window that does not wait for its answer
    timer.stop();
    if (!done) faults.push_back(name + ": no window opened");
}

TEST_F(WindowLayout, EveryDialogAndToolWindowFits) {
    MainWindow window(store, "");
    open_world(window);
    ASSERT_FALSE(HasFailure());
    window.resize(1280, 864);
    MainForm &form = window.form();
    WorkspaceTabs &tabs = *form.part<WorkspaceTabs>();
    auto run = [&](const char *command) { return [&form, command] { form.context().commands().run(command); }; };
    auto band = [&](const char *key) { return [&window, key] { window.tool_bands()->misc_button(key)->trigger(); }; };
    auto click = [&](const char *button) {
        return [&window, button] {
            auto *b = window.findChild<QPushButton *>(button);
            ASSERT_NE(b, nullptr) << button;
            b->click();
        };
    };
    auto transform = [&](int type) {
        return [&form, &window, type] { ShowTransformDialog(*form.part<ViewportGizmoSet>()->Transforms, type, &window); };
    };
    std::vector<std::string> faults;
    const std::pair<const char *, std::function<void()>> windows[] = {
        {"preferences", run("mnuPreference")},
        {"light_maps", run("mnuLightMaps")},
        {"atmosphere", band("Atmosphere")},
        {"selection_list", band("Selection List")},
        {"duplicate", band("Duplicate")},
        {"mirror", band("Mirror")},
        {"bend", band("Bend")},
        {"transform_move", transform(0)},
        {"transform_rotate", transform(1)},
        {"transform_scale", transform(2)},
        {"customise_toolbar", [&window] { customise_toolbar(*window.tool_bands()->placement(), &window); }},
        {"about", run("mnuHelpSubMnu(5)")},
        {"tip_of_the_day", run("mnuHelpSubMnu(3)")},
        {"group_properties", run("mnuProperties")},
        {"displace", band("Displace")},
        {"reduction", run("cmdReducePols")},
        {"templates", [&window] { window.show_templates(); }},
        {"error", [&window] { ErrorDialogView(&window).show_modal(); }},
    };
    for (const auto &[name, open] : windows) check_opened(name, open, faults);
    // The texture dialogs: the animation editor making a new animation, the colour picker on a
    // frame's picture.
    TextureDialogs &texture_dialogs = *form.part<TextureDialogs>();
    check_opened("animation_editor", [&texture_dialogs] { texture_dialogs.OpenAnimationEditor(0, 0); }, faults);
    const std::string frame = pictures_.copy_in(vxtest::fixture("pictures/colour24.bmp"));
    check_opened("colour_picker", [&texture_dialogs, frame] { texture_dialogs.OpenColourPicker(kPickFrameMode, frame, 0); },
                 faults);
    // The track dialog comes from New on the cameras tree's Tracks root (Create > Track > Custom
    // starts laying points without it).
    window.workspace_tabs()->setCurrentIndex(2);
    form.part<CamTree>()->nodes().select(kTrackRootKey);
    check_opened("create_track", run("mnuCamTrkBkMenuNew"), faults);
    // The edit-geometry panel's buttons.
    window.workspace_tabs()->setCurrentIndex(1);
    tabs.ChooseObj(message(4));
    QCoreApplication::processEvents();
    check_opened("chase", click("cmdEditGeomChase"), faults);
    tabs.ChooseObj(message(5));
    QCoreApplication::processEvents();
    check_opened("texture_map_editor", click("cmdEditTexture"), faults);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults);
    form.Unload();
}

}  // namespace
}  // namespace braxel
