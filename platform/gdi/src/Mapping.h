// The logical-to-device transform of a context: window origin and extent,
// viewport origin and extent, and the mapping mode that governs which of
// them may change.
#pragma once

#include <cstdint>

#include "Geometry.h"
#include "wingdi.h"

namespace gdi {

// Rounds num / den to the nearest integer, halves away from zero.
std::int64_t roundDiv(std::int64_t num, std::int64_t den);

struct Mapping {
  int mode = MM_TEXT;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};

  POINT toDevice(POINT logical) const;
  // Without saturating to 32 bits, so a line keeps its direction however far
  // the mapping throws its ends.
  DevicePoint toDeviceUnclipped(POINT logical) const;
  POINT toLogical(POINT device) const;
  // Both corners converted, then normalised. The corners are 64-bit so that
  // x + width never overflows before the conversion.
  RECT toDevice(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const;

  // Lengths along one axis, scaled by the extents' magnitudes (a flipped
  // axis does not negate a length), for pen widths and font sizes.
  std::int64_t lengthToDeviceX(std::int64_t logical) const;
  std::int64_t lengthToDeviceY(std::int64_t logical) const;
  std::int64_t lengthToLogicalX(std::int64_t device) const;
  std::int64_t lengthToLogicalY(std::int64_t device) const;

  // False for an unknown mode. Fixed modes reset the extents.
  bool setMode(int newMode);
  // Return false for zero extents; succeed without change in fixed modes.
  bool setWindowExt(int x, int y);
  bool setViewportExt(int x, int y);

 private:
  bool extentsAdjustable() const { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }
  void makeIsotropic();
};

}  // namespace gdi
