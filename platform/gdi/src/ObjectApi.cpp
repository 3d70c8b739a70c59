// Creation, selection, inspection and deletion of drawing objects.
#include <cstring>

#include "Bitmap.h"
#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "HandleTable.h"
#include "StoragePool.h"

using namespace gdi;

namespace {

HandleTable& table() { return HandleTable::instance(); }

// Follows the size-query convention. With no buffer it returns the size of T. With a buffer
// smaller than T it returns 0 and writes nothing. Otherwise it copies the whole value and returns
// its size.
template <class T>
int copyOut(const T& value, int size, LPVOID out) {
  if (!out) return int(sizeof(T));
  if (size < int(sizeof(T))) return 0;
  std::memcpy(out, &value, sizeof(T));
  return int(sizeof(T));
}

HBITMAP insertBitmap(std::unique_ptr<Bitmap> bitmap) {
  return static_cast<HBITMAP>(table().insert(std::move(bitmap)));
}

}  // namespace

HGDIOBJ GetStockObject(int index) { return table().stock(index); }

// Stock objects report success but are never erased. Any other object is erased only when it is
// not a context, its uses count is zero and, for a bitmap, it is not owned by the platform.
BOOL DeleteObject(HGDIOBJ obj) {
  GdiObject* object = table().find(obj);
  if (!object) return FALSE;
  if (object->isStock()) return TRUE;
  // Contexts are deleted with DeleteDC; used objects stay alive under them.
  if (DeviceContext::matches(object->kind()) || object->uses > 0) return FALSE;
  if (auto* bitmap = table().find<Bitmap>(obj); bitmap && bitmap->platformOwned) return FALSE;
  table().erase(obj);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  DeviceContext* context = findDC(dc);
  return context ? context->select(obj) : nullptr;
}

DWORD GetObjectType(HGDIOBJ obj) {
  GdiObject* object = table().find(obj);
  return object ? objectTypeOf(object->kind()) : 0;
}

// The bitmap of a context is whatever it draws into, so OBJ_BITMAP returns the target's handle
// rather than a selected-object field.
HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  DeviceContext* context = findDC(dc);
  if (!context) return nullptr;
  switch (type) {
    case OBJ_PEN: return context->state.pen;
    case OBJ_BRUSH: return context->state.brush;
    case OBJ_FONT: return context->state.font;
    case OBJ_BITMAP: return context->targetHandle();
    default: return nullptr;
  }
}

