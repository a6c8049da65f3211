#pragma once
// What the world commands need of the widgets: the file dialogs, the template dialog, starting the
// viewer, closing the window, the undo menu items and the group tree. The main window implements
// it; tests use a scripted fake.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace braxel {

class FilesUi {
public:
    virtual ~FilesUi() = default;
    // The chosen path, or "" when the user cancelled. `filter` is "description|pattern|..." pairs.
    virtual std::string save_dialog(const std::string &file_name, const std::string &filter) = 0;
    virtual std::string open_dialog(const std::string &filter) = 0;
    // Several files at once: every chosen path, none when the user cancelled.
    virtual std::vector<std::string> open_dialog_multiple(const std::string &filter) {
        std::string one = open_dialog(filter);
        return one.empty() ? std::vector<std::string>{} : std::vector<std::string>{one};
    }
    // The template dialog, modal; it loads the chosen template itself.
    virtual void show_templates() = 0;
    // Starts a program with one argument, without waiting; false when it could not start.
    virtual bool start_program(const std::string &program, const std::string &argument) = 0;
    virtual void close_main_window() = 0;
    // Marks a group hidden in the group tree.
    virtual void show_group_hidden(std::uint32_t group) = 0;
    virtual void set_undo_visible(bool visible) = 0;
    virtual void set_redo_visible(bool visible) = 0;
    // A modal box that says what a save waits for (`waiting`), with Cancel, while `again`, asked
    // from a timer (the window answers meanwhile), says the wait goes on (false; it may change
    // `waiting`). True once `again` ends it (true), false on Cancel. Without widgets it asks again
    // every few milliseconds, and nobody cancels.
    virtual bool wait_in_box(std::string waiting, const std::function<bool(std::string &waiting)> &again);
};

// Does nothing and cancels every dialog (a main window without widgets).
class NoFilesUi : public FilesUi {
public:
    std::string save_dialog(const std::string &, const std::string &) override { return ""; }
    std::string open_dialog(const std::string &) override { return ""; }
    void show_templates() override {}
    bool start_program(const std::string &, const std::string &) override { return false; }
    void close_main_window() override {}
    void show_group_hidden(std::uint32_t) override {}
    void set_undo_visible(bool) override {}
    void set_redo_visible(bool) override {}
};

inline bool FilesUi::wait_in_box(std::string waiting, const std::function<bool(std::string &waiting)> &again) {
    while (!again(waiting)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
}

}  // namespace braxel
