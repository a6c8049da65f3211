/*
 * Keeps a table of window records in memory, keyed by id, and reports each change to a single
 * observer. Creation goes through add and edits through change; both update the table first and
 * notify afterwards, so the observer can already read the new state. The calls here only alter
 * records and draw nothing themselves.
 */
#include "vxplatform/windows.h"

#include <unordered_map>

namespace vxp {
namespace {

std::unordered_map<window_id, window_state> windows;
window_id next_id = 0x10000;
window_observer observer;

void notify(window_id id, window_event e) {
    if (observer) observer(id, e);
}

window_id add(const window_desc &desc, bool host) {
    if (next_id == 0) return 0;  // every id has been used once: never hand one out twice
    window_state s;
    // Copies only the descriptor part of the record; the remaining fields keep their defaults.
    static_cast<window_desc &>(s) = desc;
    if (s.width < 0) s.width = 0;
    if (s.height < 0) s.height = 0;
    s.host_owned = host;
    window_id id = next_id++;
    windows.emplace(id, s);
    notify(id, window_event::created);
    return id;
}

// An unknown id returns false without an event. A known one is reported even if the new values
// equal the old, and the iterator is not used after the notification.
template <typename F>
bool change(window_id id, F f) {
    auto it = windows.find(id);
    if (it == windows.end()) return false;
    f(it->second);
    notify(id, window_event::changed);
    return true;
}

}  // namespace

window_id create_window(const window_desc &desc) { return add(desc, false); }
window_id register_host_window(const window_desc &desc) { return add(desc, true); }

bool destroy_window(window_id id) {
    if (windows.erase(id) == 0) return false;
    // The record is already gone here, so get_window fails for this id inside the observer.
    notify(id, window_event::destroyed);
    return true;
}

bool is_window(window_id id) { return id != 0 && windows.count(id) != 0; }

bool get_window(window_id id, window_state &out) {
    auto it = windows.find(id);
    if (it == windows.end()) return false;
    out = it->second;
    return true;
}

bool set_window_title(window_id id, const std::string &title) {
    return change(id, [&](window_state &s) { s.title = title; });
}

bool show_window(window_id id, bool visible) {
    return change(id, [&](window_state &s) { s.visible = visible; });
}

bool maximize_window(window_id id) {
    return change(id, [](window_state &s) { s.maximized = true; s.minimized = false; s.visible = true; });
}

bool minimize_window(window_id id, bool minimized) {
    // Maximized and visible are left alone, so a maximized window is still marked so once it is no
    // longer minimized.
    return change(id, [&](window_state &s) { s.minimized = minimized; });
}

bool move_window(window_id id, int x, int y, int width, int height) {
    return change(id, [&](window_state &s) {
        s.x = x;
        s.y = y;
        s.width = width < 0 ? 0 : width;
        s.height = height < 0 ? 0 : height;
    });
}

bool set_window_position(window_id id, int x, int y) {
    return change(id, [&](window_state &s) { s.x = x; s.y = y; });
}

bool set_client_size(window_id id, int width, int height) {
    return change(id, [&](window_state &s) {
        s.width = width < 0 ? 0 : width;
        s.height = height < 0 ? 0 : height;
    });
}

int live_window_count() { return static_cast<int>(windows.size()); }

// Replaces the previous observer; an empty one turns notifications off. Windows that already exist
// are not announced to the new one.
void set_window_observer(window_observer o) { observer = std::move(o); }

}  // namespace vxp
