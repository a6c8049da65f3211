// Enter in the boxes of the started main window's dialogs and panels, on the real engine, typed as
// the keyboard gives it (Return, and the keypad's Enter): the box commits exactly what it shows and
// no button is pressed, the dialog stays up. The numeric move goes the designer's whole way: a
// second click on the current Move button, values typed and committed with Enter, the dialog
// closed with Esc (one undo record), the world saved, closed, opened again and compared.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <spinner/spinner.h>
#include <spinner/up_down.h>

#include "app/main_window.h"
#include "cameras/cam_tree.h"
#include "deform/align_tool.h"
#include "deform/bend_dialog.h"
#include "deform/deform_install.h"
#include "deform/displace_dialog.h"
#include "deform/duplicate_dialog.h"
#include "editor/support/clicked_group.h"
#include "editor/support/closing_watch.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/engine_start.h"
#include "editor/support/qt_app.h"
#include "editor/support/window_mouse.h"
#include "engine/binding_control.h"
#include "engine/camera_calls.h"
#include "engine/entity_calls.h"
#include "engine/overlay_calls.h"
#include "engine/world_calls.h"
#include "files/world_files.h"
#include "host/entity_kind.h"
#include "host/tool_mode.h"
#include "host/workspace_tabs.h"
#include "lights/light_tree.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "shell/main_form.h"
#include "support/scratch_dir.h"
#include "textures/texture_dialogs.h"
#include "ui/deform/deform_dialogs.h"
#include "ui/gizmo/transform_dialog.h"
#include "ui/tools/tool_bands.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;

struct EnterKey {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
constexpr EnterKey kReturn{"Return", Qt::Key_Return, Qt::NoModifier};
constexpr EnterKey kKeypadEnter{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier};
constexpr EnterKey kEnterKeys[] = {kReturn, kKeypadEnter};

// A control as the failure names it: its name, else its caption, else its kind.
std::string name_of(const QWidget *w) {
    if (!w->objectName().isEmpty()) return w->objectName().toStdString();
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty()) return "\"" + b->text().toStdString() + "\"";
    return w->metaObject()->className();
}

// What one Enter did: the buttons it pressed, the windows that came up over the dialog (each
// closed at once), whether the dialog is still up.
struct AfterEnter {
    std::string pressed;
    int windows_over = 0;
    bool open = true;
};

AfterEnter press_enter(QWidget *where, QWidget *control, const EnterKey &k) {
    AfterEnter after;
    std::vector<QMetaObject::Connection> wires;
    for (QPushButton *b : where->findChildren<QPushButton *>())
        wires.push_back(QObject::connect(b, &QAbstractButton::pressed, [&after, b] { after.pressed += name_of(b) + " "; }));
    // A pressed button may open a window of its own and wait for it.
    QTimer guard;
    guard.setInterval(5);
    QObject::connect(&guard, &QTimer::timeout, [&after, where] {
        QWidget *up = QApplication::activeModalWidget();
        if (!up || up == where) return;
        ++after.windows_over;
        if (auto *d = qobject_cast<QDialog *>(up)) d->reject();
        else up->close();
    });
    guard.start();
    control->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control, k.key, k.modifiers);
    QCoreApplication::processEvents();
    guard.stop();
    for (const QMetaObject::Connection &w : wires) QObject::disconnect(w);
    after.open = where->isVisible();
    return after;
}

void expect_nothing_pressed(const AfterEnter &after, const std::string &where) {
    EXPECT_EQ(after.pressed, "") << where;
    EXPECT_EQ(after.windows_over, 0) << where;
    EXPECT_TRUE(after.open) << where << ": closed";
}

// Both keys in every box the designer can reach as the dialog or panel shows, and on every button
// of a panel (a dialog's focused button takes Enter: below), leaving what they show as it is.
void expect_enter_presses_nothing(QWidget *where) {
    std::vector<QWidget *> controls;
    for (QLineEdit *e : where->findChildren<QLineEdit *>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) controls.push_back(e);
    if (!qobject_cast<QDialog *>(where))
        for (QAbstractButton *b : where->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->isEnabled()) controls.push_back(b);
    for (QWidget *c : controls)
        for (const EnterKey &k : kEnterKeys) expect_nothing_pressed(press_enter(where, c, k), name_of(c) + ", " + k.name);
}

// Types into a box (selected first, as a click into it selects) and commits with the key.
AfterEnter type_and_enter(QWidget *where, QLineEdit *box, const QString &text, const EnterKey &k) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
    return press_enter(where, box, k);
}

