// The cameras tab of the main window against the real engine: the tree with a hidden camera, the
// camera panel scrolled, the background panel with a field typed into, the tree's menu on the
// camera root and on a hidden camera, each grabbed to a picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTabWidget>

#include <filesystem>

#include "app/main_window.h"
#include "cameras/bkg_frame.h"
#include "cameras/cam_frame.h"
#include "cameras/cam_menu.h"
#include "cameras/cam_tree.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "markers/scene_markers.h"
#include "prefs/preferences.h"
#include "support/scratch_dir.h"
#include "ui/cameras/cam_tree_widget.h"
#include <spinner/spinner.h>
#include "host/selection_state.h"
#include "host/entity_kind.h"
#include "world/world_life.h"

namespace braxel {
namespace {

class CamerasWindowTest : public test::EditorTest {
protected:
    CamerasWindowTest() {
        test::qt_app();
        vornix::set_library_file(VORNIX_LIBRARY);
        LoadPreferences(store);
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
    }
    static void save(QWidget *w, const char *name) {
        QPixmap shot = w->grab();
        EXPECT_FALSE(shot.isNull()) << name;
        EXPECT_TRUE(shot.save(QString(TEST_OUTPUT_DIR) + "/" + name)) << name;
    }
};

TEST_F(CamerasWindowTest, TheTabShowsTheTreeThePanelsAndTheMenu) {
    vxtest::scratch_dir pictures;  // the engine writes its cache beside the picture it reads
    MainWindow window(store, "");
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    window.resize(900, 600);
    window.show();
    MainForm &form = window.form();
    ASSERT_TRUE(form.part<WorldLife>()->LoadWorld(vxtest::fixture("worlds/empty.wld")));
    std::uint32_t shown = engine::camera_create("Shown");
    std::uint32_t hidden = engine::camera_create("Hidden");
    for (std::uint32_t c : {shown, hidden}) engine::camera_set_save_flag(c, 1);
    std::uint32_t sky = engine::background_create("Sky", engine::bitmap_load(pictures.copy_in(vxtest::fixture("pictures/colour24.bmp")), -1));
    form.Doc.events().entities_changed.publish();
    CamTree &tree = *form.part<CamTree>();
    tree.CamHide(hidden, true);
    ASSERT_TRUE(tree.IsCamHidden(hidden));
    form.part<SceneMarkers>()->CameraGrps.HideUnhide(hidden, 1);
    window.workspace_tabs()->setCurrentIndex(2);
    QCoreApplication::processEvents();

    CamTreeWidget *widget = window.findChild<CamTreeWidget *>("trwCamTrackBK");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->topLevelItemCount(), 3);
    ASSERT_NE(widget->item(cam_tree_key(2, hidden)), nullptr);
    widget->expandAll();  // every node's expand reaches the tree; only the roots change picture
    EXPECT_TRUE(tree.IsCamHidden(hidden));
    EXPECT_EQ(tree.nodes().at("CAMERA").image, "FolderOpen");
    save(window.workspace_tabs(), "cameras_tab_tree.png");

    // A camera clicked: its panel, scrolled to the bottom of its strip.
    tree.MouseDown(1);
    tree.nodes().select(cam_tree_key(2, shown));
    tree.NodeClick(cam_tree_key(2, shown));
    QCoreApplication::processEvents();
    QWidget *cam = window.findChild<QWidget *>("frmCam");
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->isVisible());
    CamFrame &frame = *form.part<CamFrame>();
    EXPECT_TRUE(frame.scroll_bar_visible());
    frame.ScrollHandleMouseDown(1, 0);
    frame.ScrollHandleMouseMove(1, 100000);
    QCoreApplication::processEvents();
    if (frame.strip().HandleHeight < frame.strip().BarHeight) { EXPECT_LT(frame.strip().ContentTop, -100); }
    save(window.workspace_tabs(), "cameras_tab_camera_scrolled.png");

