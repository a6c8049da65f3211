/*
 * Maps a toolbar button's key to a tool mode or a command. A click first releases the cut button;
 * then the lower-cased key is compared with the tool names and, if none fits, with a table of
 * commands. The command set is held by reference, so commands wired in after construction are
 * found too.
 */
#include "tools/toolbar_clicks.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <utility>

#include "errors/trail.h"
#include "tools/render_toggles.h"
#include "tools/tool_commands.h"
#include "tools/tool_modes.h"

namespace braxel {

void ToolbarClicks::Toolbar1_ButtonClick(const std::string &key) {
    trap_report("Form1", "Toolbar1_ButtonClick", [&] {
        if (commands_.release_cut_button) commands_.release_cut_button();
        std::string k = key;
        // The unsigned char parameter matters: std::tolower is undefined for negative values other
        // than EOF, which a plain char can hold.
        std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The tool buttons: the click pressed the button already, so the mode is written directly.
        for (int mode = kToolSelect; mode <= kToolRollCamera; ++mode) {
            // The loop ends at the roll camera tool, so "Align" is not taken as a mode here and
            // reaches the command table. A match returns before that table is built.
            std::string name = tool_button_key(mode);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (k != name) continue;
            tool_mode_ = mode;
            bool custom = commands_.custom_track_mode && commands_.custom_track_mode();
            tools_.picWinSetMousePtr(tool_cursor(mode, custom));
            return;
        }
        auto run = [](const std::function<void()> &command) {
            if (command) command();
        };
        // Built anew on each click, so it copies the commands as they are wired at that moment; an
        // empty one stays empty and run skips it. The keys here must be in lower case, because k
        // is.
        const std::pair<const char *, std::function<void()>> rows[] = {
            {"open", commands_.LoadWorldWithOpenDialog},
            {"3d card toggle", [&] { toggles_.Toggle3DCard(); }},
            {"wireframe", [&] { toggles_.ToggleWireframe(); }},
            {"min/max toggle", commands_.ToggleWindowMinMax},
            {"center obj in view", commands_.CenterObjInView},
            {"new", commands_.NewWorld},
            {"zoom extents", commands_.ZoomExtentSingle},
            {"zoom extents all", commands_.ZoomExtentAll},
            {"selection list", commands_.ShowSelectionWindow},
            {"save", commands_.mnuSave},
            {"atmosphere", [&] {
                 // This row tests for a loaded world itself, whereas the Alt+A shortcut runs the
                 // same command directly.
                 if (world_loaded_) run(commands_.AtmosphereDialog);
             }},
            {"duplicate", commands_.DuplicatGrp},
            // The align tool stays in force while its button is pressed; the tool mode stays.
            {"align", commands_.AlignObjects},
            {"mirror", commands_.MirrorObjects},
            {"displace", commands_.DisplaceGrp},
            {"bend", commands_.BendGrp},
            {"grid", [&] { tools_.Grid_ToggleVisibility(); }},
            {"grid snap", [&] { tools_.Grid_ToggleSnap(-1); }},
            {"projection", commands_.ToggleProjection},
        };
        for (const auto &row : rows)
            if (k == row.first) return run(row.second);
    });
}

}  // namespace braxel
