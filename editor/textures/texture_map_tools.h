#pragma once
// The tools of the texture-coordinate editor's view, one object per tool mode behind one
// interface, as the viewports' tools are: press, move (a button held), hover (none held), release
// and paint, each given the event's own buttons and position in view pixels. The tool that took a
// press keeps the pointer until its release, whatever mode is chosen in between, so a release
// completes the drag its own press began and never a stale one.
namespace braxel {

class TextureMapEditor;

struct TexturePointer {
    int button = 0;  // a press or release: the button (1 left, 2 right, 4 middle); a move: those held
    float x = 0, y = 0;
};

class TextureMapTool {
public:
    explicit TextureMapTool(TextureMapEditor &editor) : e_(editor) {}
    virtual ~TextureMapTool() = default;
    virtual void press(const TexturePointer &) {}
    virtual void move(const TexturePointer &) {}
    virtual void hover(const TexturePointer &p) { move(p); }
    virtual void release(const TexturePointer &) {}
    virtual void paint() {}

protected:
    TextureMapEditor &e_;
};

// Select: the band while the left button is held, the point selection at the release.
class TextureSelectTool : public TextureMapTool {
public:
    using TextureMapTool::TextureMapTool;
    void move(const TexturePointer &p) override;
    void release(const TexturePointer &p) override;
};

// Move, Rotate and Scale: the hover test over the active points, a drag of them from a press on
// one (one undo record for the drag), else the band and the point selection as in Select.
class TextureCoordsTool : public TextureMapTool {
public:
    TextureCoordsTool(TextureMapEditor &editor, int mode) : TextureMapTool(editor), mode_(mode) {}
    void press(const TexturePointer &p) override;
    void move(const TexturePointer &p) override;
    void release(const TexturePointer &p) override;

private:
    int mode_;
};

// Pan and Zoom: a step at every move with exactly the left button held.
class TexturePanTool : public TextureMapTool {
public:
    using TextureMapTool::TextureMapTool;
    void move(const TexturePointer &p) override;
    void hover(const TexturePointer &) override {}
};

class TextureZoomTool : public TextureMapTool {
public:
    using TextureMapTool::TextureMapTool;
    void move(const TexturePointer &p) override;
    void hover(const TexturePointer &) override {}
};

}  // namespace braxel
