#pragma once

namespace braxel {

class EditorContext;

// The cameras, tracks and backgrounds: their tree on the workspace's third tab, the camera and
// background panels below it, the tree's context menu with New, Delete and Save Current, Create >
// Camera, and the deletes, restores and renames the records and the Delete command use. Needs the
// selection and the markers; the groups' kinds table and deletes are taken when installed before.
void install_cameras(EditorContext &ctx);

}  // namespace braxel