// A box of the table: how it is found, what is typed and with which key, and what the commit left.
struct BoxCase {
    std::string box;
    std::function<QLineEdit *(QWidget *)> find;
    QString typed;
    EnterKey key;
    std::function<void()> committed;
};

// A box by its name, or the text box of the spin box by that name.
std::function<QLineEdit *(QWidget *)> named(const char *name) {
    return [name](QWidget *where) -> QLineEdit * {
        if (auto *s = where->findChild<twirlex::Spinner *>(name)) return s->text_box();
        return where->findChild<QLineEdit *>(name);
    };
}

void run_boxes(QWidget *where, const std::vector<BoxCase> &boxes) {
    for (const BoxCase &c : boxes) {
        SCOPED_TRACE(c.box + ", \"" + c.typed.toStdString() + "\", " + c.key.name);
        QLineEdit *box = c.find(where);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled() && box->isVisible());
        expect_nothing_pressed(type_and_enter(where, box, c.typed, c.key), c.box);
        c.committed();
    }
}

class EnterInDialogsWindowTest : public test::EditorTest {
protected:
    ~EnterInDialogsWindowTest() override { window.form().Unload(); }

    MainForm &form() { return window.form(); }

    // The fixture world copied where it may be saved, opened, and its green cube clicked in the
    // top view.
    std::string open_world() {
        std::string file = dir.file("enter.wld");
        fs::copy_file(vxtest::fixture("worlds/views.wld"), file, fs::copy_options::overwrite_existing);
        green = test::open_world_and_click_group(window, "worlds/views.wld", "green");
        EXPECT_TRUE(form().part<WorldLife>()->LoadWorld(file));
        QCoreApplication::processEvents();
        click_group("green");
        green = engine::group_by_name("green");
        return file;
    }
    // A click with the current tool on the top of a group in the top view.
    void click_group(const char *name) {
        Viewports &views = *form().part<Viewports>();
        std::uint32_t g = engine::group_by_name(name);
        double box[6];
        engine::group_bounding_box(g, box);
        double top[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, box[5]};
        engine::camera_set_current(views.ViewportCams[0].lngSceneCamera, views.view().viewport_window(0));
        int px[2];
        ASSERT_EQ(engine::point_3d_to_2d(top, px), 0);
        views.picWindow_MouseDown(0, 1, 0, static_cast<float>(px[0]), static_cast<float>(px[1]));
        views.picWindow_MouseUp(0, 1, 0, static_cast<float>(px[0]), static_cast<float>(px[1]));
        QCoreApplication::processEvents();
    }
    // The Placement band's button of the tool clicked: the first click chooses the tool, a second
    // opens the numeric transform.
    void click_tool(int tool) {
        QToolBar *bar = window.tool_bands()->placement();
        QWidget *widget = bar->widgetForAction(window.tool_bands()->placement_button(tool + 1));
        ASSERT_NE(widget, nullptr);
        test::window_click(widget, widget->rect().center(), Qt::LeftButton);
    }
    std::function<void()> second_click(int tool) {
        return [this, tool] {
            if (form().part<Viewports>()->Env.ToolMode != tool) click_tool(tool);
            click_tool(tool);
        };
    }
    // The world saved with the editor's Save, closed and opened again.
    void save_close_and_open(const std::string &file) {
        form().part<WorldFiles>()->mnuSave_Click();
        form().part<WorldLife>()->CloseWorld();
        ASSERT_TRUE(form().part<WorldLife>()->LoadWorld(file));
        QCoreApplication::processEvents();
    }
    static int group_count() {
        int n = 0;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g)) ++n;
        return n;
    }
    std::array<double, 3> location(std::uint32_t g) {
        std::array<double, 3> at{};
        engine::group_location(g, at.data());
        return at;
    }
    std::array<double, 3> extents(std::uint32_t g) {
        double box[6];
        engine::group_bounding_box(g, box);
        return {box[3] - box[0], box[4] - box[1], box[5] - box[2]};
    }

    // Opens a dialog through `open`; while it is up, the Enter of every box and button, then the
    // table's boxes; the dialog is then closed as Esc closes it.
    void in_dialog(const std::string &name, const std::function<void()> &open, const std::vector<BoxCase> &boxes,
                   const std::function<void(QWidget *)> &prepare = {}) {
        SCOPED_TRACE(name);
        bool seen = test::run_closing_what_comes_up(open, [&](QWidget *up) {
            QApplication::setActiveWindow(up);
            if (prepare) prepare(up);
            expect_enter_presses_nothing(up);
            run_boxes(up, boxes);
        });
        EXPECT_TRUE(seen) << "no dialog came up";
    }

    // The application, the engine and the preferences come before the window.
    bool prepared = test::start_on_the_engine(store);
    MainWindow window{store, ""};
    std::uint32_t green = 0;
};

