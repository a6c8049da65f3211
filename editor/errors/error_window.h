#pragma once
// The error window: what a report shows, the bug-report mail and the question that may end the
// program. The window itself is a widget (or, headless, two boxes); this is its logic.
#include <functional>
#include <string>

namespace braxel {

struct ErrorFormState {
    std::string ErrorFormMessage;   // the text the window and its mail report carry
    bool ErrorFormVisible = false;  // the user chose to end the program from the window
    bool showing = false;           // a report's window is up (a second report only logs)
};
ErrorFormState &error_form_state();

// Shows the error window modally until it has closed (and its close question has been asked).
class ErrorWindowView {
public:
    virtual ~ErrorWindowView() = default;
    virtual void show_modal() = 0;
};
// nullptr: the window is shown as a box "Error" followed by its close question.
void set_error_window_view(ErrorWindowView *view);
ErrorWindowView *error_window_view();

// Opens a mail target with the user's mail program. Tests install their own.
class MailService {
public:
    virtual ~MailService() = default;
    virtual void open(const std::string &target) = 0;
};
// The service opens web links too (the about window's); nullptr when none is installed.
void set_mail_service(MailService *service);
MailService *mail_service();

// Texts of the message table (the error code sits below the language code, so it asks through this).
void set_message_text_source(std::function<std::string(int)> source);
std::string message_text(int number);
// The current interface language in digit form (409 ...), for the mail subject.
void set_interface_language_source(std::function<int()> source);

// Marks the inside of an event that must not run a nested event loop: the window's own show and
// its paints (a modal window there lets the event loop free widgets the event is still walking).
// While one lives, a report is logged at once and its window waits; it is shown once the event has
// finished, through the poster the program installs (without one, when the last of them ends).
// Services that pump events skip their pump meanwhile.
class NoNestedLoops {
public:
    NoNestedLoops();
    ~NoNestedLoops();
    NoNestedLoops(const NoNestedLoops &) = delete;
    NoNestedLoops &operator=(const NoNestedLoops &) = delete;
};
bool nested_loops_allowed();
// Runs a task once the current event has finished (the program's event queue).
void set_report_poster(std::function<void(std::function<void()>)> post);

// Runs the main window's unload steps and ends the program; called after the user chose to end it.
void set_terminate_application(std::function<void()> terminate);

// The address bug reports go to.
extern const char *const kBugReportAddress;

// The whole mail target, every character outside the unreserved set percent-encoded.
std::string build_mail_target(const std::string &error_message, const std::string &user_text, int lcid,
                              const std::string &log_text);
std::string percent_encode(const std::string &text);

// The logic of one showing of the window.
class ErrorWindow {
public:
    std::string Text1;  // what the user typed about the events that led to the error

    // Sends the report; false when the user chose to go back and type first (the window stays).
    bool cmdEmailReport_Click();
    // Asked whenever the window closes: Yes ends the program, No goes on.
    static void AskToTerminateApplication();
};

// The headless window: the report as a box "Error", then the close question.
void show_error_boxes();

}  // namespace braxel
