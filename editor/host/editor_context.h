#pragma once
// What an install is given: the document, the main window's widgets as the view interfaces, the
// settings store and the preferences, the status services, the command table, and the parts the
// installs before it made. The engine is reached through the facade's functions (engine/*_calls.h),
// which need no object.
//
// An install makes its logic objects with make<T>(...): the context owns them and releases them in
// the reverse order they were made, after running the install's unload steps (on_unload), also in
// reverse. A later install finds an earlier part with part<T>() (nullptr when it was not made, as
// in a window without viewports).
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/command_registry.h"
#include "host/editor_document.h"
#include "host/main_form_view.h"
#include "host/status_services.h"

namespace braxel {

class SettingsStore;
struct Preferences;

class EditorContext {
public:
    EditorContext(EditorDocument &document, MainFormView &view, SettingsStore &settings, StatusServices &status);
    ~EditorContext();
    EditorContext(const EditorContext &) = delete;
    EditorContext &operator=(const EditorContext &) = delete;

    EditorDocument &document() { return document_; }
    DocumentEvents &events() { return document_.events(); }
    MainFormView &view() { return view_; }
    SettingsStore &settings() { return settings_; }
    Preferences &prefs();
    StatusServices &status() { return status_; }
    CommandRegistry &commands() { return commands_; }
    // The enabling rule of a command that needs a world: it follows the loaded flag, as the menu
    // items that need a world do.
    std::function<bool()> needs_world() const {
        const ShellWorldState &world = document_.world();
        return [&world] { return world.WorldLoaded; };
    }

    // Makes a part the context owns; one part per type.
    template <class T, class... Args>
    T &make(Args &&...args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T &made = *owned;
        parts_.push_back(Owned{std::shared_ptr<void>(owned.release(), [](void *p) { delete static_cast<T *>(p); }),
                               std::type_index(typeid(T))});
        index_[std::type_index(typeid(T))] = &made;
        return made;
    }
    // Names a part owned elsewhere (a widget's view, the main window's own objects).
    template <class T>
    void provide(T &part) {
        index_[std::type_index(typeid(T))] = &part;
    }
    template <class T>
    T *part() const {
        auto found = index_.find(std::type_index(typeid(T)));
        return found == index_.end() ? nullptr : static_cast<T *>(found->second);
    }
    // Keeps a subscription as long as the parts live.
    void keep(Subscription subscription) { subscriptions_.push_back(std::move(subscription)); }
    // A step of the unload, run before the parts are released (the last added runs first).
    void on_unload(std::function<void()> step) { unload_steps_.push_back(std::move(step)); }

    // The unload steps in reverse, then the subscriptions ended and the parts released in reverse.
    // Each step runs even when one before it failed; `failed` hears of every failure.
    void release(const std::function<void()> &failed = {});
    // The parts released without their unload steps (the widgets they would touch may be gone):
    // what the destructor does.
    void drop();

private:
    struct Owned {
        std::shared_ptr<void> object;
        std::type_index type;
    };

    EditorDocument &document_;
    MainFormView &view_;
    SettingsStore &settings_;
    StatusServices &status_;
    CommandRegistry commands_;
    std::vector<Owned> parts_;
    std::unordered_map<std::type_index, void *> index_;
    std::vector<Subscription> subscriptions_;
    std::vector<std::function<void()>> unload_steps_;
};

}  // namespace braxel
