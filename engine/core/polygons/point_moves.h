#pragma once
// The count of changes to where existing points stand: every write of a position of a point that
// existed before it (however many points one write moves), and every point freed, counts at least
// one. Making a point does not count: its handle is new, so no one can have read it before. A
// caller that keeps positions it read may keep them while the count stays the same.
#include <cstdint>

void note_point_positions_changed();
std::uint64_t point_position_change_count();
