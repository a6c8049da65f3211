#pragma once
// Shared procedures that read and change engine entities as a whole: where an entity is, how
// large a group or track is, which groups lie inside a group, and batch changes over a group's
// polygons or a track's points. They keep no state; the selection state they read is passed in.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/maths.h"

namespace braxel {

using Box6 = std::array<double, 6>;

// The selection state the helpers read (owned by the selection and the track panel).
struct HelperSelection {
    maths::Vec3 SelObjsAvgCenter{};
    std::vector<std::uint32_t> SelPols;  // the selected polygons
    maths::Vec3 TrackCenter{};
    std::vector<int> SelTrackPts;        // the selected track points' numbers
    maths::Vec3 SelTrackPtsAvgCenter{};
};

std::string TrimAtNull(const std::string &text);
// By kind: 1 group, 2 camera, 3 track, 4 light, 6 multiple selection; others leave `location`.
void GetEntityLocation(std::uint32_t entity, int kind, maths::Vec3 &location, const HelperSelection &sel);
// The centre of several entities: the mean of the groups' rotate reference points and of the
// cameras' and lights' locations. Tracks are no part of it: the transforms of several entities
// leave them where they are, and a centre that partly stays behind would move less than the
// selection (a move measured by it, and so its undo, would come out short). Without a group, a
// camera or a light the centre is left as it was and the result is false. `groups_alive`: the
// caller knows every group of the list is alive (the engine is not asked).
bool SeveralEntitiesCentre(const std::vector<std::uint32_t> &groups, const std::vector<std::uint32_t> &cameras,
                           const std::vector<std::uint32_t> &lights, maths::Vec3 &centre, bool groups_alive = false);
void GetGroupBoxSize(std::uint32_t group, maths::Vec3 &size);
double GetGroupDepth(std::uint32_t group);
bool IsGroupAndAncestorsEnabled(std::uint32_t group);
std::uint32_t GetFirstIncludedGroupIncludingHidden(std::uint32_t top);
std::uint32_t GetNextIncludedGroupIncludingHidden(std::uint32_t top, std::uint32_t last);
void ValidateGroupPolygons(std::uint32_t group);
void ClearGroupPolsOrientation(std::uint32_t group);
void SetGroupPolsLightDiminution(std::uint32_t group, double value);
// The value must fit a byte (overflow, 6, before any polygon changes).
void SetGroupPolsTranslucency(std::uint32_t group, std::int32_t value);
// Reverses the polygon's point order: points k and n+1-k exchange position, bitmap coordinates,
// brightness and normal, and every normal is turned round; the polygon's plane is made again.
void FlipPolygon(std::uint32_t polygon);
void FlipGroupPolygons(std::uint32_t group);
// The mean of the selected polygons' normals as a plane through the origin (11 with none).
void GetSelPolsAvgNormal(maths::Plane &plane, const HelperSelection &sel);
void GetTrackBoundingBox(std::uint32_t track, Box6 &box);
void GetTrackCenter(std::uint32_t track, maths::Vec3 &centre);
void GetTrackBoxSize(std::uint32_t track, maths::Vec3 &size);
void MoveTrackBy(std::uint32_t track, const maths::Vec3 &offset);
void SetTrackLocation(std::uint32_t track, const maths::Vec3 &location);
void RotateTrack(std::uint32_t track, double angle, int axis, const HelperSelection &sel);
void RotateSelTrackPts(std::uint32_t track, int axis, double angle, const HelperSelection &sel);
void ScaleTrack(std::uint32_t track, const maths::Vec3 &factors, const HelperSelection &sel);
void ScaleTrackPts(std::uint32_t track, const maths::Vec3 &factors, const std::vector<int> &points,
                   const maths::Vec3 &centre);

}  // namespace braxel
