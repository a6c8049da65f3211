#pragma once
// What the mesh commands and their records need of the texture-coordinate editor window: whether
// it is open, and its two refreshes after the coordinates changed under it. The window's part
// provides its own link; until then the stand-in answers for a window that is never open.
namespace braxel {

class TextureMapEditorLink {
public:
    virtual ~TextureMapEditorLink() = default;
    virtual bool Loaded() const = 0;
    // Forgets the points it had picked.
    virtual void ResetSelections() = 0;
    // Draws the coordinates again at its zoom.
    virtual void SetupWithNewZoom() = 0;
};

// LATER(texture map editor): the editor window implements the link and provides it before the
// mesh part is installed.
class ClosedTextureMapEditor : public TextureMapEditorLink {
public:
    bool Loaded() const override { return false; }
    void ResetSelections() override {}
    void SetupWithNewZoom() override {}
};

}  // namespace braxel
