/*
 * Computes light maps for the polygons of the root group from values typed in a dialog, with a way
 * to stop midway. Compute checks the parameters and switches the markers off, then
 * ComputeLightMaps takes one polygon at a time and keeps what each call replaces, so that an error
 * can be undone. Events are dispatched between polygons and from the engine's progress callback,
 * so the dialog's handlers can run in the middle of a run. They therefore stop it only through
 * flags that the loop and the callback read, and busy_ keeps a second run from starting inside the
 * first.
 */
#include "lights/light_maps.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>

#include <vxplatform/host_callbacks.h>

#include "engine/camera_calls.h"
#include "engine/world_calls.h"
#include "errors/trail.h"
#include "host/editor_document.h"
#include "markers/scene_markers.h"
#include "undo/undo_stack.h"

namespace braxel {

namespace {
// Message numbers for the view; none is 0, which EntriesOk uses for no failure.
constexpr int kSamplingNotNumber = 129, kSamplingNegative = 130, kMaxNotNumber = 131, kMaxNotInteger = 132,
              kMaxNotAboveOne = 133, kMinNotNumber = 134;
constexpr int kEscape = 27;
// The up-downs' ranges: sampling rate, maximum size, minimum size.
constexpr int kUpDownMin[3] = {0, 1, 1};

int index_of(LightMapField f) { return static_cast<int>(f); }

// A finite number written in full (blanks around it allowed).
bool numeric(const std::string &text, double &value) {
    std::size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
    if (a == std::string::npos) return false;
    std::string s = text.substr(a, b - a + 1);
    // strtod alone would also take inf, nan and hexadecimal numbers; this set of characters keeps
    // them out.
    if (s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    errno = 0;
    char *end = nullptr;
    value = std::strtod(s.c_str(), &end);
    // The whole text must be used up, so 12e fails at its e, and 1e999 comes back infinite and
    // fails the last test.
    return end && *end == '\0' && end != s.c_str() && std::isfinite(value);
}

// The nearest whole number, a half to the even neighbour.
double round_even(double v) { return v - std::remainder(v, 1.0); }

// Tested before a cast to int, because casting a double outside that range is undefined.
bool fits_int(double v) { return v >= INT_MIN && v <= INT_MAX; }

// The markers of the shown scene cameras and lights switched off while the guard lives.
class MarkersOff {
public:
    explicit MarkersOff(SceneMarkers &m) {
        for (std::uint32_t c = engine::camera_first(); c; c = engine::camera_next(c)) {
            std::uint32_t g = m.CameraGrps.GetCamGrp(c);
            // Only groups enabled now are taken, so the destructor does not switch on a marker
            // that was already off.
            if (engine::camera_save_flag(c) == 1 && g && engine::group_is_disabled(g) == 0) off_.push_back(g);
        }
        for (std::uint32_t l = engine::light_first(); l; l = engine::light_next(l)) {
            std::uint32_t g = m.LightGrps.GetLightGrp(l);
            if (engine::light_save_flag(l) == 1 && g && engine::group_is_disabled(g) == 0) off_.push_back(g);
        }
        for (std::uint32_t g : off_) engine::group_disable(g, 1);
    }
    ~MarkersOff() {
        for (std::uint32_t g : off_) {
            // An exception must not leave the destructor, and one group that fails must not keep
            // the rest switched off.
            try {
                engine::group_disable(g, 0);
            } catch (...) {
            }
        }
    }
    MarkersOff(const MarkersOff &) = delete;
    MarkersOff &operator=(const MarkersOff &) = delete;

private:
    std::vector<std::uint32_t> off_;
};

// The dialog's progress callback for the run; the one before comes back on every path.
class CallbackInstalled {
public:
    CallbackInstalled(vxp_progress_callback callback, void *user) {
        // The callback and its user value are both read before they are replaced, since the
        // destructor sets them back as a pair.
        previous_ = vxp_get_progress_callback(&previous_user_);
        vxp_set_progress_callback(callback, user);
    }
    ~CallbackInstalled() { vxp_set_progress_callback(previous_, previous_user_); }
    CallbackInstalled(const CallbackInstalled &) = delete;
    CallbackInstalled &operator=(const CallbackInstalled &) = delete;

private:
    vxp_progress_callback previous_ = nullptr;
    void *previous_user_ = nullptr;
};
}  // namespace

// What one call replaced: the fill, colour, bitmap or animation and the u, v of map 1, or the second
// bitmap and the u2, v2 of map 2; and the bitmap the call made.
struct LightMapDialog::Kept {
    std::uint32_t polygon = 0, made = 0;
    // Decides which fields count: 1 uses the colour, bitmap and animation, 2 uses second. The
    // coordinates serve both, in the order of the polygon's points.
    int map = 2;
    int red = 0, green = 0, blue = 0;
    std::uint32_t bitmap = 0, animation = 0, second = 0;
    std::vector<std::array<double, 2>> coordinates;
};

LightMapDialog::LightMapDialog(EditorDocument &doc, SceneMarkers &markers, LightMapView &view)
    : doc_(doc), markers_(markers), view_(view) {}

LightMapDialog::~LightMapDialog() = default;

bool LightMapDialog::EntriesOk() {
    return trap("frmLightMapParameterInput", "EntriesOk", [&] {
        double sampling = 0, max_size = 0, min_size = 0;
        int failed = 0;
        // The chain stops at the first failure, so at most one message is shown, and each range
        // test works on a number already parsed. A maximum of 1.5 fails as not whole and 1 as not
        // above one, so 2 is the smallest accepted. The minimum only has to be a number.
        if (!numeric(Texts[0], sampling)) failed = kSamplingNotNumber;
        else if (sampling < 0) failed = kSamplingNegative;
        else if (!numeric(Texts[1], max_size)) failed = kMaxNotNumber;
        else if (round_even(max_size) != max_size) failed = kMaxNotInteger;
        else if (!(max_size > 1)) failed = kMaxNotAboveOne;
        else if (!numeric(Texts[2], min_size)) failed = kMinNotNumber;
        if (failed) view_.show_message(failed);
        return failed == 0;
    });
}

void LightMapDialog::TextChanged(LightMapField field, const std::string &text) {
    trap_report("frmLightMapParameterInput", "txt_Change", [&] {
        const int i = index_of(field);
        Texts[static_cast<std::size_t>(i)] = text;
        // The text is kept even when it is bad, but the up-down follows only when all three
        // entries pass.
        if (!EntriesOk()) return;
        double v = 0;
        numeric(text, v);
        // A value past the up-down's range leaves it at its limit.
        double r = std::clamp(round_even(v), static_cast<double>(kUpDownMin[i]), static_cast<double>(INT_MAX));
        UpDowns[static_cast<std::size_t>(i)] = static_cast<int>(r);
        view_.set_updown(field, UpDowns[static_cast<std::size_t>(i)]);
    });
}

void LightMapDialog::UpDownChanged(LightMapField field, int value) {
    trap_report("frmLightMapParameterInput", "updwn_Change", [&] {
        const int i = index_of(field);
        // The limited value also goes into the text, so a size of 0 becomes 1 in both.
        UpDowns[static_cast<std::size_t>(i)] = std::max(value, kUpDownMin[i]);
        Texts[static_cast<std::size_t>(i)] = std::to_string(UpDowns[static_cast<std::size_t>(i)]);
        view_.set_text(field, Texts[static_cast<std::size_t>(i)]);
    });
}

bool LightMapDialog::ReadParameters(LightMapParameters &out) {
    if (!EntriesOk()) return false;
    double sampling = 0, max_size = 0, min_size = 0;
    numeric(Texts[0], sampling);
    numeric(Texts[1], max_size);
    numeric(Texts[2], min_size);
    // Sizes beyond a 32-bit whole number are refused as the checks refuse other bad sizes.
    if (!fits_int(max_size)) {
        view_.show_message(kMaxNotInteger);
        return false;
    }
    double min_rounded = round_even(min_size);
    // The rounded minimum is tested because it is the one cast below: 7.5 becomes 8.
    if (!fits_int(min_rounded)) {
        view_.show_message(kMinNotNumber);
        return false;
    }
    // EntriesOk has refused fractions, so this cast drops nothing.
    out.max_size = static_cast<int>(max_size);
    out.min_size = static_cast<int>(min_rounded);
    out.sampling_rate = sampling;
    out.ray_tracing = RayTracing ? 1 : 0;
    // A MapNumber other than 1 counts as 2.
    out.map_number = MapNumber == 1 ? 1 : 2;
    return true;
}

void LightMapDialog::Compute() {
    trap_report("frmLightMapParameterInput", "cmdCompute_Click", [&] {
        // Events dispatched during a run can bring another click here, and it must not start a
        // second run.
        if (busy_) return;
        // The parameters first: nothing is touched when they fail.
        LightMapParameters p;
        if (!ReadParameters(p)) return;
        {
            // The block ends the guard before the repaint, so the markers are on again when the
            // viewports are drawn.
            MarkersOff off(markers_);
            ComputeLightMaps(p);
        }
        doc_.repaint();
        // Reached after a full run and also after one stopped by a Yes.
        view_.close();
    });
}

int LightMapDialog::on_progress(void *user, const char *, int percent, int) {
    // Nothing leaves the callback into the engine.
    try {
        return static_cast<LightMapDialog *>(user)->progress(percent);
    } catch (...) {
        // 0 is also what progress returns without an abort, so an error in the view does not ask
        // for a stop.
        return 0;
    }
}

int LightMapDialog::progress(int percent) {
    // done_ counts the finished polygons, so 40 percent of the fourth puts the bar at 3 + 0.4 =
    // 3.4.
    view_.set_progress(done_ + std::clamp(percent, 0, 100) / 100.0, done_);
    std::uint32_t now = Clock ? Clock() : 0;
    // The first call of a run dispatches at once, and later ones wait for kDispatchMs to pass, so
    // that handling events does not slow the computation. Without a Clock the time stays 0 and
    // does not advance.
    if (!dispatched_once_ || now - last_dispatch_ >= kDispatchMs) {
        dispatched_once_ = true;
        last_dispatch_ = now;
        view_.dispatch_events();
    }
    return abort_requested_ ? 1 : 0;
}

// Works in two passes, newest first: the polygons get their old fills and coordinates back, and
// only then are the made bitmaps unloaded, so that none is freed while a polygon still uses it.
void LightMapDialog::put_back(const std::vector<Kept> &done) {
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        const Kept &k = *it;
        if (k.map == 1) {
            engine::polygon_set_color_fill(k.polygon, k.red, k.green, k.blue);
            // Comes after the colour fill, so a polygon that had neither an animation nor a bitmap
            // keeps the plain colour. The animation is preferred when both were there.
            if (k.animation) engine::polygon_set_animation(k.polygon, k.animation);
            else if (k.bitmap) engine::polygon_set_bitmap_fill(k.polygon, k.bitmap);
        } else {
            engine::polygon_set_second_bitmap(k.polygon, k.second);
        }
        // The coordinates were saved in point order, so i pairs each point with its own; the walk
        // ends at the shorter of the two.
        std::size_t i = 0;
        for (std::uint32_t pt = engine::polygon_first_point(k.polygon); pt && i < k.coordinates.size();
             pt = engine::point_next(pt), ++i) {
            if (k.map == 1) engine::point_set_bitmap_xy(pt, 0, k.coordinates[i].data());
            else engine::point_set_second_bitmap_xy(pt, 0, k.coordinates[i].data());
        }
    }
    for (auto it = done.rbegin(); it != done.rend(); ++it)
        if (it->made) engine::bitmap_unload(it->made);
}

void LightMapDialog::ComputeLightMaps(const LightMapParameters &p) {
    trap("frmLightMapParameterInput", "ComputeLightMaps", [&] {
        const std::uint32_t root = doc_.root_group();
        std::vector<std::uint32_t> polygons;
        // The polygons are gathered before a map is made, so the loop and the progress work with a
        // fixed list and count.
        for (std::uint32_t q = engine::group_first_polygon(root); q; q = engine::group_next_polygon(root, q))
            polygons.push_back(q);
        const int n = static_cast<int>(polygons.size());
        view_.show_progress(true, n);
        // Stands before the early return, so the progress display and busy_ are reset on every way
        // out, exceptions included. Locals are destroyed in reverse order: on an error the maps
        // are put back first, then the earlier callback returns, and this runs last.
        struct Idle {
            LightMapDialog &d;
            ~Idle() {
                d.busy_ = false;
                d.in_call_ = false;
                d.view_.show_progress(false, 0);
            }
        } idle{*this};
        if (n == 0) return;
        done_ = 0;
        view_.set_progress(0, 0);
        busy_ = true;
        abort_requested_ = false;
        dispatched_once_ = false;
        CallbackInstalled callback(&LightMapDialog::on_progress, this);
        std::vector<Kept> done;
        // An error midway leaves the world as it was before Compute; maps that cannot be taken
        // back stay as unsaved work, so that Close asks before it drops them.
        struct PutBackOnError {
            LightMapDialog &d;
            std::vector<Kept> &done;
            // Compared again in the destructor: a changed count means the scope is being left by
            // an exception. A plain test for more than 0 would misfire if the run itself began
            // during another unwinding.
            int exceptions = std::uncaught_exceptions();
            ~PutBackOnError() {
                if (std::uncaught_exceptions() == exceptions || done.empty()) return;
                try {
                    d.put_back(done);
                } catch (...) {
                    try {
                        if (ActionUndoRedo_Stack *u = d.doc_.undo_stack()) u->MarkUnrecordedChange();
                    } catch (...) {
                    }
                }
            }
        } put_back_on_error{*this, done};
        std::size_t i = 0;
        while (i < polygons.size()) {
            if (abort_requested_) {
                // Yes stops the run: the maps made so far stay on their polygons.
                if (view_.ask_abort()) break;
                // No goes on with the same polygon, as i has not moved, and drops a close that was
                // waiting for the run.
                abort_requested_ = false;
                if (close_after_) close_after_ = false;
            }
            view_.dispatch_events();
            // Goes back to the question before the next polygon is touched.
            if (abort_requested_) continue;
            // What the call will replace is read first, since put_back needs the state from before
            // the map.
            Kept k;
            k.polygon = polygons[i];
            k.map = p.map_number;
            if (k.map == 1) {
                engine::polygon_color(k.polygon, &k.red, &k.green, &k.blue);
                k.bitmap = engine::polygon_bitmap(k.polygon);
                k.animation = engine::polygon_animation(k.polygon);
            } else {
                k.second = engine::polygon_second_bitmap(k.polygon);
            }
            for (std::uint32_t pt = engine::polygon_first_point(k.polygon); pt; pt = engine::point_next(pt)) {
                std::array<double, 2> uv{};
                if (k.map == 1) engine::point_bitmap_xy(pt, uv.data());
                else engine::point_second_bitmap_xy(pt, uv.data());
                k.coordinates.push_back(uv);
            }
            in_call_ = true;
            k.made = engine::polygon_create_lightmap(k.polygon, p.max_size, p.min_size, p.sampling_rate, p.ray_tracing,
                                                     p.map_number);
            in_call_ = false;
            // A call the abort stopped made nothing: the question comes, and No computes it again.
            if (abort_requested_ && !k.made) continue;
            // A map finished in spite of an abort is kept here and the question waits for the next
            // round; after the last polygon the loop ends without asking.
            done.push_back(std::move(k));
            ++i;
            done_ = static_cast<int>(i);
            view_.set_progress(done_, done_);
        }
        // Maps kept (all, or those made before a Yes): the world changed without a record.
        if (!done.empty())
            if (ActionUndoRedo_Stack *u = doc_.undo_stack()) u->MarkUnrecordedChange();
    });
}

// Safe to call from inside a dispatch because it only raises the flag: progress passes it to the
// engine, and the loop asks the user.
void LightMapDialog::Cancel() { abort_requested_ = true; }

void LightMapDialog::KeyPress(int character) {
    if (character != kEscape) return;
    if (busy_) Cancel();
    else view_.close();
}

bool LightMapDialog::QueryClose() {
    if (!busy_) return true;
    Cancel();
    // The close is refused while the run lasts. Compute closes the view after the run, and a No to
    // the question clears this flag.
    close_after_ = true;
    return false;
}

void LightMapCommand::CreateLightMaps() {
    trap_report("Form1", "CreateLightMaps", [&] {
        if (!doc_.world().WorldLoaded) return;
        LightMapDialog dialog(doc_, markers_, view_);
        // Handed over before the run, because progress reads it to space out the dispatches.
        dialog.Clock = Clock;
        view_.run(dialog);
    });
}

void FeedLightMapFields(LightMapDialog &dialog, const std::string &sampling, const std::string &max_size,
                        const std::string &min_size) {
    // Every call checks all three texts, so the order shows: a message can concern a field not fed
    // yet, and an up-down follows only if the other two texts are good at that moment.
    dialog.TextChanged(LightMapField::SamplingRate, sampling);
    dialog.TextChanged(LightMapField::MaxSize, max_size);
    dialog.TextChanged(LightMapField::MinSize, min_size);
}

}  // namespace braxel
