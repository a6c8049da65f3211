#pragma once
// The polygon reduction dialog's logic, "Surface Simplification.": the dialog works on a copy of
// the group made of triangles under a render group of its own, shows the copy and each result in a
// preview with its own orbit camera, drives the reducer, and hands the last result back when it
// closes. The object lives from its first use to the editor's end: its reducer (texts, backup,
// selection), preview camera (sensitivity), display toggles and debug cursors carry over from one
// opening to the next, while the controls start from their defaults at each opening.
//
// A run lets the window system dispatch its events, the user's input too, at most every 50 ms;
// paints show the last picture (no engine call). A close asked during a run stops it at its next
// collapse and closes with the last complete result; every other handler turns away while a run is
// under way.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "geometry/painters.h"
#include "reduction/camera_surf_sim.h"
#include "reduction/core/simp_report.h"
#include "reduction/core/surf_simpli.h"
#include "reduction/reduction_bridge.h"
#include "reduction/reduction_canvas.h"

namespace braxel {

struct DrawPenTable;

// What the logic asks of its window.
class SurfaceSimplificationView {
public:
    virtual ~SurfaceSimplificationView() = default;
    // Show the logic's fields (texts, checks, enabling, progress, caption) and the preview's
    // picture again.
    virtual void Refresh() = 0;
    // Let the window system deliver its pending events, the user's input and the close included.
    virtual void DispatchEvents() = 0;
    // A box with an OK button and the application's title.
    virtual void ShowHelp(const std::string &text) = 0;
    // The reducer's box with OK and Cancel ("Can't simplify further!").
    virtual void ShowMessage(const std::string &text) = 0;
    // The logic has closed the dialog: the window goes.
    virtual void Close() = 0;
};

// Virtual key numbers of the key-up handler.
constexpr int kVkPageUp = 0x21, kVkPageDown = 0x22, kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkF1 = 0x70,
              kVkF2 = 0x71, kVkU = 0x55;

class SurfaceSimplification {
public:
    // `pens` the editor's drawing pens (the wireframe's white one); `world_loaded` whether the
    // main window holds a world.
    SurfaceSimplification(const DrawPenTable &pens, std::function<bool()> world_loaded);
    ~SurfaceSimplification();
    SurfaceSimplification(const SurfaceSimplification &) = delete;
    SurfaceSimplification &operator=(const SurfaceSimplification &) = delete;

    // ---- Engine groups --------------------------------------------------------------------
    std::uint32_t Grp = 0, GrpFather = 0, SimpGrp = 0, RenderGrp = 0, DisplayedGrp = 0;
    // The result handed back at the last close, 0 for none.
    std::uint32_t SimplifiedGroup = 0;
    // The preview's platform window, registered by the window.
    std::uint32_t PreviewWindow = 0;

    // ---- Controls (design defaults at each load) ----------------------------------------------
    // The caption: empty for the window's own title, else the debug readout.
    std::string Caption;
    std::string lblOriginal, lblSimp, lblReduction, UpDownTag, lblProgress;
    bool chkProsGeomOnly = false, chkPrtTxrSm = true, chkProtectPolClrBndr = false, chkLockSelVertices = false,
         chkZeroErrSimp = false, chkIgnoreBckFaced = true;
    bool ProtectionsEnabled = true;     // "Protect texture seams" and "Protect color boundaries"
    bool IgnoreBckFacedEnabled = false;
    bool opnSelectPts = false;          // "Select Vertices"; "Move Camera" otherwise
    bool Frame5Enabled = true;          // the mode choice
    float ProgressMax = 100, ProgressMin = 0, ProgressValue = 0;
    bool Enabled = true;

    // ---- Kept across openings -------------------------------------------------------------------
    bool ShowWireframe = true, ShowBorderEdges = false, ShowMinCostEdge = false, ShowDebugCaption = false;
    std::int32_t DebugPt = 0, DebugEdg = 0, DebugTri = 0;
    std::array<std::int32_t, 2> RectStartPt{}, RectEndPt{};
    // The rubber band to draw over the preview (yellow outline), from the last move of a
    // selection drag until the next render.
    std::optional<std::array<std::int32_t, 4>> RubberBand;

    bool SimplifyBusy = false;
    bool CloseRequested = false;

