#pragma once
// The light map dialog (frmLightMapParameterInput): its three fields with their up-downs, the
// checks of the fields, and Compute: the camera and light markers switched off for the run, one
// engine call per polygon of the world with the parameters, the progress by the engine's host
// progress callback, and Cancel.
//
// A Cancel (the button over the progress, Esc, the close box) answers the engine's callback "stop":
// the engine leaves the polygon it was making as it was, and the dialog asks whether to abort. No
// computes that polygon again; Yes stops the run and keeps the maps made so far, in their order. An
// error midway leaves the world as before Compute: every polygon done gets back what its call
// replaced (newest first) and the bitmaps the run made are unloaded. The markers come back on every
// path; kept maps mark an unrecorded change.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace braxel {

class EditorDocument;
class SceneMarkers;

enum class LightMapField { SamplingRate, MaxSize, MinSize };

class LightMapDialog;

class LightMapView {
public:
    virtual ~LightMapView() = default;
    // Shows the dialog modally until it closes; its controls reach `dialog`.
    virtual void run(LightMapDialog &dialog) = 0;
    // An information box with the message of the table.
    virtual void show_message(int message) = 0;
    // "Lightmap creation has not completed. Do you wish to abort?": true for Yes.
    virtual bool ask_abort() = 0;
    virtual void set_text(LightMapField field, const std::string &text) = 0;
    virtual void set_updown(LightMapField field, int value) = 0;
    // The progress over the Compute button, the parameters disabled (shown) or back (hidden).
    virtual void show_progress(bool shown, int total) = 0;
    // The bar (polygons done plus the share of the current one) and the count done.
    virtual void set_progress(double bar, int done) = 0;
    // Pending window events (a Cancel may come through them).
    virtual void dispatch_events() = 0;
    virtual void close() = 0;
};

struct LightMapParameters {
    int max_size = 0, min_size = 0;
    double sampling_rate = 0;
    int ray_tracing = 0, map_number = 0;
};

class LightMapDialog {
public:
    static constexpr const char *kAbortQuestion = "Lightmap creation has not completed. Do you wish to abort?";
    static constexpr std::uint32_t kDispatchMs = 50;

    LightMapDialog(EditorDocument &doc, SceneMarkers &markers, LightMapView &view);
    ~LightMapDialog();
    LightMapDialog(const LightMapDialog &) = delete;
    LightMapDialog &operator=(const LightMapDialog &) = delete;

    // The fields' texts and the up-downs' values (which start from the fields).
    std::array<std::string, 3> Texts{"4", "256", "1"};
    std::array<int, 3> UpDowns{4, 256, 1};
    int MapNumber = 2;
    bool RayTracing = true;
    // The platform's clock in milliseconds (events are dispatched at most every kDispatchMs).
    std::function<std::uint32_t()> Clock;

    // Checks the three fields; the first failure shows its message and answers false.
    bool EntriesOk();
    void TextChanged(LightMapField field, const std::string &text);
    void UpDownChanged(LightMapField field, int value);
    // The parameters the fields give, or false (with the message shown) when they give none.
    bool ReadParameters(LightMapParameters &out);
    // cmdCompute_Click.
    void Compute();
    // An abort asked for (Cancel over the progress, Esc or the close box while computing).
    void Cancel();
    // Esc: closes when idle, asks to abort while computing.
    void KeyPress(int character);
    // The close box: true when the dialog may close now; while computing it acts as Cancel and the
    // dialog closes after the loop.
    bool QueryClose();
    bool busy() const { return busy_; }
    // True while the engine makes a polygon's map (the progress callback runs inside it).
    bool in_call() const { return in_call_; }
    int polygons_done() const { return done_; }

private:
    struct Kept;  // what one call replaced on its polygon
    static int on_progress(void *user, const char *what, int percent, int can_stop);
    int progress(int percent);
    void ComputeLightMaps(const LightMapParameters &p);
    void put_back(const std::vector<Kept> &done);

    EditorDocument &doc_;
    SceneMarkers &markers_;
    LightMapView &view_;
    bool busy_ = false, abort_requested_ = false, close_after_ = false, in_call_ = false;
    int done_ = 0;
    std::uint32_t last_dispatch_ = 0;
    bool dispatched_once_ = false;
};

// A dialog without widgets: what it was told, and the user's actions played by scripts (the one
// run, and the one played at each dispatch of events).
class RecordingLightMapView : public LightMapView {
public:
    void run(LightMapDialog &dialog) override {
        closed = false;
        if (script) script(dialog);
    }
    void show_message(int message) override { messages.push_back(message); }
    bool ask_abort() override {
        ++questions;
        return answer_yes;
    }
    void set_text(LightMapField, const std::string &) override {}
    void set_updown(LightMapField, int) override {}
    void show_progress(bool shown, int total) override {
        progress_shown = shown;
        if (shown) totals.push_back(total);
    }
    void set_progress(double value, int) override { bar = value; }
    void dispatch_events() override {
        ++dispatches;
        if (on_dispatch) on_dispatch();
    }
    void close() override { closed = true; }

    std::function<void(LightMapDialog &)> script;
    std::function<void()> on_dispatch;
    std::vector<int> messages, totals;
    bool answer_yes = true, progress_shown = false, closed = false;
    int questions = 0, dispatches = 0;
    double bar = 0;
};

// Create > Light Maps: the dialog, modal, while a world is loaded.
class LightMapCommand {
public:
    LightMapCommand(EditorDocument &doc, SceneMarkers &markers, LightMapView &view)
        : doc_(doc), markers_(markers), view_(view) {}
    std::function<std::uint32_t()> Clock;
    void CreateLightMaps();

private:
    EditorDocument &doc_;
    SceneMarkers &markers_;
    LightMapView &view_;
};

// Every field of the dialog through the text handlers (the fuzz target's entry).
void FeedLightMapFields(LightMapDialog &dialog, const std::string &sampling, const std::string &max_size,
                        const std::string &min_size);

}  // namespace braxel
