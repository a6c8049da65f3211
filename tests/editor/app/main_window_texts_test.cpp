// The main window's text pass: every row's control shows the built-in table's text, every row finds
// its control, tool tips go by the shown buttons' positions, a failing row ends the pass, and a
// language change runs it again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>

#include <string>
#include <utility>
#include <vector>

#include <vxplatform/automation.h>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "editor/support/standin_engine.h"
#include "groups/new_object_panel.h"
#include "host/workspace_tabs.h"
#include "locale/locale_resources.h"
#include "locale/main_window_texts.h"
#include "prefs/preferences.h"
#include "spinner/spinner.h"
#include "ui/locale/form_texts.h"

namespace braxel {
namespace {

// The text a row sets, as the window shows it.
std::string shown(MainWindow &window, const TextRow &row) {
    QObject *o = find_text_control(&window, row.control);
    if (!o) return "<no control>";
    auto buttons = [&] {
        QList<QAction *> b;
        for (QAction *a : static_cast<QToolBar *>(o)->actions())
            if (a->isVisible() && !a->isSeparator()) b.push_back(a);
        return b;
    };
    switch (row.property) {
    case TextProperty::Caption:
        if (auto *m = qobject_cast<QMenu *>(o)) return m->title().toStdString();
        if (auto *a = qobject_cast<QAction *>(o)) return a->text().toStdString();
        if (auto *b = qobject_cast<QAbstractButton *>(o)) return b->text().toStdString();
        if (auto *l = qobject_cast<QLabel *>(o)) return l->text().toStdString();
        if (auto *g = qobject_cast<QGroupBox *>(o)) return g->title().toStdString();
        return "<other caption>";
    case TextProperty::ToolTip:
        if (auto *w = qobject_cast<QWidget *>(o)) return w->toolTip().toStdString();
        return "<other tool tip>";
    case TextProperty::Content:
        return static_cast<QLineEdit *>(o)->text().toStdString();
    case TextProperty::TabCaption:
        return static_cast<QTabWidget *>(o)->tabText(row.index).toStdString();
    case TextProperty::TabToolTip:
        return static_cast<QTabWidget *>(o)->tabToolTip(row.index).toStdString();
    case TextProperty::ButtonToolTip:
        return buttons().value(row.index - 1)->toolTip().toStdString();
    case TextProperty::ButtonCaption:
        return buttons().value(row.index - 1)->text().toStdString();
    case TextProperty::ComboItem: {
        auto *combo = static_cast<QComboBox *>(o);
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).toStdString() == message(row.string)) return message(row.string);
        return "<no item>";
    }
    default:
        return "<special>";
    }
}

std::string expected(const TextRow &row) {
    return row.property == TextProperty::ComboItem ? message(row.string) : GetLocaleString(row.string);
}

class MainWindowTextsTest : public test::EditorTest {
protected:
    MainWindowTextsTest() {
        seed_headless_start();
        test::qt_app();
        LoadPreferences(store);
    }
    void load(MainWindow &window) {
        window.form().Initialize();
        ASSERT_TRUE(window.form().Load());
    }
    test::StandinEngine engine{program, STANDIN_FULL, dir.file("engine-calls.txt")};
};

TEST_F(MainWindowTextsTest, EveryRowsControlShowsItsTextFromTheBuiltInTable) {
    MainWindow window(store, "");
    load(window);
    EXPECT_TRUE(apply_main_window_texts(&window, {}));
    int checked = 0;
    for (const TextRow &row : main_window_texts()) {
        if (row.property == TextProperty::HelpFile || row.property == TextProperty::ViewLabels ||
            row.property == TextProperty::ButtonToolTips)
            continue;
        EXPECT_EQ(shown(window, row), expected(row)) << row.control << " " << row.index;
        ++checked;
    }
    EXPECT_GT(checked, 120);
    // A few in English, as the Part writes them.
    EXPECT_EQ(window.menu("mnuFile")->title().toStdString(), "&File");
    EXPECT_EQ(window.action("mnuRedrawAllViews")->text().toStdString(), "Re&draw All Views ");
    EXPECT_EQ(window.action("mnuHelpSubMnu(3)")->text().toStdString(), "Tip &of the day");
    EXPECT_EQ(window.action("mnuToolbarBands(7)")->text().toStdString(), "Misc");
    EXPECT_EQ(window.findChild<QLabel *>("Panel1")->toolTip().toStdString(), "Total Polygons in World");
    EXPECT_EQ(window.workspace_tabs()->tabText(3).toStdString(), "Texture");
    EXPECT_EQ(window.workspace_tabs()->tabToolTip(4).toStdString(), "Model Gallery");
    EXPECT_EQ(window.workspace_tabs()->toolTip().toStdString(), "WorkSpace");
    EXPECT_EQ(window.help_file(), "BRAXEL Help.chm");
    // The placement band's ten buttons by position.
    QToolBar *placement = window.tool_bands()->toolbar(2);
    ASSERT_EQ(placement->actions().size(), 10);
    EXPECT_EQ(placement->actions()[0]->toolTip().toStdString(), "Select");
    EXPECT_EQ(placement->actions()[9]->toolTip().toStdString(), "Align");
    EXPECT_EQ(log_text(), "");
    window.form().Unload();
}

