#pragma once
// What the textures part needs of the main window's widgets: the tab (tree, preview, buttons,
// menu, timer) and the two modal dialogs. None in a window without them.
namespace braxel {

class AnimationEditor;
class ColourPicker;
class KeyedTreeView;
class PreviewTimer;
class TextureTabView;

class TexturesView {
public:
    virtual ~TexturesView() = default;
    virtual KeyedTreeView *texture_tree_view() = 0;
    virtual TextureTabView *texture_tab_view() = 0;
    virtual PreviewTimer *preview_timer() = 0;
    // The animation editor's dialog: sets itself as the editor's view, loads it (Form_Load with
    // the editor's CurrMode and Anim) and shows it modally until OK or Cancel closes it.
    virtual void run_animation_editor(AnimationEditor &editor) = 0;
    // The picker's dialog, loaded already, shown modally over the active window; in polygon mode
    // its OK runs SetTransColor. Its picture is released by the caller.
    virtual void run_colour_picker(ColourPicker &picker) = 0;
};

}  // namespace braxel
