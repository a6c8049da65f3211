#pragma once
// The cameras tree's context menu: which of its seven items are offered for the selected node, and
// the two commands it owns, New (a camera at once, a track through the track dialog, a background
// from a chosen bitmap) and Delete; the default names of new cameras, tracks and backgrounds.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace braxel {

class CamParts;
class BitmapFileChooser;

// The menu's items as the widgets show them.
class CamMenuView {
public:
    virtual ~CamMenuView() = default;
    virtual void set_item_visible(const std::string &name, bool visible) = 0;
    virtual bool item_visible(const std::string &name) = 0;
};

class RecordingCamMenuView : public CamMenuView {
public:
    void set_item_visible(const std::string &name, bool visible) override { visible_[name] = visible; }
    bool item_visible(const std::string &name) override {
        auto found = visible_.find(name);
        return found == visible_.end() || found->second;
    }
    std::map<std::string, bool> visible_;
};

class CamMenu {
public:
    CamMenu(CamParts &parts, CamMenuView &view) : p_(parts), view_(view) {}
    CamMenu(const CamMenu &) = delete;
    CamMenu &operator=(const CamMenu &) = delete;

    // The open dialog of a new background's bitmap.
    BitmapFileChooser *Chooser = nullptr;
    // The track dialog, shown modally.
    std::function<void()> ShowCreateTrackDialog;
    // Whether a custom track is being drawn (the track dialog's Custom choice).
    std::function<bool()> CustomTrackMode;
    // The viewports' cross-hair cursor and the Select tool, for a custom track.
    std::function<void()> StartCustomTrack;

    void mnuCamTrkBkMenu_HideObsoleteItems();
    // The same before the menu pops up over a viewport; false (reported) when it cannot be shown.
    bool PrepareViewportPopup();
    void mnuCamTrkBkMenuNew_Click();
    void mnuCamTrkBkMenuDelete_Click();
    // Each returns the handle made (0: nothing).
    std::uint32_t CreateNewCam();
    void CreateNewTrack();
    std::uint32_t CreateNewBackground();
    std::string GetNewCamName() const;
    std::string GetNewBkName() const;
    std::string GetNewTrkName() const;

    // The node, the selected pair and the creation record of a new entity, and the follow-up of
    // the change of selected entity.
    void created(int type, std::uint32_t handle);
    void follow_up();

private:

    CamParts &p_;
    CamMenuView &view_;
};

}  // namespace braxel
