#pragma once
// The Help menu's About item and the window it shows.
namespace braxel {

class EditorContext;

class HelpWindowsView {
public:
    virtual ~HelpWindowsView() = default;
    // The about window, modal, owned by the main window.
    virtual void show_about() = 0;
};

// Help > About: the about window; an error is shown in the error window by its description alone.
void mnuAbout_Click(HelpWindowsView &view);

// Registers mnuHelpSubMnu(5) when the main window has the about window.
void install_help(EditorContext &ctx);

}  // namespace braxel
