#include "markers/markers_install.h"

#include "host/editor_context.h"
#include "markers/scene_markers.h"
#include "viewports/viewports.h"

namespace braxel {

void install_markers(EditorContext &ctx) {
    Viewports *views = ctx.part<Viewports>();
    if (!views) return;
    EditorDocument &doc = ctx.document();
    // The markers are sized to each viewport's camera before the engine draws it.
    ctx.make<SceneMarkers>(*views, &doc.scene_cameras(), &doc.scene_lights());
}

}  // namespace braxel
