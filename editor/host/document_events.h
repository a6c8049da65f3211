#pragma once
// The events a document publishes, and the subscriptions its parts hold. A part subscribes once,
// when it is installed, and keeps the Subscription for as long as it lives: the handler is dropped
// when the Subscription goes, so no event reaches a part that has been released. Handlers run in
// the order they subscribed, which is the order of the installs.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace braxel {

// Ends its handler's subscription when destroyed (or reset); moves, never copies.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription &&other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription &operator=(Subscription &&other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { reset(); }
    void reset() {
        if (cancel_) std::exchange(cancel_, nullptr)();
    }

private:
    std::function<void()> cancel_;
};

// One event: handlers added by subscribe, all called by publish. A handler may subscribe or end
// subscriptions while the event is being published: a new handler first runs at the next publish,
// an ended one does not run again.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event &) = delete;
    Event &operator=(const Event &) = delete;

    [[nodiscard]] Subscription subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>(Slot{std::move(handler), true});
        slots_.push_back(slot);
        std::weak_ptr<Slot> weak = slot;
        std::weak_ptr<bool> alive = alive_;
        return Subscription([this, weak, alive] {
            if (alive.expired()) return;  // the event went first
            if (std::shared_ptr<Slot> s = weak.lock()) {
                s->live = false;
                std::erase(slots_, s);
            }
        });
    }

    void publish(Args... args) const {
        std::vector<std::shared_ptr<Slot>> now = slots_;
        for (const std::shared_ptr<Slot> &slot : now)
            if (slot->live) slot->handler(args...);
    }

    std::size_t subscribers() const { return slots_.size(); }

private:
    struct Slot {
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Which viewports a repaint asks for.
constexpr int kAllViewports = -1;

struct DocumentEvents {
    // A world was loaded, added or made new: the root group is set, the selection empty.
    Event<> world_loaded;
    // The world is about to go (every handle of it dies after this event): parts forget the
    // handles they hold.
    Event<> world_dropped;
    // The selected entity, the multiple selection or the selected points or polygons changed.
    Event<> selection_changed;
    // Entities were created, deleted, moved, turned, scaled or renamed.
    Event<> entities_changed;
    // The viewports should be drawn again: one (its index) or all (kAllViewports).
    Event<int> repaint_requested;
    // The language changed: every text on screen is taken again from the message table.
    Event<> language_changed;

    // The steps of a load or a new world, in order, for the parts that act at one of them:
    // `world_opening` before the world there is dropped, `world_cleared` after it went and before
    // the engine reads the next, `world_read` once the engine holds it (before the viewports get
    // their cameras), then world_loaded at the end. `templates_wanted` asks for the template dialog
    // of a new world.
    Event<> world_opening;
    Event<> world_cleared;
    Event<> world_read;
    Event<> templates_wanted;
    // Before a command drops the world: a part may answer no (unsaved changes kept); `go_on` starts
    // true and a handler only ever clears it.
    Event<bool &> may_drop_world;
    // The commands' enabling may have changed (a world came or went): the menus are updated.
    Event<> commands_changed;
    // The polygons selected in a viewport were chosen anew, or a polygon selection was undone or
    // redone: the texture-coordinate editor, while open, forgets its points and redraws.
    Event<> polygons_reselected;
    // Asks whether the texture-coordinate editor is open: its part sets the flag (false without it).
    Event<bool &> texture_editor_asked;
};

}  // namespace braxel