TEST_F(EnterInDialogsWindowTest, EnterInTheMoveTransformMovesToTheTypedPlaceAndTheWorldKeepsIt) {
    const std::string file = open_world();
    ASSERT_FALSE(HasFailure());
    const std::array<double, 3> start = location(green);
    const int records = form().UndoStack->count();
    in_dialog("Move Transform", second_click(kToolMove),
              {{"Absolute X", [](QWidget *d) { return dynamic_cast<TransformDialog *>(d)->box(0, 0, 0); }, "300", kReturn,
                [&] { EXPECT_EQ(location(green), (std::array<double, 3>{300, start[1], start[2]})); }},
               {"Absolute Y", [](QWidget *d) { return dynamic_cast<TransformDialog *>(d)->box(0, 0, 1); }, "-40",
                kKeypadEnter, [&] { EXPECT_EQ(location(green), (std::array<double, 3>{300, -40, start[2]})); }},
               {"Offset Z", [](QWidget *d) { return dynamic_cast<TransformDialog *>(d)->box(0, 1, 2); }, "25", kReturn,
                [&] { EXPECT_EQ(location(green), (std::array<double, 3>{300, -40, start[2] + 25})); }}});
    // Esc closed it: one record for everything it moved, which Undo takes back at once.
    ASSERT_EQ(form().UndoStack->count(), records + 1);
    const std::array<double, 3> moved{300, -40, start[2] + 25};
    EXPECT_EQ(location(green), moved);
    form().mnuUndo_Click();
    EXPECT_EQ(location(green), start);
    form().mnuRedo_Click();
    EXPECT_EQ(location(green), moved);

    save_close_and_open(file);
    ASSERT_NE(engine::group_by_name("green"), 0u);
    EXPECT_EQ(location(engine::group_by_name("green")), moved);
    EXPECT_EQ(extents(engine::group_by_name("green")), (std::array<double, 3>{60, 60, 60}));
}

// Enter on a dialog's focused button presses it, as Space does: Tab from Move Transform's last box
// to its first Step button, Enter and the keypad's Enter each step the cube once, and the dialog
// stays up; Enter on Duplicate's Ok (the button a designer tabs to) makes the copy and closes the
// dialog. Saved, closed and opened again, the world holds the stepped cube and its copy.
TEST_F(EnterInDialogsWindowTest, EnterOnAFocusedButtonPressesItAndTheWorldKeepsWhatItDid) {
    const std::string file = open_world();
    ASSERT_FALSE(HasFailure());
    const std::array<double, 3> start = location(green);
    double step_size = 0;
    bool seen = test::run_closing_what_comes_up(second_click(kToolMove), [&](QWidget *up) {
        QApplication::setActiveWindow(up);
        auto *dialog = dynamic_cast<TransformDialog *>(up);
        QLineEdit *last_box = dialog->box(0, 1, 2);
        last_box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(last_box, Qt::Key_Tab);
        QPushButton *step = dialog->step_button(0, 0);
        ASSERT_EQ(QApplication::focusWidget(), step) << "Tab did not reach the first Step button";
        step_size = step->text().toDouble();
        for (const EnterKey &k : kEnterKeys) {
            const AfterEnter after = press_enter(up, step, k);
            EXPECT_EQ(after.pressed, name_of(step) + " ") << k.name;
            EXPECT_TRUE(after.open) << k.name;
        }
    });
    ASSERT_TRUE(seen) << "no Move Transform came up";
    ASSERT_GT(step_size, 0);
    const std::array<double, 3> stepped{start[0] + 2 * step_size, start[1], start[2]};
    EXPECT_EQ(location(green), stepped);
    click_tool(kToolSelect);

    const int groups_before = group_count();
    bool closed_by_ok = false;
    seen = test::run_closing_what_comes_up([this] { window.tool_bands()->misc_button("Duplicate")->trigger(); },
                                           [&](QWidget *up) {
                                               QApplication::setActiveWindow(up);
                                               QPushButton *ok = dynamic_cast<DuplicateWindow *>(up)->ok;
                                               ok->setFocus(Qt::TabFocusReason);
                                               const AfterEnter after = press_enter(up, ok, kReturn);
                                               EXPECT_EQ(after.pressed, name_of(ok) + " ");
                                               closed_by_ok = !after.open;
                                           });
    ASSERT_TRUE(seen) << "no Duplicate came up";
    EXPECT_TRUE(closed_by_ok);
    EXPECT_EQ(group_count(), groups_before + 1);

    save_close_and_open(file);
    ASSERT_NE(engine::group_by_name("green"), 0u);
    EXPECT_EQ(location(engine::group_by_name("green")), stepped);
    EXPECT_EQ(group_count(), groups_before + 1);
}

