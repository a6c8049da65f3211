#pragma once
// The error log: a text file beside the program, emptied at each start, to which errors, warnings
// and information are appended as entries of a header line, the message's lines and an empty line.
#include <cstdint>
#include <string>

namespace braxel {

enum class LogEventType { error = 1, warning = 2, information = 4 };

class ErrLog {
public:
    std::string LogFile;
    // Which entry types beep: 2 errors, 4 warnings, 8 information (the preferences dialog's bits).
    std::uint8_t ErrLogBeepVal = 255;

    // Appends one entry; a type other than the three writes no header and never beeps. Throws a
    // RunError when the file cannot be written.
    void LogEvent(const std::string &message, int type) const;
    // Creates the file empty or truncates it. Throws a RunError when it cannot.
    void ClearLogFile() const;
};

// The program's one log, or nullptr before start-up made it.
ErrLog *app_err_log();
void set_app_err_log(ErrLog *log);

}  // namespace braxel
