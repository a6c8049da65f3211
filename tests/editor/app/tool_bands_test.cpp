// The cool bar's widgets: eight bands at the top of the window, button layouts as text, the View
// menu's band items and display commands, and a layout kept in the settings file across runs.
#include <gtest/gtest.h>

#include <set>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include "app/main_window.h"
#include "app/qt_settings_store.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "editor/support/standin_engine.h"
#include "prefs/preferences.h"

namespace braxel {
namespace {

class ToolBandsTest : public test::EditorTest {
protected:
    ToolBandsTest() {
        seed_headless_start();
        test::qt_app();
        LoadPreferences(store);
    }
    // Makes, loads and first-activates a window on a settings store.
    std::unique_ptr<MainWindow> open(SettingsStore &settings) {
        test::seed_headless_start(settings);
        auto window = std::make_unique<MainWindow>(settings, "");
        window->form().Load();
        window->form().Activate();
        return window;
    }
    std::string shown(ToolBands &bands) {
        std::string s;
        for (int i = 1; i <= bands.band_count(); ++i) {
            BandChild c = bands.band_child(i);
            s += (i > 1 ? " " : "") + std::string(bands.band_visible(i) ? "" : "-") + std::to_string(c.number) + "@" +
                 std::to_string(bands.band_position(i));
        }
        return s;
    }
    test::StandinEngine engine{program, STANDIN_FULL, dir.file("engine-calls.txt")};
};

TEST(ButtonLayout, TextRoundTripsAndForeignTextKeepsEveryButton) {
    test::qt_app();
    QToolBar bar;
    for (const char *key : {"A", "B", "C"}) bar.addAction(key)->setObjectName(key);
    EXPECT_EQ(button_layout_text(bar), "1 A\n1 B\n1 C");
    apply_button_layout(bar, "1 C\n0 A\n1 Gone\nbad line");
    EXPECT_EQ(button_layout_text(bar), "1 C\n0 A\n1 B");  // B unlisted: kept, shown, last
    apply_button_layout(bar, "");
    EXPECT_EQ(button_layout_text(bar), "1 C\n0 A\n1 B");
}

TEST_F(ToolBandsTest, FirstStartShowsTheEightBandsAndSavesTheDesign) {
    auto window = open(store);
    ToolBands &bands = *window->tool_bands();
    EXPECT_EQ(shown(bands), "0@1 1@2 2@3 3@4 4@5 5@6 6@7 7@8");
    EXPECT_EQ(store.get("OriginalToolbar1", "Toolbar12", "").substr(0, 9), "1 Select\n");
    EXPECT_EQ(store.get("Interface", "Coolbar1 Band1", "<none>"), "<none>");
    EXPECT_TRUE(window->action("mnuExpertMode")->isChecked());  // the preference's default
    EXPECT_TRUE(bands.placement_button(1)->isChecked());  // Select pressed, its cursor shown
    for (int v = 0; v < 4; ++v) EXPECT_EQ(bands.viewport_cursor(v), "Select");
    // The Placement band is as wide as its buttons.
    EXPECT_EQ(bands.band_widget(3)->minimumWidth(), GetToolbarWidth(bands.button_widths(2)));
    EXPECT_GT(bands.band_widget(3)->minimumWidth(), 0);

    // A View item hides its band and loses its mark.
    QAction *grid = bands.band_item(5);
    ASSERT_TRUE(grid);
    grid->trigger();
    EXPECT_FALSE(grid->isChecked());
    EXPECT_FALSE(bands.band_visible(6));
    grid->trigger();
    EXPECT_TRUE(grid->isChecked());
    EXPECT_TRUE(bands.band_visible(6));
}

TEST_F(ToolBandsTest, TheCardButtonComesBackUpWhenTheEngineDoesNotStartTheCard) {
    // The stand-in engine refuses to start a card. A click on the button flips it before the command
    // runs; the command then shows what the engine uses: the button comes back up, click after click.
    auto window = open(store);
    ASSERT_TRUE(window->form().World.WorldLoaded);
    ToolBands &bands = *window->tool_bands();
    window->show();
    QCoreApplication::processEvents();
    QAction *card = bands.misc_button("3D Card Toggle");
    ASSERT_NE(card, nullptr);
    auto *button = qobject_cast<QToolButton *>(bands.misc()->widgetForAction(card));
    ASSERT_NE(button, nullptr);
    for (int click = 0; click < 2; ++click) {
        button->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(card->isChecked()) << "click " << click;
        EXPECT_FALSE(button->isChecked()) << "click " << click;
    }
    EXPECT_NE(engine.calls().find("use_3d_card 1"), std::string::npos) << engine.calls();
}

TEST_F(ToolBandsTest, TheCardButtonComesBackUpWhenTheCardsSwitchFailsWithAnError) {
    // An engine without the switch: the call raises 453, which is reported, and the button still
    // shows the renderer in force.
    test::StandinEngine no_card{program, STANDIN_NO_CARD, dir.file("no-card-calls.txt")};
    auto window = open(store);
    ASSERT_TRUE(window->form().World.WorldLoaded);
    QAction *card = window->tool_bands()->misc_button("3D Card Toggle");
    ASSERT_NE(card, nullptr);
    card->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(card->isChecked());
    EXPECT_NE(log_text().find("453"), std::string::npos) << log_text();
}

TEST_F(ToolBandsTest, BandsInACoolBarTooNarrowForThemTakeMoreRowsEachWhole) {
    auto window = open(store);
    window->show();
    QCoreApplication::processEvents();
    const int designed = window->width();
    ToolBands &bands = *window->tool_bands();
    QWidget *bar = window->cool_bar();
    std::vector<int> by_position(static_cast<std::size_t>(bands.band_count()) + 1, 0);
    int needed = 0;
    for (int i = 1; i <= bands.band_count(); ++i) {
        by_position.at(static_cast<std::size_t>(bands.band_position(i))) = i;
        if (bands.band_visible(i)) needed += bands.band_widget(i)->sizeHint().width();
    }
    ASSERT_GT(needed, bar->width());  // the case in question: the bands cannot all fit in a row
    EXPECT_EQ(window->width(), designed);  // they never widen the window
    std::vector<QRect> placed;
    std::set<int> rows;
    for (int p = 1; p <= bands.band_count(); ++p) {
        int i = by_position[static_cast<std::size_t>(p)];
        QWidget *band = bands.band_widget(i);
        if (!bands.band_visible(i)) continue;
        QRect at(band->mapTo(bar, QPoint(0, 0)), band->size());
        EXPECT_GE(at.width(), band->sizeHint().width()) << "band " << i << " cannot show all its buttons";
        EXPECT_TRUE(bar->rect().contains(at)) << "band " << i << " is cut off by the bar's edge";
        for (const QRect &before : placed) EXPECT_FALSE(at.intersects(before)) << "band " << i << " lies over another";
        // In order of position: right of the band before it, or at the start of a lower row.
        if (!placed.empty()) {
            EXPECT_TRUE(at.top() == placed.back().top() ? at.left() > placed.back().right() : at.top() > placed.back().top())
                << "band " << i;
        }
        placed.push_back(at);
        rows.insert(at.top());
    }
    EXPECT_GT(rows.size(), 1u);
}

// Every button shows a picture of its own (no two alike), with its key as its tool tip.
TEST_F(ToolBandsTest, EveryButtonShowsAPictureWithItsKeyAsItsTip) {
    auto window = open(store);
    ToolBands &bands = *window->tool_bands();
    std::vector<std::pair<std::string, QImage>> pictures;
    for (int t = 0; t < 8; ++t) {
        QToolBar *bar = bands.toolbar(t);
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly) << t;
        for (QAction *a : bar->actions()) {
            if (a->isSeparator()) continue;
            EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
            EXPECT_EQ(a->toolTip(), a->objectName());
            QImage picture = a->icon().pixmap(16, 16).toImage();
            for (const auto &[key, other] : pictures)
                EXPECT_NE(picture, other) << a->objectName().toStdString() << " looks like " << key;
            pictures.emplace_back(a->objectName().toStdString(), picture);
        }
    }
}

TEST_F(ToolBandsTest, ExpertModeOffNarrowsThePlacementBandAndHidesTabs) {
    auto window = open(store);
    ToolBands &bands = *window->tool_bands();
    int full = bands.band_widget(3)->minimumWidth();
    window->action("mnuExpertMode")->trigger();
    EXPECT_FALSE(window->action("mnuExpertMode")->isChecked());
    EXPECT_FALSE(bands.band_visible(8));  // Misc
    EXPECT_FALSE(window->workspace_tabs()->isTabVisible(2));
    EXPECT_TRUE(window->workspace_tabs()->isTabVisible(4));
    EXPECT_LT(bands.band_widget(3)->minimumWidth(), full);
    EXPECT_EQ(bands.band_widget(3)->minimumWidth(), GetToolbarWidth(bands.button_widths(2)));
    window->action("mnuExpertMode")->trigger();
    EXPECT_EQ(bands.band_widget(3)->minimumWidth(), full);
    EXPECT_TRUE(bands.band_visible(8));
}

TEST_F(ToolBandsTest, ASavedLayoutComesBackFromTheSettingsFileAtTheNextStart) {
    QtSettingsStore file(dir.file("braxel.ini"));
    {
        auto window = open(file);
        ToolBands &bands = *window->tool_bands();
        bands.band_item(4)->trigger();  // Deform hidden
        bands.set_button_layout(2, "1 Select\n0 Move\n1 Rotate");
        window->form().Bands->SaveToolbars();
        EXPECT_EQ(file.get("Interface", "Coolbar1 Band5", ""), "0\n4\n");
    }
    auto window = open(file);
    ToolBands &bands = *window->tool_bands();
    EXPECT_EQ(shown(bands), "0@1 1@2 2@3 3@4 -4@5 5@6 6@7 7@8");
    EXPECT_FALSE(bands.band_item(4)->isChecked());
    EXPECT_EQ(button_layout_text(*bands.toolbar(2)).substr(0, 27), "1 Select\n0 Move\n1 Rotate\n1 ");
    // Reset from the preferences brings the design back.
    window->form().Bands->ResetToolbar();
    EXPECT_TRUE(bands.band_item(4)->isChecked());
    EXPECT_EQ(button_layout_text(*bands.toolbar(2)).substr(0, 16), "1 Select\n1 Move\n");
}

}  // namespace
}  // namespace braxel
