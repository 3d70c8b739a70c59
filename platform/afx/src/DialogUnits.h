// Dialog units: templates give positions and sizes in quarters of the
// dialog font's average character width and eighths of its height.
#pragma once

#include <QFont>
#include <QRect>

#include "restemplates.h"

namespace afx_detail {

struct DialogBaseUnits {
  int cx = 0;  // average character width, in pixels
  int cy = 0;  // character height, in pixels
};

// The template's font on this system. The shell dialog faces ("MS Shell
// Dlg", "MS Shell Dlg 2") and DS_FIXEDSYS stand for the desktop's own
// interface font, so they become the application's font (the system's, in
// the family the host chose for Korean) at the template's point size; any
// other face goes to fontconfig by name.
QFont dialogFont(const ResDialog& dialog);

// Base units measured the usual way: the width of the 52 Latin letters
// averaged and rounded, and the font's height.
DialogBaseUnits dialogBaseUnits(const QFont& font);

// A rectangle in dialog units as pixels (x and widths by cx / 4, y and
// heights by cy / 8, rounded to nearest).
QRect dialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);

}  // namespace afx_detail
