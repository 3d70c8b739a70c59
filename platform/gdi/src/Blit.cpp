// Block transfers. Both rectangles are mapped to device units through their
// own context; equal device sizes copy rows, different ones stretch with the
// nearest source pixel. The result is clipped to the destination's clip and
// to the source bitmap: destination pixels whose source lies outside the
// source bitmap are left alone.
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Canvas.h"
#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "HandleTable.h"
#include "Verify.h"

using namespace gdi;

namespace {

// How source pixels become destination pixels when the formats differ, and
// the ink (see Bitmap::ink) each side's memory carries in the top byte.
struct Conversion {
  enum Kind { Copy, MonoToColour, ColourToMono } kind = Copy;
  std::uint32_t zero = 0;     // mono to colour: black source pixels
  std::uint32_t one = 0;      // mono to colour: white source pixels
  std::uint32_t bkPixel = 0;  // colour to mono: the source's background colour
  std::uint32_t ink = 0;      // what the destination's pixels carry
  bool inkedSource = false;   // the source's pixels carry ink to leave out

  // Pixels can be copied byte for byte.
  bool isPlainCopy() const { return kind == Copy && ink == 0 && !inkedSource; }

  std::uint32_t operator()(std::uint32_t s) const {
    s &= 0xFFFFFFu;
    switch (kind) {
      case MonoToColour: return s == kBlack ? zero : one;
      case ColourToMono: return s == bkPixel ? kWhite : kBlack;
      case Copy: break;
    }
    return s | ink;
  }
};

// Copies n colour pixels, replacing their top byte with the ink, in the same
// single pass as a plain copy; the rows must not overlap.
void copyInked(const std::uint32_t* s, std::uint32_t* d, std::size_t n, std::uint32_t ink) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i colour = _mm_set1_epi32(int(0x00FFFFFFu));
  const __m128i top = _mm_set1_epi32(int(ink));
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(v, colour), top));
  }
#endif
  for (; i < n; ++i) d[i] = (s[i] & 0xFFFFFFu) | ink;
}

Conversion conversionFor(const DeviceContext& dst, const DeviceContext& src) {
  Conversion c;
  const bool dstMono = dst.target().isMono(), srcMono = src.target().isMono();
  if (srcMono && !dstMono) {
    // Monochrome sources take the destination's text (0) and background (1).
    c.kind = Conversion::MonoToColour;
    c.zero = toPixel(dst.state.textColor);
    c.one = toPixel(dst.state.bkColor);
  } else if (!srcMono && dstMono) {
    c.kind = Conversion::ColourToMono;
    c.bkPixel = toPixel(src.state.bkColor);
  }
  c.ink = dst.target().ink();
  c.inkedSource = src.target().isBound();
  return c;
}

// One row; `overlap`: source and destination may share memory.
void convertRow(const std::uint32_t* s, std::uint32_t* d, std::size_t n, const Conversion& c, bool overlap) {
  if (c.isPlainCopy()) {
    std::memmove(d, s, n * sizeof(std::uint32_t));
    return;
  }
  if (c.kind == Conversion::Copy && !overlap) {
    copyInked(s, d, n, c.ink);
    return;
  }
  if (c.kind == Conversion::Copy) {
    // Within one bitmap's rows: moved first, then inked.
    std::memmove(d, s, n * sizeof(std::uint32_t));
    for (std::size_t i = 0; i < n; ++i) d[i] = c(d[i]);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) d[i] = c(s[i]);
}

// Copies the rows of block `to` (destination coordinates) from the source
// pixels at offset (offX, offY), converting on the way; bottom-up when the
// rows of one bitmap move down, so that no row is read after being
// overwritten (memmove handles overlap inside a row). `overlap`: both are
// the same bitmap's rows.
void copyRows(const std::uint32_t* sp, std::size_t ss, std::uint32_t* dp, std::size_t ds, const RECT& to,
              std::int64_t offX, std::int64_t offY, const Conversion& conv, bool bottomUp, bool overlap) {
  const std::size_t n = std::size_t(to.right - to.left);
  // Whole rows of equally wide bitmaps are one contiguous block: a single
  // copy lets the C library use its fastest large-copy path.
  if (conv.isPlainCopy() && n == ds && n == ss) {
    std::memmove(dp + std::size_t(to.top) * ds, sp + std::size_t(to.top + offY) * ss,
                 n * std::size_t(to.bottom - to.top) * sizeof(std::uint32_t));
    return;
  }
  auto rowCopy = [&](LONG y) {
    convertRow(sp + std::size_t(y + offY) * ss + std::size_t(to.left + offX), dp + std::size_t(y) * ds + std::size_t(to.left),
               n, conv, overlap);
  };
  if (bottomUp) {
    for (LONG y = to.bottom - 1; y >= to.top; --y) rowCopy(y);
  } else {
    for (LONG y = to.top; y < to.bottom; ++y) rowCopy(y);
  }
}

