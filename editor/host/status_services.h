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

class MultipleSelection;

// The groups of a multiple selection as the shell reads them: the selection's own list, read
// where it lies (the selection is their one owner), or a list of its own where no selection is
// followed.
class SelectedGroupList {
public:
    using value_type = std::uint32_t;
    using const_iterator = std::vector<std::uint32_t>::const_iterator;
    using iterator = const_iterator;

    // From now on the list is the selection's group list (nullptr: a list of its own, empty).
    void follow(const MultipleSelection *selection);
    // A list of its own, no selection followed.
    SelectedGroupList &operator=(std::vector<std::uint32_t> own);

    const std::vector<std::uint32_t> &list() const;
    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }
    std::size_t size() const { return list().size(); }
    bool empty() const { return list().empty(); }
    friend bool operator==(const SelectedGroupList &a, const std::vector<std::uint32_t> &b) { return a.list() == b; }

private:
    const MultipleSelection *selection_ = nullptr;
    std::vector<std::uint32_t> own_;
};

// What the services read of the world, the selection and the undo stack.
struct ShellWorldState {
    bool WorldLoaded = false;
    std::uint32_t RootGroup = 0;
    std::string CurrentWorldFile = "Untitled.wld";
    int CurrSelEntityType = 0;            // 0 none, 1 group, 6 several ...
    std::uint32_t CurrSelEntityHandle = 0;
    SelectedGroupList SelectedGroups;     // the groups of a multiple selection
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
