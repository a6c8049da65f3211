#pragma once
// The textures part installed as the main window installs it (selection, groups and their edits,
// the mesh panels, the cameras, then the textures), against the real engine, on an empty loaded
// world. Pictures are small 8-bit BMP files written into a scratch folder, each with its own
// palette of distinct colours, so that colour and palette index answer each other exactly.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "support/bmp8_file.h"
#include "cameras/cam_tree.h"
#include "cameras/cameras_install.h"
#include "editor/mesh/mesh_fixture.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "files/files_ui.h"
#include "host/texture_map_editor_link.h"
#include "textures/animation_editor.h"
#include "textures/colour_picker.h"
#include "textures/texture_commands.h"
#include "textures/texture_dialogs.h"
#include "textures/texture_tree.h"
#include "textures/textures_install.h"
#include "textures/textures_view.h"

namespace braxel::test {

namespace tex = engine::textures;

using vxtest::write_bmp8;

inline std::int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// The files dialog answering from a list.
struct ListFilesUi : NoFilesUi {
    std::string open_dialog(const std::string &) override { return next(); }
    std::vector<std::string> open_dialog_multiple(const std::string &) override {
        std::vector<std::string> all(multiple.begin(), multiple.end());
        multiple.clear();
        return all;
    }
    std::string next() {
        if (answers.empty()) return {};
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<std::string> answers, multiple;
};

// The file dialogs above, with Save As answered too.
struct SaveAsFilesUi : ListFilesUi {
    std::string save_dialog(const std::string &, const std::string &) override {
        if (save_answers.empty()) return {};
        std::string a = save_answers.front();
        save_answers.pop_front();
        return a;
    }
    std::deque<std::string> save_answers;
};

// The dialogs' stand-in: the animation editor's dialog runs a script against the editor; the
// picker's runs one against the picker.
struct ScriptedDialogs : TexturesView {
    KeyedTreeView *texture_tree_view() override { return nullptr; }
    TextureTabView *texture_tab_view() override { return nullptr; }
    PreviewTimer *preview_timer() override { return nullptr; }
    void run_animation_editor(AnimationEditor &editor) override {
        editor.set_view(anim_view);
        editor.Form_Load(editor.CurrMode, editor.Anim);
        ++editors;
        if (on_editor) on_editor(editor);
    }
    void run_colour_picker(ColourPicker &picker) override {
        ++pickers;
        if (on_picker) on_picker(picker);
    }
    RecordingAnimationEditorView anim_view;
    std::function<void(AnimationEditor &)> on_editor;
    std::function<void(ColourPicker &)> on_picker;
    int editors = 0, pickers = 0;
};

class TexturesTest : public MeshTest {
protected:
    explicit TexturesTest(int history = 20) : MeshTest(history) {
        ctx.provide<FilesUi>(files);
        install_cameras(ctx);
        install_textures(ctx);
        tree = ctx.part<TextureTree>();
        commands = ctx.part<TextureCommands>();
        dialogs = ctx.part<TextureDialogs>();
        tab = ctx.part<RecordingTextureTabView>();
        timer = ctx.part<RecordingPreviewTimer>();
        dialogs->View = &scripted;
        dialogs->Files = commands->Files = &files;
        cams = ctx.part<CamTree>();
    }

    // A picture of the scratch folder, 4 x 4 by default, its pixels running through the palette.
    std::string picture(const std::string &name, const std::vector<std::int32_t> &palette, int w = 4, int h = 4) {
        std::string path = pictures.file(name);
        int n = static_cast<int>(palette.size());
        write_bmp8(path, w, h, palette, [n, w](int x, int y) { return (y * w + x) % n; });
        return path;
    }
    std::vector<std::int32_t> palette(int seed) {
        // Channels the engine's 16-bit palette keeps exactly (red and blue multiples of 8, green of 4).
        return {rgb(8 + 8 * seed, 20, 32), rgb(200, 8 + 4 * seed, 40), rgb(48, 60, 216 - 8 * seed), rgb(248, 252, 8 * seed)};
    }
    std::uint32_t load(const std::string &path, int index = -1) { return engine::bitmap_load(path, index); }
    // An animation with the frames side by side: frames[s - 1] the bitmaps of side s.
    std::uint32_t animation(const std::string &name, const std::vector<std::vector<std::uint32_t>> &frames,
                            const std::vector<int> &times = {}) {
        std::uint32_t a = tex::animation_create(name);
        tex::animation_set_save_flag(a, 1);
        for (std::size_t s = 0; s < frames.size(); ++s)
            for (std::size_t f = 0; f < frames[s].size(); ++f)
                tex::animation_add_bitmap(a, static_cast<int>(s + 1), frames[s][f], static_cast<int>(f));
        for (std::size_t f = 0; f < times.size(); ++f) tex::animation_set_frame_time(a, static_cast<int>(f), times[f]);
        return a;
    }
    void populate() { tree->Populate(); }
    std::vector<std::string> children(const char *root) { return tree->nodes().children(root); }
    void click(const std::string &key) {
        tree->nodes().select(key);
        tree->NodeClick();
    }
    // Every box from now on answered with `answer` (and recorded afresh).
    void answer_boxes(int answer) {
        boxes.reset();
        boxes = std::make_unique<vxp::box_recorder>(answer);
    }
    std::vector<std::string> box_texts() const {
        std::vector<std::string> out;
        for (const auto &b : boxes->boxes()) out.push_back(b.text);
        return out;
    }

    ListFilesUi files;
    ScriptedDialogs scripted;
    TextureTree *tree = nullptr;
    TextureCommands *commands = nullptr;
    TextureDialogs *dialogs = nullptr;
    RecordingTextureTabView *tab = nullptr;
    RecordingPreviewTimer *timer = nullptr;
    CamTree *cams = nullptr;
};

}  // namespace braxel::test