// The table: each dialog opened by the editor's own command with the green cube selected, and each
// panel of the main window with its record selected (the main window has no default button). Every
// box (and every button of a panel) first takes both keys as it shows, then the boxes listed take
// a value.
TEST_F(EnterInDialogsWindowTest, EnterInEveryBoxOfEveryDialogAndPanelCommitsItAndPressesNoButton) {
    open_world();
    ASSERT_FALSE(HasFailure());
    auto command = [this](const char *name) { return [this, name] { ASSERT_TRUE(form().context().commands().run(name)); }; };
    auto band = [this](const char *key) { return [this, key] { window.tool_bands()->misc_button(key)->trigger(); }; };
    auto transform_box = [](int mode, int col, int axis) {
        return [mode, col, axis](QWidget *d) { return dynamic_cast<TransformDialog *>(d)->box(mode, col, axis); };
    };
    Deform &deform = *form().part<Deform>();
    const double near = 1e-9;

    // The three transform modes.
    in_dialog("Move Transform", second_click(kToolMove),
              {{"Absolute X", transform_box(0, 0, 0), "300", kReturn, [&] { EXPECT_EQ(location(green)[0], 300); }},
               {"Offset Y", transform_box(0, 1, 1), "-12.5", kKeypadEnter, [&] { EXPECT_EQ(location(green)[1], -12.5); }}});
    in_dialog("Rotate Transform", second_click(kToolRotate),
              {{"World Space X", transform_box(1, 0, 0), "30", kReturn,
                [&] {
                    const double turned = 60 * (std::cos(M_PI / 6) + std::sin(M_PI / 6));
                    std::array<double, 3> e = extents(green);
                    EXPECT_NEAR(e[0], 60, near);
                    EXPECT_NEAR(e[1], turned, near);
                    EXPECT_NEAR(e[2], turned, near);
                }},
               {"World Space X", transform_box(1, 0, 0), "-30", kKeypadEnter, [&] {
                    std::array<double, 3> e = extents(green);
                    for (double v : e) EXPECT_NEAR(v, 60, near);
                }}});
    in_dialog("Scale Transform", second_click(kToolScale),
              {{"World Space X", transform_box(2, 0, 0), "2", kReturn,
                [&] { EXPECT_NEAR(extents(green)[0], 120, near); }},
               {"World Space Y", transform_box(2, 0, 1), "0.5", kKeypadEnter, [&] {
                    EXPECT_NEAR(extents(green)[0], 120, near);
                    EXPECT_NEAR(extents(green)[1], 30, near);
                }}});
    click_tool(kToolSelect);

    // The deformers.
    in_dialog("Bend", band("Bend"),
              {{"Angle", [](QWidget *d) { return dynamic_cast<BendWindow *>(d)->angle->text_box(); }, "30", kReturn,
                [&] { EXPECT_EQ(deform.BendDlg->spnAng.Value, 30); }},
               {"Dir", [](QWidget *d) { return dynamic_cast<BendWindow *>(d)->direction->text_box(); }, "90",
                kKeypadEnter, [&] { EXPECT_EQ(deform.BendDlg->spnDir.Value, 90); }}});
    in_dialog("Duplicate", band("Duplicate"),
              {{"Offset X", [](QWidget *d) { return dynamic_cast<DuplicateWindow *>(d)->offset[0]; }, "40", kReturn,
                [&] { EXPECT_EQ(deform.Duplicate->txtOffset[0].Tag, "40"); }},
               {"Offset Z", [](QWidget *d) { return dynamic_cast<DuplicateWindow *>(d)->offset[2]; }, "7.25",
                kKeypadEnter, [&] { EXPECT_EQ(deform.Duplicate->txtOffset[2].Tag, "7.25"); }}});
    in_dialog("Mirror", band("Mirror"), {});
    vxtest::scratch_dir pictures;  // the engine writes its cache beside the picture it reads
    const std::string picture = pictures.file("bumps.bmp");
    fs::copy_file(vxtest::fixture("pictures/colour24.bmp"), picture);
    deform.DisplaceDlg->choose_bitmap = [picture] { return picture; };
    const int displaced = deform.DisplaceDlg->Recomputations;
    in_dialog(
        "Displace", band("Displace"),
        {{"Strength", [](QWidget *d) { return dynamic_cast<DisplaceWindow *>(d)->strength; }, "0.5", kReturn,
          [&] {
              EXPECT_EQ(deform.DisplaceDlg->Strength, "0.5");
              EXPECT_GT(deform.DisplaceDlg->Recomputations, displaced);
          }},
         {"Strength", [](QWidget *d) { return dynamic_cast<DisplaceWindow *>(d)->strength; }, "-2", kKeypadEnter,
          [&] { EXPECT_EQ(deform.DisplaceDlg->Strength, "-2"); }}},
        [](QWidget *d) { dynamic_cast<DisplaceWindow *>(d)->bitmap->click(); });
    in_dialog("Align", [this] {
        window.tool_bands()->placement_button(kAlignButton)->trigger();
        click_group("blue");
    }, {});
    // The align button stays down for the next target: let it up.
    window.tool_bands()->set_placement_button(kAlignButton, false);
    window.tool_bands()->refresh_placement_band();
    // The displaced cube (kept by its close box as a group of its own) is still the selection.
    ASSERT_EQ(form().World.CurrSelEntityType, kEntityGroup);

    // The chase of the selected group, from the edit-geometry panel.
    form().part<WorkspaceTabs>()->SelectTab(1);
    form().part<WorkspaceTabs>()->ChooseObj(message(4));
    QCoreApplication::processEvents();
    auto tag = [](QWidget *d, const char *updown) { return d->findChild<twirlex::UpDown *>(updown)->Tag().toStdString(); };
    QWidget *chase = nullptr;
    in_dialog(
        "Chase", [this] { window.findChild<QPushButton *>("cmdEditGeomChase")->click(); },
        {{"txtDistance", named("txtDistance"), "12", kReturn, [&] { EXPECT_EQ(tag(chase, "updwnDistance"), "12"); }},
         {"txtOffset(1)", named("txtOffset(1)"), "-5", kKeypadEnter, [&] { EXPECT_EQ(tag(chase, "updwnOffset(1)"), "-5"); }}},
        [&chase](QWidget *d) {
            chase = d;
            // The flexible chase: distance, softness and offsets.
            auto *type = d->findChild<QComboBox *>("cmbChaseType");
            type->setCurrentIndex(3);
            emit type->activated(3);
        });
    form().part<WorkspaceTabs>()->SelectTab(0);

    // The light maps, the animation editor, the preferences, the toolbar's own dialog, the
    // reduction and the group's properties.
    QWidget *maps = nullptr;
    auto updown = [](QWidget *d, const char *name) { return d->findChild<twirlex::UpDown *>(name)->Value(); };
    in_dialog(
        "Light maps", command("mnuLightMaps"),
        {{"txtSamplingRate", named("txtSamplingRate"), "7", kReturn, [&] { EXPECT_EQ(updown(maps, "updwnSamplingRate"), 7); }},
         {"txtMaxSize", named("txtMaxSize"), "128", kKeypadEnter, [&] { EXPECT_EQ(updown(maps, "updwnMaxSize"), 128); }}},
        [&maps](QWidget *d) { maps = d; });
    QWidget *animation = nullptr;
    in_dialog(
        "Animation", [this] { form().part<TextureDialogs>()->OpenAnimationEditor(0, 0); },
        {{"txtAnimName", named("txtAnimName"), "Sky", kReturn,
          [&] { EXPECT_EQ(animation->findChild<QLineEdit *>("txtAnimName")->text(), "Sky"); }}},
        [&animation](QWidget *d) { animation = d; });
    QWidget *prefs = nullptr;
    const int writes = store.writes();
    in_dialog(
        "Preferences", command("mnuPreference"),
        {{"spnMoveStep", named("spnMoveStep"), "250", kReturn,
          [&] { EXPECT_EQ(prefs->findChild<twirlex::Spinner *>("spnMoveStep")->Value(), 250); }},
         {"spnRotateStep", named("spnRotateStep"), "30", kKeypadEnter,
          [&] { EXPECT_EQ(prefs->findChild<twirlex::Spinner *>("spnRotateStep")->Value(), 30); }}},
        [&prefs](QWidget *d) { prefs = d; });
    EXPECT_EQ(store.writes(), writes) << "Ok or Apply was pressed";
    in_dialog("Customize Toolbar", [this] { customise_toolbar(*window.tool_bands()->placement(), &window); }, {});
    in_dialog("Reduction", command("cmdReducePols"), {});
    QWidget *properties = nullptr;
    in_dialog(
        "Group properties", command("mnuProperties"),
        {{"txtPolLightDimu", named("txtPolLightDimu"), "40", kReturn,
          [&] { EXPECT_EQ(updown(properties, "updwnPolLightDimu"), 40); }}},
        [&properties](QWidget *d) { properties = d; });

    // The panels of the main window: a camera, a light and a background, each selected in its tree.
    const std::uint32_t camera = engine::camera_create("Gate");
    engine::camera_set_save_flag(camera, 1);
    const double at[3] = {0, 400, 0};
    const std::uint32_t light = engine::light_create("Lamp", at);
    engine::light_set_save_flag(light, 1);
    const std::uint32_t sky = engine::background_create("Sky", engine::bitmap_load(picture, -1));
    const double points[12] = {-200, -200, 50, 200, -200, 50, 200, 200, 50, -200, 200, 50};
    const std::uint32_t track = engine::track_create("Patrol", true, points, 4);
    form().Doc.events().entities_changed.publish();
    QCoreApplication::processEvents();
    struct Panel {
        const char *name;
        int tab, kind;
        std::uint32_t record;
        const char *frame;
        std::vector<BoxCase> boxes;
    };
    auto camera_at = [camera] {
        double l[3];
        engine::camera_location(camera, l);
        return std::array<double, 3>{l[0], l[1], l[2]};
    };
    auto light_at = [light] {
        double l[3];
        engine::light_location(light, l);
        return std::array<double, 3>{l[0], l[1], l[2]};
    };
    const Panel panels[] = {
        {"camera panel", 2, kEntityCamera, camera, "frmCam",
         {{"spnCamLoc(0)", named("spnCamLoc(0)"), "250", kReturn, [&] { EXPECT_EQ(camera_at()[0], 250); }},
          {"spnCamLoc(2)", named("spnCamLoc(2)"), "-75", kKeypadEnter, [&] { EXPECT_EQ(camera_at()[2], -75); }}}},
        {"background panel", 2, kEntityBackground, sky, "frmBackground",
         {{"txtBkgDist", named("txtBkgDist"), "321", kReturn, [&] { EXPECT_EQ(engine::background_distance(sky), 321); }},
          {"txtBkgBottom", named("txtBkgBottom"), "-100", kKeypadEnter,
           [&] { EXPECT_EQ(engine::background_bottom(sky), -100); }}}},
        {"track panel", 2, kEntityTrack, track, "frmTrack", {}},
        {"light panel", 5, kEntityLight, light, "frmLight",
         {{"spnLightLoc(0)", named("spnLightLoc(0)"), "-60", kReturn, [&] { EXPECT_EQ(light_at()[0], -60); }},
          {"spnLightLoc(1)", named("spnLightLoc(1)"), "12.5", kKeypadEnter, [&] { EXPECT_EQ(light_at()[1], 12.5); }}}},
    };
    for (const Panel &p : panels) {
        SCOPED_TRACE(p.name);
        window.workspace_tabs()->setCurrentIndex(p.tab);
        QCoreApplication::processEvents();
        if (p.kind == kEntityLight) {
            LightTree &tree = *form().part<LightTree>();
            tree.nodes().select(light_key(p.record));
            tree.NodeClick(light_key(p.record));
        } else {
            CamTree &tree = *form().part<CamTree>();
            tree.MouseDown(1);
            tree.nodes().select(cam_tree_key(p.kind, p.record));
            tree.NodeClick(cam_tree_key(p.kind, p.record));
            tree.MouseUp(1);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(form().World.CurrSelEntityHandle, p.record);
        QWidget *panel = window.workspace_tabs()->widget(p.tab)->findChild<QWidget *>(p.frame);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        expect_enter_presses_nothing(panel);
        run_boxes(panel, p.boxes);
    }
}

}  // namespace
}  // namespace braxel
