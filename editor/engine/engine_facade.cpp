/*
 * Adapts a few engine exports to C++ results and holds the state shared by all CallScope objects:
 * the nesting depth and the hook. Scopes raise and lower the depth, and the hook runs when it
 * falls back to 0.
 */
#include "engine/engine_facade.h"

#include "engine/binding.h"

namespace braxel::engine {
namespace {

std::function<void()> g_after;

}  // namespace

namespace call_count {
int depth = 0;
bool has_after_hook = false;
void run_after_hook() {
    if (g_after) g_after();
}
}  // namespace call_count

int set_coordinates_auto_correct_mode(int mode) {
    call([&] { vornix::VORNIX_engine_set_coordinates_auto_correct_mode(mode); });
    return 0;
}
bool is_log_window_visible() { return call([&] { return vornix::VORNIX_engine_is_log_window_visible(); }) != 0; }
bool is_engine_empty() { return call([&] { return vornix::VORNIX_engine_is_engine_empty(); }) != 0; }

bool is_engine_version_error(const RunError &error) {
    // Number and name must both match, so another missing export does not count as a version
    // error.
    return error.number == err::entry_point_missing &&
           error.description.find("VORNIX_engine_set_coordinates_auto_correct_mode") != std::string::npos;
}

int call_depth() { return call_count::depth; }
void set_after_call_hook(std::function<void()> hook) {
    g_after = std::move(hook);
    // Read from g_after because hook has been moved from; an empty function turns the hook off.
    call_count::has_after_hook = static_cast<bool>(g_after);
}

}  // namespace braxel::engine
