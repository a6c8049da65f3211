#pragma once
// The error log: a text file beside the program, emptied at each start, to which errors, warnings
// and information are appended as entries of a header line, the message's lines and an empty line.
#include <cstddef>
#include <cstdint>
#include <string>

namespace braxel {

enum class LogEventType { error = 1, warning = 2, information = 4 };

// The longest message from outside the editor (a plug-in's) that an entry holds: a longer one keeps
// its first bytes up to a character's end and a line telling how many bytes were cut.
constexpr std::size_t kLongestOutsideMessage = 4096;
// Entries alike (same type, same message) in a row that are written: the ones after them are
// counted, not written, and one line tells their number before the next different entry (or when
// the log is closed).
constexpr int kRepeatsWritten = 3;
// The most bytes that entries from outside the editor take in one run's log: the first that would
// go past it and every one after it are counted, not written, and one line tells their number
// before the editor's next entry (or when the log is closed). The editor's own entries are always
// written, so a plug-in logging without end can neither fill the disk nor hide them.
constexpr std::size_t kOutsideEntriesBytes = 4u * 1024 * 1024;

class ErrLog {
public:
    std::string LogFile;
    // Which entry types beep: 2 errors, 4 warnings, 8 information (the preferences dialog's bits).
    std::uint8_t ErrLogBeepVal = 255;

    // Appends one entry; a type other than the three writes no header and never beeps. An entry
    // past kRepeatsWritten alike in a row is counted instead (and never beeps). Throws a RunError
    // when the file cannot be written.
    void LogEvent(const std::string &message, int type) const;
    // An entry whose message comes from outside the editor (a plug-in): cut to
    // kLongestOutsideMessage bytes, then logged as LogEvent logs while the run's entries from
    // outside stay within kOutsideEntriesBytes, counted as left out past it.
    void LogOutsideEvent(const std::string &message, int type) const;
    // Writes the counts of what was held back: the entries of the last run of repeats, and the
    // entries from outside left out since the last entry written; the next entry starts a run of
    // its own. Throws a RunError when the file cannot be written.
    void EndRepeats() const;
    // Creates the file empty or truncates it. Throws a RunError when it cannot.
    void ClearLogFile() const;

private:
    void log(const std::string &message, int type, bool outside) const;
    // Writes the count of the last run's held repeats, if any, and ends the run.
    void end_run() const;

    // The last entry written and how many alike came in a row (those past kRepeatsWritten held).
    mutable std::string last_message_;
    mutable int last_type_ = 0;
    mutable long long run_ = 0;
    // The bytes of this run's entries from outside; once one would pass the bound all are left
    // out, and those not yet counted in the log are counted here.
    mutable std::size_t outside_bytes_ = 0;
    mutable bool outside_full_ = false;
    mutable long long left_out_ = 0;
};

// A message from outside the editor cut to kLongestOutsideMessage bytes (at a character's end),
// with a line saying how many bytes were cut.
std::string bounded_outside_message(const std::string &message);

// The program's one log, or nullptr before start-up made it.
ErrLog *app_err_log();
void set_app_err_log(ErrLog *log);

}  // namespace braxel