// Equal device sizes: the destination region is the block clipped to the
// destination clip and to the source bitmap shifted onto the destination.
void copyBlock(DeviceContext& dst, const RECT& dr, DeviceContext& src, const RECT& sr, const Conversion& conv) {
  Bitmap& db = dst.target();
  Bitmap& sb = src.target();
  const std::int64_t offX = std::int64_t(sr.left) - dr.left, offY = std::int64_t(sr.top) - dr.top;
  const RECT srcOnDst{clampToLong(-offX), clampToLong(-offY), clampToLong(sb.width() - offX),
                      clampToLong(sb.height() - offY)};
  const RECT region = intersect(intersect(dr, dst.clipRect()), intersect(srcOnDst, db.bounds()));
  if (isEmpty(region)) return;
  const RECT from{LONG(region.left + offX), LONG(region.top + offY), LONG(region.right + offX),
                  LONG(region.bottom + offY)};

  if (&db == &sb) {
    // Within one bitmap both blocks are materialised and rows copied in an
    // order that never reads a row already overwritten.
    sb.pixels(from);
    std::uint32_t* p = db.pixels(region);
    copyRows(p, std::size_t(sb.stride()), p, std::size_t(db.stride()), region, offX, offY, conv, offY < 0, true);
    return;
  }

  // Uniform parts of the source need no reading: their colour, converted
  // once, is filled into the destination, which may keep it uniform too.
  db.beginOverwrite(region);
  // Nor do tiles of deferred drawing that a surface already holds: drawn,
  // they would bring the very pixels it has.
  std::vector<RECT> parts;
  const bool intoSurface = conv.isPlainCopy() && db.tracksChanges() && !db.isBound();
  if (intoSurface) {
    auto held = [&](const RECT& t, std::uint64_t history) {
      const RECT at{LONG(t.left - offX), LONG(t.top - offY), LONG(t.right - offX), LONG(t.bottom - offY)};
      if (!db.holdsTile(at, history)) return false;
      if (verify::enabled()) sb.verifyHeldTile(t, db, at);
      return true;
    };
    sb.partsToRead(from, held, parts);
  } else {
    parts.push_back(from);
  }
  auto copyPiece = [&](const RECT& piece, const std::uint32_t* rows, std::uint32_t colour) {
    const RECT to{LONG(piece.left - offX), LONG(piece.top - offY), LONG(piece.right - offX),
                  LONG(piece.bottom - offY)};
    if (!rows) {
      db.fill(to, conv(colour));
      return;
    }
    // A surface keeping count of its changes leaves out the rows it holds.
    if (conv.isPlainCopy() && db.tracksChanges() && !db.isBound()) {
      db.copyIn(to, rows + std::size_t(piece.top) * std::size_t(sb.stride()) + std::size_t(piece.left),
                std::size_t(sb.stride()), &sb, offX, offY);
      return;
    }

    std::uint32_t* dp = db.pixelsForOverwrite(to);
    copyRows(rows, std::size_t(sb.stride()), dp, std::size_t(db.stride()), to, offX, offY, conv, false, false);
  };
  for (const RECT& part : parts) sb.forEachPiece(part, copyPiece);
}

