/*
 * Keeps the hooks the error window depends on, builds the bug-report mail and asks whether the
 * program should end. The setters fill unsynchronised globals shared by the whole process; a hook
 * that was not installed yields an empty text, language 0 or no action. A report gathers the form
 * state's message, the user's text and the error log, turns them into one percent-encoded mailto
 * target and hands that to the mail service. Ending the program takes an explicit Yes, after which
 * the form state is marked and the terminate hook runs.
 */
#include "errors/error_window.h"

#include <unistd.h>

#include <cstdio>

#include <vxplatform/log_file.h>
#include <vxplatform/messages.h>

#include "errors/err_log.h"

namespace braxel {
namespace {

// Borrowed pointers: nothing here deletes them, so whoever installs a view or mail service keeps
// it alive until it is replaced or reset to nullptr.
ErrorWindowView *g_view = nullptr;
MailService *g_mail = nullptr;
std::function<std::string(int)> g_messages;
std::function<int()> g_lcid;
std::function<void()> g_terminate;

// The log as the mail report quotes it: read as it was written, never through a link (whatever
// the name points at now would go into the mail).
std::string read_log(const std::string &path) {
    const vxp::log_open_result opened = vxp::open_log_file(path, vxp::log_access::read);
    // A log that cannot be opened counts as empty, so the report can still be sent, just without
    // log lines.
    if (opened.fd < 0) return {};
    std::string text;
    char chunk[4096];
    // Appends by the returned count because read() does not terminate the chunk. The loop ends at
    // end of file (0) or on an error (-1), keeping what was read so far.
    for (ssize_t n; (n = ::read(opened.fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
    ::close(opened.fd);
    return text;
}

// Lines of a text, broken at CR LF and at LF alone; no line after a final break.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> out;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            // Only the CR directly before the LF belongs to the break; others stay in the line.
            // "a\r\nb\n\nc" gives "a", "b", "" and "c".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

}  // namespace

const char *const kBugReportAddress = "support@braxel.example";

ErrorFormState &error_form_state() {
    static ErrorFormState state;
    return state;
}

void set_error_window_view(ErrorWindowView *view) { g_view = view; }
ErrorWindowView *error_window_view() { return g_view; }
void set_mail_service(MailService *service) { g_mail = service; }
MailService *mail_service() { return g_mail; }
void set_message_text_source(std::function<std::string(int)> source) { g_messages = std::move(source); }
std::string message_text(int number) { return g_messages ? g_messages(number) : std::string(); }
void set_interface_language_source(std::function<int()> source) { g_lcid = std::move(source); }
void set_terminate_application(std::function<void()> terminate) { g_terminate = std::move(terminate); }

std::string percent_encode(const std::string &text) {
    static const char *hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so bytes above 127 pass as 128 to 255 and keep the table index below within 0 to
    // 15. Encoding goes byte by byte: a UTF-8 "é" becomes "%C3%A9", a space "%20".
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string build_mail_target(const std::string &error_message, const std::string &user_text, int lcid,
                              const std::string &log_text) {
    std::string body = "Error Description: " + error_message + "\r\r\r" + ".  " + "\n" +
                       "Events that lead to this error." + "\r\r" + "\n" + user_text;
    // A CR before every LF, so each break reaches the mail program as CR LF.
    std::string with_cr;
    for (char c : body) {
        if (c == '\n') with_cr += '\r';
        with_cr += c;
    }
    with_cr += "\r\n\r\n--- Braxel_Error.log ---";
    // Each log line starts on its own line, indented by one blank; an empty log leaves just the
    // heading.
    for (const std::string &line : lines_of(log_text)) with_cr += "\r\n " + line;
    std::string subject = "Braxel 2.0 Bug report; LangID: " + std::to_string(lcid);
    return std::string("mailto:") + kBugReportAddress + "?subject=" + percent_encode(subject) +
           "&body=" + percent_encode(with_cr);
}

bool ErrorWindow::cmdEmailReport_Click() {
    if (Text1.empty()) {
        vxp::box_request ask;
        ask.text = message_text(110);
        ask.buttons = vxp::box_buttons::ok_cancel;
        ask.icon = vxp::box_icon::question;
        // OK returns to the window so the user can type first; every other answer sends the report
        // without a description.
        if (vxp::show_box(ask) == vxp::box_ok) return false;
    }
    std::string log_text;
    if (ErrLog *log = app_err_log()) log_text = read_log(log->LogFile);
    std::string target = build_mail_target(error_form_state().ErrorFormMessage, Text1, g_lcid ? g_lcid() : 0,
                                           log_text);
    if (g_mail) g_mail->open(target);
    return true;
}

void ErrorWindow::AskToTerminateApplication() {
    vxp::box_request ask;
    ask.text = message_text(111) + "\n" + message_text(112);
    ask.caption = "Error";
    ask.buttons = vxp::box_buttons::yes_no;
    ask.icon = vxp::box_icon::error;
    // Ending the program is never the answer of a box nobody saw (headless, or dismissed on close):
    // the work goes on.
    ask.default_answer = vxp::box_no;
    // Compared with Yes rather than No, so any other result also keeps the program running.
    if (vxp::show_box(ask) != vxp::box_yes) return;
    // Set before the hook runs, so the unload steps already find it true.
    error_form_state().ErrorFormVisible = true;
    if (g_terminate) g_terminate();
}

void show_error_boxes() {
    vxp::box_request box;
    box.text = error_form_state().ErrorFormMessage;
    box.caption = "Error";
    box.icon = vxp::box_icon::error;
    vxp::show_box(box);
    ErrorWindow::AskToTerminateApplication();
}

}  // namespace braxel