    // A background clicked: its panel; typing makes a field bold.
    tree.nodes().select(cam_tree_key(5, sky));
    tree.NodeClick(cam_tree_key(5, sky));
    QCoreApplication::processEvents();
    QLineEdit *dist = window.findChild<QLineEdit *>("txtBkgDist");
    ASSERT_NE(dist, nullptr);
    EXPECT_FALSE(dist->font().bold());
    EXPECT_EQ(window.findChild<QLineEdit *>("txtBkgName")->text(), "Sky");
    dist->setText("123");
    EXPECT_TRUE(dist->font().bold());
    save(window.workspace_tabs(), "cameras_tab_background_bold.png");

    // The menu on the camera root and on the hidden camera.
    CamMenu &menu = *form.part<CamMenu>();
    QMenu *popup = window.menu("mnuCamTrkBkMenu");
    ASSERT_NE(popup, nullptr);
    tree.nodes().select("CAMERA");
    menu.mnuCamTrkBkMenu_HideObsoleteItems();
    EXPECT_TRUE(window.action("mnuCamTrkBkMenuNew")->isVisible());
    EXPECT_FALSE(window.action("mnuCamTrkBkMenuDelete")->isVisible());
    EXPECT_TRUE(window.action("mnuCamTrkBkMenuHideAll")->isVisible());
    popup->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    save(popup, "cameras_menu_root.png");
    popup->hide();
    tree.nodes().select(cam_tree_key(2, hidden));
    menu.mnuCamTrkBkMenu_HideObsoleteItems();
    EXPECT_TRUE(window.action("mnuCamTrkBkMenuUnhide")->isVisible());
    EXPECT_FALSE(window.action("mnuCamTrkBkMenuHide")->isVisible());
    EXPECT_TRUE(window.action("mnuCamTrkBkMenuSaveCurrent")->isVisible());
    popup->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    save(popup, "cameras_menu_hidden_camera.png");
    popup->hide();
    form.Unload();
}

// Create > Camera while another camera is selected and shown: the new camera stands where every
// new camera starts, and its panel shows it.
TEST_F(CamerasWindowTest, CreateCameraWhileAnotherIsShownMakesANewOneAtTheStart) {
    MainWindow window(store, "");
    window.form().Initialize();
    ASSERT_TRUE(window.form().Load());
    window.resize(900, 600);
    window.show();
    MainForm &form = window.form();
    QAction *create = nullptr;
    for (QAction *a : window.findChildren<QAction *>())
        if (a->objectName() == "mnuCamera") create = a;
    ASSERT_NE(create, nullptr);
    create->trigger();
    QCoreApplication::processEvents();
    const SelectionState &sel = form.Doc.selection();
    ASSERT_EQ(sel.CurrSelEntityType, kEntityCamera);
    std::uint32_t first = sel.CurrSelEntityHandle;
    // The first camera moved through its panel's boxes.
    twirlex::Spinner *loc[3];
    for (int i = 0; i < 3; ++i) {
        loc[i] = window.findChild<twirlex::Spinner *>(QString("spnCamLoc(%1)").arg(i));
        ASSERT_NE(loc[i], nullptr);
        loc[i]->setValue(100.0 * (i + 1));
    }
    form.part<CamFrame>()->LocationChanged();
    double at[3];
    engine::camera_location(first, at);
    ASSERT_EQ(at[2], 300.0);

    create->trigger();
    QCoreApplication::processEvents();
    std::uint32_t second = sel.CurrSelEntityHandle;
    ASSERT_NE(second, first);
    engine::camera_location(second, at);
    EXPECT_EQ((std::array<double, 3>{at[0], at[1], at[2]}), (std::array<double, 3>{0, 0, 0}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loc[i]->Value(), 0.0) << i;
    engine::camera_location(first, at);
    EXPECT_EQ(at[2], 300.0) << "the first camera stays where it was put";
}

}  // namespace
}  // namespace braxel
