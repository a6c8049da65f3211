#include "gizmo/selection_link.h"

#include "host/selection_state.h"

namespace braxel {

namespace {

// The selection is read at every gizmo event while its lists (up to a million points) stay the
// same through a drag: a list is compared where it lies and copied only when it changed, and a
// copy reuses the memory the list already has.
void take_list(const std::vector<std::uint32_t> &from, std::vector<std::uint32_t> &to) {
    if (to != from) to = from;
}

void take_welded_sets(const WeldedPointsList &welded, const std::vector<std::int32_t> &related,
                      std::vector<WeldedSet> &to) {
    bool same = to.size() == related.size();
    for (std::size_t i = 0; same && i < related.size(); ++i) same = to[i] == welded.Set(related[i]).Points();
    if (same) return;
    to.resize(related.size());
    for (std::size_t i = 0; i < related.size(); ++i) to[i] = welded.Set(related[i]).Points();
}

}  // namespace

void ReadSelection(const SelectionState &from, EditState &to) {
    to.CurrSelEntityType = from.CurrSelEntityType;
    to.CurrSelEntityHandle = from.CurrSelEntityHandle;
    take_list(from.SelPtsArray.items(), to.SelPts);
    to.SelPtsAvgCenter = from.SelPtsAvgCenter;
    take_list(from.SelPolsArray.items(), to.SelPols);
    to.SelPolsAvgCenter = from.SelPolsAvgCenter;
    take_welded_sets(from.Welded, from.SelPolsRelatedPtsArray().items(), to.SelPolsWeldedSets);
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
