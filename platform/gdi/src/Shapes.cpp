// Lines, rectangles, rectangle fills and single pixels. Each primitive maps
// its logical coordinates to device space, builds a canvas clipped to the
// context and returns early when nothing is visible.
#include <algorithm>
#include <cstdint>

#include "Canvas.h"
#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "HandleTable.h"
#include "LineRaster.h"
#include "TileHistory.h"
#include "Verify.h"

using namespace gdi;

namespace {

const Pen& selectedPen(const DeviceContext& dc) { return *HandleTable::instance().find<Pen>(dc.state.pen); }
const Brush& selectedBrush(const DeviceContext& dc) {
  return *HandleTable::instance().find<Brush>(dc.state.brush);
}

// Pen widths are logical; they scale with the x axis, and never drop below
// one device pixel. Width 0 is always one pixel.
int devicePenWidth(const DeviceContext& dc, const Pen& pen) {
  if (pen.width == 0) return 1;
  const std::int64_t w = dc.state.mapping.lengthToDeviceX(pen.width);
  return int(std::clamp<std::int64_t>(w, 1, INT32_MAX));
}

void stroke(Canvas& canvas, DevicePoint a, DevicePoint b, int width, std::uint32_t pixel) {
  if (width <= 1)
    raster::thinLine(canvas, a, b, pixel);
  else
    raster::wideLine(canvas, a, b, width, pixel);
}

// The pixels a stroke from a to b may reach: its ends' box, widened for a
// wide pen by half its width and a pixel of rounding either side (a thin
// line never leaves the box of its ends).
RECT strokeBox(DevicePoint a, DevicePoint b, int width) {
  const std::int64_t reach = width <= 1 ? 0 : std::int64_t(width) / 2 + 1;
  return RECT{clampToLong(std::min(a.x, b.x) - reach), clampToLong(std::min(a.y, b.y) - reach),
              clampToLong(std::max(a.x, b.x) + reach + 1), clampToLong(std::max(a.y, b.y) + reach + 1)};
}

// What a rectangle draws with: its interior's fill (brush) and its outline
// (pen), either of which may be absent.
struct RectanglePaint {
  bool fill = false;
  std::uint32_t fillPixel = 0;
  bool outline = false;
  std::uint32_t outlinePixel = 0;
  int width = 0;  // of the outline, in device pixels
};

void drawRectangle(Canvas& canvas, const RECT& r, const RectanglePaint& paint) {
  // The outline runs along the last pixel inside right and bottom, so the
  // interior is what lies strictly between the outline's centre lines.
  if (paint.fill) {
    const RECT interior = paint.outline ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                                        : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
    canvas.fillRect(interior, paint.fillPixel);
  }
  if (!paint.outline) return;
  const DevicePoint corners[4] = {
      {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  for (int i = 0; i < 4; ++i) stroke(canvas, corners[i], corners[(i + 1) % 4], paint.width, paint.outlinePixel);
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  DeviceContext* context = findDC(dc);
  if (!context) return FALSE;
  if (previous) *previous = context->state.position;
  context->state.position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT out) {
  DeviceContext* context = findDC(dc);
  if (!context || !out) return FALSE;
  *out = context->state.position;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  DeviceContext* context = findDC(dc);
  if (!context) return FALSE;
  const Mapping& mapping = context->state.mapping;
  const DevicePoint from = mapping.toDeviceUnclipped(context->state.position);
  const DevicePoint to = mapping.toDeviceUnclipped(POINT{x, y});
  context->state.position = POINT{x, y};

  const Pen& pen = selectedPen(*context);
  if (pen.isNull()) return TRUE;
  Canvas canvas(*context);
  if (canvas.isEmpty()) return TRUE;
  const int width = devicePenWidth(*context, pen);
  const std::uint32_t pixel = canvas.pixelFor(pen.color);
  const std::uint64_t value = history::Operation(history::Operation::Kind::Line, canvas.clip())
                                  .geometry({from.x, from.y, to.x, to.y})
                                  .pen(false, width, pixel)
                                  .value();
  verify::note("LineTo %p (%lld,%lld)->(%lld,%lld) device, pen %d %06x, clip {%ld,%ld,%ld,%ld}, value %016llx",
               static_cast<void*>(dc), static_cast<long long>(from.x), static_cast<long long>(from.y),
               static_cast<long long>(to.x), static_cast<long long>(to.y), width, unsigned(pixel),
               long(canvas.clip().left), long(canvas.clip().top), long(canvas.clip().right), long(canvas.clip().bottom),
               static_cast<unsigned long long>(value));
  // On a memory bitmap the line may wait until its pixels are wanted.
  if (canvas.bitmap().defer(strokeBox(from, to, width), canvas.clip(), value,
                            [from, to, width, pixel](Canvas& c) { stroke(c, from, to, width, pixel); }))
    return TRUE;
  OperationScope op(canvas.bitmap(), value);
  stroke(canvas, from, to, width, pixel);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* context = findDC(dc);
  if (!context) return FALSE;
  const RECT r = context->state.mapping.toDevice(left, top, right, bottom);
  if (isEmpty(r)) return TRUE;
  Canvas canvas(*context);
  if (canvas.isEmpty()) return TRUE;

  const Pen& pen = selectedPen(*context);
  const Brush& brush = selectedBrush(*context);
  RectanglePaint paint;
  paint.fill = !brush.isNull();
  paint.fillPixel = paint.fill ? canvas.pixelFor(brush.color) : 0;
  paint.outline = !pen.isNull();
  paint.outlinePixel = paint.outline ? canvas.pixelFor(pen.color) : 0;
  paint.width = paint.outline ? devicePenWidth(*context, pen) : 0;
  const std::uint64_t value = history::Operation(history::Operation::Kind::Rectangle, canvas.clip())
                                  .geometry({r.left, r.top, r.right, r.bottom})
                                  .pen(!paint.outline, paint.width, paint.outlinePixel)
                                  .brush(!paint.fill, paint.fillPixel)
                                  .value();
  verify::note("Rectangle %p {%ld,%ld,%ld,%ld} device, pen %d %06x, brush %06x, clip {%ld,%ld,%ld,%ld}, value %016llx",
               static_cast<void*>(dc), long(r.left), long(r.top), long(r.right), long(r.bottom),
               paint.outline ? paint.width : -1, unsigned(paint.outlinePixel), unsigned(paint.fillPixel),
               long(canvas.clip().left), long(canvas.clip().top), long(canvas.clip().right), long(canvas.clip().bottom),
               static_cast<unsigned long long>(value));
  const DevicePoint topLeft{r.left, r.top}, bottomRight{r.right - 1, r.bottom - 1};
  if (canvas.bitmap().defer(strokeBox(topLeft, bottomRight, paint.width), canvas.clip(), value,
                            [r, paint](Canvas& c) { drawRectangle(c, r, paint); }))
    return TRUE;
  OperationScope op(canvas.bitmap(), value);
  drawRectangle(canvas, r, paint);
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContext* context = findDC(dc);
  const Brush* b = HandleTable::instance().find<Brush>(brush);
  if (!context || !rect || !b) return 0;
  if (b->isNull()) return 1;
  verify::note("FillRect %p {%ld,%ld,%ld,%ld} %06lx", static_cast<void*>(dc), long(rect->left), long(rect->top),
               long(rect->right), long(rect->bottom), static_cast<unsigned long>(b->color));
  Canvas canvas(*context);
  canvas.fillRect(context->state.mapping.toDevice(rect->left, rect->top, rect->right, rect->bottom),
                  canvas.pixelFor(b->color));
  return 1;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  DeviceContext* context = findDC(dc);
  if (!context) return CLR_INVALID;
  const POINT p = context->state.mapping.toDevice(POINT{x, y});
  Canvas canvas(*context);
  if (!containsPixel(canvas.clip(), p)) return CLR_INVALID;
  const std::uint32_t pixel = canvas.pixelFor(color);
  verify::note("SetPixel %p (%ld,%ld) %06x", static_cast<void*>(dc), long(p.x), long(p.y), unsigned(pixel));
  canvas.plot(p.x, p.y, pixel);
  return toColorRef(pixel);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  DeviceContext* context = findDC(dc);
  if (!context) return CLR_INVALID;
  const POINT p = context->state.mapping.toDevice(POINT{x, y});
  Canvas canvas(*context);
  if (!containsPixel(canvas.clip(), p)) return CLR_INVALID;
  return toColorRef(canvas.at(p.x, p.y));
}
