#include "world/world_install.h"

#include "host/editor_context.h"
#include "markers/scene_markers.h"
#include "viewports/viewports.h"
#include "world/world_life.h"

namespace braxel {

WorldLife *install_world(EditorContext &ctx) {
    Viewports *views = ctx.part<Viewports>();
    SceneMarkers *markers = ctx.part<SceneMarkers>();
    if (!views || !markers) return nullptr;
    EditorDocument &doc = ctx.document();
    WorldLife &life = ctx.make<WorldLife>(doc.world(), *views, *markers, ctx.view(), ctx.status(), doc.undo(), doc.events());
    // The world commands reach it as the life cycle they drive.
    ctx.provide<WorldLifeCycle>(life);
    return &life;
}

}  // namespace braxel
