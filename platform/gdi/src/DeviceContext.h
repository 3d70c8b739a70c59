// A drawing context: the selected objects, colours, mapping and clip that the
// primitives draw with, and the bitmap they draw on. Two kinds exist: window
// contexts draw on a surface bitmap owned by the caller; memory contexts draw
// on the bitmap selected into them.
#pragma once

#include <optional>
#include <vector>

#include "GdiObject.h"
#include "Mapping.h"

namespace gdi {

class Bitmap;

// Everything SaveDC captures.
struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;  // memory contexts only
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  Mapping mapping;
  std::optional<RECT> clip;  // device units; the intersection of IntersectClipRect calls
  POINT position{0, 0};      // logical units
};

class DeviceContext final : public GdiObject {
 public:
  static bool matches(Kind k) { return k == Kind::SurfaceDC || k == Kind::MemoryDC; }

  // A memory context. screenCompatible: made for the screen (a null context),
  // which decides what its device capabilities report.
  explicit DeviceContext(bool screenCompatible);
  // A window context drawing on surface, a 32-bit bitmap.
  explicit DeviceContext(HBITMAP surface);
  ~DeviceContext() override;

  bool isMemory() const { return kind() == Kind::MemoryDC; }
  bool isScreenCompatible() const { return screenCompatible_; }

  // Takes the defaults' uses; called once the context has its handle.
  void selectDefaults();
  // Returns the displaced object, or null when obj cannot be selected here.
  HGDIOBJ select(HGDIOBJ obj);
  // Gives every selected object back (DeleteDC).
  void releaseAll();
  // A window context moves to another surface (its window was resized).
  bool retarget(HBITMAP surface);

  // The bitmap drawn on; never null while the context is alive.
  Bitmap& target() const;
  HBITMAP targetHandle() const;
  // The drawable area in device units: the target's bounds, narrowed by the
  // device clip and by the program's clip rectangles. May be empty.
  RECT clipRect() const;

  int save();
  bool restore(int level);

  DcState state;
  std::optional<RECT> deviceClip;

 private:
  HGDIOBJ swapSelected(HGDIOBJ& slot, HGDIOBJ obj, GdiObject& object);
  HGDIOBJ selectBitmap(HGDIOBJ obj, Bitmap& bitmap);

  bool screenCompatible_ = false;
  HBITMAP surface_ = nullptr;
  std::vector<DcState> saved_;
};

// Looks up a context; null for anything else.
DeviceContext* findDC(HDC dc);

}  // namespace gdi
