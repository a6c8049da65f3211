#pragma once
// The polygon reduction part: the dialog's logic, shown by the group panel's Reduce Polys through
// the window the main window gives.
namespace braxel {

class SurfaceSimplification;

// The dialog's window: shows the logic modally over the main window and returns when it closed.
class ReductionUi {
public:
    virtual ~ReductionUi() = default;
    virtual void show_surface_simplification(SurfaceSimplification &dialog) = 0;
};

class EditorContext;
// Makes the dialog's logic (kept to the editor's end) and sets it as the Reduce Polys dialog.
void install_reduction(EditorContext &ctx);

}  // namespace braxel
