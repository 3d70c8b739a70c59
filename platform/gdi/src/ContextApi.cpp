// Creating and deleting contexts, their capabilities, saved states and
// colour attributes.
#include <utility>

#include "Bitmap.h"
#include "DeviceContext.h"
#include "Geometry.h"
#include "HandleTable.h"

using namespace gdi;

namespace {

// Size reported by GetDeviceCaps for screen-compatible memory contexts; kDpi only converts it to
// millimetres.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kDpi = 96;

// The context reference is taken before the pointer is moved into the table, and defaults are
// selected only after insertion, because selecting a non-stock bitmap records handle() as its
// owner.
HDC insertDC(std::unique_ptr<DeviceContext> dc) {
  DeviceContext& context = *dc;
  HDC handle = static_cast<HDC>(HandleTable::instance().insert(std::move(dc)));
  context.selectDefaults();
  return handle;
}

// One-shot: std::exchange clears it, so only the next CreateCompatibleDC fails.
bool failNextContext = false;

}  // namespace

void GdiFailNextContextCreation() { failNextContext = true; }

HDC CreateCompatibleDC(HDC dc) {
  if (std::exchange(failNextContext, false)) return nullptr;
  // A null dc means the screen; a memory parent passes on its own flag, and a window context as
  // parent gives a non-screen context.
  bool screen = true;
  if (dc) {
    DeviceContext* parent = findDC(dc);
    if (!parent) return nullptr;
    screen = parent->isMemory() && parent->isScreenCompatible();
  }
  return insertDC(std::make_unique<DeviceContext>(screen));
}

HDC GdiCreateSurfaceDC(HBITMAP surface) {
  Bitmap* bitmap = HandleTable::instance().find<Bitmap>(surface);
  // A surface must be colour and must not be drawn on through a memory
  // context at the same time.
  if (!bitmap || bitmap->isMono() || bitmap->owner) return nullptr;
  return insertDC(std::make_unique<DeviceContext>(surface));
}

HBITMAP GdiCreateSurface(int width, int height) {
  auto bitmap = Bitmap::create(width, height, 32);
  if (!bitmap) return nullptr;
  // platformOwned marks the bitmap as a surface: findSurface and GdiDeleteSurface accept only
  // these, and selectBitmap refuses them.
  bitmap->platformOwned = true;
  bitmap->trackChanges();
  return static_cast<HBITMAP>(HandleTable::instance().insert(std::move(bitmap)));
}

BOOL GdiDeleteSurface(HBITMAP surface) {
  auto& table = HandleTable::instance();
  Bitmap* bitmap = table.find<Bitmap>(surface);
  // A surface still counted by any context (window contexts add a use in selectDefaults and
  // retarget) cannot be deleted.
  if (!bitmap || !bitmap->platformOwned || bitmap->uses > 0) return FALSE;
  table.erase(surface);
  return TRUE;
}

namespace {
Bitmap* findSurface(HBITMAP surface) {
  Bitmap* bitmap = HandleTable::instance().find<Bitmap>(surface);
  return bitmap && bitmap->platformOwned ? bitmap : nullptr;
}
}  // namespace

BOOL GdiBindSurfaceMemory(HBITMAP surface, std::uint32_t* pixels, int stride, BOOL unchanged) {
  Bitmap* bitmap = findSurface(surface);
  if (!bitmap) return FALSE;
  // Null pixels unbinds the memory instead of binding it.
  if (!pixels) {
    bitmap->unbind();
    return TRUE;
  }
  // Stride is in pixels and must cover at least one full row.
  if (stride < bitmap->width()) return FALSE;
  bitmap->bind(pixels, stride, unchanged != FALSE);
  return TRUE;
}

BOOL GdiSetSurfaceRefresh(HBITMAP surface, GdiSurfaceRefresh refresh, void* context) {
  Bitmap* bitmap = findSurface(surface);
  if (!bitmap) return FALSE;
  // The handle and caller context are captured by value, so the refresh gets the same pair each
  // time.
  if (refresh)
    bitmap->setRefresh([surface, refresh, context] { refresh(surface, context); });
  else
    bitmap->setRefresh(nullptr);
  return TRUE;
}

BOOL GdiMarkSurfaceStale(HBITMAP surface) {
  Bitmap* bitmap = findSurface(surface);
  if (!bitmap) return FALSE;
  bitmap->markStale();
  return TRUE;
}

BOOL GdiIsSurfaceStale(HBITMAP surface) {
  Bitmap* bitmap = findSurface(surface);
  return bitmap && bitmap->isStale() ? TRUE : FALSE;
}

BOOL GdiTakeSurfaceChanges(HBITMAP surface, std::vector<RECT>* changes) {
  Bitmap* bitmap = findSurface(surface);
  if (!bitmap || !changes) return FALSE;
  bitmap->takeChanges(*changes);
  return TRUE;
}

