// The main window under the offscreen platform: its bands, menus and size, grabbed to a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QMenuBar>
#include <QPixmap>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/main_program.h"
#include "app/main_window.h"
#include "editor/support/shown_window.h"
#include "editor/support/qt_app.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/standin_engine.h"
#include "locale/locale_resources.h"
#include "prefs/preferences.h"
#include "spinner/spinner.h"
#include "files/world_files.h"

namespace braxel {
namespace {

class MainWindowTest : public test::EditorTest {
protected:
    MainWindowTest() {
        seed_headless_start();
        test::qt_app();
        LoadPreferences(store);
    }
    test::StandinEngine engine{program, STANDIN_FULL, dir.file("engine-calls.txt")};
};

QRect in_window(QWidget *w, QWidget *window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

TEST_F(MainWindowTest, OpensAtTheDefaultsWithItsBandsWhereTheLayoutPutsThem) {
    MainWindow window(store, "");
    ASSERT_TRUE(test::show_main_window(window));
    EXPECT_EQ(window.pos(), QPoint(67, 67));
    EXPECT_EQ(window.width(), 687);  // widened to 10300 twips
    EXPECT_GE(window.height(), 433);
    EXPECT_EQ(window.windowTitle(), "braxel - Untitled.wld");  // start-up ends in a new world

    QRect menu = in_window(window.menuBar(), &window);
    QRect cool = in_window(window.cool_bar(), &window);
    QRect workspace = in_window(window.workspace_panel(), &window);
    QRect viewports = in_window(window.viewport_panel(), &window);
    QRect bar2 = in_window(window.status_bar2(), &window);
    QRect bar1 = in_window(window.status_bar1(), &window);
    EXPECT_EQ(menu.top(), 0);
    EXPECT_LE(menu.bottom(), cool.top());
    EXPECT_LE(cool.bottom(), workspace.top());
    EXPECT_EQ(workspace.top(), viewports.top());
    EXPECT_LT(workspace.right(), viewports.left());
    EXPECT_EQ(workspace.width(), window.workspace_tabs()->width() + 7);  // 100 twips beside the tabs
    EXPECT_LE(viewports.bottom(), bar2.top());
    EXPECT_LE(bar2.bottom(), bar1.top());
    EXPECT_EQ(bar1.bottom(), window.height() - 1);
    EXPECT_TRUE(window.status_bar2()->isVisible());

    EXPECT_EQ(window.workspace_tabs()->count(), 6);
    EXPECT_TRUE(window.workspace_tabs()->isEnabled());  // start-up ends in a new world
    EXPECT_EQ(window.workspace_tabs()->tabToolTip(0), "Groups");
    EXPECT_EQ(window.menu("mnuFile")->title(), "&File");
    EXPECT_EQ(window.help_file(), "BRAXEL Help.chm");
    EXPECT_EQ(window.status_bar1()->findChild<QLabel *>("Panel1")->toolTip(), "Total Polygons in World");
    EXPECT_EQ(window.action("mnuExit")->text(), "&Exit");
    EXPECT_TRUE(window.action("mnuExit")->isEnabled());
    EXPECT_TRUE(window.action("mnuPreference")->isEnabled());
    EXPECT_EQ(window.action("mnuRedrawAllViews")->text(), "Re&draw All Views ");
    EXPECT_EQ(window.action("mnuFullScreenMode")->text(), "&Full Screen Mode");
    for (QMenu *popup : window.popup_menus()) EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(window.popup_menus().size(), 6u);
    EXPECT_EQ(window.menuBar()->actions().size(), 6);

    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    QPixmap shot = window.grab();
    EXPECT_TRUE(shot.save(QString(TEST_OUTPUT_DIR) + "/main_window.png"));
    EXPECT_EQ(shot.width(), window.width());
    window.close();
    EXPECT_TRUE(window.form().Terminate);
}

TEST_F(MainWindowTest, TheWindowShowsItsCaptionWithoutTheApplicationTitleAddedOnScreen) {
    // On screen Qt adds a display name, once one is set, to every window's caption. The program's
    // title is the application's name instead, which only stands in for a window without a caption.
    const QString before = QCoreApplication::applicationName();
    set_application_title_sink(set_process_title);
    LoadLocaleMessageStrings();
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "braxel");
    QCoreApplication::setApplicationName("another name");
    EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(), "another name");  // no display name of its own
    set_application_title_sink(nullptr);
    QCoreApplication::setApplicationName(before);
}

TEST_F(MainWindowTest, EverySpinBoxOfTheWindowShowsTheSignificantDecimals) {
    store.set(kPrefsSection, "SignificantDecimals", "4");
    LoadPreferences(store);
    MainWindow window(store, "");
    // Spin boxes on any panel, however deep, are found by their type.
    auto *panel = window.workspace_tabs()->widget(1);
    auto *spinner = new twirlex::Spinner(new QWidget(panel));
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    EXPECT_EQ(spinner->DecimalAccuracy(), 4);
    spinner->setValue(12.3456);
    EXPECT_EQ(spinner->text_box()->text(), "12.3456");
}

TEST_F(MainWindowTest, ExitClosesThroughTheCloseSteps) {
    MainWindow window(store, "");
    window.form().Initialize();
    window.form().Load();
    window.show();
    window.action("mnuExit")->trigger();
    EXPECT_TRUE(window.form().Terminate);
    EXPECT_FALSE(window.isVisible());
    EXPECT_NE(store.get("Settings", "MainWidth", "<absent>"), "<absent>");
}

TEST_F(MainWindowTest, RecentFilesShowBeforeExit) {
    store.set("MRUFiles", "0", "/w/old.wld");
    store.set("MRUFiles", "1", "/w/R&D.wld");
    MainWindow window(store, "");
    window.form().Load();
    QList<QAction *> items = window.menu("mnuFile")->actions();
    int exit_at = static_cast<int>(items.indexOf(window.action("mnuExit")));
    ASSERT_GE(exit_at, 2);
    EXPECT_EQ(items[exit_at - 2]->text(), "&1 /w/R&&D.wld");
    EXPECT_EQ(items[exit_at - 1]->text(), "&2 /w/old.wld");
    window.form().RecentFiles->AddMRUItem("/w/new.wld");
    items = window.menu("mnuFile")->actions();
    exit_at = static_cast<int>(items.indexOf(window.action("mnuExit")));
    EXPECT_EQ(items[exit_at - 3]->text(), "&1 /w/new.wld");
}

TEST_F(MainWindowTest, TheWorldCommandsFollowTheWorldAndTheHistory) {
    MainWindow window(store, "");
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    // A new world at start-up: the world's commands are enabled; nothing to undo or redo yet.
    for (const char *name : {"mnuNew", "mnuOpenFile", "mnuAddWorld", "mnuCloseFile", "mnuSave", "mnuSaveAs", "mnuHold",
                             "mnuFetch", "mnuViewerMode"})
        EXPECT_TRUE(window.action(name)->isEnabled()) << name;
    EXPECT_FALSE(window.action("mnuUndo")->isVisible());
    EXPECT_FALSE(window.action("mnuRedo")->isVisible());
    EXPECT_EQ(window.action("mnuUndo")->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(window.action("mnuRedo")->shortcut(), QKeySequence("Ctrl+A"));
    // Import and Export hold their separator until plug-ins add entries.
    ASSERT_EQ(window.menu("mnuImportFile")->actions().size(), 1);
    EXPECT_TRUE(window.menu("mnuImportFile")->actions()[0]->isSeparator());
    EXPECT_TRUE(window.menu("mnuExportFile")->actions()[0]->isSeparator());
    window.form().part<WorldFiles>()->mnuCloseFile_Click();
    for (const char *name : {"mnuAddWorld", "mnuCloseFile", "mnuSave", "mnuSaveAs", "mnuHold", "mnuViewerMode"})
        EXPECT_FALSE(window.action(name)->isEnabled()) << name;
    EXPECT_EQ(window.windowTitle(), "braxel");
    window.form().Unload();
}

// Items that only show until their part is built; each must get a command as its part comes, and
// then leave this list.
const std::set<std::string> kItemsNotBuilt{
    "mnuHelpSubMnu(0)", "mnuHelpSubMnu(1)"};

// Every item of the menu bar and the pop-up menus, by name; sub-menus' own items are left out.
std::vector<QAction *> menu_items(MainWindow &window) {
    std::vector<QAction *> items;
    for (QAction *a : window.findChildren<QAction *>()) {
        QString name = a->objectName();
        if (!name.startsWith("mnu") || a->menu()) continue;
        items.push_back(a);
    }
    return items;
}

TEST_F(MainWindowTest, EveryMenuItemRunsARegisteredCommandThatSetsItsShortcutAndEnabling) {
    store.set("MRUFiles", "0", "/w/old.wld");
    MainWindow window(store, "");
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    const CommandRegistry &commands = window.form().context().commands();
    auto check = [&](const char *when) {
        std::vector<QAction *> items = menu_items(window);
        ASSERT_GT(items.size(), kItemsNotBuilt.size()) << when;
        for (QAction *a : items) {
            std::string name = a->objectName().toStdString();
            const Command *c = commands.find(name);
            if (kItemsNotBuilt.count(name)) {
                EXPECT_EQ(c, nullptr) << name << " has a command now: take it off the list";
                continue;
            }
            ASSERT_NE(c, nullptr) << name << " has no command";
            EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromStdString(c->shortcut))) << name;
            // A hidden item is disabled whatever its rule (Undo and Redo with an empty history).
            if (a->isVisible()) { EXPECT_EQ(a->isEnabled(), commands.is_enabled(name)) << name << " " << when; }
        }
    };
    ASSERT_NE(window.findChild<QAction *>("mnuMru(0)"), nullptr);
    check("with a world");
    ASSERT_TRUE(commands.run("mnuCloseFile"));
    check("without a world");
    window.form().Unload();
}

