// Names, paths and plug-ins' texts that look like markup, on a display: every box, label, tool tip
// and title that shows one shows it as it is. Drawn as markup, `<img src=…>` reads a file, a link
// opens one when clicked, `<b>` bolds, and a box's line breaks are lost; a title drops "[*]".
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>

#include "app/box_handler.h"
#include "app/main_window.h"
#include "cameras/chase_editor.h"
#include "editor/support/shown_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "files/load_refusals.h"
#include "groups/group_properties.h"
#include "host/drawing_pens.h"
#include "host/editor_document.h"
#include "lights/light_maps.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "reduction/surface_simplification.h"
#include "ui/cameras/cameras_widgets.h"
#include "ui/cameras/chase_dialog.h"
#include "ui/groups/group_properties_dialog.h"
#include "ui/lights/light_map_window.h"
#include "ui/lights/lights_widgets.h"
#include "ui/mesh/mesh_widgets.h"
#include "ui/progress/progress_panel.h"
#include "ui/reduction/surface_simplification_window.h"
#include "ui/viewports/viewport_panel.h"
#include "world/world_life.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;

// Names as a file, a plug-in or a designer may bring them.
const char *const kNames[] = {"<b>bold</b>", "<img src=probe.png>x", "<a href=file:probe.png>LINK</a>", "&amp;",
                              "x[*]y"};

// The text a label draws: its text as it is, or what its markup leaves of it (an image is one
// object character, a link its anchor's text, line breaks in the source are spaces).
QString drawn(const QString &text, Qt::TextFormat format) {
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text))) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}
std::string drawn(const QLabel *label) { return drawn(label->text(), label->textFormat()).toStdString(); }
// A tool tip is drawn as markup whenever it looks like markup.
std::string drawn_tip(const QString &tip) { return drawn(tip, Qt::AutoText).toStdString(); }
// A window's title as the window system gets it ("[*]" is the modified mark's place).
std::string drawn_title(QWidget *w) { return w->windowHandle() ? w->windowHandle()->title().toStdString() : "(no window)"; }

class PlainNamesWindowTest : public test::EditorTest {
protected:
    PlainNamesWindowTest() {
        test::start_on_the_engine(store);
    }
};

// A world file named like markup, with a refused polygon in a group named like markup and in a
// second group: the box after its load shows the path and both groups as they are, one a line.
TEST_F(PlainNamesWindowTest, TheRefusedPolygonsBoxAfterALoadShowsNamesAsTheyAre) {
    MainWindow window(store, "");
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    window.show();
    const std::string broken = "\tPOLYGON: lid\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                               "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n\t\t\t0 0 0\n\t\t\tx\n"
                               "\t\t\t0 1 0\n";
    boxes.reset();  // the window's own box handler shows them
    BoxHandler handler;
    for (const char *name : kNames) {
        SCOPED_TRACE(name);
        const std::string file = dir.file(std::string(name) + ".wld");
        fs::create_directories(fs::path(file).parent_path());  // "</a>" makes a folder
        // A group's name ends at a blank.
        std::string marked = name;
        std::replace(marked.begin(), marked.end(), ' ', '_');
        std::string modules, objects;
        for (const std::string &group : {marked, std::string("second")}) {
            modules += "BEGIN_MODULE: " + group + "\n" + broken + "END_MODULE: " + group + "\n";
            objects += "\tOBJECT:\n\t\tMODULE_NAME: " + group +
                       "\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n\t\t\t0 0 0 1\n\tEND_OBJECT:\n";
        }
        std::ofstream(file) << "BEGIN_DESIGN:\n" + modules + "BEGIN_MODULE: MAIN\n" + objects +
                                   "END_MODULE: MAIN\nEND_DESIGN:\n";

        std::string shown, title;
        Qt::TextFormat format = Qt::AutoText;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            auto *label = box->findChild<QLabel *>("qt_msgbox_label");
            if (label) shown = drawn(label), format = label->textFormat();
            title = drawn_title(box);
            box->accept();
        });
        answer.start(0);
        ASSERT_TRUE(window.form().part<WorldLife>()->LoadWorld(file));
        for (int i = 0; i < 20 && shown.empty(); ++i) QCoreApplication::processEvents();
        answer.stop();

        const LoadRefusalTexts texts = load_refusal_texts(file, engine::refused_polygons());
        ASSERT_NE(texts.box.find(name), std::string::npos) << texts.box;
        EXPECT_NE(texts.box.find("\n\n" + marked + ": 1\nsecond: 1\n\n"), std::string::npos) << texts.box;
        // (A word longer than the box is wide, a long path, gets places to break: zero-width spaces.)
        for (std::size_t at; (at = shown.find("\u200B")) != std::string::npos;) shown.erase(at, 3);
        EXPECT_EQ(shown, texts.box);
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(title, app_locale().AppTitle);
        // The world's name in the main window's title.
        EXPECT_NE(drawn_title(&window).find(fs::path(file).filename().string()), std::string::npos)
            << drawn_title(&window);
    }
}

