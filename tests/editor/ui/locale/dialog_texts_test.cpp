// Every dialog built so far shows exactly its table's English texts, and the satellite's under that
// language; a row whose control is missing ends the applier with an error, the rows before it set.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <vxplatform/automation.h>

#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "editor/support/recording_life.h"
#include "errors/run_error.h"
#include "gizmo/transform_records.h"
#include "host/selection_state.h"
#include "host/status_services.h"
#include "locale/dialog_texts.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "ui/errors/error_dialog.h"
#include "ui/files/template_dialog.h"
#include "ui/gizmo/transform_dialog.h"
#include "ui/help/about_window.h"
#include "ui/locale/form_texts.h"
#include "ui/locale/lcid_names.h"
#include "ui/prefs/preferences_widget.h"
#include "selection/selection_window.h"
#include "ui/selection/selection_window_dialog.h"
#include "ui/tips/tip_window.h"

namespace braxel {
namespace {

// Builds the dialogs by name and compares what their widgets show with the rows dialog_texts gives
// for them, first with the built-in English table and then with a satellite library's table. The
// fixture prepares preferences, locale source and language list before a dialog is made, and shown
// reads one row's text back from the widget. Two further tests run apply_texts on a bare widget
// with rows of their own, and the last one checks the tables without a widget. The host declared
// here answers the preferences dialog with fixed numbers and ignores its commands.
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

// The text a row's property shows on the widget.
std::string shown(QWidget *window, const TextRow &row) {
    // An empty control name stands for the window itself, which is how a table addresses the
    // title.
    QObject *o = find_text_control(window, row.control);
    // The texts in angle brackets keep a failed lookup apart from a control that is really empty,
    // and they show up in the message of the failed comparison.
    if (!o) return "<no control>";
    switch (row.property) {
    case TextProperty::Caption:
        // A dialog's caption is its window title, so the window has to be told apart before the
        // casts to button, label and group box.
        if (o == window) return window->windowTitle().toStdString();
        if (auto *b = qobject_cast<QAbstractButton *>(o)) return b->text().toStdString();
        if (auto *l = qobject_cast<QLabel *>(o)) return l->text().toStdString();
        if (auto *g = qobject_cast<QGroupBox *>(o)) return g->title().toStdString();
        return "<no caption>";
    case TextProperty::ToolTip:
        // The casts here and in the next case are unchecked: a ToolTip row must name a widget and
        // a TabCaption row a QTabWidget.
        return static_cast<QWidget *>(o)->toolTip().toStdString();
    case TextProperty::TabCaption:
        // The index picks the tab, so several rows can share the control name tabOptions and still
        // stand for different texts.
        return static_cast<QTabWidget *>(o)->tabText(row.index).toStdString();
    default:
        return "<other>";
    }
}

using Expected = std::vector<std::pair<std::string, std::string>>;  // control, English text

// Holds the objects that make hands to the dialogs. A dialog lives in a test's body, so it is
// destroyed before these members are.
class DialogTextsTest : public test::EditorTest {
protected:
    DialogTextsTest() {
        // Comes first because Qt allows no widget before its application object exists.
        test::qt_app();
        // The preferences are one object shared by the whole process; clearing them before the
        // load keeps values of an earlier test out of this one.
        app_prefs() = Preferences{};
        set_locale_info_source(locale_info_from_table);
        LoadPreferences(store);
        GetAllSupportedLanguages();
        use_english();
    }
    // The shared preferences outlive the fixture, so they are put back for whatever test runs
    // next.
    ~DialogTextsTest() override { app_prefs() = Preferences{}; }

    // Registers the satellite's class before switching, so that it can be found when the language
    // is loaded. The id is the decimal number 407, not the 0x0407 of the locale name table. A
    // failed ASSERT leaves only this function, and the calling test goes on.
    void use_german() {
        std::string path = add_satellite("Sat407.so", TEST_SATELLITE);
        vxp::automation::register_class("Sat407.clsResources", path);
        SetUserLCID(407);
        ASSERT_EQ(app_locale().CurrentLCID, 407);
    }

