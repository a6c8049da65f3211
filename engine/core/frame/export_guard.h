#pragma once
// What every generated export wrapper shares: the one-thread check of debug builds, the count of
// calls that may change the world, and the report of an exception that an implementation let out.
// The wrapper itself returns the failure value.
#include <cstdint>

namespace vx_frame {

// Moves with every call of an export that may change the world: every export but those the table
// marks @reads. Nothing reaches the world but through an export, so a part of the engine that kept
// what it found of the world may take it as it is while the count has not moved: it asks a
// world_stamp (world_stamp.h), not the count.
extern std::uint64_t export_changes;
inline void note_export_change() noexcept { ++export_changes; }

// Reports the exception being handled as "<export_name>: <what>" (std::bad_alloc as "out of
// memory"); call it only from inside a catch block. Never throws.
void report_export_exception(const char *export_name) noexcept;

// The engine is single-threaded: the first thread that calls an export owns it for the life of
// the library. A call from another thread is a fault of the host: it is written to standard error
// with the export's name and the process stops (debug builds only).
void check_export_thread(const char *export_name) noexcept;

}  // namespace vx_frame
