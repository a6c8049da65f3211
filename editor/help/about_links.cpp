/*
 * Routes three label clicks to the mail service, web pages and the feedback mailbox alike, through
 * one null-checked helper.
 */
#include "help/about_links.h"

#include "errors/error_window.h"

namespace braxel {

const char *const kWebSiteUrl = "https://braxel.example/";
const char *const kUpdatesUrl = "https://braxel.example/updates";
const char *const kFeedbackAddress = "feedback@braxel.example";

// The scheme is joined on here, so the constant stays the bare address that the label shows.
std::string feedback_mail_target() { return std::string("mailto:") + kFeedbackAddress; }

namespace {
void open(MailService *links, const std::string &target) {
    if (links) links->open(target);
}
}  // namespace

void lblWebSite_Click(MailService *links) { open(links, kUpdatesUrl); }
void Label6_Click(MailService *links) { open(links, kWebSiteUrl); }
void Label7_Click(MailService *links) { open(links, feedback_mail_target()); }

}  // namespace braxel
