// The light map dialog's stop, in the main window against the real engine, offscreen: Create >
// Light Maps, Compute with the opening values (ray tracing on, the engine's texels on every core),
// and Esc pressed while the engine makes the third polygon's map. The stop reaches the engine from
// its progress call, the question comes before the next polygon, and Yes keeps the two maps made
// so far and makes no other. The dialog while it computes is kept as a picture in the test output.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include <vxplatform/messages.h>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/main_window_fixture.h"
#include "editor/support/new_level.h"
#include "editor/support/qt_app.h"
#include "editor/support/stepping_clock.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "lights/light_maps.h"
#include "prefs/preferences.h"
#include "ui/lights/light_map_window.h"
#include "ui/lights/lights_widgets.h"

namespace braxel {
namespace {

class LightMapStopWindow : public test::MainWindowTest {
protected:
    LightMapStopWindow() {
        window.resize(1000, 760);
        test::start_window(window, false);
        // A floor of six tiles under a lamp, with a lid that shades part of it: 16 x 16 texels a
        // tile at the opening sampling rate, so the engine reports its rows within each map.
        const std::uint32_t root = window.form().Doc.root_group();
        for (int i = 0; i < 6; ++i) square(root, 64.0 * i, 0, 64, 0);
        square(root, 100, 10, 40, 30);
        // The polygons in the order the run meets them.
        for (std::uint32_t p = engine::group_first_polygon(root); p; p = engine::group_next_polygon(root, p))
            walk.push_back(p);
        const double at[3] = {180, 40, 90};
        const std::uint32_t lamp = engine::light_create("Lamp", at);
        engine::light_set_save_flag(lamp, 1);
        window.form().Doc.entities_changed();
        QCoreApplication::processEvents();
    }
    ~LightMapStopWindow() override { window.close(); }

    static std::uint32_t square(std::uint32_t g, double x, double y, double s, double h) {
        const std::uint32_t p = engine::polygon_create();
        engine::polygon_set_group(p, g);
        const double corners[4][3] = {{x, y, h}, {x, y + s, h}, {x + s, y + s, h}, {x + s, y, h}};
        for (const auto &c : corners) {
            const double values[6] = {c[0], c[1], c[2], 0, 0, 100};
            engine::polygon_add_point(p, values);
        }
        engine::add_polygon(p);
        return p;
    }
    std::vector<std::uint32_t> second_bitmaps() const {
        std::vector<std::uint32_t> out;
        for (std::uint32_t p : walk) out.push_back(engine::polygon_second_bitmap(p));
        return out;
    }
    template <typename W>
    W *find(LightMapWindow *view, const char *name) {
        W *w = view->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    std::vector<std::uint32_t> walk;
};

TEST_F(LightMapStopWindow, EscWhileAMapIsMadeStopsItAndYesKeepsTheMapsMadeSoFar) {
    auto *view = dynamic_cast<LightMapWindow *>(window.lights_view()->light_map_view());
    ASSERT_NE(view, nullptr);
    test::SteppingClock clock;
    vxp::box_recorder answers(vxp::box_yes);
    bool pressed = false, computing = false;
    int maps_when_pressed = -1;
    // Polled at every dispatch of events: Esc once two polygons are done and the bar has moved into
    // the third (the engine is inside its map, in a progress call). Compute is clicked from a timer
    // of its own: a timer does not fire again while its own handler runs, and the whole run is
    // inside the click.
    QTimer poll, start;
    poll.setInterval(0);
    start.setInterval(0);
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] { find<QPushButton>(view, "cmdCompute")->click(); });
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!view->isVisible()) return;
        if (!start.isActive() && !computing) {
            computing = true;
            start.start();
            return;
        }
        QLabel *done = find<QLabel>(view, "lblPolsProcessed");
        QProgressBar *bar = find<QProgressBar>(view, "ProgressBar1");
        if (pressed || done->text() != "2" || bar->value() <= 2 * 1000) return;
        pressed = true;
        int maps = 0;
        for (std::uint32_t b : second_bitmaps()) maps += b != 0;
        maps_when_pressed = maps;
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
        EXPECT_TRUE(view->grab().save(QString(TEST_OUTPUT_DIR) + "/light_maps_stopping.png"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(view, &esc);
    });
    poll.start();
    ASSERT_TRUE(window.form().context().commands().run("mnuLightMaps"));
    poll.stop();

    ASSERT_TRUE(pressed) << "Esc came while the third map was made";
    EXPECT_EQ(maps_when_pressed, 2);
    // One question, asked once the engine had stopped: before the next polygon.
    int questions = 0;
    for (const vxp::box_request &b : answers.boxes()) questions += b.text == LightMapDialog::kAbortQuestion;
    EXPECT_EQ(questions, 1);
    // Yes: the two maps made stay on their polygons; the third (stopped) and the rest have none.
    const std::vector<std::uint32_t> seconds = second_bitmaps();
    ASSERT_EQ(seconds.size(), 7u);
    for (std::size_t i = 0; i < seconds.size(); ++i) EXPECT_EQ(seconds[i] != 0, i < 2) << "polygon " << i;
    EXPECT_FALSE(view->isVisible()) << "the dialog closed";
}

}  // namespace
}  // namespace braxel
