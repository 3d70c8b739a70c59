// Where a window's pixels sit in the image Qt's backing store presents. When
// that image has the surface's layout (32-bit 0x..RRGGBB, one pixel per
// device pixel), a paint draws the window straight into it and Qt only
// flushes: the program's own block transfer is the one full copy per frame.
#pragma once

#include <cstdint>

#include "WindowRecord.h"

class QWidget;

namespace user {

struct BackingRows {
  std::uint32_t* pixels = nullptr;  // the widget's top-left device pixel
  int stride = 0;                   // pixels from one image row to the next
  BackingPlace place;
  // What this paint may change, in the widget's device pixels: Qt's clip for
  // it, which leaves out whatever covers the widget (its children).
  RECT clip{0, 0, 0, 0};
  bool oneRect = false;  // the clip is that one rectangle, not a bounding box
  // Rows at the same place hold what the last paint there left: the window
  // system keeps one image per window (X11). A Wayland client cycles
  // through buffers, and one at the same address may be a fresh one.
  bool lasting = false;
  explicit operator bool() const { return pixels != nullptr; }
};

// Inside a paint event: the rows to draw on when this paint goes to the
// screen's backing store (not to a grab) and the layout matches; empty
// otherwise. Only what lies inside Qt's clip may be written.
BackingRows paintTargetRows(QWidget& widget);

// The surface refresh for windows painted that way (see GdiSetSurfaceRefresh;
// `window` is the HWND): copies the latest pixels back from the backing store
// into the surface's own memory while they are still where they were drawn.
// When they are not, they are gone, and the whole window is repainted as
// the system asks for it, erased and presented whole.
void refreshSurface(HBITMAP surface, void* window);

}  // namespace user
