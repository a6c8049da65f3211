// The lights tab and the atmosphere dialog in the main window against the real engine, offscreen:
// the tree's widget with a hidden light, a click that fills the light panel, the panel's controls
// handing edits to the selected light, and the fog dialog. The tab (Default, then Custom with
// As Square) and the dialog are kept as pictures in the test output.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <spinner/spinner.h>
#include <vxplatform/keys.h>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/main_window_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "lights/atmosphere.h"
#include "lights/light_frame.h"
#include "lights/light_maps.h"
#include "markers/scene_markers.h"
#include "lights/light_tree.h"
#include "lights/visibility.h"
#include "prefs/preferences.h"
#include "tools/key_shortcuts.h"
#include "ui/groups/workspace_images.h"
#include "ui/lights/atmosphere_dialog.h"
#include "ui/lights/light_map_window.h"
#include "ui/lights/lights_widgets.h"
#include "spinner/up_down.h"

namespace braxel {
namespace {

class LightsWindow : public test::MainWindowTest {
protected:
    LightsWindow() {
        window.form().Initialize();
        EXPECT_TRUE(window.form().Load());
        window.resize(1000, 760);
        window.show();
        QCoreApplication::processEvents();
        std::uint32_t root = window.form().Doc.root_group();
        std::uint32_t walls = engine::group_create("Walls");
        engine::group_set_father(walls, root);
        const double at[3] = {100, 50, 200};
        sun = engine::light_create("Sun", at);
        lamp = engine::light_create("Lamp", at);
        engine::light_set_save_flag(sun, 1);
        engine::light_set_save_flag(lamp, 1);
        window.form().Doc.entities_changed();
        QCoreApplication::processEvents();
        tree = window.form().part<LightTree>();
        widget = window.findChild<QTreeWidget *>("trwLight");
        tabs = window.findChild<QTabWidget *>("tabWorkspace");
        tabs->setCurrentIndex(5);
        QCoreApplication::processEvents();
    }
    ~LightsWindow() override { window.close(); }
    static void save(QWidget *w, const char *file) {
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
        EXPECT_TRUE(w->grab().save(QString(TEST_OUTPUT_DIR) + "/" + file));
    }
    void click(std::uint32_t light) {
        QTreeWidgetItem *item = static_cast<KeyedTreeWidget *>(widget)->item(light_key(light));
        ASSERT_NE(item, nullptr);
        widget->setCurrentItem(item);
        emit widget->itemClicked(item, 0);
        QCoreApplication::processEvents();
    }
    // The fog dialog shown over an intensity of 0.01, its window handing the user's input to `dialog`.
    static void show_fog(AtmosphereWindow &view, AtmosphereDialog &dialog) {
        engine::set_atmospheric_effect_intensity(0.01);
        dialog.Load();
        view.show();
        QCoreApplication::processEvents();
        view.attach(&dialog);
    }
    template <class W>
    W *find(const char *name) {
        W *w = window.findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    LightTree *tree = nullptr;
    QTreeWidget *widget = nullptr;
    QTabWidget *tabs = nullptr;
    std::uint32_t sun = 0, lamp = 0;
};

TEST_F(LightsWindow, TheTreeShowsTheLightsAndAClickFillsThePanel) {
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(widget->topLevelItemCount(), 1);
    QTreeWidgetItem *rootItem = widget->topLevelItem(0);
    EXPECT_EQ(rootItem->childCount(), 2);
    window.form().part<Visibility>()->HideUnhideLight(lamp, true);
    QTreeWidgetItem *l = static_cast<KeyedTreeWidget *>(widget)->item(light_key(lamp));
    EXPECT_EQ(l->icon(0).pixmap(16).toImage(), workspace_image(kLightHiddenImage).pixmap(16).toImage());
    widget->expandAll();
    click(sun);
    EXPECT_EQ(window.form().Doc.selection().CurrSelEntityHandle, sun);
    QWidget *panel = find<QWidget>("frmLight");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(find<QRadioButton>("opnLightTypeDefault")->isChecked());
    EXPECT_FALSE(find<QListWidget>("lstLightType")->isEnabled());
    EXPECT_EQ(find<twirlex::Spinner>("spnLightLoc(2)")->Value(), 200);
    EXPECT_EQ(find<QComboBox>("cmbLightTraget")->currentText().toStdString(), "Whole World");
    save(tabs, "lights_tab_default.png");
    // As Square: Custom with the list enabled, and the type written to the light.
    find<QRadioButton>("opnDecayAsSquare")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(engine::light_type(sun), 60);
    EXPECT_TRUE(find<QRadioButton>("opnLightTypeCustom")->isChecked());
    EXPECT_TRUE(find<QListWidget>("lstLightType")->isEnabled());
    find<QCheckBox>("chkLightOn")->click();
    EXPECT_EQ(engine::light_is_disabled(sun), 1);
    save(tabs, "lights_tab_custom.png");
}

// At the size the editor opens with, the light panel's handle is one a pointer can take, and the
// wheel over the panel (its window, where the wheel over its controls ends) brings every control into sight, the last ones included; the end of the
// scroll shows the end of the content.
TEST_F(LightsWindow, AtTheOpeningSizeTheWheelBringsEveryLightControlIntoSight) {
    window.resize(687, 554);
    QCoreApplication::processEvents();
    click(sun);
    QWidget *clip = find<QWidget>("frmLightDummy");
    QWidget *handle = find<QWidget>("imgLightScrollBarHandle");
    ASSERT_TRUE(clip && handle);
    ASSERT_TRUE(handle->isVisible()) << "the content fits: no scroll to test";
    EXPECT_GE(handle->height(), 20);
    const char *const last[] = {"spnAmbient", "spnDiffuse", "spnSpecular", "chkLightOn", "chkLightRaytracing"};
    auto in_sight = [&](const char *name) {
        QWidget *w = find<QWidget>(name);
        QRect r(w->mapTo(clip, QPoint(0, 0)), w->size());
        return clip->rect().contains(r);
    };
    auto wheel = [&](int notches) {
        QPointF at(10, 10);
        QWheelEvent e(at, clip->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(clip, &e);
    };
    std::set<std::string> seen;
    for (int notch = 0; notch < 60; ++notch) {
        for (const char *name : last)
            if (in_sight(name)) seen.insert(name);
        wheel(-1);
    }
    for (const char *name : last) EXPECT_TRUE(seen.count(name)) << name << " never came into sight";
    EXPECT_TRUE(in_sight("chkLightRaytracing"));
    const ScrollStrip &strip = window.form().part<LightFrame>()->strip();
    EXPECT_EQ(strip.HandleTop, strip.BarTop + strip.BarHeight - strip.HandleHeight);
    save(tabs, "lights_tab_scrolled_to_the_end.png");
    wheel(100);
    EXPECT_EQ(strip.HandleTop, strip.BarTop);
    EXPECT_TRUE(in_sight("cmbLightTraget"));
}

TEST_F(LightsWindow, TheFogDialogStepsTheIntensityAndIsKeptAsAPicture) {
    auto *view = dynamic_cast<AtmosphereWindow *>(window.lights_view()->atmosphere_view());
    ASSERT_NE(view, nullptr);
    // Alt+A and the toolbar's atmosphere button open it.
    ASSERT_NE(window.form().part<KeyShortcuts>(), nullptr);
    EXPECT_TRUE(static_cast<bool>(window.form().part<KeyShortcuts>()->Commands.AtmosphereDialog));
    AtmosphereDialog dialog(window.form().Doc, nullptr, *view);
    show_fog(*view, dialog);
    // One press of the up arrow and two repeats: 1, 2 and 3 steps.
    view->press(1);
    view->repeat();
    view->repeat();
    EXPECT_EQ(view->updown_value(), 3);
    EXPECT_NEAR(engine::atmospheric_effect_intensity(), 0.01 + 6 * AtmosphereDialog::kStep, 1e-12);
    view->release();
    EXPECT_EQ(view->updown_value(), 0);
    // Held on, the up-down stops at ten: a hold adds 55 steps (0.033) however long it lasts.
    const double held = engine::atmospheric_effect_intensity();
    view->press(1);
    for (int i = 0; i < 30; ++i) view->repeat();
    EXPECT_EQ(view->updown_value(), 10);
    EXPECT_NEAR(engine::atmospheric_effect_intensity(), held + 55 * AtmosphereDialog::kStep, 1e-12);
    view->release();
    save(view, "fog_dialog.png");
    view->hide();
    view->attach(nullptr);
    dialog.Unload();
}

// A click on an arrow of the fog dialog, as the user gives it, changes the engine's intensity by
// one step (two with Shift held) and repaints the viewports at once.
TEST_F(LightsWindow, EachClickOnAFogArrowStepsTheIntensityAndRepaints) {
    auto *view = dynamic_cast<AtmosphereWindow *>(window.lights_view()->atmosphere_view());
    ASSERT_NE(view, nullptr);
    AtmosphereDialog dialog(window.form().Doc, nullptr, *view);
    show_fog(*view, dialog);
    int repaints = 0;
    auto kept = window.form().Doc.events().repaint_requested.subscribe([&](int) { ++repaints; });
    auto click = [&](bool up) {
        QToolButton *arrow = view->arrow(up);
        QPointF at(arrow->width() / 2.0, arrow->height() / 2.0);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, arrow->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(arrow, &e);
        }
    };
    struct Case {
        bool up, shift;
        double step;
    };
    const Case cases[] = {{true, false, 0.0006}, {true, true, 0.0012}, {false, false, -0.0006}, {false, true, -0.0012}};
    for (const Case &c : cases) {
        vxp::set_key_down(vxp::key_shift, c.shift);
        double before = engine::atmospheric_effect_intensity();
        int painted = repaints;
        click(c.up);
        EXPECT_NEAR(engine::atmospheric_effect_intensity() - before, c.step, 1e-12) << c.up << c.shift;
        EXPECT_GT(repaints, painted) << c.up << c.shift;
        EXPECT_EQ(view->updown_value(), 0);
    }
    vxp::clear_keys();
    view->hide();
    view->attach(nullptr);
    dialog.Unload();
}

TEST_F(LightsWindow, TheLightMapDialogIdleAndComputingIsKeptAsPictures) {
    auto *view = dynamic_cast<LightMapWindow *>(window.lights_view()->light_map_view());
    ASSERT_NE(view, nullptr);
    SceneMarkers *markers = window.form().part<SceneMarkers>();
    ASSERT_NE(markers, nullptr);
    LightMapDialog dialog(window.form().Doc, *markers, *view);
    view->attach(&dialog);
    view->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(find<QLineEdit>("txtMaxSize")->text(), "256");
    EXPECT_EQ(find<twirlex::UpDown>("updwnMaxSize")->Value(), 256);
    // A value typed into a field reaches its up-down; an arrow reaches the field.
    find<QLineEdit>("txtSamplingRate")->setText("6");
    emit find<QLineEdit>("txtSamplingRate")->textEdited("6");
    EXPECT_EQ(find<twirlex::UpDown>("updwnSamplingRate")->Value(), 6);
    find<twirlex::UpDown>("updwnMinSize")->setValue(3);
    EXPECT_EQ(find<QLineEdit>("txtMinSize")->text(), "3");
    save(view, "light_maps_idle.png");
    view->show_progress(true, 120);
    view->set_progress(47.5, 47);
    QCoreApplication::processEvents();
    EXPECT_FALSE(find<QWidget>("frmParam")->isEnabled());
    EXPECT_EQ(find<QLabel>("lblPolsProcessed")->text(), "47");
    save(view, "light_maps_running.png");
    view->hide();
    view->attach(nullptr);
}

// A run of fast maps tells its progress for each of thousands of polygons; the bar and the count
// show it at most every few tens of milliseconds, but never leave it behind: a run's first count at
// once, the newest at the next dispatch once it is due, the newest when the abort question comes.
TEST_F(LightsWindow, TheLightMapProgressShowsTheNewestCountWhenDueAndAtTheQuestion) {
    auto *view = dynamic_cast<LightMapWindow *>(window.lights_view()->light_map_view());
    ASSERT_NE(view, nullptr);
    auto *count = find<QLabel>("lblPolsProcessed");
    view->show();
    view->show_progress(true, 500);
    view->set_progress(1, 1);
    EXPECT_EQ(count->text(), "1");
    for (int done = 2; done <= 300; ++done) view->set_progress(done, done);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    view->dispatch_events();
    EXPECT_EQ(count->text(), "300");
    EXPECT_EQ(find<QProgressBar>("ProgressBar1")->value(), 300 * 1000);
    view->set_progress(301, 301);
    QString at_question;
    const vxp::box_handler before = vxp::set_box_handler([&](const vxp::box_request &) {
        at_question = count->text();
        return vxp::box_no;
    });
    EXPECT_FALSE(view->ask_abort());
    vxp::set_box_handler(before);
    EXPECT_EQ(at_question, "301");
    view->show_progress(false, 0);
    view->hide();
}

}  // namespace
}  // namespace braxel
