#pragma once
// What the cameras part needs of the main window's widgets: the tree's widget, the camera and
// background panels, the context menu's items and the bitmap file dialog. A window without them
// gets recording stand-ins from the install.
#include <functional>
#include <string>
#include <vector>

namespace braxel {

class KeyedTreeView;
class CamFrameView;
class BkgFrameView;
class CamMenuView;
class BitmapFileChooser;
class TrackDialog;
class SelectionState;

class CamerasView {
public:
    virtual ~CamerasView() = default;
    virtual KeyedTreeView *cam_tree_view() = 0;
    virtual CamFrameView *cam_frame_view() = 0;
    virtual BkgFrameView *bkg_frame_view() = 0;
    virtual CamMenuView *cam_menu_view() = 0;
    virtual BitmapFileChooser *bitmap_chooser() = 0;
    // The context menu at the pointer, modal: a chosen item's command has run on return.
    virtual void popup_cam_menu() = 0;
    // The track dialog, modal, loaded afresh.
    virtual void open_track_dialog(TrackDialog &dialog) { (void)dialog; }
    // The chase editor for the selected camera or group, modal, loaded afresh; `make_dynamic` is
    // what its Apply runs to make a group dynamic.
    virtual void open_chase_dialog(const SelectionState &selection, std::function<void()> make_dynamic) {
        (void)selection, (void)make_dynamic;
    }
    // The track panel's sub-mode combo (cmbTrackPoint): its items and the one shown.
    virtual void show_track_point_items(const std::vector<std::string> &items, const std::string &text) {
        (void)items, (void)text;
    }
};

}  // namespace braxel