int GetObjectW(HGDIOBJ obj, int size, LPVOID out) {
  GdiObject* object = table().find(obj);
  // A negative size fails outright. Contexts have no description and also yield 0.
  if (!object || size < 0) return 0;
  switch (object->kind()) {
    case Kind::Bitmap: {
      const auto& b = static_cast<const Bitmap&>(*object);
      BITMAP info{};
      info.bmType = 0;
      info.bmWidth = b.width();
      info.bmHeight = b.height();
      // Rows of the platform's own layout: 16-bit aligned for monochrome.
      info.bmWidthBytes = b.isMono() ? ((b.width() + 15) / 16) * 2 : b.width() * 4;
      info.bmPlanes = 1;
      info.bmBitsPixel = WORD(b.bitsPerPixel());
      info.bmBits = nullptr;
      return copyOut(info, size, out);
    }
    case Kind::Pen: {
      const auto& p = static_cast<const Pen&>(*object);
      return copyOut(LOGPEN{UINT(p.style), POINT{p.width, 0}, p.color}, size, out);
    }
    case Kind::Brush: {
      const auto& b = static_cast<const Brush&>(*object);
      return copyOut(LOGBRUSH{b.style, b.color, 0}, size, out);
    }
    case Kind::Font:
      return copyOut(static_cast<const Font&>(*object).logfont, size, out);
    case Kind::SurfaceDC:
    case Kind::MemoryDC:
      return 0;
  }
  return 0;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Styles from PS_SOLID up to 6 are accepted; any other value creates no pen.
  if (style < PS_SOLID || style > 6) return nullptr;
  // Dashed styles are drawn solid; a negative width means its magnitude.
  const int drawnStyle = style == PS_NULL ? PS_NULL : PS_SOLID;
  // Negating INT32_MIN would overflow, so it becomes INT32_MAX instead. The colour keeps only its
  // low 24 bits.
  const int w = width < 0 ? (width == INT32_MIN ? INT32_MAX : -width) : width;
  return static_cast<HPEN>(table().insert(std::make_unique<Pen>(drawnStyle, w, color & 0xFFFFFFu)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(table().insert(std::make_unique<Brush>(BS_SOLID, color & 0xFFFFFFu)));
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) return nullptr;
  return static_cast<HFONT>(table().insert(std::make_unique<Font>(*lf)));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  DeviceContext* context = findDC(dc);
  if (!context || width < 0 || height < 0) return nullptr;
  // A zero width or height still yields a bitmap: 1 by 1 pixel at 1 bit per pixel, whatever the
  // context's format.
  if (width == 0 || height == 0) return insertBitmap(Bitmap::create(1, 1, 1));
  // A window context is 32-bit; a memory context has the format of the bitmap
  // currently selected into it.
  const int bpp = context->isMemory() ? context->target().bitsPerPixel() : 32;
  return insertBitmap(Bitmap::create(width, height, bpp));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // Only one plane at 1 or 32 bits per pixel is accepted; a negative size is refused.
  if (width < 0 || height < 0 || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
  if (width == 0 || height == 0) return insertBitmap(Bitmap::create(1, 1, 1));
  auto bitmap = Bitmap::create(width, height, int(bitsPerPixel));
  if (!bitmap) return nullptr;
  if (bits) {
    std::uint32_t* px = bitmap->pixelsForOverwrite(bitmap->bounds());
    const std::size_t w = std::size_t(width);
    if (bitsPerPixel == 32) {
      const auto* src = static_cast<const std::uint32_t*>(bits);
      // Source rows are packed at width pixels each with no padding. The top byte of every pixel
      // is cleared.
      for (std::size_t i = 0, n = w * std::size_t(height); i < n; ++i) px[i] = src[i] & 0xFFFFFFu;
    } else {
      const auto* src = static_cast<const std::uint8_t*>(bits);
      // Monochrome source rows are padded to 16 bits, so width 20 takes 4 bytes per row. Bit 7 of
      // each byte is the leftmost pixel, and a set bit becomes white.
      const std::size_t rowBytes = ((w + 15) / 16) * 2;
      for (std::size_t y = 0; y < std::size_t(height); ++y) {
        const std::uint8_t* row = src + y * rowBytes;
        for (std::size_t x = 0; x < w; ++x)
          px[y * w + x] = (row[x >> 3] & (0x80u >> (x & 7))) ? kWhite : kBlack;
      }
    }
  }
  return insertBitmap(std::move(bitmap));
}

// Maps each public object type to its kind in the handle table. Unknown types count as 0.
int GdiLiveObjectCount(DWORD objType) {
  switch (objType) {
    case OBJ_DC: return table().liveCount(Kind::SurfaceDC);
    case OBJ_MEMDC: return table().liveCount(Kind::MemoryDC);
    case OBJ_BITMAP: return table().liveCount(Kind::Bitmap);
    case OBJ_PEN: return table().liveCount(Kind::Pen);
    case OBJ_BRUSH: return table().liveCount(Kind::Brush);
    case OBJ_FONT: return table().liveCount(Kind::Font);
    default: return 0;
  }
}

std::uint32_t* GdiBitmapPixels(HBITMAP bitmap, int* width, int* height, int* stride) {
  Bitmap* b = table().find<Bitmap>(bitmap);
  // Monochrome bitmaps expose no pixels. Each size output is optional and is filled only when
  // given.
  if (!b || b->isMono()) return nullptr;
  if (width) *width = b->width();
  if (height) *height = b->height();
  if (stride) *stride = b->stride();
  return b->pixels();
}

// Returns 0 for a handle that is not a bitmap.
int GdiBitmapBitsPerPixel(HBITMAP bitmap) {
  Bitmap* b = table().find<Bitmap>(bitmap);
  return b ? b->bitsPerPixel() : 0;
}

// Bytes of pixel buffers the storage pool keeps for reuse.
std::size_t GdiPooledPixelBytes() { return StoragePool::instance().keptBytes(); }
