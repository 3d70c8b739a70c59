// The line under the menu bar, whole at every scale. Fusion draws it only
// where no title is, and the titles' own backgrounds cover it where a
// scaled title reaches the bar's bottom edge (at 300 % it breaks under
// each title).
#pragma once

class QMenuBar;

namespace afx_detail {

// Draws the line over the whole width once the bar has painted itself.
void keepMenuBarLineWhole(QMenuBar* bar);

}  // namespace afx_detail
