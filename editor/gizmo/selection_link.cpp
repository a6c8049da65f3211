#include "gizmo/selection_link.h"

#include "selection/selection_state.h"

namespace braxel {

void ReadSelection(const SelectionState &from, EditState &to) {
    to.CurrSelEntityType = from.CurrSelEntityType;
    to.CurrSelEntityHandle = from.CurrSelEntityHandle;
    to.SelPts = from.SelPtsArray.items();
    to.SelPtsAvgCenter = from.SelPtsAvgCenter;
    to.SelPols = from.SelPolsArray.items();
    to.SelPolsAvgCenter = from.SelPolsAvgCenter;
    // The sets are found afresh from the selected polygons: the selection's own list of them is
    // left behind when the welded sets are built again or the last polygon is unselected.
    IndexList related{kMaxWeldedSets};
    UpdateSelPolsRelatedPtsArray(from.Welded, from.SelPolsArray, related);
    to.SelPolsWeldedSets.clear();
    for (std::int32_t index : related.items()) to.SelPolsWeldedSets.push_back(from.Welded.Set(index).Points());
    const MultipleSelection &m = from.CurrentSelection;
    to.CurrentSelection = {m.Cameras(), m.Groups(), m.Lights(), m.Tracks()};
    to.SelObjsAvgCenter = from.SelObjsAvgCenter;
}

void WriteCentres(const EditState &from, SelectionState &to) {
    to.SelPtsAvgCenter = from.SelPtsAvgCenter;
    to.SelPolsAvgCenter = from.SelPolsAvgCenter;
    to.SelObjsAvgCenter = from.SelObjsAvgCenter;
}

}  // namespace braxel