// The file dialogs open in the user's home, not in the folder the program was started from; once a
// file is chosen, the next dialog opens in its folder.
TEST_F(MainWindowTest, FileDialogsOpenAtHomeThenWhereTheLastFileWasChosen) {
    MainWindow window(store, "");
    struct Back {
        QString folder = QDir::currentPath();
        ~Back() { QDir::setCurrent(folder); }
    } back;
    QDir::setCurrent(QString::fromStdString(dir.path()));
    ASSERT_NE(QDir::currentPath(), QDir::homePath());
    const std::string picked = dir.file("worlds/castle.wld");
    std::filesystem::create_directories(dir.file("worlds"));
    std::FILE *f = std::fopen(picked.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::vector<QString> opened_in;
    // Each dialog tells where it opened, then chooses the file (the first) or is cancelled.
    auto answer = [&](bool choose) {
        QTimer::singleShot(0, [&opened_in, &picked, choose] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) return;
            opened_in.push_back(QDir(dialog->directory()).canonicalPath());
            if (!choose) return dialog->reject();
            dialog->selectFile(QString::fromStdString(picked));
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    answer(true);
    EXPECT_EQ(window.open_dialog("All|*.*"), picked);
    answer(false);
    EXPECT_EQ(window.open_dialog("All|*.*"), "");
    ASSERT_EQ(opened_in.size(), 2u);
    EXPECT_EQ(opened_in[0], QDir(QDir::homePath()).canonicalPath());
    EXPECT_EQ(opened_in[1], QDir(QString::fromStdString(dir.file("worlds"))).canonicalPath());
}

}  // namespace
}  // namespace braxel