// Every row finds its control and, for a band's fixed positions, a shown button there: the bands
// hold their designed buttons and the panels name their frames and labels.
TEST_F(MainWindowTextsTest, EveryRowFindsItsControlAndEveryFixedPositionItsButton) {
    MainWindow window(store, "");
    load(window);
    for (const TextRow &row : main_window_texts()) {
        if (row.property == TextProperty::HelpFile || row.property == TextProperty::ViewLabels) continue;
        QObject *o = find_text_control(&window, row.control);
        ASSERT_TRUE(o) << row.control << " has no control";
        if (row.property == TextProperty::ButtonToolTip || row.property == TextProperty::ButtonCaption) {
            int count = 0;
            for (QAction *a : static_cast<QToolBar *>(o)->actions()) count += a->isVisible() ? 1 : 0;
            EXPECT_LE(row.index, count) << row.control << " lacks its button " << row.index;
        }
    }
    // The bands' designed buttons, by key, in order.
    struct Band {
        int index;
        std::vector<std::string> keys;
    };
    for (const Band &band : {Band{0, {"New", "Open", "Save"}}, Band{1, {"Selection List"}}, Band{3, {"Atmosphere"}},
                             Band{4, {"Duplicate", "Mirror", "Displace", "Bend"}}, Band{5, {"Grid", "Grid Snap"}},
                             Band{6, {"Zoom Extents", "Zoom Extents All", "Min/Max Toggle", "Center Obj In View"}},
                             Band{7, {"Wireframe", "3D Card Toggle", "Projection"}}}) {
        std::vector<std::string> keys;
        for (QAction *a : window.tool_bands()->toolbar(band.index)->actions()) keys.push_back(a->objectName().toStdString());
        EXPECT_EQ(keys, band.keys) << "band " << band.index;
    }
    // The camera panel's boxes hold their axis labels; the pass captions them.
    EXPECT_TRUE(apply_main_window_texts(&window, {}));
    auto *direction = window.findChild<QGroupBox *>("Frame(7)");
    ASSERT_TRUE(direction);
    EXPECT_EQ(direction->title().toStdString(), "Direction:");
    auto *z = direction->findChild<QLabel *>("label23(22)");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->text().toStdString(), "Z");
    EXPECT_TRUE(window.findChild<QGroupBox *>("Frame(8)")->findChild<QLabel *>("label23(13)"));
    EXPECT_TRUE(window.findChild<QGroupBox *>("Frame(6)")->findChild<QLabel *>("label23(17)"));
    EXPECT_EQ(window.tool_bands()->toolbar(7)->actions()[2]->toolTip().toStdString(), "Projection");
    EXPECT_EQ(window.tool_bands()->toolbar(4)->actions()[3]->toolTip().toStdString(), "Bend");
    window.form().Unload();
}

TEST_F(MainWindowTextsTest, ToolTipsGoByTheShownButtonsPositionsAndAShortFixedBandEndsThePass) {
    MainWindow window(store, "");
    load(window);
    QToolBar *placement = window.tool_bands()->toolbar(2);
    placement->actions()[0]->setVisible(false);
    placement->actions()[1]->setVisible(false);
    EXPECT_TRUE(apply_main_window_texts(&window, {}));
    // The remaining buttons take the first strings of the row.
    EXPECT_EQ(placement->actions()[2]->toolTip().toStdString(), "Select");
    EXPECT_EQ(placement->actions()[7]->toolTip().toStdString(), "Revolve");
    EXPECT_EQ(placement->actions()[9]->toolTip().toStdString(), "Move Camera");

    // The Misc band with one shown button: the pass stops at its position 2, so the status bar,
    // menus and combo boxes keep their texts.
    QToolBar *misc = window.tool_bands()->toolbar(7);
    for (int i = 1; i < misc->actions().size(); ++i) misc->actions()[i]->setVisible(false);
    window.menu("mnuFile")->setTitle("kept");
    window.findChild<QLabel *>("Panel1")->setToolTip("kept too");
    EXPECT_FALSE(apply_main_window_texts(&window, {}));
    EXPECT_EQ(misc->actions()[0]->toolTip().toStdString(), "Wireframe");
    EXPECT_EQ(window.menu("mnuFile")->title().toStdString(), "kept");
    EXPECT_EQ(window.findChild<QLabel *>("Panel1")->toolTip().toStdString(), "kept too");
    EXPECT_EQ(log_text(), "");  // silently
    window.form().Unload();
}

