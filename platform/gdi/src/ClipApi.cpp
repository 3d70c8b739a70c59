// The clip box and clip rectangles. A context's clip is a single rectangle in
// device units: the intersection of its surface, the device clip set by the
// windowing layer, and every IntersectClipRect since the last restore.
#include "DeviceContext.h"
#include "Geometry.h"

using namespace gdi;

int GetClipBox(HDC dc, LPRECT rect) {
  DeviceContext* context = findDC(dc);
  if (!context || !rect) return RGN_ERROR;
  const RECT clip = context->clipRect();
  if (isEmpty(clip)) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // The device corners are converted one by one and not reordered: with a
  // mapping whose y axis points up the box's top is above its bottom in
  // logical units, so the box converted back to device units (and any block
  // sized from it) keeps a positive device size.
  const POINT topLeft = context->state.mapping.toLogical(POINT{clip.left, clip.top});
  const POINT bottomRight = context->state.mapping.toLogical(POINT{clip.right, clip.bottom});
  *rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return SIMPLEREGION;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* context = findDC(dc);
  if (!context) return RGN_ERROR;
  const RECT device = context->state.mapping.toDevice(left, top, right, bottom);
  context->state.clip = context->state.clip ? intersect(*context->state.clip, device) : device;
  return isEmpty(context->clipRect()) ? NULLREGION : SIMPLEREGION;
}
