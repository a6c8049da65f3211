// The preferences dialog's widgets show the model and hand their values back on Apply.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

#include <filesystem>

#include "editor/support/qt_app.h"
#include "editor/support/editor_fixture.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "ui/locale/lcid_names.h"
#include "ui/prefs/preferences_widget.h"

namespace braxel {
namespace {

class Host : public PreferencesHost {
public:
    std::int32_t undo_capacity() override { return 20; }
    double grid_line_density() override { return 40; }
    void set_grid_line_density(std::int32_t) override {}
    void relocalize_main_window() override {}
    void repaint_viewports() override {}
    void save_toolbars() override {}
    void restore_toolbars() override {}
    void reset_toolbar() override {}
};

class PreferencesWidgetTest : public test::EditorTest {
protected:
    PreferencesWidgetTest() {
        test::qt_app();
        app_prefs() = Preferences{};
        set_locale_info_source(locale_info_from_table);
        LoadPreferences(store);
        GetAllSupportedLanguages();
    }
    Host host;
};

TEST_F(PreferencesWidgetTest, ShowsTheValuesAndAppliesTheEdits) {
    PreferencesWidget w(store, host);
    EXPECT_EQ(w.windowTitle(), "Preferences");
    auto *undo = static_cast<QSpinBox *>(w.control("UpDown1(0)"));
    EXPECT_EQ(undo->value(), 20);
    EXPECT_EQ(undo->minimum(), 1);  // 0 would be read back as 20
    auto *scale = static_cast<QDoubleSpinBox *>(w.control("spnScaleStep"));
    EXPECT_EQ(scale->value(), 2);
    scale->setValue(5);
    static_cast<QCheckBox *>(w.control("chkGridSnap"))->setChecked(false);
    auto *beeps = static_cast<QListWidget *>(w.control("lstErrLogBeep"));
    beeps->item(0)->setSelected(true);
    w.apply();
    EXPECT_EQ(store.get(kPrefsSection, "ScaleStep", ""), "5");
    EXPECT_EQ(store.get(kPrefsSection, "StartUpGridSnap", ""), "0");
    EXPECT_EQ(store.get(kPrefsSection, "ErrLogBeepVal", ""), "0");
    EXPECT_EQ(app_prefs().ScaleStep, 5);
}

TEST_F(PreferencesWidgetTest, EveryTabGrabbedToAPicture) {
    PreferencesWidget w(store, host);
    w.show();
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    EXPECT_EQ(static_cast<QComboBox *>(w.control("cmbLang"))->currentText(), "English (United States)");
    auto *tabs = w.findChild<QTabWidget *>("tabOptions");
    ASSERT_EQ(tabs->count(), 4);
    const char *titles[] = {"General", "Viewports", "Start Up", "Misc"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->tabText(i), titles[i]);
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString(TEST_OUTPUT_DIR) + QString("/preferences_tab%1.png").arg(i)));
    }
}

TEST_F(PreferencesWidgetTest, DefaultOnTheShownTab) {
    PreferencesWidget w(store, host);
    auto *move = static_cast<QDoubleSpinBox *>(w.control("spnMoveStep"));
    move->setValue(7);
    w.defaults();
    EXPECT_EQ(move->value(), 100);
    EXPECT_EQ(store.writes(), 0);
}

}  // namespace
}  // namespace braxel
