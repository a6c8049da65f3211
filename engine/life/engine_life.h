#pragma once
// The engine's life cycle: it starts lazily on the first call that needs it, and the close shuts
// it down so that the next such call starts it again.
#include "vxplatform/windows.h"

// The one-time start; does nothing while the engine is started.
void engine_init_once();
int is_engine_initialized();
// Frees the world and everything the engine owns, reports memory that was not given back and
// closes the engine log; returns what closing the log returned.
int engine_shutdown();

// The default rendering window, made when there is none (0 when it cannot be made).
vxp::window_id create_default_rendering_window();
// Shows the default window once (making it if needed); a hidden one is shown again.
void show_default_rendering_window();
void hide_default_rendering_window();
