// The points selected in the preview: the list in selection order with a hash of each point's
// place in it.
#include <algorithm>

#include "reduction/core/simp_numbers.h"
#include "reduction/core/surf_simpli.h"

namespace braxel::reduction {

void SurfSimpli::AppendSelected(std::int32_t pt) {
    if (SelPos.emplace(pt, SelPtIndxs.size()).second) SelPtIndxs.push_back(pt);
}

// The list as given (the selection's own members never list a point twice); each point's place is
// its first.
void SurfSimpli::SetSelectedPoints(const std::vector<std::int32_t> &points) {
    SelPtIndxs = points;
    SelPos.clear();
    for (std::size_t i = points.size(); i-- > 0;) SelPos[points[i]] = i;
}

void SurfSimpli::ResetPtSelection() {
    SelPtIndxs.clear();
    SelPos.clear();
}

bool SurfSimpli::IsPtSelected(std::int32_t pt) const { return SelPos.count(pt) != 0; }

void SurfSimpli::RemovePtFromSelection(std::int32_t pt) {
    auto found = SelPos.find(pt);
    if (found == SelPos.end()) return;
    const std::size_t at = found->second;
    SelPos.erase(found);
    SelPtIndxs.erase(SelPtIndxs.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < SelPtIndxs.size(); ++i) SelPos[SelPtIndxs[i]] = i;
}

}  // namespace braxel::reduction
