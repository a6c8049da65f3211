#pragma once
// The reducer's two bridges to the engine: the group's polygons read into its tables (the first
// three points of each, in the world's polygon order), and the valid triangles built back into a
// new group "Simplified_version".
#include <cstdint>

#include "reduction/core/surf_simpli.h"

namespace braxel {

class EngineMeshSource : public reduction::SimpMeshSource {
public:
    // Also turns the engine's error beep off: from the extraction on, engine errors are silent.
    reduction::Pos3 CentreOfMass(std::int32_t group) override;
    std::int32_t PolygonCount(std::int32_t group) override;
    reduction::SimpPolygonIn Polygon(std::int32_t group, std::int32_t index) override;

private:
    std::int32_t last_index_ = 0;
    std::uint32_t last_polygon_ = 0, last_group_ = 0;
};

class EngineOutput : public reduction::SimpOutput {
public:
    // The group the new group is moved under as soon as it exists (the dialog's render group), so
    // that nothing of a run stays in the user's world; without a father nothing is built.
    std::uint32_t Father = 0;
    // The triangles the engine took into the last group built.
    std::int32_t Added = 0;
    // The new group with one triangle per valid triangle of the reducer, or 0 when there is none
    // (the empty group stays under the father). Failing steps are skipped without a report.
    std::int32_t Build(reduction::SurfSimpli &simp, std::int32_t group) override;
};

}  // namespace braxel
