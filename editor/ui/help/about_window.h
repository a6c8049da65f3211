#pragma once
// The about window: 4125 x 4740 twips, a fixed border without minimise or maximise box. An upper
// frame holds the product name, the version, the updates link, the engine line, the web-site link,
// the feedback caption with its mail link, and the update line; a lower frame holds a picture. Its
// texts come from the string table when it loads; each link shows its target.
#include <QDialog>

namespace braxel {

class LinkLabel;

class AboutWindow : public QDialog {
public:
    explicit AboutWindow(QWidget *owner);

    LinkLabel *web_site_link() const { return lblWebSite_; }
    LinkLabel *main_site_link() const { return label6_; }
    LinkLabel *mail_link() const { return label7_; }

private:
    LinkLabel *lblWebSite_ = nullptr, *label6_ = nullptr, *label7_ = nullptr;
};

}  // namespace braxel
