#pragma once
// The transforms read the selection through EditState. These two keep it in step with the
// selection state: before a transform the selection is read in, after it the centres the
// transform measured are written back.
#include "gizmo/edit_state.h"

namespace braxel {

class SelectionState;

// The entity pair, the selected points and polygons with the welded sets the polygons touch,
// the members of the multiple selection and the centres. The selectors and the track state are
// left as they are.
void ReadSelection(const SelectionState &from, EditState &to);
// The centres of the selected points and polygons and of the multiple selection.
void WriteCentres(const EditState &from, SelectionState &to);

}  // namespace braxel