BOOL GdiSurfaceChangedOutside(HBITMAP surface, const RECT* area) {
  Bitmap* bitmap = findSurface(surface);
  if (!bitmap || !area) return FALSE;
  return bitmap->changedOutside(*area) ? TRUE : FALSE;
}

BOOL GdiCopySurfacePixels(HBITMAP surface, const RECT* area, std::uint32_t* out, int stride) {
  Bitmap* bitmap = findSurface(surface);
  // Refuses bound surfaces, areas not covered by the bounds, empty areas and a stride narrower
  // than the area.
  if (!bitmap || !area || !out || bitmap->isBound() || !covers(bitmap->bounds(), *area) || isEmpty(*area) ||
      stride < area->right - area->left)
    return FALSE;
  bitmap->copyOut(*area, out, std::size_t(stride), 0xFF000000u);
  return TRUE;
}

BOOL GdiSetDeferredDrawing(HBITMAP bitmap, BOOL on) {
  Bitmap* b = HandleTable::instance().find<Bitmap>(bitmap);
  // Deferred drawing is only for program bitmaps, never for surfaces.
  if (!b || b->platformOwned) return FALSE;
  b->allowDeferring(on != FALSE);
  return TRUE;
}

BOOL GdiSetSurfaceShortcuts(HBITMAP surface, BOOL on) {
  Bitmap* bitmap = findSurface(surface);
  if (!bitmap) return FALSE;
  bitmap->allowHistoryShortcuts(on != FALSE);
  return TRUE;
}

BOOL GdiRetargetSurfaceDC(HDC dc, HBITMAP surface) {
  DeviceContext* context = findDC(dc);
  return context && context->retarget(surface) ? TRUE : FALSE;
}

BOOL DeleteDC(HDC dc) {
  DeviceContext* context = findDC(dc);
  if (!context) return FALSE;
  // The selected objects' uses are released before the context leaves the table.
  context->releaseAll();
  HandleTable::instance().erase(dc);
  return TRUE;
}

BOOL GdiSetDeviceClip(HDC dc, const RECT* deviceRect) {
  DeviceContext* context = findDC(dc);
  if (!context) return FALSE;
  // A null rectangle removes the device clip; otherwise it is stored normalised.
  if (deviceRect)
    context->deviceClip = normalised(*deviceRect);
  else
    context->deviceClip.reset();
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  DeviceContext* context = findDC(dc);
  if (!context) return 0;
  const Bitmap& target = context->target();
  // Only screen-compatible memory contexts report the fixed screen size; window contexts and other
  // memory contexts report their target.
  const bool screen = context->isMemory() && context->isScreenCompatible();
  const int width = screen ? kScreenWidth : target.width();
  const int height = screen ? kScreenHeight : target.height();
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return width;
    case VERTRES: return height;
    // Millimetres at 96 pixels per inch, rounded.
    case HORZSIZE: return int(roundDiv(std::int64_t(width) * 254, kDpi * 10));
    case VERTSIZE: return int(roundDiv(std::int64_t(height) * 254, kDpi * 10));
    case BITSPIXEL: return target.bitsPerPixel();
    case PLANES: return 1;
    case LOGPIXELSX:
    // Both axes report the display DPI, not kDpi.
    case LOGPIXELSY: return GdiGetDisplayDpi();
    default: return 0;
  }
}

int SaveDC(HDC dc) {
  DeviceContext* context = findDC(dc);
  // Returns the new stack depth, or 0 for an unknown handle.
  return context ? context->save() : 0;
}

BOOL RestoreDC(HDC dc, int saved) {
  DeviceContext* context = findDC(dc);
  return context && context->restore(saved) ? TRUE : FALSE;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  DeviceContext* context = findDC(dc);
  if (!context) return CLR_INVALID;
  const COLORREF previous = context->state.bkColor;
  // The top byte is masked off, so only the 0x00BBGGRR part is stored and later returned.
  context->state.bkColor = color & 0xFFFFFFu;
  return previous;
}

COLORREF GetBkColor(HDC dc) {
  DeviceContext* context = findDC(dc);
  return context ? context->state.bkColor : CLR_INVALID;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  DeviceContext* context = findDC(dc);
  if (!context) return CLR_INVALID;
  const COLORREF previous = context->state.textColor;
  context->state.textColor = color & 0xFFFFFFu;
  return previous;
}

COLORREF GetTextColor(HDC dc) {
  DeviceContext* context = findDC(dc);
  return context ? context->state.textColor : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
  DeviceContext* context = findDC(dc);
  // Any mode other than these two returns 0 and leaves the state unchanged.
  if (!context || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = context->state.bkMode;
  context->state.bkMode = mode;
  return previous;
}

int GetBkMode(HDC dc) {
  DeviceContext* context = findDC(dc);
  return context ? context->state.bkMode : 0;
}
