/*
 * Creates the WorldFiles part and connects it to the editor's commands and document events.
 * WorldLifeCycle and FilesUi must already be parts of the context, since WorldFiles is built on
 * both. The command table drives the registration, and the recent-file entries follow it, numbered
 * by place.
 */
#include "files/files_install.h"

#include <string>

#include "files/files_ui.h"
#include "files/world_files.h"
#include "host/editor_context.h"
#include "host/recent_files.h"
#include "files/world_life_cycle.h"

namespace braxel {

// Each row holds the command id, its shortcut, whether it needs a world, and the WorldFiles method
// it runs.
const std::vector<WorldCommand> kWorldCommands{
    {"mnuNew", "Ctrl+N", false, &WorldFiles::mnuNew_Click},
    {"mnuOpenFile", "Ctrl+O", false, &WorldFiles::mnuOpenFile_Click},
    {"mnuAddWorld", "", true, &WorldFiles::mnuAddWorld_Click},
    {"mnuCloseFile", "", true, &WorldFiles::mnuCloseFile_Click},
    {"mnuSave", "Ctrl+S", true, &WorldFiles::mnuSave_Click},
    {"mnuSaveAs", "", true, &WorldFiles::mnuSaveAs_Click},
    {"mnuHold", "", true, &WorldFiles::mnuHold_Click},
    {"mnuFetch", "", true, &WorldFiles::mnuFetch_Click},
    {"mnuViewerMode", "F5", true, &WorldFiles::mnuViewerMode_Click},
};

std::vector<Subscription> subscribe_world_files(WorldFiles &files, FilesUi &ui, DocumentEvents &events) {
    std::vector<Subscription> kept;
    kept.push_back(events.may_drop_world.subscribe([&files](bool &go_on) {
        // Asks only while nobody has refused yet, so a refusal by an earlier subscriber stands and
        // the user is not questioned for nothing.
        if (go_on) go_on = files.AskToSaveChanges();
    }));
    kept.push_back(events.templates_wanted.subscribe([&ui] { ui.show_templates(); }));
    return kept;
}

WorldFiles *install_files(EditorContext &ctx) {
    WorldLifeCycle *life = ctx.part<WorldLifeCycle>();
    // Without a life cycle nothing is created or registered, and the caller gets nullptr.
    if (!life) return nullptr;
    EditorDocument &doc = ctx.document();
    FilesUi &ui = *ctx.part<FilesUi>();
    WorldFiles &files = ctx.make<WorldFiles>(doc.world(), ctx.status(), ctx.view(), doc.undo(), *life, ui);
    files.set_recent_files(ctx.part<MostRecentUsedFiles>());
    files.set_selection(&doc.edit_selection(), &doc.events());
    // The context takes over the subscriptions, because the returned vector ends with this loop.
    for (Subscription &s : subscribe_world_files(files, ui, doc.events())) ctx.keep(std::move(s));
    // Those of a world are off while a save runs (its box waiting for another save may be up); the
    // others do nothing meanwhile (WorldFiles).
    for (const WorldCommand &c : kWorldCommands) {
        // Stays empty for commands that work without a world, such as mnuNew.
        std::function<bool()> enabled;
        if (c.needs_world) enabled = [&files, needs = ctx.needs_world()] { return !files.Saving() && needs(); };
        // The handler is copied out of the table row, but files is held by reference and must live
        // as long as the commands.
        ctx.commands().add({c.id, 0, c.shortcut, std::move(enabled), [&files, run = c.run] { (files.*run)(); }});
    }
    // The recent files' entries, by their place in the list.
    for (int place = 0; place < MostRecentUsedFiles::kMaxEntries; ++place)
        ctx.commands().add({"mnuMru(" + std::to_string(place) + ")", 0, "", {}, [&files, place] { files.mnuMRU_Click(place); }});
    return &files;
}

}  // namespace braxel
