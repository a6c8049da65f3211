#pragma once
// What the groups need of the main window's widgets: the group tree's widget, the group-name box,
// the Group menu's and the group context menu's items, the input box of the Group command, and the
// selection window.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "groups/group_tree.h"

namespace braxel {

// How the selection window is opened: the kinds it lists, whether the user may change them, what
// it does with the entities chosen (1 make them the selection, 2 attach them to the selected
// group), and how many may be chosen.
struct SelectionWindowRequest {
    bool groups = true, cameras = true, lights = true;
    bool kinds_locked = false;
    int action = 1;
    int multiple_select_mode = 2;
};

class GroupsView : public GroupNameBoxView {
public:
    // The tree's widget.
    virtual KeyedTreeView *group_tree_view() = 0;
    // Menu items and whole menus, by name.
    virtual void set_item_visible(const std::string &name, bool visible) = 0;
    virtual bool item_visible(const std::string &name) = 0;
    virtual void set_menu_enabled(const std::string &name, bool enabled) = 0;
    virtual bool menu_enabled(const std::string &name) = 0;
    // The group context menu at the pointer, modal: a chosen item's command has run on return.
    virtual void popup_group_menu() = 0;
    // An input box with the prompt and an empty answer; Cancel gives an empty text.
    virtual std::string input_box(const std::string &prompt) = 0;
    // The selection window, modal.
    virtual void open_selection_window(const SelectionWindowRequest &request) = 0;
    // The workspace's tab shown.
    virtual int workspace_tab() = 0;
};

// The widgets of a window without them: items remember their state, the input box answers with
// the next of `answers` (empty when none is left), the selection window is recorded.
class RecordingGroupsView : public GroupsView {
public:
    KeyedTreeView *group_tree_view() override { return nullptr; }
    void set_item_visible(const std::string &name, bool visible) override { visible_[name] = visible; }
    bool item_visible(const std::string &name) override {
        auto found = visible_.find(name);
        return found == visible_.end() || found->second;
    }
    void set_menu_enabled(const std::string &name, bool enabled) override { enabled_[name] = enabled; }
    bool menu_enabled(const std::string &name) override {
        auto found = enabled_.find(name);
        return found == enabled_.end() || found->second;
    }
    void popup_group_menu() override {
        ++popups;
        if (on_popup) on_popup();
    }
    std::string input_box(const std::string &prompt) override {
        prompts.push_back(prompt);
        if (answers.empty()) return {};
        std::string a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void open_selection_window(const SelectionWindowRequest &request) override { windows.push_back(request); }
    int workspace_tab() override { return tab; }
    std::string name_box_text() override { return box_text; }
    void set_name_box_text(const std::string &text) override { box_text = text; }
    void set_name_box_bold(bool bold) override { box_bold = bold; }

    std::map<std::string, bool> visible_, enabled_;
    std::vector<std::string> answers, prompts;
    std::vector<SelectionWindowRequest> windows;
    std::function<void()> on_popup;
    int popups = 0, tab = 0;
    std::string box_text;
    bool box_bold = false;
};

}  // namespace braxel
