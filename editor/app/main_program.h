#pragma once
// The program's entry: services, error log, preferences and language, the main window, and the
// idle loop that runs until the main window has closed.
#include <string>

namespace braxel {

// Returns the process's exit status: 0 after a normal close, 1 when start-up had to end the
// program (an engine of another version, or a log that cannot be written anywhere).
int Main(int argc, char **argv);

// Makes the application title the process-wide title: the caption of a box or window that sets
// none. A window that has a caption shows exactly that caption.
void set_process_title(const std::string &title);

}  // namespace braxel
