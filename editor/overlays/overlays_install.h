#pragma once
// Installs the selection's overlays of the viewport paint: the outline (box or wireframe) of the
// selected group or groups, the gizmo's place in the paint, and the points of the point mode.
#include "host/document_events.h"

namespace braxel {

class BoundingBox;
class EditorContext;
struct ShellWorldState;

void install_overlays(EditorContext &ctx);
// The selected group's box follows the selection: measured again round a newly selected group,
// emptied when the world goes, so it never names a group of a dropped world. Tests that make the
// selection's commands by hand wire their box with it too.
[[nodiscard]] std::vector<Subscription> box_follows_selection(BoundingBox &box, const ShellWorldState &world,
                                                              DocumentEvents &events);

}  // namespace braxel