    // Each dialog built so far, made afresh by name.
    std::unique_ptr<QWidget> make(const std::string &name) {
        if (name == "formAbout") return std::make_unique<AboutWindow>(nullptr);
        // The callback gives 0.0 on each call, so nothing that depends on it varies from run to
        // run.
        if (name == "formTip") return std::make_unique<TipWindow>(store, program, [] { return 0.0; }, nullptr);
        if (name == "formError") return std::make_unique<ErrorDialog>(nullptr);
        if (name == "formTemplate") return std::make_unique<TemplateDialog>(dir.path(), life, nullptr);
        if (name == "frmPrefrences") return std::make_unique<PreferencesWidget>(store, host, nullptr);
        if (name == "frmTransformParameters") return std::make_unique<TransformDialog>(model, 0, nullptr);
        if (name == "formSelectionWindow") return std::make_unique<SelectionWindowDialog>(selection_window, nullptr);
        // An unknown name gives null, which the English test reports with that name; a dialog
        // added to kEnglish therefore needs its line here too.
        return nullptr;
    }

    // The declaration order matters, because members are built from those above them: selection
    // from shell, sel from selection, world from sel, cams, lights and tool, and model from world.
    test::RecordingLife life;
    Host host;
    ShellWorldState shell;
    SelectionState selection{shell};
    EditState sel{selection};
    double world_size = 1000;
    CameraGrp cams{world_size};
    LightGrp lights{world_size};
    int tool = 2;
    TransformWorld world{sel, cams, lights, tool};
    TransformParameters model{world};
    // Empty lists are enough, since the texts under test belong to the dialog's fixed controls and
    // not to entities. It has to stand before selection_window, which is built with it.
    struct NoEntities : SelectionWindowSources {
        std::vector<ListedEntity> groups() override { return {}; }
        std::vector<ListedEntity> cameras() override { return {}; }
        std::vector<ListedEntity> lights() override { return {}; }
        void highlight_group(std::uint32_t) override {}
        void attach(std::uint32_t, const std::vector<std::uint32_t> &) override {}
    } no_entities;
    SelectionWindow selection_window{nullptr, nullptr, no_entities};
};

// The English texts, as the dialogs must show them with the built-in table.
const std::vector<std::pair<std::string, Expected>> kEnglish = {
    {"formAbout", {{"", "About Braxel"}, {"Label1", "Braxel"}, {"Label2", "version 2.0 s"},
                   {"Label3", "Powered by the Vornix engine"}, {"Label4", "Send feedback to: "},
                   {"Label5", "For Updates visit our website"}}},
    {"formTip", {{"", "Tip of the Day"}, {"chkLoadTipsAtStartup", "&Show Tips at Startup"}, {"cmdNextTip", "&Next Tip"},
                 {"Label1", "Did you know..."}, {"cmdOk", "&Ok"}}},
    {"formError", {{"", "Error"}, {"cmdQuit", "Quit without sending debug information."},
                   {"cmdEmailReport", "E-mail Bug report"},
                   {"Label3", "Please list out the sequence of events that lead to this error in the text box given "
                              "below. And then click on the \"E-mail Bug report\" button."},
                   {"Label2", "Please report this error to technical support so that we can serve you better."},
                   {"Label1", "An unexpected error has occurred."}}},
    {"formSelectionWindow", {{"", "Selection Window"}, {"cmdAll", "&All"}, {"cmdNone", "&None"}, {"chkLights", "Lights"},
                             {"chkCams", "Cameras"}, {"chkGroups", "Groups"}, {"cmdOk", "&Ok"}, {"cmdCancel", "&Cancel"}}},
    {"formTemplate", {{"", "Choose a template to start with."}, {"cmdOk", "&Ok"}, {"cmdCancel", "&Cancel"}}},
    {"frmPrefrences",
     {{"", "Preferences"}, {"cmdDefault(0)", "Default"}, {"cmdDefault(1)", "Default"}, {"cmdDefault(2)", "Default"},
      {"chkShowSplash", "Show Splash screen"}, {"Label2", "Maximum Undo Redo's"}, {"Label1", "Transform gizmo sensitivity"},
      {"Label3", "Camera/Light object relative size"}, {"Label6", "Significant Decimals"}, {"Label7", "Move Step"},
      {"Label8", "Rotate Step"}, {"Label9", "Scale Step"}, {"Frame4", "Toolbar"}, {"cmdSaveToolbar", "Save"},
      {"cmdRestoreToolbar", "Restore"}, {"Command1", "Reset"}, {"Label5", "Grid Density"}, {"chkGrid", "Grid"},
      {"chkGridSnap", "Grid Snap"}, {"cmdOk", "&Ok"}, {"cmdApply", "&Apply"}, {"cmdCancel", "&Cancel"},
      {"Label10", "Language"}, {"tabOptions", "General"}, {"tabOptions", "Viewports"}, {"tabOptions", "Start Up"}}},
    {"frmTransformParameters",
     {{"", "Move Transform"}, {"frmRotate2", "Object Space"}, {"frmScale2", "Object Space"}, {"frmMove2", "Offset"},
      {"frmMove1", "Absolute"}, {"frmRotate1", "World Space"}, {"frmScale1", "World Space"}, {"frmMove3", "Step"},
      {"frmRotate3", "Step"}, {"frmScale3", "Step"},
      {"Label1(1)", "X"}, {"Label2(1)", "Y"}, {"Label3(1)", "Z"}, {"Label1(2)", "X"}, {"Label2(2)", "Y"}, {"Label3(2)", "Z"},
      {"Label1(3)", "X"}, {"Label2(3)", "Y"}, {"Label3(3)", "Z"}, {"Label1(4)", "X"}, {"Label2(4)", "Y"}, {"Label3(4)", "Z"},
      {"Label1(5)", "X"}, {"Label2(5)", "Y"}, {"Label3(5)", "Z"}, {"Label1(6)", "X"}, {"Label2(6)", "Y"}, {"Label3(6)", "Z"}}},
};

// Rows are compared by position, so kEnglish must keep the order of the dialog's table; a row
// added, dropped or moved there needs the same change in kEnglish.
TEST_F(DialogTextsTest, EachDialogShowsExactlyItsEnglishTexts) {
    for (const auto &[name, expected] : kEnglish) {
        std::unique_ptr<QWidget> dialog = make(name);
        ASSERT_TRUE(dialog) << name;
        EXPECT_EQ(dialog->objectName().toStdString(), name);
        std::span<const TextRow> rows = dialog_texts(name);
        // An ASSERT, because the loop indexes expected by the table's row count and a longer table
        // would read past its end.
        ASSERT_EQ(rows.size(), expected.size()) << name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Stands before the skip, so the control name of the transform dialog's title row is
            // still checked.
            EXPECT_EQ(rows[i].control, expected[i].first) << name << " row " << i;
            // The transform dialog's title is the transform's once the command has opened it.
            if (name == "frmTransformParameters" && i == 0) continue;
            EXPECT_EQ(shown(dialog.get(), rows[i]), expected[i].second) << name << " " << rows[i].control;
        }
        dialog->show();
        // Saving a picture does not create its directory. The call is harmless when the directory
        // is already there, so each turn of the loop may repeat it.
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
        EXPECT_TRUE(dialog->grab().save(QString::fromStdString(std::string(TEST_OUTPUT_DIR) + "/texts_" + name + ".png")));
    }
    EXPECT_EQ(log_text(), "");  // every text found
}

// The satellite's text for a string number is "de:" and that number, so string 405 must read
// "de:405". The expectation comes from the row itself, and kEnglish serves only for the dialog
// names.
TEST_F(DialogTextsTest, UnderTheSatelliteEachDialogShowsItsTexts) {
    // The language is switched before the dialogs are made, because they are checked as built,
    // with no later change of language.
    use_german();
    for (const auto &[name, expected] : kEnglish) {
        std::unique_ptr<QWidget> dialog = make(name);
        for (const TextRow &row : dialog_texts(name)) {
            // The empty control name picks out the same title row that the English test skips as
            // row 0.
            if (name == "frmTransformParameters" && !*row.control) continue;
            EXPECT_EQ(shown(dialog.get(), row), "de:" + std::to_string(row.string)) << name << " " << row.control;
        }
    }
}

// The satellite has no text for 321 and 575 but has one for 405. The title row comes last to show
// that a lacking text does not stop the applier, as a missing control does.
TEST_F(DialogTextsTest, ATextTheSatelliteLacksComesOutEmptyWithOneLogEntryEach) {
    use_german();
    QWidget window;
    // Starts with a text, so that an empty one afterwards proves the row was applied and not
    // passed over.
    auto *a = new QLabel("designed", &window);
    a->setObjectName("Label1");
    auto *b = new QLabel("designed", &window);
    b->setObjectName("Label2");
    const TextRow rows[] = {{"Label1", TextProperty::Caption, 321}, {"Label2", TextProperty::Caption, 575},
                            {"", TextProperty::Caption, 405}};
    std::size_t before = log_text().size();  // the language's own load logged what its table lacks
    apply_texts(&window, rows);
    EXPECT_EQ(a->text().toStdString(), "");
    EXPECT_EQ(b->text().toStdString(), "");
    EXPECT_EQ(window.windowTitle().toStdString(), "de:405");
    std::string log = log_text().substr(before);
    std::size_t entries = 0;
    // Counts the entries by searching on from one character past the last hit. Two are expected,
    // one for each lacking text, so the title row must add none.
    for (std::size_t at = log.find("Error:"); at != std::string::npos; at = log.find("Error:", at + 1)) ++entries;
    EXPECT_EQ(entries, 2u) << log;
}

// The window has Label1 and Label3 but no Label2, so the third of the four rows fails.
TEST_F(DialogTextsTest, AMissingControlEndsTheApplierWithTheRowsBeforeItSet) {
    QWidget window;
    auto *first = new QLabel(&window);
    first->setObjectName("Label1");
    // Its own text lets the last check tell a row that was never reached from one that was
    // applied.
    auto *last = new QLabel("as designed", &window);
    last->setObjectName("Label3");
    const TextRow rows[] = {{"", TextProperty::Caption, 405}, {"Label1", TextProperty::Caption, 406},
                            {"Label2", TextProperty::Caption, 407}, {"Label3", TextProperty::Caption, 408}};
    try {
        apply_texts(&window, rows);
        // Leaves the test at once, so the checks after the handler run only when the error was
        // raised.
        FAIL() << "no error";
    } catch (const RunError &e) {
        EXPECT_EQ(e.number, 340);
        EXPECT_NE(e.description.find("Label2"), std::string::npos);
    }
    // The rows applied before the error stay applied: 405 and 406 have given their English texts
    // and are not taken back.
    EXPECT_EQ(window.windowTitle().toStdString(), "About Braxel");
    EXPECT_EQ(first->text().toStdString(), "Braxel");
    EXPECT_EQ(last->text().toStdString(), "as designed");
    // A tab the control lacks and a property the control does not take are errors too.
    const TextRow tab[] = {{"Label1", TextProperty::TabCaption, 628, 0}};
    // Label1 exists, but as a label it has no tabs, so this row fails by the kind of its control
    // and not by its name.
    EXPECT_THROW(apply_texts(&window, tab), RunError);
}

// Reads only the tables, so it needs neither the fixture nor an application object.
TEST(DialogTables, EveryRowNamesAStringOfTheBuiltInTable) {
    for (const DialogTexts &d : dialog_texts())
        for (const TextRow &row : d.rows) {
            // Both ends belong to the range: 100 and 636 pass, while 99 or 637 ends the test at
            // that row and names it.
            ASSERT_GE(row.string, 100) << d.dialog << " " << row.control;
            ASSERT_LE(row.string, 636) << d.dialog << " " << row.control;
        }
    EXPECT_EQ(dialog_texts().size(), 20u);  // the group properties' table comes with its dialog
    // Asking for a name that has no table gives an empty result and not an error.
    EXPECT_TRUE(dialog_texts("formGrpProperties").empty());
}

}  // namespace
}  // namespace braxel
