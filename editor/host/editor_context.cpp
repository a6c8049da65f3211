/*
 * Takes an install's parts down in a fixed order, with the unload steps run first or, on
 * destruction, without them.
 */
#include "host/editor_context.h"

#include "prefs/preferences.h"

namespace braxel {

EditorContext::EditorContext(EditorDocument &document, MainFormView &view, SettingsStore &settings,
                             StatusServices &status)
    : document_(document), view_(view), settings_(settings), status_(status) {}

EditorContext::~EditorContext() { drop(); }

Preferences &EditorContext::prefs() { return app_prefs(); }

void EditorContext::release(const std::function<void()> &failed) {
    while (!unload_steps_.empty()) {
        std::function<void()> step = std::move(unload_steps_.back());
        // Off the list before it runs, so a step that throws is not run again.
        unload_steps_.pop_back();
        try {
            step();
        } catch (...) {
            if (failed) failed();
        }
    }
    drop();
}

void EditorContext::drop() {
    unload_steps_.clear();
    commands_.clear();
    while (!subscriptions_.empty()) subscriptions_.pop_back();
    while (!parts_.empty()) {
        // The lookup entry goes first, so a part's destructor can still find parts made earlier
        // but not itself.
        index_.erase(parts_.back().type);
        parts_.pop_back();
    }
    index_.clear();
}

}  // namespace braxel
