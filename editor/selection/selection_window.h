#pragma once
// The selection window's logic (formSelectionWindow): a sorted list of scene entities by name (the
// top-level groups, the scene cameras, the lights) from which the user marks some for one of three
// actions: 0 pick the camera a viewport looks through, 1 select by name, 2 attach groups to the
// selected group. The entries come from the trees through SelectionWindowSources; every marked
// entry is bound to its entity again by name when the action runs. The dialog shows this state and
// hands its input here.
#include <cstdint>
#include <string>
#include <vector>

namespace braxel {

class SelectionCommands;
class Viewports;

// An entity as its tree node shows it.
struct ListedEntity {
    std::string name;
    std::uint32_t handle = 0;
    bool hidden = false;
};

// What the window takes from the trees and gives back to them.
class SelectionWindowSources {
public:
    virtual ~SelectionWindowSources() = default;
    // The nodes of each kind at the top of its tree, first to last.
    virtual std::vector<ListedEntity> groups() = 0;
    virtual std::vector<ListedEntity> cameras() = 0;
    virtual std::vector<ListedEntity> lights() = 0;
    // The group tree's selected node becomes the group's.
    virtual void highlight_group(std::uint32_t group) = 0;
    // Attaches the groups to the target (hierarchy, tree, box, follow-up) and pushes the
    // re-parenting record, also for no groups.
    virtual void attach(std::uint32_t target, const std::vector<std::uint32_t> &children) = 0;
};

enum SelectionAction { kChooseViewportCamera = 0, kSelectByName = 1, kAttachGroups = 2 };

class SelectionWindow {
public:
    // Without selection commands (a window without a world's selection) the window lists and marks
    // but select by name and the start marks do nothing.
    SelectionWindow(SelectionCommands *select, Viewports *views, SelectionWindowSources &sources);
    SelectionWindow(const SelectionWindow &) = delete;
    SelectionWindow &operator=(const SelectionWindow &) = delete;

    // The opener's settings, kept between showings.
    void SetSelectionType(bool groups, bool cameras, bool lights, bool kinds_locked, std::int32_t action,
                          std::int32_t multiple_select_mode);
    bool TypeGrp = true, TypeCam = true, TypeLight = true, LocSelectionType = false;
    std::int32_t Selection_Action = kSelectByName, MultipleSelectMode = 2;
    // The viewport action 0 works on; the viewport label's pop-up sets it.
    std::int32_t MenuIndex = 0;

    // A showing: Form_Load fills and prepares the list; the user's input follows; Confirm runs the
    // action (the window then closes) or the window is cancelled.
    void Form_Load();
    void chkGroups_Click(bool ticked);
    void chkCams_Click(bool ticked);
    void chkLights_Click(bool ticked);
    void cmdAll_Click();
    void cmdNone_Click();
    void ExecuteSelctedAction();

    // The window's state while shown.
    std::int32_t CurrAction = kSelectByName;
    std::int16_t CurrListIndex = 1;
    // Which list shows (0 or 1); -1 when neither does.
    int shown_list() const;
    bool chkGroups = false, chkCams = false, chkLights = false;
    bool kinds_enabled = true;
    const std::vector<std::string> &items() const { return items_; }
    bool marked(std::size_t index) const { return index < marks_.size() && marks_[index]; }
    void set_marked(std::size_t index, bool marked);
    // The current item (-1: none), as the list's caret: a Shift-click or Shift+arrow extends the
    // choice from it. The entity selected when the window opens is marked and made current.
    int current = -1;

    // The first item with exactly that text, or -1.
    std::int32_t GetListItemIndex(const std::string &item) const;

private:
    void List_RePopulate();
    void add_item(const std::string &text);
    void remove_item(std::size_t index);
    void add_entries(const std::vector<ListedEntity> &entries);
    void SetListItemsWRTcurrObjSelection();
    void mark_name(const std::string &name);
    void SetWinViewNewCam();
    void SelectMultiple();
    void AttachSelectionToGrp();
    // The handles of the listed entities whose item is marked, by name.
    template <class Lookup, class Add>
    void take_marked(const std::vector<ListedEntity> &entries, Lookup lookup, Add add);

    SelectionCommands *select_;
    Viewports *views_;
    SelectionWindowSources &sources_;
    std::vector<std::string> items_;
    std::vector<bool> marks_;
};

// Shows the window modally for its settings; the main window implements it.
class SelectionWindowView {
public:
    virtual ~SelectionWindowView() = default;
    virtual void show_selection_window(SelectionWindow &window) = 0;
};

}  // namespace braxel
