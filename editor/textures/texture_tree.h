#pragma once
// The textures tab: the tree of the engine's bitmaps ("MAP") and 2D animations ("ANIMATION"),
// the preview of the selected bitmap, the animation preview played by the tab's timer, the
// enabling of the tab's buttons and the items its menu shows.
#include <cstdint>
#include <map>
#include <string>

#include "host/keyed_tree.h"
#include "textures/texture_helpers.h"

namespace braxel {

constexpr const char *kMapRootKey = "MAP";
constexpr const char *kAnimationRootKey = "ANIMATION";
constexpr const char *kMapPrefix = "Map";
constexpr const char *kAnimationPrefix = "Animation";
constexpr const char *kTextureImage = "Texture";
constexpr int kTexturesTab = 3;

// The buttons and menu items of the tab, by name.
constexpr const char *kApplyToGroupButton = "cmdTextureApplyToSel(0)";
constexpr const char *kApplyToPolygonsButton = "cmdTextureApplyToSel(1)";
constexpr const char *kUpdateButton = "cmdTextureUpdate";

// The widgets of the tab besides the tree: the preview (imgTexture in frmTexturePreview, the
// size label lblTextureDim), the three buttons, the menu mnuTexture and the workspace's tab.
class TextureTabView : public PreviewBox {
public:
    virtual void set_button_enabled(const std::string &name, bool enabled) = 0;
    virtual void set_menu_item_visible(const std::string &name, bool visible) = 0;
    virtual void popup_menu() = 0;
    virtual int workspace_tab() = 0;
};

// The animation preview's timer (tmrAnimPreview).
class PreviewTimer {
public:
    virtual ~PreviewTimer() = default;
    virtual void start(int interval_ms) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
};

// What a window without the tab's widgets keeps of them; the tests read it.
class RecordingTextureTabView : public TextureTabView {
public:
    double frame_width() override { return frame_w; }
    double frame_height() override { return frame_h; }
    void place_image(int l, int t, double w, double h) override { left = l, top = t, width = w, height = h; }
    void set_image_enabled(bool e) override { image_enabled = e; }
    void set_picture(const RgbPicture &p) override { picture = p, ++pictures_set; }
    void set_label(const std::string &text) override { label = text; }
    void set_button_enabled(const std::string &name, bool e) override { buttons[name] = e; }
    void set_menu_item_visible(const std::string &name, bool v) override { items[name] = v; }
    void popup_menu() override { ++popups; }
    int workspace_tab() override { return tab; }

    double frame_w = 3000, frame_h = 2000;
    int left = 0, top = 0;
    double width = 0, height = 0;
    bool image_enabled = true;
    RgbPicture picture;
    int pictures_set = 0;
    std::string label;
    std::map<std::string, bool> buttons, items;
    int popups = 0;
    int tab = kTexturesTab;
};

class RecordingPreviewTimer : public PreviewTimer {
public:
    void start(int ms) override { interval = ms, on = true; }
    void stop() override { on = false; }
    bool running() const override { return on; }
    int interval = 100;
    bool on = false;
};

// The kind of a node of the tree.
enum class TextureNode { None, Root, Bitmap, Animation };

class TextureTree {
public:
    TextureTree(TextureTabView &view, PreviewTimer &timer) : view_(view), timer_(timer) {}

    KeyedTree &nodes() { return nodes_; }
    const KeyedTree &nodes() const { return nodes_; }
    TextureTabView &view() { return view_; }
    PreviewTimer &timer() { return timer_; }

    // The tree rebuilt from the engine's lists, every animation's save flag set; the preview
    // picture cleared. Never fails to its caller (a failure: "Internal Error 901").
    void Populate();
    // The two roots alone (no world).
    void Reset();
    // Acts on the selected node: preview and buttons.
    void NodeClick();
    void PreviewAnimation(std::uint32_t animation);
    // One tick of the preview timer: the next frame shown; the next interval in ms, 0 when the
    // preview stopped.
    int Tick();
    // The right button: the menu's items by the selected node, then the menu (none without one).
    void MouseUp(int button);
    // A label edit: the node keeps its text (returned).
    std::string AfterLabelEdit(const std::string &key) const;
    void Collapse(const std::string &key);
    void Expand(const std::string &key);

    // The selected node's kind and handle (0 for a root or none).
    TextureNode SelectedKind() const;
    std::uint32_t SelectedHandle() const;
    // The node of a bitmap or an animation, added last under its root.
    void AddBitmapNode(std::uint32_t bitmap);
    void AddAnimationNode(std::uint32_t animation, const std::string &text);
    // The preview emptied: no picture, no size.
    void ClearPreview();
    void StopPreview() { timer_.stop(); }
    // The text of a bitmap's node: its file's title, else its name's last element.
    static std::string BitmapText(std::uint32_t bitmap, FolderListings *listings = nullptr);
    static std::string NameText(const std::string &name, FolderListings *listings = nullptr);

    // The preview's state.
    std::uint32_t PreviewAnim = 0;
    int PreviewFrame = 0, PreviewFrameCount = 0, PreviewView = 1, PreviewViewCount = 0;

private:
    void fill();
    KeyedTree nodes_;
    TextureTabView &view_;
    PreviewTimer &timer_;
};

std::string map_key(std::uint32_t bitmap);
std::string animation_key(std::uint32_t animation);

}  // namespace braxel
