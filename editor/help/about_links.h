#pragma once
// The targets of the splash's and the about window's links, and their clicks. Every target lies
// under the reserved ".example" domain; each link shows its target as its text.
#include <string>

namespace braxel {

class MailService;

// The editor's web site (the about window's Label6).
extern const char *const kWebSiteUrl;
// The updates page (the splash's and the about window's lblWebSite).
extern const char *const kUpdatesUrl;
// The feedback mailbox (Label7 shows it; a click opens the mail target).
extern const char *const kFeedbackAddress;
std::string feedback_mail_target();

// The clicks: each opens its target through the service (nothing happens without one); what the
// service makes of it is not looked at.
void lblWebSite_Click(MailService *links);
void Label6_Click(MailService *links);
void Label7_Click(MailService *links);

}  // namespace braxel
