/*
 * Keeps the state behind the dialog's buttons and turns the chosen point count into a ring of
 * coordinates for the engine. The button and up-down handlers run inside trap_report and mostly
 * just set fields. Ok goes further: it computes the points, creates the track, then runs Created
 * before TrackCreated, because the second relies on the new track being selected already.
 */
#include "cameras/track_dialog.h"

#include <unistd.h>

#include <cmath>

#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "errors/trail.h"

namespace braxel {

namespace {

// Whether `bytes` fit in the memory of the machine, with as much again for the engine's copy.
bool fits_in_memory(double bytes) {
    long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
    // Multiplied as doubles, so a large page count cannot overflow. When sysconf gives no answer,
    // the total becomes 1e18 and the test lets any realistic size through.
    double total = pages > 0 && size > 0 ? static_cast<double>(pages) * static_cast<double>(size) : 1e18;
    return 2 * bytes <= total;
}

}  // namespace

std::vector<double> circular_track_points(std::int64_t count, double radius) {
    if (count < 0 || !fits_in_memory(3.0 * static_cast<double>(count) * sizeof(double))) raise_error(err::out_of_memory);
    std::vector<double> xyz;
    try {
        xyz.assign(static_cast<std::size_t>(3 * count), 0.0);
    } catch (const std::bad_alloc &) {
        raise_error(err::out_of_memory);
    }
    const double pi = 3.14159265358979;
    for (std::int64_t i = 0; i < count; ++i) {
        // For 8 points, i = 2 gives pi/2, the point (0, radius). The last, i = 7, stops at 315
        // degrees, so the first point is not repeated; the cyclic flag given to track_create
        // closes the ring.
        double a = static_cast<double>(2 * i) * pi / static_cast<double>(count);
        xyz[static_cast<std::size_t>(3 * i)] = radius * std::cos(a);
        xyz[static_cast<std::size_t>(3 * i + 1)] = radius * std::sin(a);
    }
    return xyz;
}

void TrackDialog::Form_Load() {
    CircularShown = false;
    Closed = false;
    Value = kDesignPoints;
    NumOfPtsText = std::to_string(Value);
}

void TrackDialog::cmdCircular_Click() {
    trap_report("formCreateTrack", "cmdCircular_Click", [&] { CircularShown = true; });
}

void TrackDialog::cmdCustom_Click() {
    trap_report("formCreateTrack", "cmdCustom_Click", [&] {
        CustomMode = true;
        Closed = true;
    });
}

void TrackDialog::updwnNumOfPts_Change(std::int64_t value) {
    trap_report("formCreateTrack", "updwnNumOfPts_Change", [&] {
        Value = value < kMinPoints ? kMinPoints : value > kMaxPoints ? kMaxPoints : value;
        NumOfPtsText = std::to_string(Value);
    });
}

std::uint32_t TrackDialog::cmdOk_Click() {
    std::uint32_t track = 0;
    trap_report("formCreateTrack", "cmdOk_Click", [&] {
        double radius = (WorldSize ? WorldSize() : 1000.0) / 10;
        std::vector<double> xyz = circular_track_points(Value, radius);
        std::string name = NewTrackName ? NewTrackName() : std::string("Track01");
        track = engine::track_create(name, true, xyz.data(), static_cast<int>(Value));
        // Leaves only the lambda: the dialog stays open and the caller gets 0.
        if (!track) return;
        engine::track_set_save_flag(track, 1);
        if (Created) Created(track);
        if (TrackCreated) TrackCreated();
        Closed = true;
    });
    return track;
}

}  // namespace braxel