// Different device sizes: destination pixel i of the block samples source
// pixel floor((i + 0.5) * sourceSize / destSize).
void stretchBlock(DeviceContext& dst, const RECT& dr, DeviceContext& src, const RECT& sr, const Conversion& conv) {
  Bitmap& db = dst.target();
  Bitmap& sb = src.target();
  const RECT region = intersect(dr, dst.clipRect());
  if (isEmpty(region)) return;
  const std::int64_t dw = std::int64_t(dr.right) - dr.left, dh = std::int64_t(dr.bottom) - dr.top;
  const std::int64_t sw = std::int64_t(sr.right) - sr.left, sh = std::int64_t(sr.bottom) - sr.top;
  auto sample = [](std::int64_t i, std::int64_t srcStart, std::int64_t srcSize, std::int64_t dstSize) {
    return srcStart + std::int64_t((__int128(2 * i + 1) * srcSize) / (2 * __int128(dstSize)));
  };

  std::vector<std::int64_t> columns(std::size_t(region.right - region.left));
  for (std::size_t i = 0; i < columns.size(); ++i)
    columns[i] = sample(std::int64_t(region.left) + std::int64_t(i) - dr.left, sr.left, sw, dw);

  // Every sample lies inside the source block. Reading and writing the same
  // bitmap: sample from a snapshot.
  std::vector<std::uint32_t> snapshot;
  const std::uint32_t* sp = sb.pixels(sr);
  if (&db == &sb) {
    // Rows are stride apart but the last one ends at the width: memory
    // bound to a surface may end there.
    snapshot.assign(sp, sp + std::size_t(sb.stride()) * std::size_t(sb.height() - 1) + std::size_t(sb.width()));
    sp = snapshot.data();
  }
  std::uint32_t* dp = db.pixels(region);
  const std::size_t ds = std::size_t(db.stride()), ss = std::size_t(sb.stride());
  for (int y = region.top; y < region.bottom; ++y) {
    const std::int64_t sy = sample(std::int64_t(y) - dr.top, sr.top, sh, dh);
    if (sy < 0 || sy >= sb.height()) continue;
    const std::uint32_t* srow = sp + std::size_t(sy) * ss;
    std::uint32_t* drow = dp + std::size_t(y) * ds;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::int64_t sx = columns[i];
      if (sx >= 0 && sx < sb.width()) drow[std::size_t(region.left) + i] = conv(srow[sx]);
    }
  }
}

bool isSupportedRop(DWORD rop) { return rop == SRCCOPY || rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS; }

long g_transfers = 0;

}  // namespace

long GdiBlockTransferCount() { return g_transfers; }

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop) {
  DeviceContext* d = findDC(dst);
  if (!d || !isSupportedRop(rop)) return FALSE;
  DeviceContext* s = rop == SRCCOPY ? findDC(src) : nullptr;
  if (rop == SRCCOPY && !s) return FALSE;
  ++g_transfers;
  verify::note("StretchBlt %p (%d,%d %dx%d) from %p (%d,%d %dx%d) rop %lx", static_cast<void*>(dst), x, y, width,
               height, static_cast<void*>(src), xSrc, ySrc, wSrc, hSrc, static_cast<unsigned long>(rop));
  if (width == 0 || height == 0) return TRUE;
  const RECT dr = d->state.mapping.toDevice(x, y, std::int64_t(x) + width, std::int64_t(y) + height);
  if (isEmpty(dr)) return TRUE;

  if (rop != SRCCOPY) {
    // Pattern and constant operations need no source.
    Canvas canvas(*d);
    if (rop == PATCOPY) {
      const Brush& brush = *HandleTable::instance().find<Brush>(d->state.brush);
      if (!brush.isNull()) canvas.fillRect(dr, canvas.pixelFor(brush.color));
    } else {
      canvas.fillRect(dr, rop == BLACKNESS ? kBlack : kWhite);
    }
    return TRUE;
  }

  if (wSrc == 0 || hSrc == 0) return TRUE;
  const RECT sr = s->state.mapping.toDevice(xSrc, ySrc, std::int64_t(xSrc) + wSrc, std::int64_t(ySrc) + hSrc);
  if (isEmpty(sr)) return TRUE;
  const Conversion conv = conversionFor(*d, *s);
  auto width64 = [](const RECT& r) { return std::int64_t(r.right) - r.left; };
  auto height64 = [](const RECT& r) { return std::int64_t(r.bottom) - r.top; };
  if (width64(sr) == width64(dr) && height64(sr) == height64(dr))
    copyBlock(*d, dr, *s, sr, conv);
  else
    stretchBlock(*d, dr, *s, sr, conv);
  return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  // The source block has the same logical size; each side maps it through
  // its own mapping, so differing mappings stretch.
  return StretchBlt(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}
