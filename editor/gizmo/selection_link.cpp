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
    to.SelPolsWeldedSets = points_of_sets(from.Welded, from.SelPolsRelatedPtsArray());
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