TEST_F(MainWindowTextsTest, ALanguageChangeRunsThePassAgainLeavingTheSelectorsWithoutAChoice) {
    MainWindow window(store, "");
    load(window);
    std::string path = add_satellite("Sat407.so", TEST_SATELLITE);
    vxp::automation::register_class("Sat407.clsResources", path);
    SetUserLCID(407);
    window.form().Doc.language_changed();
    EXPECT_EQ(window.menu("mnuFile")->title().toStdString(), "de:218");
    EXPECT_EQ(window.workspace_tabs()->tabText(1).toStdString(), "de:215");
    QComboBox *obj = window.workspace_widgets()->obj_selector();
    ASSERT_EQ(obj->count(), 3);
    EXPECT_EQ(obj->itemText(0).toStdString(), message(3));
    EXPECT_EQ(obj->currentIndex(), -1);
    EXPECT_EQ(window.workspace_widgets()->edit_geom_selector()->currentIndex(), -1);
    WorkspaceTabs *tabs = window.form().part<WorkspaceTabs>();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->ObjItems, (std::vector<std::string>{message(3), message(4), message(5)}));
    EXPECT_EQ(tabs->ObjText, "");
    EXPECT_EQ(window.findChild<QLineEdit *>("txtSelectedGrpName")->text().toStdString(), "de:178");
    window.form().Unload();
}

// The New Object panel captions its labels by the chosen type and the pass by the box type: on a
// language change the panel's own refresh comes last, so the list keeps its type, the labels show
// that type's captions in the new language and the typed values stay. The texture mapping options
// take the pass's texts and keep the chosen option.
TEST_F(MainWindowTextsTest, ALanguageChangeKeepsTheNewObjectPanelsTypeCaptionsAndValues) {
    MainWindow window(store, "");
    load(window);
    auto *types = window.findChild<QComboBox *>("cmbNewObjType");
    ASSERT_TRUE(types);
    EXPECT_EQ(types->currentIndex(), static_cast<int>(NewObjType::Box));
    auto label = [&](int n) {
        QLabel *l = window.findChild<QLabel *>(QString("label23(%1)").arg(n));
        return l ? l->text().toStdString() : "<no label>";
    };
    // After load the labels show the box captions, as both the pass and the panel give them.
    EXPECT_EQ(label(30), "Depth");
    EXPECT_EQ(label(27), "Height Segs");
    emit types->activated(static_cast<int>(NewObjType::Sphere));
    NewObjectPanel *panel = window.form().part<NewObjectPanel>();
    ASSERT_TRUE(panel);
    // Values typed into the boxes.
    for (auto [name, value] : {std::pair{"spnBoxDim(2)", 37.5}, std::pair{"spnBoxSegments(0)", 12.0}}) {
        auto *box = window.findChild<twirlex::Spinner *>(name);
        ASSERT_TRUE(box) << name;
        box->setValue(value);
        emit box->Changed();
    }
    ASSERT_EQ(panel->Dim[2].value, 37.5);
    ASSERT_EQ(panel->Seg[0].value, 12);
    window.findChild<QRadioButton *>("opnNormal(2)")->setChecked(true);

    std::string path = add_satellite("Sat407.so", TEST_SATELLITE);
    vxp::automation::register_class("Sat407.clsResources", path);
    SetUserLCID(407);
    window.form().Doc.language_changed();

    ASSERT_EQ(types->count(), kNewObjTypeCount);
    EXPECT_EQ(types->currentIndex(), static_cast<int>(NewObjType::Sphere));
    EXPECT_EQ(types->itemText(types->currentIndex()).toStdString(), message(33));
    EXPECT_EQ(panel->Type, static_cast<int>(NewObjType::Sphere));
    // Radius (message 144, string 603) and Segments (149, 608); the hidden boxes' labels stay empty.
    struct Case {
        int label;
        std::string text;
    };
    for (const Case &c : {Case{30, ""}, Case{31, ""}, Case{32, "de:603"}, Case{25, "de:608"}, Case{26, ""},
                          Case{27, ""}})
        EXPECT_EQ(label(c.label), c.text) << "label23(" << c.label << ")";
    EXPECT_EQ(panel->Dim[2].value, 37.5);
    EXPECT_EQ(panel->Seg[0].value, 12);
    EXPECT_EQ(window.findChild<twirlex::Spinner *>("spnBoxDim(2)")->Value(), 37.5);
    EXPECT_EQ(window.findChild<twirlex::Spinner *>("spnBoxSegments(0)")->Value(), 12);

    EXPECT_EQ(window.findChild<QGroupBox *>("Frame(4)")->title().toStdString(), "de:164");
    EXPECT_EQ(window.findChild<QRadioButton *>("opnNormal(3)")->text().toStdString(), "de:165");
    EXPECT_TRUE(window.findChild<QRadioButton *>("opnNormal(2)")->isChecked());
    window.form().Unload();
}

}  // namespace
}  // namespace braxel
