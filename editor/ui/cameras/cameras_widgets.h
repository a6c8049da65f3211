/*
 * One object stands behind several view interfaces: CamerasView hands out the others, and all but
 * the tree's view are this object itself. The form, menus and actions are reached through lookups
 * given at construction and called at each use, so they may appear later and may return null.
 * Controls are held by plain pointers and belong to their Qt parents, so nothing here deletes
 * them. spinners_ and fields_ tie the logic's fields to their controls.
 */
#pragma once
// The cameras tab's widgets: the tree's frame at the top of the third tab, the camera panel (spin
// boxes, Edit Chase, its scroll strip) and the background panel (text fields and the Bitmap
// button) in the tab's panels, the tree's context menu, and the bitmap file dialog.
#include <QObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cameras/bkg_frame.h"
#include "cameras/cam_frame.h"
#include "cameras/cam_menu.h"
#include "cameras/cameras_view.h"

class QAction;
class QComboBox;
class QToolBar;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace twirlex {
class Spinner;
}

namespace braxel {

class CamTreeWidget;
class MainForm;

// QObject has to stay first among the bases, as Qt's moc requires.
class CamerasWidgets : public QObject,
                       public CamerasView,
                       public CamFrameView,
                       public BkgFrameView,
                       public CamMenuView,
                       public BitmapFileChooser {
    Q_OBJECT
public:
    // The page and its named frames must be in the tab widget before this runs.
    CamerasWidgets(QTabWidget *tabs, std::function<MainForm *()> form, std::function<QMenu *(const std::string &)> menus,
                   std::function<QAction *(const std::string &)> actions, QWidget *owner);

    // CamerasView
    KeyedTreeView *cam_tree_view() override;
    // The pointers handed out here aren't the caller's to delete; they last as long as this
    // object.
    CamFrameView *cam_frame_view() override { return this; }
    BkgFrameView *bkg_frame_view() override { return this; }
    CamMenuView *cam_menu_view() override { return this; }
    BitmapFileChooser *bitmap_chooser() override { return this; }
    void popup_cam_menu() override;
    void show_track_point_items(const std::vector<std::string> &items, const std::string &text) override;
    void open_track_dialog(TrackDialog &dialog) override;
    void open_chase_dialog(const SelectionState &selection, std::function<void()> make_dynamic) override;

    // CamFrameView
    void set_value(CamField field, double value) override;
    double value(CamField field) override;
    CamTabGeometry tab_geometry() override;
    // Acts on the camera frame only; the tab's layout places the others.
    void place_frame(WorkspaceFrame frame, const FramePlace &place) override;
    void show_scroll(const ScrollStrip &strip, bool visible) override;
    double content_height() override;
    void commit_focused_box() override;

    // BkgFrameView
    void set_text(BkgField field, const std::string &text) override;
    std::string text(BkgField field) override;
    void set_bold(BkgField field, bool bold) override;

    // CamMenuView
    void set_item_visible(const std::string &name, bool visible) override;
    bool item_visible(const std::string &name) override;

    // BitmapFileChooser
    std::string GetOpenedBitmapFile(bool multiple) override;
    // The main window's open dialog for a bitmap (its shared folder); a dialog of its own without.
    std::function<std::string()> OpenBitmapFile;

    CamTreeWidget *tree_widget() const { return tree_; }
    // Throws std::out_of_range for a field that wasn't built, and so does field(), whereas value()
    // and text() fall back to 0 and empty text.
    twirlex::Spinner *spinner(CamField field) const { return spinners_.at(field); }
    QLineEdit *field(BkgField f) const { return fields_.at(f); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build_cam_panel(QWidget *frame);
    void build_bkg_panel(QWidget *frame);
    void build_track_panel(QWidget *frame, QWidget *points);
    QWidget *frame_widget(WorkspaceFrame frame) const;
    // Defined in the source file, so it can be used only there.
    template <class F>
    void with(F &&f);

    QTabWidget *tabs_;
    std::function<MainForm *()> form_;
    std::function<QMenu *(const std::string &)> menus_;
    std::function<QAction *(const std::string &)> actions_;
    QWidget *owner_;
    QFrame *frmCamBKTrk_ = nullptr;
    CamTreeWidget *tree_ = nullptr;
    // The window, and inside it the taller content that scrolls.
    QWidget *frmContainerDummy_ = nullptr, *frmScrollContainerCam_ = nullptr;
    QFrame *imgCamScrollBar_ = nullptr, *imgCamScrollHandle_ = nullptr;
    std::map<CamField, twirlex::Spinner *> spinners_;
    std::map<BkgField, QLineEdit *> fields_;
    QPushButton *cmbBkgMap_ = nullptr, *cmdCamEditChase_ = nullptr;
    QComboBox *cmbTrackPoint_ = nullptr;
    QToolBar *tlbrBtnInsert_ = nullptr;
    QAction *insertButton_ = nullptr;
    QPushButton *cmdTrkPtDelete_ = nullptr;
    // The camera frame's top as last given to place_frame; 0 before that.
    double frame_top_twips_ = 0;
    // True only while set_text writes into a field.
    bool filling_ = false;
};

}  // namespace braxel
