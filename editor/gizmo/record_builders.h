#pragma once
// The records of transforms of the selection's parts, made from the present selection by the
// history's factory, as the gizmo and the numeric dialog both make them.
#include <cstdint>
#include <vector>

#include "gizmo/transform_records.h"

namespace braxel {

// Which parts: the selected points, the welded sets of the selected polygons, or the selected
// points of the selected track.
enum SelectedParts { kPartsPoints = 0, kPartsPolygons = 1, kPartsTrackPoints = 2 };

// A move record (6, 10, 39) of the parts, starting at `from`.
UndoRecord parts_move_record(const TransformWorld &w, SelectedParts parts, const maths::Vec3 &from);
// Sets the end of a move record of parts or of an entity (2); any other record is left alone.
void finish_move_record(const UndoRecord &record, const maths::Vec3 &to);
// A rotation record (7, 11, 40) of the parts with the steps in order.
UndoRecord parts_rotation_record(const TransformWorld &w, SelectedParts parts, std::uint32_t parent, const std::vector<RotationStep> &steps);
// A scale record (8, 12, 41) of the parts with the applied factors.
UndoRecord parts_scale_record(const TransformWorld &w, SelectedParts parts, const maths::Vec3 &factors);

}  // namespace braxel
