#pragma once
// Folders that stand in for the system folders the engine falls back on.
#include <string>

#include "vxplatform/api.h"

namespace vxp {

// The user's home: $HOME, else the home the password database gives the user; empty when neither.
VXP_API std::string home_folder();
// The per-user state folder ($XDG_STATE_HOME/vornix, else ~/.local/state/vornix), created when
// missing; empty when it cannot be made. Takes the place of the system's own folder.
VXP_API std::string system_folder();
// The folder of last resort, always there: /tmp.
VXP_API std::string last_resort_folder();
// The per-user configuration folder ($XDG_CONFIG_HOME/vornix, else ~/.config/vornix), not created.
VXP_API std::string config_folder();

}  // namespace vxp
