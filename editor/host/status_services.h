#pragma once
// The main window's small public services: the busy pointer and text, the polygon counts of the
// status bar, the caption with its unsaved mark, telling plug-ins of a new root group, and the
// status bar's progress display.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/main_form_view.h"

namespace braxel {

// What the services read of the world, the selection and the undo stack.
struct ShellWorldState {
    bool WorldLoaded = false;
    std::uint32_t RootGroup = 0;
    std::string CurrentWorldFile = "Untitled.wld";
    int CurrSelEntityType = 0;            // 0 none, 1 group, 6 several ...
    std::uint32_t CurrSelEntityHandle = 0;
    std::vector<std::uint32_t> SelectedGroups;  // the groups of a multiple selection
    std::function<bool()> SaveRequired;   // the undo stack's save marker (none yet: never)
    std::function<int(std::uint32_t)> CountPolygons;  // the engine's polygon count of a group
    std::function<void()> InformPluginsOfRootGroup;
};

// The caption of a world that has just been named: the title, " - " and the file.
std::string dash_caption(const std::string &file);
// The caption of a saved world: the title, " [", the file and "]".
std::string bracket_caption(const std::string &file);

class StatusServices {
public:
    StatusServices(MainFormView &view, ShellWorldState &world) : view_(view), world_(world) {}

    void SetMousePtrToHourGlass(bool reset);
    void UpdateStatusBar();
    void SetCaption();
    void RootGroupHandleChanged();
    // Shows (true) or hides the progress bar, then lets the window repaint: waiting user input
    // stays waiting, so no command runs inside the work that shows the progress.
    void SetStatusBarToProgressMode(bool on);
    void SetStatusProgressMax(float max);
    void SetStatusProgressCurrent(float value);

    bool BusyPointerOn = false;
    int SavedViewportPointer = 0;

private:
    MainFormView &view_;
    ShellWorldState &world_;
};

}  // namespace braxel
