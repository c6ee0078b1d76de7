// A list just shown has a current row and nothing selected. The first Home,
// End or Enter acts on the row the list shows as current, as it would on a
// row the key moved to.
#pragma once

class QAbstractItemView;
class QKeyEvent;

namespace lb {

// Called before the view handles `event`: selects the current row when the
// key acts on it and nothing is selected yet.
void SelectCurrentRowForKey(QAbstractItemView& view, const QKeyEvent& event);

} // namespace lb
