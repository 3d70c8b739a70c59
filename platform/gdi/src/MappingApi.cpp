// Mapping modes, origins and extents, and point conversion.
#include "DeviceContext.h"
#include "Geometry.h"

using namespace gdi;

namespace {

// Shared by the Set and Offset origin calls: the member pointer picks the window or viewport
// origin of the context's mapping. Coordinates arrive as 64-bit, so an offset added to the current
// origin (say 2147483647 + 10) is summed without overflow before clampToLong brings it back to a
// LONG. The old origin is reported before it changes.
BOOL setOrigin(HDC dc, POINT Mapping::*origin, std::int64_t x, std::int64_t y, bool relative, LPPOINT previous) {
  DeviceContext* context = findDC(dc);
  if (!context) return FALSE;
  POINT& o = context->state.mapping.*origin;
  if (previous) *previous = o;
  o = relative ? POINT{clampToLong(o.x + x), clampToLong(o.y + y)} : POINT{clampToLong(x), clampToLong(y)};
  return TRUE;
}

BOOL getOrigin(HDC dc, POINT Mapping::*origin, LPPOINT out) {
  DeviceContext* context = findDC(dc);
  if (!context || !out) return FALSE;
  *out = context->state.mapping.*origin;
  return TRUE;
}

BOOL getExtent(HDC dc, SIZE Mapping::*extent, LPSIZE out) {
  DeviceContext* context = findDC(dc);
  if (!context || !out) return FALSE;
  *out = context->state.mapping.*extent;
  return TRUE;
}

}  // namespace

// The previous mode is read before setMode changes it. An unknown mode leaves the mapping as it
// was and returns 0.
int SetMapMode(HDC dc, int mode) {
  DeviceContext* context = findDC(dc);
  if (!context) return 0;
  const int previous = context->state.mapping.mode;
  return context->state.mapping.setMode(mode) ? previous : 0;
}

int GetMapMode(HDC dc) {
  DeviceContext* context = findDC(dc);
  return context ? context->state.mapping.mode : 0;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return setOrigin(dc, &Mapping::windowOrg, x, y, false, previous);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT out) { return getOrigin(dc, &Mapping::windowOrg, out); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return setOrigin(dc, &Mapping::viewportOrg, x, y, false, previous);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT out) { return getOrigin(dc, &Mapping::viewportOrg, out); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  return setOrigin(dc, &Mapping::windowOrg, dx, dy, true, previous);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  return setOrigin(dc, &Mapping::viewportOrg, dx, dy, true, previous);
}

// The old extent is written out even when setWindowExt then refuses a zero extent and the call
// returns FALSE.
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous) {
  DeviceContext* context = findDC(dc);
  if (!context) return FALSE;
  if (previous) *previous = context->state.mapping.windowExt;
  return context->state.mapping.setWindowExt(x, y) ? TRUE : FALSE;
}
BOOL GetWindowExtEx(HDC dc, LPSIZE out) { return getExtent(dc, &Mapping::windowExt, out); }

// As with the window extent, the old viewport extent is reported even if the new one is refused.
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous) {
  DeviceContext* context = findDC(dc);
  if (!context) return FALSE;
  if (previous) *previous = context->state.mapping.viewportExt;
  return context->state.mapping.setViewportExt(x, y) ? TRUE : FALSE;
}
BOOL GetViewportExtEx(HDC dc, LPSIZE out) { return getExtent(dc, &Mapping::viewportExt, out); }

// Converts in place, one point at a time, through the mapping. A count of zero succeeds even with
// null points. A negative count, or a null array with points to convert, fails before anything is
// touched.
BOOL LPtoDP(HDC dc, LPPOINT points, int count) {
  DeviceContext* context = findDC(dc);
  if (!context || count < 0 || (count > 0 && !points)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = context->state.mapping.toDevice(points[i]);
  return TRUE;
}

// The inverse of LPtoDP, with the same checks on count and points.
BOOL DPtoLP(HDC dc, LPPOINT points, int count) {
  DeviceContext* context = findDC(dc);
  if (!context || count < 0 || (count > 0 && !points)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = context->state.mapping.toLogical(points[i]);
  return TRUE;
}
