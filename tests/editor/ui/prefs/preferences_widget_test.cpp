// The preferences dialog's widgets show the model and hand their values back on Apply.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QListWidget>
#include <QLabel>
#include <QTabWidget>

#include <filesystem>

#include "editor/support/qt_app.h"
#include "editor/support/editor_fixture.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "spinner/spinner.h"
#include "ui/locale/lcid_names.h"
#include "ui/prefs/preferences_widget.h"

namespace braxel {
namespace {

// Drives a real preferences dialog over the fixture's store. The tests fetch widgets by name
// through control, change them as a user would, call apply or defaults, and then look at the
// widgets, the store and app_prefs to see how far the change went. The fixture loads the
// preferences before a dialog is built, and the host gives fixed numbers and ignores commands.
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
    // The order counts: the application object before any widget, and the shared preferences
    // cleared before the load, so that no value of an earlier test remains.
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
    // The casts on what control returns are unchecked, so the type named here must be the one the
    // dialog really uses for that control.
    auto *undo = static_cast<twirlex::UpDown *>(w.control("UpDown1(0)"));
    auto *shown = static_cast<QLabel *>(w.control("Label4(0)"));
    EXPECT_EQ(undo->Value(), 20);
    EXPECT_EQ(shown->text(), "20");
    EXPECT_EQ(undo->Min(), 1);  // 0 would be read back as 20
    undo->setValue(1);
    EXPECT_EQ(shown->text(), "1");  // the label follows every change
    // The click goes straight to the control, at a point near its top left corner, and raises the
    // value by one step. The release follows so that the button is not left held down for the rest
    // of the test.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 2), QPointF(4, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(undo, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 2), QPointF(4, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(undo, &release);
    EXPECT_EQ(undo->Value(), 2);
    EXPECT_EQ(shown->text(), "2");
    auto *scale = static_cast<twirlex::Spinner *>(w.control("spnScaleStep"));
    EXPECT_EQ(scale->Value(), 2);
    scale->setValue(5);
    static_cast<QCheckBox *>(w.control("chkGridSnap"))->setChecked(false);
    auto *beeps = static_cast<QListWidget *>(w.control("lstErrLogBeep"));
    beeps->item(0)->setSelected(true);
    w.apply();
    EXPECT_EQ(store.get(kPrefsSection, "ScaleStep", ""), "5");
    EXPECT_EQ(store.get(kPrefsSection, "StartUpGridSnap", ""), "0");
    EXPECT_EQ(store.get(kPrefsSection, "ErrLogBeepVal", ""), "0");
    // The 2 is what the mouse click left behind: 20 at first, 1 by setValue, then one step up.
    EXPECT_EQ(store.get(kPrefsSection, "MaxUndoRedo", ""), "2");
    // Apply must reach the preferences in memory as well as the store.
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
        // Lets the events of the tab change run, so that the picture shows the tab now in front.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString(TEST_OUTPUT_DIR) + QString("/preferences_tab%1.png").arg(i)));
    }
}

TEST_F(PreferencesWidgetTest, DefaultOnTheShownTab) {
    PreferencesWidget w(store, host);
    auto *move = static_cast<twirlex::Spinner *>(w.control("spnMoveStep"));
    move->setValue(7);
    w.defaults();
    EXPECT_EQ(move->Value(), 100);
    // Defaults change only what the widgets show; storing them is left to apply.
    EXPECT_EQ(store.writes(), 0);
}

TEST_F(PreferencesWidgetTest, TheSpinBoxesKeepTheirLimitsAndApplyStoresWhatTheyHold) {
    PreferencesWidget w(store, host);
    // Puts the text into the spin box's own text field and sends Return to that field, as a user
    // confirms an entry.
    auto enter = [&](const char *name, const char *text) {
        auto *s = static_cast<twirlex::Spinner *>(w.control(name));
        s->text_box()->setText(text);
        QKeyEvent enter_key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(s->text_box(), &enter_key);
        return s;
    };
    struct Case {
        const char *name, *typed;
        double before, after;
        const char *text;
    };
    // The cases run in order on one dialog. The two spnMoveStep rows rely on this: "x" leaves 100
    // in place, so the next row starts from 100 again. A number outside the limits becomes the
    // nearer limit, as 9 becomes 6 and 10 becomes 20.
    const Case cases[] = {
        {"spnSignificantDecs", "9", 2, 6, "6"},
        {"spnScaleStep", "1500", 2, 1000, "1000"},
        {"spnRotateStep", "-5", 45, 0, "0"},
        {"spnGridDensity", "10", 40, 20, "20"},
        {"spnMoveStep", "x", 100, 100, "x"},  // not a number: nothing changes
        {"spnMoveStep", "1e40", 100, 1e31, "1E+31"},  // the spin box's own limits
    };
    for (const Case &c : cases) {
        auto *s = static_cast<twirlex::Spinner *>(w.control(c.name));
        EXPECT_EQ(s->Value(), c.before) << c.name;
        enter(c.name, c.typed);
        EXPECT_EQ(s->Value(), c.after) << c.name;
        // The text field is checked apart from the value, because they can differ: "x" stays in
        // the field while the value remains 100.
        EXPECT_EQ(s->text_box()->text(), c.text) << c.name;
    }
    w.apply();
    // The store gets the limited values and not the typed ones, so 1500 typed for the scale step
    // arrives as 1000.
    EXPECT_EQ(store.get(kPrefsSection, "SignificantDecimals", ""), "6");
    EXPECT_EQ(store.get(kPrefsSection, "ScaleStep", ""), "1000");
    EXPECT_EQ(store.get(kPrefsSection, "RotateStep", ""), "0");
    EXPECT_EQ(store.get(kPrefsSection, "GridDensity", ""), "20");
    EXPECT_EQ(app_prefs().SignificantDecimals, 6);
}

}  // namespace
}  // namespace braxel
