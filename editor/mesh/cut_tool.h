#pragma once
// The cut tool: while the polygon frame's Cut button is pressed and the workspace edits polygons,
// the left button in a viewport draws a line; at the release every selected polygon whose outline
// the line crosses (as the viewport shows it) is replaced by its two halves "Cut_Poly", which
// become the selection, in one undo step. The cut polygons are taken out, never destroyed.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/maths.h"
#include "viewports/viewport_tool.h"

namespace braxel {

class EditorDocument;
class MeshCommands;
class Viewports;
class WorkspaceTabs;
class ToolModes;

// What the tool needs of the widgets: the rubber line, inverted over the viewport's picture (drawn
// again it is wiped), and the Cut button's state.
class CutToolView {
public:
    virtual ~CutToolView() = default;
    virtual void invert_line(int viewport, int x0, int y0, int x1, int y1) = 0;
    virtual void set_cut_button(bool pressed) = 0;
};

// One row of the outline under test: a position and its bitmap coordinates, with the brightness
// and normal the point carries (a crossing takes them interpolated along its edge).
struct CutRow {
    maths::Vec3 xyz{0, 0, 0};
    double u = 0, v = 0;
    double brightness = 100;
    maths::Vec3 normal{0, 0, 0};
};

class CutTool : public ViewportTool {
public:
    CutTool(EditorDocument &doc, MeshCommands &commands, Viewports &views, WorkspaceTabs &tabs, ToolModes *tools)
        : doc_(doc), m_(commands), views_(views), tabs_(tabs), tools_(tools) {}

    CutToolView *View = nullptr;

    // The Cut button (tlbrCut's Value).
    bool ButtonPressed = false;
    // A click on the button, pressing or releasing it: tool mode 0, every viewport shows "Select".
    void tlbrCut_ButtonClick(bool pressed);
    // The button released by a key or by a click on the main toolbar.
    void ReleaseButton();
    // The tool takes the left button now: the button is pressed and the workspace edits polygons.
    bool takes_pointer() const;

    std::array<std::int32_t, 2> CutLineStart{0, 0}, CutLineEnd{0, 0};
    bool CutLineActive = false;
    std::vector<std::uint32_t> CutPolsArray, CutNewPolsArray;
    std::vector<CutRow> CutPtsBuffer;
    std::int32_t FirstCutIdx = 0, SecondCutIdx = 0;  // rows, from 1

    void StartCutLine(float x, float y);
    void DrawCutLine(float x, float y);
    void FinishCutLine(float x, float y);
    void CutSelPols();
    // 0 no crossing, 1 one, 2 two or more; with two or more, fills the buffer (the outline with
    // the crossings in their places) and the two crossing rows.
    int CrossPolWithCutLine(std::uint32_t polygon);
    // The two halves; false (nothing made) when a half has fewer than three points or the engine
    // refuses one.
    bool SplitCutPol(std::uint32_t polygon);

    // ViewportTool
    void press(const PointerEvent &e) override;
    void move(const PointerEvent &e) override;
    void release(const PointerEvent &e) override;

private:
    void cursor(const std::string &key);
    std::uint32_t make_half(std::uint32_t polygon, const std::vector<std::size_t> &rows);
    // A point of the outline with its pixel in the focused view and the projection's answer (0 in
    // the picture, 1 in front outside it, 2 or 3 behind the camera, -1 none).
    struct Projected {
        maths::Vec3 xyz{0, 0, 0};
        std::array<int, 2> pixel{0, 0};
        int status = -1;
    };
    // Where the edge P-Q crosses the cut line as the focused viewport shows it: its fraction along
    // the edge, or < 0 when it does not (an edge wholly outside the view, a crossing at the edge's
    // end, which the next edge's start takes).
    double crossing(const Projected &p, const Projected &q) const;

    EditorDocument &doc_;
    MeshCommands &m_;
    Viewports &views_;
    WorkspaceTabs &tabs_;
    ToolModes *tools_;
    bool drawn_ = false;
    std::array<std::int32_t, 2> drawn_end_{0, 0};
};

}  // namespace braxel
