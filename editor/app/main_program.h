#pragma once
// The program's entry: services, error log, preferences and language, the main window, and the
// idle loop that runs until the main window has closed.
namespace braxel {

// Returns the process's exit status: 0 after a normal close, 1 when start-up had to end the
// program (an engine of another version, or a log that cannot be written anywhere).
int Main(int argc, char **argv);

}  // namespace braxel
