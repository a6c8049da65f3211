/*
 * Builds the state of each modal dialog on the stack, connects its callbacks to the tree, the file
 * dialog and the picker, and lets the view run it. The animation editor reaches the colour picker
 * through OpenColourPicker, so both dialogs can be open at once. The callbacks capture this object
 * and must not outlive it.
 */
#include "textures/texture_dialogs.h"

#include "errors/trail.h"
#include "textures/animation_editor.h"
#include "textures/bitmap_files.h"
#include "textures/colour_picker.h"
#include "textures/texture_tree.h"
#include "textures/textures_view.h"

namespace braxel {

void TextureDialogs::OpenAnimationEditor(int mode, std::uint32_t animation) {
    RecordingAnimationEditorView closed;
    AnimationEditor editor(doc_, closed);
    editor.CurrMode = mode;
    editor.Anim = animation;
    editor.ChooseFiles = [this] {
        return Files ? SplitOpenedBitmapFiles(GetOpenedBitmapFile(*Files, true)) : std::vector<std::string>{};
    };
    editor.PickColour = [this](const std::string &map, std::int32_t colour) {
        return OpenColourPicker(kPickFrameMode, map, colour);
    };
    editor.RenameSelectedNode = [this](const std::string &name) {
        if (tree_.SelectedKind() == TextureNode::Animation) tree_.nodes().set_text(tree_.nodes().selected(), name);
    };
    editor.AnimationCreated = [this](std::uint32_t anim, const std::string &name) {
        // The node has to exist before it is selected by key; pending window events are handled in
        // between.
        tree_.AddAnimationNode(anim, name);
        if (DispatchEvents) DispatchEvents();
        tree_.nodes().select(animation_key(anim), true);
        tree_.NodeClick();
    };
    if (View) View->run_animation_editor(editor);
}

std::int32_t TextureDialogs::OpenColourPicker(int mode, const std::string &frame_map, std::int32_t colour) {
    ColourPicker picker(doc_);
    picker.PolygonSubMode = PolygonSubMode;
    picker.ShowPolygonButton = ShowPolygonButton;
    if (mode == kPickFrameMode) picker.Color = colour;
    bool shown = false;
    trap_report("formTrnsClrPcr", "Form_Load", [&] { shown = picker.Load(mode, frame_map, colour); });
    if (shown && View) View->run_colour_picker(picker);
    // Runs even when loading failed or there is no view, and before Color is read, so the result
    // is the colour as it stands after closing.
    picker.Close();
    return picker.Color;
}

}  // namespace braxel
