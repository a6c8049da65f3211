/*
 * Turns the shell's world state into what the main window shows: pointers, status texts, caption
 * and progress. Polygon counts and the unsaved mark come through callbacks in ShellWorldState that
 * may be unset, so each is tested before its call. SelectedGroupList lets the status bar walk the
 * groups of a multiple selection without a copy, reading the followed selection's list on each
 * access.
 */
#include "host/status_services.h"

#include "errors/error_window.h"

#include "errors/trail.h"
#include "host/multiple_selection.h"
#include "locale/locale_resources.h"

namespace braxel {

void SelectedGroupList::follow(const MultipleSelection *selection) {
    selection_ = selection;
    own_.clear();
}

SelectedGroupList &SelectedGroupList::operator=(std::vector<std::uint32_t> own) {
    // Assigning ends the following: list() gives own_ from here on, and later changes of the
    // selection no longer show until follow is called again.
    selection_ = nullptr;
    own_ = std::move(own);
    return *this;
}

const std::vector<std::uint32_t> &SelectedGroupList::list() const { return selection_ ? selection_->Groups() : own_; }

std::string dash_caption(const std::string &file) { return app_locale().AppTitle + " - " + file; }
std::string bracket_caption(const std::string &file) { return app_locale().AppTitle + " [" + file + "]"; }

void StatusServices::SetMousePtrToHourGlass(bool reset) {
    trap("Form1", "SetMousePtrToHourGlass", [&] {
        view_.set_panel_text(6, reset ? std::string() : message(62));
        if (reset) {
            BusyPointerOn = false;
            for (int i = 0; i < 4; ++i) view_.set_viewport_pointer(i, SavedViewportPointer);
            view_.set_window_pointer(0);
            view_.set_screen_pointer(0);
        } else {
            // Saved only on the first of several busy calls; a second one would otherwise save the
            // busy pointer 11 and the reset would bring that back. The first viewport's pointer
            // stands for all four.
            if (!BusyPointerOn) SavedViewportPointer = view_.viewport_pointer(0);
            BusyPointerOn = true;
            for (int i = 0; i < 4; ++i) view_.set_viewport_pointer(i, 11);
            view_.set_window_pointer(11);
            view_.set_screen_pointer(11);
        }
    });
}

void StatusServices::UpdateStatusBar() {
    trap("Form1", "UpdateStatusBar", [&] {
        auto count = [&](std::uint32_t group) -> std::int64_t {
            return world_.CountPolygons ? world_.CountPolygons(group) : 0;
        };
        // Panel 1 shows the count for the whole world, panel 2 that of the selection. Kinds other
        // than one group or several entities leave panel 2 blank; without a counting callback the
        // numbers are 0.
        view_.set_panel_text(1, std::to_string(count(world_.RootGroup)));
        switch (world_.CurrSelEntityType) {
        case 1: view_.set_panel_text(2, std::to_string(count(world_.CurrSelEntityHandle))); break;
        case 6: {
            // A 64-bit sum: many large groups cannot overflow it.
            std::int64_t sum = 0;
            for (std::uint32_t g : world_.SelectedGroups) sum += count(g);
            view_.set_panel_text(2, std::to_string(sum));
            break;
        }
        default: view_.set_panel_text(2, ""); break;
        }
    });
}

void StatusServices::SetCaption() {
    trap("Form1", "SetCaption", [&] {
        // An unset SaveRequired counts as unchanged. A changed "Untitled.wld" shows as
        // "[Untitled.wld*]" after the title.
        bool changed = world_.SaveRequired && world_.SaveRequired();
        view_.set_caption(app_locale().AppTitle + " [" + world_.CurrentWorldFile + (changed ? "*]" : "]"));
    });
}

void StatusServices::RootGroupHandleChanged() {
    trap("Form1", "RootGroupHandleChanged", [&] {
        if (world_.InformPluginsOfRootGroup) world_.InformPluginsOfRootGroup();
    });
}

void StatusServices::SetStatusBarToProgressMode(bool on) {
    // Switched before the events are dispatched, so that the repaint they bring already shows the
    // new state.
    view_.show_status_progress(on);
    // Not inside a paint or the window's show: the bar shows with the next one instead.
    if (nested_loops_allowed()) view_.dispatch_events_without_input();
}

void StatusServices::SetStatusProgressMax(float max) { view_.set_status_progress_max(max); }

void StatusServices::SetStatusProgressCurrent(float value) { view_.set_status_progress_value(value); }

}  // namespace braxel