    reduction::ReducerView Simplifier;
    Wireframe PreviewWireframe;
    CameraSurfSim PreviewCam;
    SurfaceSimplificationView *View = nullptr;
    // The engine calls that may fail in a test; the engine's own by default.
    std::function<std::uint32_t(std::uint32_t)> CopyMadeOfTriangles;

    // ---- Handlers (each reports its own errors) ------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void Form_KeyPress(char key);
    void Form_KeyUp(int key, int shift);
    // The close box: false while a run is under way (it stops at its next collapse and the dialog
    // closes afterwards through the view).
    bool Form_QueryUnload();
    void Form_Unload();
    void cmdSimplify_Click();
    void UpDown1_Change(int value);
    void chkProsGeomOnly_Click(bool checked);
    void chkPrtTxrSm_Click(bool checked);
    void chkProtectPolClrBndr_Click(bool checked);
    void chkLockSelVertices_Click(bool checked);
    void chkZeroErrSimp_Click(bool checked);
    void chkIgnoreBckFaced_Click(bool checked);
    void opnSelectPts_Click();
    void opnMoveCam_Click();
    void picBox_MouseDown(int button, int shift, float x, float y);
    void picBox_MouseMove(int button, int shift, float x, float y);
    void picBox_MouseUp(int button, int shift, float x, float y);
    void picBox_Paint();
    void Command1_Click();
    void cmdHlp_Click();
    void Render();

    // The help box's text: messages 118 to 126, each followed by two line feeds.
    static std::string HelpText();
    // The debug readout that replaces the caption.
    std::string DebugCaption() const;
    // A number as the dialog writes it and reads it back: C locale, at most one decimal.
    static std::string FormatNumber(double value);
    static double ParseNumber(const std::string &text);
    // Target triangle count of `n` triangles at `percent` reduction: halves to even.
    static std::int32_t TargetCount(double percent, std::int32_t n);

    // The close as the dialog does it, also called by the view after a close asked during a run.
    void Close();

private:
    struct Bar : reduction::SimpProgressBar {
        SurfaceSimplification &d;
        explicit Bar(SurfaceSimplification &dialog) : d(dialog) {}
        float Max() const override { return d.ProgressMax; }
        void SetMax(float max) override { d.ProgressMax = max; }
        void SetMin(float min) override { d.ProgressMin = min; }
        void SetValue(float value) override;
    };
    struct Label : reduction::SimpLabel {
        SurfaceSimplification &d;
        explicit Label(SurfaceSimplification &dialog) : d(dialog) {}
        void SetCaption(const std::string &caption) override { d.lblProgress = caption; }
    };
    struct Box : reduction::SimpMessageBox {
        SurfaceSimplification &d;
        explicit Box(SurfaceSimplification &dialog) : d(dialog) {}
        void Show(const std::string &text) override {
            if (d.View) d.View->ShowMessage(text);
        }
    };
    struct Pump : reduction::SimpEventDispatch {
        SurfaceSimplification &d;
        explicit Pump(SurfaceSimplification &dialog) : d(dialog) {}
        bool DispatchEvents() override;
    };

    // One Reduce to `target` under the busy flag; the previous result stays until the new one
    // exists. True when the run completed (its result, maybe 0, in `made`).
    bool RunReduce(std::int32_t target, std::uint32_t &made);
    void ReadOptions(bool &seams, bool &geom, bool &lock, bool &colours) const;
    // Replaces the result by `made` (0: no result).
    void TakeResult(std::uint32_t made);
    void ShowCopy();
    void ShowResult();
    void refresh();
    void ResetControls();

    std::uint32_t white_pen_ = 0;
    std::array<std::uint32_t, 7> pens_{};  // white 1, red 1, blue 1, red 2, green 2, blue 2, yellow 2
    ReductionCanvas canvas_;
    EngineMeshSource source_;
    EngineOutput output_;
    Bar bar_{*this};
    Label label_{*this};
    Box box_{*this};
    Pump pump_{*this};
    std::int32_t copy_count_ = 0;  // the copy's polygons, as lblOriginal shows them
    bool activated_ = false;
    bool loaded_ = false;
    std::uint32_t last_pump_ = 0;
};

}  // namespace braxel
