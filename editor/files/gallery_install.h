#pragma once
// Installs the model gallery of the File tab (trwModel_InitialSetup: the tree filled from
// `<program folder>/Models` before any world is loaded), its context menu's commands and the drops
// into the viewports, over the world files (installed before it).
namespace braxel {
class EditorContext;
class ModelGallery;
ModelGallery *install_gallery(EditorContext &ctx);
}  // namespace braxel