// The editor's other boxes with a name in their text and their caption.
TEST_F(PlainNamesWindowTest, ABoxShowsItsTextAndCaptionAsTheyAre) {
    boxes.reset();
    BoxHandler handler;
    for (const char *name : kNames) {
        SCOPED_TRACE(name);
        std::string shown, title;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            shown = drawn(box->findChild<QLabel *>("qt_msgbox_label"));
            title = drawn_title(box);
            box->accept();
        });
        answer.start(0);
        vxp::box_request request;
        request.text = std::string("Group ") + name + "\nhas no polygons.";
        request.caption = name;
        vxp::show_box(request);
        answer.stop();
        EXPECT_EQ(shown, request.text);
        EXPECT_EQ(title, name);
    }
}

// Labels, tool tips and titles that show a name, a path or a plug-in's text.
TEST_F(PlainNamesWindowTest, LabelsTipsAndTitlesShowNamesAsTheyAre) {
    MainWindow window(store, "");
    ASSERT_TRUE(test::show_main_window(window));
    auto *cameras = dynamic_cast<CamerasWidgets *>(window.cameras_view());
    ASSERT_NE(cameras, nullptr);
    auto *map = window.findChild<QLineEdit *>("txtBkgMap");
    ASSERT_NE(map, nullptr);
    auto *lights = dynamic_cast<LightsWidgets *>(window.lights_view());
    ASSERT_NE(lights, nullptr);
    auto *light_target = window.findChild<QComboBox *>("cmbLightTraget");
    ASSERT_NE(light_target, nullptr);
    ProgressPanel progress(&window);
    ShellWorldState world;
    SelectionState selection{world};
    ChaseEditor chase{selection};
    chase.Form_Load();
    ChaseDialog chase_dialog(chase, nullptr);
    chase_dialog.show();
    QCoreApplication::processEvents();

    for (const char *name : kNames) {
        SCOPED_TRACE(name);
        const std::string want = name;
        // A plug-in's status text.
        window.set_panel_text(6, name);
        EXPECT_EQ(drawn(window.findChild<QLabel *>("Panel6")), want) << "status bar";
        // The step the progress panel names (a file's name in it).
        progress.show_progress(name, 10, false);
        EXPECT_EQ(drawn(progress.caption()), want) << "progress";
        // A camera's name on its viewport's plate; the logic reads it back as it was.
        window.viewport_widgets()->set_label_tip(0, name);
        EXPECT_EQ(window.viewport_widgets()->label_tip(0), name);
        QString tip;
        for (QLabel *l : window.viewport_panel()->findChildren<QLabel *>())
            if (!l->toolTip().isEmpty()) tip = l->toolTip();
        EXPECT_EQ(drawn_tip(tip), want) << "viewport plate";
        // A background's bitmap path.
        cameras->set_text(BkgField::Map, std::string("/maps/") + name + ".bmp");
        EXPECT_EQ(drawn_tip(map->toolTip()), "/maps/" + want + ".bmp") << "background map";
        // The chase dialog names its entity in its title and its target in a tip.
        chase.Caption = std::string("Edit Chase for: ") + name;
        chase.TargetItems = {"NO_CHASE", name};
        chase.TargetText = name;
        chase_dialog.refresh();
        QCoreApplication::processEvents();
        EXPECT_EQ(drawn_title(&chase_dialog), "Edit Chase for: " + want) << "chase title";
        auto *target = chase_dialog.findChild<QComboBox *>("cmbCamChaseCamOrObj");
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(drawn_tip(target->toolTip()), want) << "chase target";
        // The light panel names the group a light aims at in its target's tip.
        LightFrameControls light;
        light.targets = {"Whole World", name};
        light.target = light.target_tip = name;
        lights->show(light);
        EXPECT_EQ(drawn_tip(light_target->toolTip()), want) << "light target";
        // The main window's title names the world.
        window.set_caption(std::string("braxel - ") + name + ".wld");
        QCoreApplication::processEvents();
        EXPECT_EQ(drawn_title(&window), "braxel - " + want + ".wld") << "main title";
    }
}

