#pragma once
// What the mesh commands, their records and the texture tab's Edit button need of the
// texture-coordinate editor window: whether it is open, its two refreshes after the coordinates
// changed under it, and bringing it up. The window's part provides its own link; without it the
// stand-in answers for a window that is never open.
namespace braxel {

class TextureMapEditorLink {
public:
    virtual ~TextureMapEditorLink() = default;
    virtual bool Loaded() const = 0;
    // Forgets the points it had picked.
    virtual void ResetSelections() = 0;
    // Draws the coordinates again at its zoom.
    virtual void SetupWithNewZoom() = 0;
    // The height of the window's client area; reading it loads the window when it is not loaded.
    // 0 while the window is minimized.
    virtual int ClientHeight() = 0;
    // Shows the window modeless, owned by the main window.
    virtual void Show() = 0;
    // Restores the window from minimized.
    virtual void Restore() = 0;
};

// The stand-in for a window without the editor's part (textures/texture_map_editor.h is the real one,
// provided before the mesh part is installed).
class ClosedTextureMapEditor : public TextureMapEditorLink {
public:
    bool Loaded() const override { return false; }
    void ResetSelections() override {}
    void SetupWithNewZoom() override {}
    int ClientHeight() override { return 0; }
    void Show() override {}
    void Restore() override {}
};

}  // namespace braxel
