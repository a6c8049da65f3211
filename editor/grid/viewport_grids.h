#pragma once
// The construction grids of the four viewports, owned by the grid part. Each grid draws under the
// overlays of its viewport's paint, snaps the pointer as it moves over its viewport, and takes its
// viewport's index again when the views are reset.
#include <array>
#include <memory>
#include <vector>

#include "grid/grid.h"
#include "host/document_events.h"

namespace braxel {

// The four grids, viewport by viewport; a viewport without one (null) has no grid.
class ViewportGrids : public std::array<std::unique_ptr<Grid>, 4> {
public:
    // Follows the viewports' paints, moves and resets for as long as it lives.
    explicit ViewportGrids(Viewports &views);
    ViewportGrids(const ViewportGrids &) = delete;
    ViewportGrids &operator=(const ViewportGrids &) = delete;

    Grid *at_viewport(int index) const;

private:
    std::vector<Subscription> followed_;
};

}  // namespace braxel
