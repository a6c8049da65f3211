/*
 * Builds the editor's main window and carries out what MainForm asks of it: dialogs, panels,
 * pointers, captions and geometry. Menus and items are filed by name in menus_ and actions_, and
 * an item's name is also the id of the command it runs. The body is built before form_ exists, so
 * its panels receive functions that fetch the form or one of its parts at each call and give null
 * until then. In the other direction, Qt's close, resize, show and activation events are passed on
 * to form_.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QProcess>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/preferences_host.h"
#include "errors/error_window.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "files/gallery_drops.h"
#include "files/templates.h"
#include "host/workspace_tabs.h"
#include "spinner/spinner.h"
#include "tools/key_shortcuts.h"
#include "ui/files/file_dialogs.h"
#include "ui/files/template_dialog.h"
#include "ui/locale/form_texts.h"
#include "ui/prefs/preferences_widget.h"
#include "ui/text/plain_text.h"
#include "ui/tools/tool_pictures.h"
#include "ui/workspace/picture_tabs.h"
#include "groups/group_tree.h"
#include "textures/texture_map_editor.h"
#include "lights/light_frame.h"
#include "lights/light_tree.h"
#include "plugins/plugin_host.h"
#include "world/world_life.h"

namespace braxel {
namespace {

// The workspace tab control's width as designed, in twips.
constexpr double kWorkspaceTabsTwips = 3600;
// The workspace tabs' pictures, in the order of the tabs.
constexpr const char *kWorkspaceTabPictures[6] = {"Groups", "Edit Group", "Cameras Tracks Backgrounds",
                                                  "Textures", "Model Gallery", "Lights"};


}  // namespace

// The order matters. The tool bands take the cool bar and the bands menu as they are now, so the
// menus and the body come first; the form comes before the connections, which store callbacks in
// it. The caller runs the form's Initialize and Load only after this constructor, so the callbacks
// are in place when the load step registers the commands.
MainWindow::MainWindow(SettingsStore &store, const std::string &command_line)
    : dialogFolder_(QDir::homePath().toStdString()), store_(store) {
    setObjectName("Form1");
    build_menus();
    build_body();
    toolBands_ = std::make_unique<ToolBands>(coolBar_, menu("mnuToolbarBands_"), [this] { return viewportPanel_.get(); });
    helpWindows_ = std::make_unique<HelpWindows>(this, store);
    form_ = std::make_unique<MainForm>(*this, store, command_line);
    toolBands_->connect_form(*form_);
    // Goes through close(), so a close the form asks for passes the same checks in closeEvent as
    // the window's close box.
    form_->request_close = [this] { close(); };
    form_->dispatch_events = [] { QCoreApplication::processEvents(); };
    form_->set_files_ui(this);
    connect_commands();
    connect_display_items();
    languageChanged_ = form_->Doc.events().language_changed.subscribe([this] { apply_localized_texts(); });
}

namespace {

// "description|pattern|..." as the file dialog's filter list ("description (pattern)" lines).
QString qt_filter(const std::string &filter) {
    // "Images|*.bmp;*.jpg|All|*.*" becomes "Images (*.bmp *.jpg);;All (*.*)": Qt separates
    // patterns by spaces and filters by two semicolons.
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList lines;
    // Steps over pairs; a last description without a pattern is dropped, and an empty filter gives
    // an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        lines << parts[i] + " (" + patterns + ")";
    }
    return lines.join(";;");
}

}  // namespace

// Every menu item runs the command registered under its name; an item no part registered yet
// does nothing. Commands come with the parts at the load step, so the items take their shortcuts
// and enabling from the table then.
void MainWindow::connect_commands() {
    for (auto &[name, a] : actions_) {
        // The Toolbar Bands list runs its items itself, the plug-ins' bands' too.
        if (name.rfind("mnuToolbarBands(", 0) == 0) continue;
        // The lambda holds copies, since it runs long after this loop and its bindings have ended.
        std::string id = name;
        QAction *item = a;
        connect(item, &QAction::triggered, this, [this, id, item] {
            // Looked up at each trigger and not here, because no command is registered yet when
            // the items are connected.
            CommandRegistry &commands = form_->context().commands();
            if (!commands.find(id)) return;
            // A checkable item toggled its own mark; the command sets it, so it starts from the old one.
            if (item->isCheckable()) item->setChecked(!item->isChecked());
            commands.run(id);
        });
    }
    form_->commands_registered = [this](CommandRegistry &commands) {
        // The window carries out this command itself. It is added before the loop so that the loop
        // enables its menu item along with the others.
        commands.add({"mnuPreference", 233, "", {}, [this] { show_preferences(); }});
        for (const Command &c : commands.commands()) {
            QAction *a = action(c.id);
            // A command need not have a menu item; action() gives null for those.
            if (!a) continue;
            if (!c.shortcut.empty()) a->setShortcut(QKeySequence(QString::fromStdString(c.shortcut)));
            // Those with a rule follow the world through the menus' update.
            if (!c.enabled) a->setEnabled(true);
        }
    };
    // add_item leaves items disabled, so this one is switched on by hand. The names used here come
    // from build_menus, which must have run: action() would give null for an unknown one, and the
    // result is not tested.
    action("mnuWinViewCam")->setEnabled(true);
    // Hidden until the history has something to take back or to do again.
    action("mnuUndo")->setVisible(false);
    action("mnuRedo")->setVisible(false);
}

// dialogFolder_ supplies the place to start and is told the path that came back. The open dialogs
// share the same object, so what is chosen in one dialog can guide where the next one starts.
std::string MainWindow::save_dialog(const std::string &file_name, const std::string &filter) {
    std::string path =
        save_file_dialog(this, QString::fromStdString(dialogFolder_.start(file_name)), qt_filter(filter)).toStdString();
    dialogFolder_.chosen(path);
    return path;
}

// Expects a filter already in Qt's form, such as "Bitmaps (*.bmp *.jpg)"; open_dialog converts the
// "description|pattern" form first.
std::string MainWindow::open_file(const QString &qt_filter) {
    std::string path = open_file_dialog(this, QString::fromStdString(dialogFolder_.start()), qt_filter).toStdString();
    dialogFolder_.chosen(path);
    return path;
}

std::string MainWindow::open_dialog(const std::string &filter) { return open_file(qt_filter(filter)); }

std::vector<std::string> MainWindow::open_dialog_multiple(const std::string &filter) {
    std::vector<std::string> paths;
    for (const QString &p : open_files_dialog(this, QString::fromStdString(dialogFolder_.start()), qt_filter(filter)))
        paths.push_back(p.toStdString());
    // Only the first path is passed on, and only when there is one, as front() on an empty vector
    // is undefined.
    if (!paths.empty()) dialogFolder_.chosen(paths.front());
    return paths;
}

void MainWindow::show_templates() {
    // The dialog takes WorldLife by reference, so without that part it cannot be made and the call
    // does nothing. KeyShortcuts is optional: without it ZoomAll stays as the dialog set it.
    if (!form_->part<WorldLife>()) return;
    TemplateDialog dialog(templates_folder(), *form_->part<WorldLife>(), this);
    if (KeyShortcuts *keys = form_->part<KeyShortcuts>()) dialog.ZoomAll = keys->Commands.ZoomExtentAll;
    dialog.exec();
}

// The argument is a single list entry, so a path with spaces arrives in one piece. The program
// runs detached and is not waited for; the result says only whether it started.
bool MainWindow::start_program(const std::string &program, const std::string &argument) {
    return QProcess::startDetached(QString::fromStdString(program), {QString::fromStdString(argument)});
}

void MainWindow::close_main_window() { close(); }

// Keeps a modal box open and calls again() every 50 ms until it returns true, which makes the
// result true. Any other end of the box, such as Cancel or a reject from outside, gives false.
// While again() returns false it may rewrite the waiting text, and the box shows the new wording.
// The first call comes after one interval, not at once.
bool MainWindow::wait_in_box(std::string waiting, const std::function<bool(std::string &waiting)> &again) {
    QMessageBox box(QMessageBox::Information, plain_title(QString::fromStdString(app_locale().AppTitle)),
                    QString::fromStdString(waiting), QMessageBox::Cancel, this);
    box.setObjectName("saveWaitBox");
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    bool ended = false;
    QTimer ask;
    ask.setInterval(50);
    // The lambda uses this function's locals by reference. That holds because box.exec() below
    // does not return before the box has ended, and the timer goes when the function does.
    connect(&ask, &QTimer::timeout, &box, [&] {
        // again() must not be called once more after it has succeeded, even if another tick
        // arrives before the box has closed.
        if (ended) return;
        if (!again(waiting)) {
            box.setText(QString::fromStdString(waiting));
            return;
        }
        ended = true;
        box.done(QMessageBox::Ok);
    });
    ask.start();
    box.exec();
    return ended;
}

void MainWindow::show_group_hidden(std::uint32_t group) {
    if (GroupTree *tree = form_ ? form_->part<GroupTree>() : nullptr) tree->GroupHide(group);
}

void MainWindow::set_undo_visible(bool visible) { action("mnuUndo")->setVisible(visible); }
void MainWindow::set_redo_visible(bool visible) { action("mnuRedo")->setVisible(visible); }

MainWindow::~MainWindow() = default;

// Creates a menu and files it under its name in menus_. Without a parent menu it belongs to the
// window and shows nowhere until the caller puts it into the menu bar or opens it as a pop-up.
// Names have to be unique, since a second menu of the same name would replace the first in the
// table.
QMenu *MainWindow::add_menu(QMenu *parent, const char *name, int string_number, const char *fixed_text) {
    QMenu *m = parent ? parent->addMenu(QString()) : new QMenu(this);
    m->setObjectName(name);
    if (fixed_text) m->setTitle(fixed_text);
    (void)string_number;  // its text comes with the window's text pass (locale/main_window_texts.h)
    menus_[name] = m;
    return m;
}

// The name ties the item to its command: connect_commands looks the command up by it and finds the
// item by the command's id, so a rename has to be made on both sides. Without fixed_text the item
// stays blank until the text pass.
QAction *MainWindow::add_item(QMenu *parent, const char *name, int string_number, const char *fixed_text) {
    QAction *a = parent->addAction(fixed_text ? QString(fixed_text) : QString());
    a->setObjectName(name);
    (void)string_number;
    // Commands arrive with their subsystems; until then an item shows but does nothing.
    a->setEnabled(false);
    actions_[name] = a;
    return a;
}

// Null for an unknown name. The lookup uses find(), so asking for a name never adds an empty entry
// to the table.
QAction *MainWindow::action(const std::string &name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu *MainWindow::menu(const std::string &name) const {
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

// Builds the whole menu tree by name; it has to run before anything calls menu() or action(). The
// order of the calls is the order on screen.
void MainWindow::build_menus() {
    // The menu bar only shows a menu added by pointer and does not own it; the window, given as
    // parent in add_menu, does.
    auto top = [&](const char *name, int number) {
        QMenu *m = add_menu(nullptr, name, number);
        menuBar()->addMenu(m);
        return m;
    };
    QMenu *file = fileMenu_ = top("mnuFile", 218);
    add_item(file, "mnuNew", 219);
    add_item(file, "mnuOpenFile", 220);
    add_item(file, "mnuAddWorld", 221);
    add_item(file, "mnuCloseFile", 222);
    add_item(file, "mnuSave", 223);
    add_item(file, "mnuSaveAs", 224);
    // Each holds its separator until the plug-ins add their entries.
    add_menu(file, "mnuImportFile", 399)->addSeparator();
    add_menu(file, "mnuExportFile", 400)->addSeparator();
    mruSeparator_ = file->addSeparator();
    // Kept because refresh_recent_files inserts the recent files just before it, which puts them
    // between the separator above and Exit.
    exitAction_ = add_item(file, "mnuExit", 225);

    QMenu *edit = top("mnuEdit", 226);
    add_item(edit, "mnuDelete", 401);
    add_item(edit, "mnuUndo", 227);
    add_item(edit, "mnuRedo", 228);
    add_item(edit, "mnuSelectAll", 229);
    add_item(edit, "mnuSelectInvert", 230);
    add_item(edit, "mnuHold", 231);
    add_item(edit, "mnuFetch", 232);
    add_item(edit, "mnuPreference", 233);

    QMenu *view = top("mnuView", 234);
    add_item(view, "mnuToolbar", 235);
    add_item(view, "mnuStatusBar", 236);
    add_item(view, "mnuWorkspace", 237);
    add_item(view, "mnuHideSelected", 238);
    add_item(view, "mnuHideUnSelected", 239);
    add_item(view, "mnuUnhideAll", 240);
    add_item(view, "mnuRedrawAllViews", 241);
    add_item(view, "mnuResetViews", 242);
    QMenu *bands = add_menu(view, "mnuToolbarBands_", 402);
    // The bands' string numbers follow no sequence, so they stand in a table by band index. The
    // standard groups further down do run in sequence, 255 to 260, and are computed.
    const int band_strings[8] = {631, 117, 632, 115, 633, 395, 634, 635};
    for (int i = 0; i < 8; ++i) {
        std::string name = "mnuToolbarBands(" + std::to_string(i) + ")";
        add_item(bands, name.c_str(), band_strings[i]);
    }
    add_item(view, "mnuFullScreenMode", 0, "&Full Screen Mode");
    add_item(view, "mnuViewerMode", 244);
    // Qt flips the mark of a checkable item before it reports the trigger; connect_commands flips
    // it back so that the command decides.
    add_item(view, "mnuExpertMode", 245)->setCheckable(true);

    QMenu *grp = top("mnuGrp", 246);
    add_item(grp, "mnuGroup", 246);
    add_item(grp, "mnuUngroup", 247);
    add_item(grp, "mnuAttach", 248);
    add_item(grp, "mnuDetach", 249);
    add_item(grp, "mnuUngroupAll", 250);
    add_item(grp, "mnuGrpDelete", 251);
    add_item(grp, "mnuProperties", 252);

    QMenu *create = top("mnuCreate", 253);
    QMenu *std_groups = add_menu(create, "mnuStdGroups", 254);
    for (int i = 0; i < 6; ++i) {
        std::string name = "mnuStdGroup(" + std::to_string(i) + ")";
        add_item(std_groups, name.c_str(), 255 + i);
    }
    add_item(create, "mnuCamera", 261);
    QMenu *light = add_menu(create, "mnuLight", 262);
    add_item(light, "mnuOmnidirectional", 263);
    add_item(light, "mnuDirectional", 264);
    QMenu *track = add_menu(create, "mnuTrack", 265);
    add_item(track, "mnuCircular", 266);
    add_item(track, "mnuCustom", 267);
    add_item(create, "mnuLightMaps", 268);

    QMenu *help = top("mnuHelp", 269);
    // The indexes are positions in the menu with the separators counted: 0, 1, separator, 3,
    // separator, 5. That is why 2 and 4 are not used.
    add_item(help, "mnuHelpSubMnu(0)", 270);
    add_item(help, "mnuHelpSubMnu(1)", 271);
    help->addSeparator();
    add_item(help, "mnuHelpSubMnu(3)", 272);
    help->addSeparator();
    add_item(help, "mnuHelpSubMnu(5)", 273);

    // Menus that serve only as pop-up menus: never in the menu bar.
    struct Popup {
        const char *name;
        int number;
        std::vector<std::pair<const char *, int>> items;
    };
    const Popup popups[] = {
        {"mnuWinView", 274, {{"mnuWinViewTop", 275}, {"mnuWinViewsBottom", 276}, {"mnuWinViewLeft", 277},
                             {"mnuWinViewRight", 278}, {"mnuWinViewFront", 279}, {"mnuWinViewBack", 280},
                             {"mnuWinViewPerspective", 281}, {"mnuWinViewCam", 282}, {"mnuWinWiewMaxMin", 283}}},
        {"mnuGroupMenu", 284, {{"mnuGroupMenuRemoveFrmGrp", 285}, {"mnuGroupMenuUngroup", 286},
                               {"mnuGroupMenuRemoveLight", 287}, {"mnuGroupMenuRemoveLightMaps", 288},
                               {"mnuGroupMenuDelete", 289}, {"mnuGroupMenuHide", 290}, {"mnuGroupMenuUnhide", 291},
                               {"mnuGroupMenuProperties", 292}}},
        {"mnuLightMenu", 293, {{"mnuLightMenuNew", 294}, {"mnuLightMenuDelete", 295}, {"mnuLightMenuHide", 296},
                               {"mnuLightMenuUnhide", 297}, {"mnuLightMenuHideAll", 298}, {"mnuLightMenuShowAll", 299}}},
        {"mnuCamTrkBkMenu", 300, {{"mnuCamTrkBkMenuNew", 301}, {"mnuCamTrkBkMenuDelete", 302},
                                  {"mnuCamTrkBkMenuSaveCurrent", 303}, {"mnuCamTrkBkMenuHide", 304},
                                  {"mnuCamTrkBkMenuUnhide", 305}, {"mnuCamTrkBkMenuHideAll", 306},
                                  {"mnuCamTrkBkMenuShowAll", 307}}},
        {"mnuTexture", 308, {{"mnuTextureNew", 309}, {"mnuTextureEdit", 310}, {"mnuTextureUpdate", 311},
                             {"mnuTextureDelete", 312}}},
        {"mnuModelGallery", 313, {{"mnuModelGalleryAdd", 314}, {"mnuModelGalleryAddFolder", 315},
                                  {"mnuModelGalleryDeleteFolder", 316}, {"mnuModelGalleryRemove", 317}}},
    };
    // add_menu files these in menus_ too, so the panels reach them by name through menu(). popups_
    // holds the same pointers for hide_popup_menus, which leaves the menu bar's menus alone.
    for (const Popup &p : popups) {
        QMenu *m = add_menu(nullptr, p.name, p.number);
        for (const auto &[name, number] : p.items) add_item(m, name, number);
        popups_.push_back(m);
    }
}

// Stacks the cool bar, a row with the workspace tabs beside the viewports, and the second status
// bar. form_ is still null while this runs, so the panels get functions instead of pointers. The
// functions that fetch a part test form_ first, and a panel has to accept null from them.
void MainWindow::build_body() {
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The cool bar: the toolbars' bands are laid into it by the toolbar code.
    coolBar_ = new QFrame(central);
    coolBar_->setObjectName("CoolBar1");
    // The cast holds because coolBar_ was given a QFrame just above.
    static_cast<QFrame *>(coolBar_)->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(coolBar_);

    auto *body = new QWidget(central);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    picture1_ = new QWidget(body);
    picture1_->setObjectName("Picture1");
    auto *ws = new QVBoxLayout(picture1_);
    ws->setContentsMargins(0, 0, 0, 0);
    tabWorkspace_ = new PictureTabWidget(picture1_);
    tabWorkspace_->setObjectName("tabWorkspace");
    // At 15 twips to the pixel, 3600 twips make 240 pixels.
    tabWorkspace_->setFixedWidth(twips_to_pixels(kWorkspaceTabsTwips));
    // The count has to match kWorkspaceTabPictures. Pages are added in order, so the index of the
    // new tab is i; the titles stay empty here.
    for (int i = 0; i < 6; ++i) {
        auto *page = new QWidget(tabWorkspace_);
        page->setObjectName(QString("Tab%1").arg(i));
        tabWorkspace_->addTab(page, QString());
        tabWorkspace_->setTabIcon(i, tool_picture(kWorkspaceTabPictures[i]));
    }
    ws->addWidget(tabWorkspace_);
    row->addWidget(picture1_);
    workspaceWidgets_ = std::make_unique<WorkspaceWidgets>(
        tabWorkspace_, [this]() -> ViewportsView * { return viewportPanel_.get(); },
        [this]() -> MainForm * { return form_.get(); }, [this](const std::string &name) { return menu(name); });
    // The frame is looked up only after workspaceWidgets_ has been constructed on the tabs. If no
    // widget has this name, the new-object panel is left out; if one has, it must already carry a
    // layout, which is used untested.
    if (QWidget *frame = tabWorkspace_->findChild<QWidget *>("frmNewObj")) {
        newObject_ = new NewObjectWidget(frame, [this] { return form_ ? form_->part<NewObjectPanel>() : nullptr; });
        frame->layout()->addWidget(newObject_);
    }
    // Takes the group name box from workspaceWidgets_, so it has to be made after it.
    groupsWidgets_ = std::make_unique<GroupsWidgets>(
        tabWorkspace_, workspaceWidgets_->group_name_box(),
        [this]() -> GroupTree * { return form_ ? form_->part<GroupTree>() : nullptr; },
        [this](const std::string &name) { return menu(name); }, [this](const std::string &name) { return action(name); },
        this);
    meshWidgets_ = std::make_unique<MeshWidgets>(
        tabWorkspace_, [this]() -> PolygonPanel * { return form_ ? form_->part<PolygonPanel>() : nullptr; },
        [this]() -> MeshCommands * { return form_ ? form_->part<MeshCommands>() : nullptr; });
    // Without a viewport panel the window is 0, and the picture request below does nothing.
    meshWidgets_->ViewportWindow = [this](int i) { return viewportPanel_ ? viewportPanel_->viewport_window(i) : 0u; };
    meshWidgets_->ShowPicture = [this](int i) { if (viewportPanel_) viewportPanel_->show_picture(i); };
    groupsWidgets_->ShowSelectionWindow = [this](const SelectionWindowRequest &r) {
        SelectionWindow *window = form_ ? form_->part<SelectionWindow>() : nullptr;
        if (!window) return;
        // The request is set before the window is opened, so that it comes up already set for the
        // kinds and the action asked for.
        window->SetSelectionType(r.groups, r.cameras, r.lights, r.kinds_locked, r.action, r.multiple_select_mode);
        selectionOpener_.show_selection_window(*window);
    };
    galleryWidget_ = std::make_unique<ModelGalleryWidget>(
        tabWorkspace_, [this]() -> ModelGallery * { return form_ ? form_->part<ModelGallery>() : nullptr; },
        [this](const std::string &name) { return action(name); }, [this](const std::string &name) { return menu(name); },
        this);
    camerasWidgets_ = std::make_unique<CamerasWidgets>(
        tabWorkspace_, [this]() -> MainForm * { return form_.get(); }, [this](const std::string &name) { return menu(name); },
        [this](const std::string &name) { return action(name); }, this);
    camerasWidgets_->OpenBitmapFile = [this] { return open_file("Bitmaps (*.bmp *.jpg)"); };
    textureMapEditor_ = std::make_unique<TextureMapEditorWindow>(
        this, [this]() -> TextureMapEditor * { return form_ ? form_->part<TextureMapEditor>() : nullptr; });
    texturesWidgets_ = std::make_unique<TexturesWidgets>(
        tabWorkspace_, [this]() -> MainForm * { return form_.get(); }, [this](const std::string &name) { return menu(name); },
        [this](const std::string &name) { return action(name); }, this);
    lightsWidgets_ = std::make_unique<LightsWidgets>(
        tabWorkspace_, [this]() -> LightTree * { return form_ ? form_->part<LightTree>() : nullptr; },
        [this]() -> LightFrame * { return form_ ? form_->part<LightFrame>() : nullptr; },
        [this](const std::string &name) { return menu(name); }, [this](const std::string &name) { return action(name); },
        this);

    picture2_ = new QWidget(body);
    picture2_->setObjectName("Picture2");
    build_viewports();
    // Tries the names picWindow(0) to picWindow(3) once build_viewports has run. A name not found
    // gives null and is removed, so connect_drops receives only existing widgets. The search
    // already reaches into the body because central has the window as its parent.
    std::vector<QWidget *> viewports;
    for (int i = 0; i < 4; ++i) viewports.push_back(findChild<QWidget *>(QString("picWindow(%1)").arg(i)));
    viewports.erase(std::remove(viewports.begin(), viewports.end(), nullptr), viewports.end());
    galleryWidget_->connect_drops([this]() -> GalleryDrops * { return form_ ? form_->part<GalleryDrops>() : nullptr; },
                                  viewports);
    // Only the viewports' side has a stretch factor, so extra width goes to them while the
    // workspace keeps its own.
    row->addWidget(picture2_, 1);
    outer->addWidget(body, 1);

    statusBar2_ = new QStatusBar(central);
    statusBar2_->setObjectName("StatusBar2");
    statusBar2_->setSizeGripEnabled(false);
    // Hidden until show_second_status_bar is called.
    statusBar2_->hide();
    outer->addWidget(statusBar2_);
    setCentralWidget(central);

    statusBar1_ = statusBar();
    statusBar1_->setObjectName("StatusBar1");
    // Only the sixth panel grows with the window; the first five keep to what they need, with at
    // least 70 pixels each.
    const int stretch[6] = {0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 6; ++i) {
        auto *panel = plain_label(new QLabel(statusBar1_));
        panel->setObjectName(QString("Panel%1").arg(i + 1));
        panel->setMinimumWidth(i < 5 ? 70 : 120);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar1_->addWidget(panel, stretch[i]);
        panels_[static_cast<std::size_t>(i)] = panel;
    }
}

// Panels are numbered from 1, as in their object names Panel1 to Panel6, while panels_ starts at
// 0; hence the 1 passed to element().
void MainWindow::set_panel_text(int panel, const std::string &text) {
    element(panels_, panel, 1)->setText(QString::fromStdString(text));
}

std::string MainWindow::panel_text(int panel) { return element(panels_, panel, 1)->text().toStdString(); }

// Returns the stored number and not the cursor, from which it could not be recovered: shape_of
// turns every number but 11 into the same arrow.
int MainWindow::viewport_pointer(int viewport) { return element(viewportPointers_, viewport); }

static Qt::CursorShape shape_of(int pointer) { return pointer == 11 ? Qt::WaitCursor : Qt::ArrowCursor; }

void MainWindow::set_viewport_pointer(int viewport, int pointer) {
    // The number is stored as given, then shown as a cursor. The viewport panel must exist by now,
    // as it is used without a test.
    element(viewportPointers_, viewport) = pointer;
    viewportPanel_->viewport(static_cast<int>(viewport))->setCursor(shape_of(pointer));
}

void MainWindow::set_window_pointer(int pointer) { setCursor(shape_of(pointer)); }

// Qt keeps override cursors on a stack, so every set needs exactly one restore. screenBusy_ lets
// through only real changes: two calls with 11 push one wait cursor, and the next call with
// another number removes it.
void MainWindow::set_screen_pointer(int pointer) {
    bool busy = pointer == 11;
    if (busy && !screenBusy_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!busy && screenBusy_) QGuiApplication::restoreOverrideCursor();
    screenBusy_ = busy;
}

void MainWindow::set_caption(const std::string &caption) { setWindowTitle(plain_title(QString::fromStdString(caption))); }

// Keeps the wanted position if the rectangle touches the usable area of at least one screen, even
// by a corner. Otherwise the window goes to the top left of the primary screen's usable area and
// moved_onto_screen is set. For example, with a single screen 1920 pixels wide, a window saved at
// left 3000 is moved. The size is requested unchanged either way, and the result is read back from
// the window.
PixelRect MainWindow::place_window(const PixelRect &wanted, bool &moved_onto_screen) {
    QRect rect(wanted.left, wanted.top, wanted.width, wanted.height);
    moved_onto_screen = false;
    bool visible = false;
    for (QScreen *s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(rect)) visible = true;
    QPoint at = rect.topLeft();
    // With no primary screen there is nowhere to move to, so the wanted position stands and the
    // flag stays false.
    if (!visible && QGuiApplication::primaryScreen()) {
        at = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
        moved_onto_screen = true;
    }
    move(at);
    resize(wanted.width, wanted.height);
    return window_rect();
}

// Mixes the frame's position with the size inside the frame on purpose of use: move() places the
// frame and resize() sets the inner size, so the result fits place_window without the window
// growing by its frame.
PixelRect MainWindow::window_rect() {
    QRect frame = frameGeometry();
    return {frame.x(), frame.y(), width(), height()};
}

bool MainWindow::is_minimized() { return isMinimized(); }

PixelRect MainWindow::minimum_size() {
    // Takes the larger of the set minimum and the layout's own in each direction, as either may be
    // the stricter one. The layout's part includes the cool bar's height fixed in resizeEvent.
    QSize least = minimumSize().expandedTo(minimumSizeHint());
    return {0, 0, least.width(), least.height()};
}

// Widget geometry is in device-independent pixels, 96 to the inch on every screen (Qt applies the
// screen's device pixel ratio itself): 15 twips to each.
double MainWindow::device_pixel_ratio() { return 1.0; }

void MainWindow::set_window_width(int pixels) { resize(pixels, height()); }

int MainWindow::workspace_tabs_width() { return tabWorkspace_->width(); }

// isVisible() is false for any child of a hidden window, so before the first show the workspace
// counts as visible.
bool MainWindow::workspace_visible() { return picture1_->isVisible() || !isVisible(); }

void MainWindow::set_panel_widths(int workspace, int viewports) {
    // Fixing this side is enough to divide the row; the other side's set minimum is cleared so
    // that it does not hold the row wider.
    picture1_->setFixedWidth(workspace);
    picture2_->setMinimumWidth(0);
    (void)viewports;  // the viewport panel takes the rest of the row
}

void MainWindow::apply_localized_texts() {
    TextHooks hooks;
    hooks.set_help_file = [this](const std::string &file) { helpFile_ = file; };
    hooks.relabel_viewports = [this] { relabel_viewports(); };
    // Tests both the form and the part, so the text pass can run before WorkspaceTabs exists.
    hooks.combos_refilled = [this] {
        if (WorkspaceTabs *tabs = form_ ? form_->part<WorkspaceTabs>() : nullptr) tabs->SelectorsRefilled();
    };
    apply_main_window_texts(this, hooks);
}

void MainWindow::show_second_status_bar() { statusBar2_->show(); }

void MainWindow::set_workspace_enabled(bool enabled) { tabWorkspace_->setEnabled(enabled); }

void MainWindow::hide_popup_menus() {
    for (QMenu *m : popups_) m->hide();
}

// Rebuilds the list from nothing. The old items go first, before the test for a list, so a form
// without one leaves no recent files in the menu.
void MainWindow::refresh_recent_files() {
    for (QAction *a : mruActions_) {
        fileMenu_->removeAction(a);
        delete a;
    }
    mruActions_.clear();
    const MostRecentUsedFiles *mru = form_ ? form_->RecentFiles.get() : nullptr;
    if (!mru) return;
    // The last index is included, so an empty list has to report one below 0.
    for (int p = 0; p <= mru->LastMRUIndex(); ++p) {
        auto *a = new QAction(QString::fromStdString(mru->caption(p)), fileMenu_);
        // This name is the command id run on a trigger. These items are not filed in actions_, so
        // they are connected here and not by connect_commands.
        a->setObjectName(QString("mnuMru(%1)").arg(p));
        a->setData(QString::fromStdString(mru->paths()[static_cast<std::size_t>(p)]));
        std::string id = a->objectName().toStdString();
        connect(a, &QAction::triggered, this, [this, id] { form_->context().commands().run(id); });
        // Each goes directly before Exit and so after the one inserted last, which keeps the order
        // 0, 1, 2.
        fileMenu_->insertAction(exitAction_, a);
        mruActions_.push_back(a);
    }
}

void MainWindow::hide_window() { hide(); }

// Decides in three steps: a running plug-in call postpones the close, QueryUnload may refuse it by
// setting cancel to something other than 0, and only then is the form unloaded and the event
// accepted. Unload has to stay behind both tests, because a window that remains open still needs
// its form.
void MainWindow::closeEvent(QCloseEvent *event) {
    // A close asked for while a plug-in's call pumps events waits until the outermost call returns:
    // the unload releases the plug-ins.
    if (PluginHost *plugins = form_->part<PluginHost>(); plugins && plugins->InPluginCall()) {
        event->ignore();
        // The zero timer starts the new close from the event loop, when the plug-in's call has
        // left the stack. That close runs through all the tests again.
        plugins->AfterPluginCalls = [this] { QTimer::singleShot(0, this, &QWidget::close); };
        return;
    }
    int cancel = 0;
    form_->QueryUnload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    form_->Unload();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent *event) {
    // The cool bar as tall as its rows of bands at this width, so that the window's least height
    // counts them.
    if (coolBar_ && coolBar_->hasHeightForWidth()) {
        // Uses the width from the event, since the layout may not yet have given the bar its new
        // one.
        int rows = coolBar_->heightForWidth(event->size().width());
        // setFixedHeight also sets the minimum, so minimumHeight() tells which height was fixed
        // last and an unchanged one causes no new layout. Zero or a negative answer is no usable
        // height.
        if (rows > 0 && rows != coolBar_->minimumHeight()) coolBar_->setFixedHeight(rows);
    }
    QMainWindow::resizeEvent(event);
    // A resize can arrive while the constructor is still at work, before there is a form to tell.
    if (form_) trap_report("Form1", "Form_Resize", [&] { form_->Resize(); });
}

void MainWindow::showEvent(QShowEvent *event) {
    // Declared first so that it covers both the base class's work and Activate, and ends only when
    // the function returns.
    NoNestedLoops no_nested_loops;  // a report (a plug-in's restore failing) waits until the show is done
    QMainWindow::showEvent(event);
    trap_report("Form1", "Form_Activate", [&] { form_->Activate(); });
}

void MainWindow::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    // The event comes for losing activation as well as gaining it; the second test keeps only the
    // gain. showEvent calls Activate too, so one opening of the window can call it twice.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        trap_report("Form1", "Form_Activate", [&] { form_->Activate(); });
}

void MainWindow::show_preferences() {
    trap_report("Form1", "mnuPreference_Click", [&] {
        // Made before the dialog, which refers to it, and so destroyed after it.
        AppPreferencesHost host(*this);
        PreferencesWidget dialog(store_, host, this);
        dialog.exec();
    });
}

void MainWindow::set_spinners_decimal_accuracy(std::int32_t decimals) {
    // Reaches the spinners at any depth that exist now; one created later needs another call.
    for (twirlex::Spinner *spinner : findChildren<twirlex::Spinner *>()) spinner->setDecimalAccuracy(decimals);
}

}  // namespace braxel
