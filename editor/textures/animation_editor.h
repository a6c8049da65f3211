#pragma once
// The bitmap animation editor: five sides of frames (FRONT, FRONT SIDED, SIDE, BACK SIDED,
// BACK), each frame a bitmap file with a time and a transparent colour kept as a frame record,
// edited in a tree and written to a new or an existing engine animation at OK. Frames are told
// apart by their place (side and position), so one bitmap may stand in several frames.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "textures/texture_helpers.h"

namespace braxel {

class EditorDocument;

// The frame record: bitmap name, time and colour, each ended by the character of code 1.
std::string FrameRecord(const std::string &map, const std::string &time, const std::string &colour);
std::string ExtractFrmMapName(const std::string &record);
// The time and the colour as Longs (halves to even); 13 for a field that is no number, 6 for one
// that does not fit, 5 for a record without the field.
std::int32_t ExtractTime(const std::string &record);
std::int32_t ExtractTrnsIndxClr(const std::string &record);
std::string SetFrmTime(const std::string &time, const std::string &record);
std::string SetFrmTrnsIndxClr(const std::string &colour, const std::string &record);

// "Animation01", "Animation02" ...: the first name no animation bears.
std::string GetNewAnimName();

struct AnimFrame {
    std::string text;    // the node's text
    std::string record;  // the frame record
    // A frame read from the animation: its transparent index and the colour it showed. While the
    // record keeps that colour, OK writes that index back: a palette may hold a colour twice (or
    // two colours the 16-bit palette makes one), and the colour alone would find the first.
    int read_index = -1;
    std::int32_t read_colour = 0;
};

// A node of the tree: a side (1..5) and a frame position in it (-1: the side's root).
struct AnimNode {
    int side = 1;
    int frame = -1;
    bool root() const { return frame < 0; }
    bool operator==(const AnimNode &) const = default;
};

// The dialog's controls besides the tree.
class AnimationEditorView : public PreviewBox {
public:
    virtual void tree_changed() {}  // the frames changed: the tree is drawn again
    virtual void highlight(std::optional<AnimNode> node) { (void)node; }
    virtual void set_name(const std::string &text) = 0;
    virtual std::string name() = 0;
    virtual void set_time_text(const std::string &text) = 0;
    virtual std::string time_text() = 0;
    virtual void set_updown(std::int32_t value) = 0;
    virtual std::int32_t updown() = 0;
    virtual void set_time_controls_enabled(bool enabled) = 0;
    virtual void set_trans_controls_enabled(bool enabled) = 0;
    virtual void set_transparent_checked(bool checked) = 0;
    // cmdColor's back colour and whether it and cmdApplyTransClrToAll are enabled.
    virtual void set_colour_button(std::int32_t colour) = 0;
    virtual std::int32_t colour_button() = 0;
    virtual void set_colour_buttons_enabled(bool enabled) = 0;
};

class RecordingAnimationEditorView : public AnimationEditorView {
public:
    double frame_width() override { return 1935; }
    double frame_height() override { return 2025; }
    void place_image(int, int, double, double) override {}
    void set_image_enabled(bool) override {}
    void set_picture(const RgbPicture &p) override { picture = p; }
    void set_label(const std::string &t) override { label = t; }
    void set_name(const std::string &t) override { name_text = t; }
    std::string name() override { return name_text; }
    void set_time_text(const std::string &t) override { time = t; }
    std::string time_text() override { return time; }
    void set_updown(std::int32_t v) override { up = v; }
    std::int32_t updown() override { return up; }
    void set_time_controls_enabled(bool e) override { time_enabled = e; }
    void set_trans_controls_enabled(bool e) override { trans_enabled = e; }
    void set_transparent_checked(bool c) override { checked = c; }
    void set_colour_button(std::int32_t c) override { colour = c; }
    std::int32_t colour_button() override { return colour; }
    void set_colour_buttons_enabled(bool e) override { colour_enabled = e; }

    RgbPicture picture;
    std::string label, name_text, time = "10";
    std::int32_t up = 10, colour = kButtonFaceColour;
    bool time_enabled = false, trans_enabled = false, checked = false, colour_enabled = false;
};

class AnimationEditor {
public:
    AnimationEditor(EditorDocument &doc, AnimationEditorView &view) : doc_(doc), view_(&view) {}
    // The dialog that shows the editor (before Form_Load).
    void set_view(AnimationEditorView &view) { view_ = &view; }
    AnimationEditorView &view() { return *view_; }

    // Callbacks: the file dialog (several files), the picker in frame mode (returns its Color),
    // and the texture tree's updates after OK.
    std::function<std::vector<std::string>()> ChooseFiles;
    std::function<std::int32_t(const std::string &map, std::int32_t colour)> PickColour;
    std::function<void(const std::string &name)> RenameSelectedNode;           // mode 1
    std::function<void(std::uint32_t animation, const std::string &name)> AnimationCreated;  // mode 0

    int CurrMode = 0;
    std::uint32_t Anim = 0;
    std::optional<AnimNode> CurrNode, DragNode, DropNode, Selected;

    void Form_Load(int mode, std::uint32_t animation);
    void LoadAnimData();
    void NodeClick(AnimNode node);
    void MouseDown(std::optional<AnimNode> node);
    void DragOver(std::optional<AnimNode> node);
    void DragDrop(std::optional<AnimNode> node);
    void cmdInsert_Click();
    // The file inserted after the selected node (or CurrNode); false with message 100 when it
    // does not load or its path holds character 1.
    bool InsertMap(const std::string &path);
    void cmdRemove_Click();
    void txtFrmTime_Change();
    void updwnFrmTime_Change();
    void txtFrmTime_LostFocus() { updwnFrmTime_Change(); }
    void cmdApplyFrmTimeAll_Click();
    void chkTransparent_Click(bool ticked);
    void cmdColor_Click();
    void cmdApplyTransClrToAll_Click();
    // Writes the animation; false when a frame's bitmap does not load (message 100, the
    // animation unchanged, the dialog stays).
    bool cmdOk_Click();

    const std::vector<AnimFrame> &side(int s) const { return sides_.at(static_cast<std::size_t>(s - 1)); }
    std::vector<AnimFrame> &side(int s) { return sides_.at(static_cast<std::size_t>(s - 1)); }
    AnimFrame *frame(std::optional<AnimNode> node);

private:
    void show_root();
    EditorDocument &doc_;
    AnimationEditorView *view_;
    std::array<std::vector<AnimFrame>, 5> sides_;
};

}  // namespace braxel
