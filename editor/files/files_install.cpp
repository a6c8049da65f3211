#include "files/files_install.h"

#include "files/file_steps.h"
#include "files/files_ui.h"
#include "files/world_files.h"
#include "host/editor_context.h"
#include "host/recent_files.h"
#include "world/world_life.h"

namespace braxel {

std::vector<Subscription> subscribe_world_files(WorldFiles &files, FilesUi &ui, DocumentEvents &events) {
    std::vector<Subscription> kept;
    kept.push_back(events.may_drop_world.subscribe([&files](bool &go_on) {
        if (go_on) go_on = files.AskToSaveChanges();
    }));
    kept.push_back(events.templates_wanted.subscribe([&ui] { ui.show_templates(); }));
    kept.push_back(events.bitmaps_folder_read.subscribe(
        [&files](const std::string &folder) { files.remember_bitmaps_folder(folder); }));
    kept.push_back(events.world_dropped.subscribe([&files] { files.forget_bitmaps(); }));
    return kept;
}

WorldFiles *install_files(EditorContext &ctx) {
    WorldLife *life = ctx.part<WorldLife>();
    if (!life) return nullptr;
    EditorDocument &doc = ctx.document();
    FilesUi &ui = *ctx.part<FilesUi>();
    WorldFiles &files = ctx.make<WorldFiles>(doc.world(), ctx.status(), ctx.view(), doc.undo(), *life, ui,
                                             *ctx.part<FileSteps>());
    files.set_recent_files(ctx.part<MostRecentUsedFiles>());
    files.set_selection(&doc.edit_selection(), &doc.events());
    for (Subscription &s : subscribe_world_files(files, ui, doc.events())) ctx.keep(std::move(s));
    return &files;
}

}  // namespace braxel