// The dialogs' own boxes (the polygon panel's, the group properties', the surface simplification's
// help and message, the light maps' message and abort question) go through the one box, which
// bounds them and shows them plain; none opens a box of its own.
TEST_F(PlainNamesWindowTest, TheDialogsBoxesGoThroughTheOneBox) {
    MainWindow window(store, "");
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    auto *mesh = dynamic_cast<MeshWidgets *>(window.mesh_panels_view());
    ASSERT_NE(mesh, nullptr);
    EditorDocument doc;
    GroupProperties properties{doc, {}};
    GroupPropertiesDialog properties_dialog(properties);
    DrawPenTable pens;
    SurfaceSimplification simplification(pens, [] { return false; });
    SurfaceSimplificationWindow simplification_window(simplification);
    LightMapWindow light_maps(&window);

    int own_boxes = 0;  // boxes opened around the one box: each closed and counted
    QTimer close_own;
    QObject::connect(&close_own, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) ++own_boxes, box->reject();
    });
    close_own.start(0);
    const std::string name = kNames[0];
    boxes.reset();  // answered No from here on
    boxes = std::make_unique<vxp::box_recorder>(vxp::box_no);
    struct Case {
        const char *what;
        std::function<void()> show;
        std::string text;
        vxp::box_buttons buttons;
    } cases[] = {
        {"polygon panel", [&] { mesh->info_box(name); }, name, vxp::box_buttons::ok},
        {"group properties", [&] { properties_dialog.info_box(name); }, name, vxp::box_buttons::ok},
        {"simplification help", [&] { simplification_window.ShowHelp(name); }, name, vxp::box_buttons::ok},
        {"simplification message", [&] { simplification_window.ShowMessage(name); }, name, vxp::box_buttons::ok_cancel},
        {"light maps message", [&] { light_maps.show_message(1); }, message(1), vxp::box_buttons::ok},
        {"light maps abort", [&] { EXPECT_FALSE(light_maps.ask_abort()) << "answered No"; },
         LightMapDialog::kAbortQuestion, vxp::box_buttons::yes_no},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        boxes->clear();
        own_boxes = 0;
        c.show();
        EXPECT_EQ(own_boxes, 0);
        ASSERT_EQ(boxes->boxes().size(), 1u);
        EXPECT_EQ(boxes->boxes()[0].text, c.text);
        EXPECT_EQ(boxes->boxes()[0].caption, app_locale().AppTitle);
        EXPECT_EQ(boxes->boxes()[0].buttons, c.buttons);
    }
    close_own.stop();
}

}  // namespace
}  // namespace braxel
