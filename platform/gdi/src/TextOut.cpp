// Text output: shaping and glyph masks come from the font engine; this file
// maps the origin, fills the background and composes the coverage masks onto
// the target in the text colour.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Blend.h"
#include "Canvas.h"
#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "HandleTable.h"
#include "TileHistory.h"
#include "Verify.h"
#include "text/FontEngine.h"

using namespace gdi;

namespace {

// Font sizes are logical, like every other length: heights scale with the
// y axis and widths with the x axis. A non-zero size never rounds to zero.
LOGFONTW deviceFont(const DeviceContext& dc) {
  LOGFONTW lf = HandleTable::instance().find<Font>(dc.state.font)->logfont;
  const Mapping& m = dc.state.mapping;
  auto scale = [](LONG v, std::int64_t scaled) {
    if (v == 0) return LONG(0);
    const LONG magnitude = LONG(std::clamp<std::int64_t>(scaled, 1, INT32_MAX));
    return v < 0 ? -magnitude : magnitude;
  };
  lf.lfHeight = scale(lf.lfHeight, m.lengthToDeviceY(std::llabs(std::int64_t(lf.lfHeight))));
  lf.lfWidth = scale(lf.lfWidth, m.lengthToDeviceX(std::llabs(std::int64_t(lf.lfWidth))));
  return lf;
}

std::shared_ptr<text::SizedFace> faceFor(const DeviceContext& dc) { return text::resolveFace(deviceFont(dc)); }

// A system without any usable font still draws everything but the text; say
// so once, or the missing caption would look like a drawing bug.
void reportMissingFont() {
  static bool reported = false;
  if (reported) return;
  reported = true;
  std::fprintf(stderr,
               "%s: no font found for drawing text; text is left out; "
               "install the Debian package fonts-noto-cjk (or fonts-nanum)\n",
               program_invocation_short_name);
}

// A glyph's coverage on the device: the mask's top-left pixel at (left, top).
struct PlacedMask {
  std::int64_t left = 0, top = 0;
  const text::GlyphMask* mask = nullptr;
};

void drawGlyphs(Canvas& canvas, const std::vector<PlacedMask>& glyphs, std::uint32_t pixel) {
  const RECT& clip = canvas.clip();
  const bool mono = canvas.isMono();
  for (const PlacedMask& g : glyphs) {
    const text::GlyphMask& mask = *g.mask;
    const std::int64_t left = g.left, top = g.top;
    const std::int64_t x0 = std::max<std::int64_t>(left, clip.left);
    const std::int64_t x1 = std::min<std::int64_t>(left + mask.width, clip.right);
    const std::int64_t y0 = std::max<std::int64_t>(top, clip.top);
    const std::int64_t y1 = std::min<std::int64_t>(top + mask.height, clip.bottom);
    if (x0 >= x1 || y0 >= y1) continue;
    canvas.prepare(RECT{LONG(x0), LONG(y0), LONG(x1), LONG(y1)});
    for (std::int64_t y = y0; y < y1; ++y) {
      const std::uint8_t* cov = mask.coverage.data() + std::size_t(y - top) * std::size_t(mask.width);
      std::uint32_t* row = canvas.row(int(y));
      if (!mono) {
        blendSpan(row + x0, cov + (x0 - left), std::size_t(x1 - x0), pixel);
        continue;
      }
      for (std::int64_t x = x0; x < x1; ++x)
        if (cov[x - left] >= 128) row[x] = pixel;
    }
  }
}

// Text as it lands on the device: its box filled with the background first
// (when it is), then the glyphs composed in the text colour.
struct TextDrawing {
  bool fillBox = false;
  RECT box{};
  std::uint32_t bkPixel = 0;
  std::uint32_t textPixel = 0;
  std::vector<PlacedMask> glyphs;
  // The masks' own copies while the drawing waits (see Bitmap::defer): the
  // cache they come from may let them go.
  std::vector<text::GlyphMask> owned;
};

void drawTextDrawing(Canvas& canvas, const TextDrawing& t) {
  if (t.fillBox) canvas.fillRect(t.box, t.bkPixel);
  drawGlyphs(canvas, t.glyphs, t.textPixel);
}

// Everything the drawing's pixels follow from, coverage included, as one
// value for the tile histories of its target.
std::uint64_t valueOf(const TextDrawing& t, const RECT& clip) {
  history::Operation op(history::Operation::Kind::Text, clip);
  op.geometry({t.box.left, t.box.top, t.box.right, t.box.bottom}).textColours(t.fillBox, t.bkPixel, t.textPixel);
  for (const PlacedMask& g : t.glyphs)
    op.glyph(g.left, g.top, g.mask->width, g.mask->height, g.mask->coverage.data(), g.mask->coverage.size());
  return op.value();
}

// The pixels the drawing may reach.
RECT boxOf(const TextDrawing& t) {
  RECT r = t.fillBox ? t.box : RECT{0, 0, 0, 0};
  for (const PlacedMask& g : t.glyphs) {
    const RECT m{clampToLong(g.left), clampToLong(g.top), clampToLong(g.left + g.mask->width),
                 clampToLong(g.top + g.mask->height)};
    if (isEmpty(r)) {
      r = m;
      continue;
    }
    r = RECT{std::min(r.left, m.left), std::min(r.top, m.top), std::max(r.right, m.right), std::max(r.bottom, m.bottom)};
  }
  return r;
}

// Draws text at device origin (x, y), the top-left of its box. fillBox: fill
// the box with the background colour first (OPAQUE mode without a rect).
bool drawText(DeviceContext& dc, Canvas& canvas, POINT origin, LPCWSTR text, int count, const INT* dx,
              bool fillBox) {
  auto face = faceFor(dc);
  if (!face) return false;
  // Only the null face has no family: nothing matched, not even a fallback.
  if (count > 0 && face->familyName().empty()) reportMissingFont();
  const text::FaceMetrics& metrics = face->metrics();
  const std::shared_ptr<const text::ShapedRun> shaped = face->shapeShared(text, count);
  const text::ShapedRun& run = *shaped;

  // Explicit advances apply when glyphs and characters correspond one to one.
  std::vector<int> penX;
  int advance = run.advance;
  if (dx && run.glyphs.size() == std::size_t(count)) {
    std::int64_t pos = 0;
    penX.reserve(run.glyphs.size());
    for (int i = 0; i < count; ++i) {
      penX.push_back(int(dc.state.mapping.lengthToDeviceX(pos)));
      pos += dx[i];
    }
    advance = int(dc.state.mapping.lengthToDeviceX(pos));
  }

  auto t = std::make_shared<TextDrawing>();
  t->fillBox = fillBox;
  t->box = RECT{origin.x, origin.y, clampToLong(std::int64_t(origin.x) + advance),
                clampToLong(std::int64_t(origin.y) + metrics.height)};
  t->bkPixel = canvas.pixelFor(dc.state.bkColor);
  t->textPixel = canvas.pixelFor(dc.state.textColor);
  const std::int64_t baseline = std::int64_t(origin.y) + metrics.ascent;
  for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
    const text::PlacedGlyph& g = run.glyphs[i];
    if (!g.mask || g.mask->width <= 0 || g.mask->height <= 0) continue;
    const std::int64_t left = std::int64_t(origin.x) + (penX.empty() ? g.x : penX[i]) + g.mask->left;
    t->glyphs.push_back(PlacedMask{left, baseline + g.y - g.mask->top, g.mask});
  }
  verify::note("text (%ld,%ld) device, %d characters, %zu glyphs, box {%ld,%ld,%ld,%ld}%s, colour %06x",
               long(origin.x), long(origin.y), count, t->glyphs.size(), long(t->box.left), long(t->box.top),
               long(t->box.right), long(t->box.bottom), fillBox ? " filled" : "", unsigned(t->textPixel));
  // On a memory bitmap the text may wait until its pixels are wanted, with
  // masks of its own.
  if (canvas.bitmap().mayDefer(boxOf(*t), canvas.clip())) {
    const std::uint64_t value = valueOf(*t, canvas.clip());
    t->owned.reserve(t->glyphs.size());
    for (PlacedMask& g : t->glyphs) {
      t->owned.push_back(*g.mask);
      g.mask = &t->owned.back();
    }
    std::shared_ptr<const TextDrawing> waiting = t;
    if (canvas.bitmap().defer(boxOf(*t), canvas.clip(), value,
                              [waiting](Canvas& c) { drawTextDrawing(c, *waiting); }))
      return true;
  }
  drawTextDrawing(canvas, *t);
  return true;
}

}  // namespace

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  DeviceContext* context = findDC(dc);
  if (!context || count < 0 || (count > 0 && !text)) return FALSE;
  if (count == 0) return TRUE;
  Canvas canvas(*context);
  const POINT origin = context->state.mapping.toDevice(POINT{x, y});
  return drawText(*context, canvas, origin, text, count, nullptr, context->state.bkMode == OPAQUE) ? TRUE : FALSE;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  DeviceContext* context = findDC(dc);
  if (!context || (count > 0 && !text) || count > UINT(INT32_MAX)) return FALSE;
  RECT clip = context->clipRect();
  RECT deviceRect{};
  if (rect) {
    deviceRect = context->state.mapping.toDevice(rect->left, rect->top, rect->right, rect->bottom);
    if (options & ETO_CLIPPED) clip = intersect(clip, deviceRect);
  }
  Canvas canvas(context->target(), clip);
  const bool opaqueRect = rect && (options & ETO_OPAQUE);
  if (opaqueRect) canvas.fillRect(deviceRect, canvas.pixelFor(context->state.bkColor));
  if (count == 0) return TRUE;
  const POINT origin = context->state.mapping.toDevice(POINT{x, y});
  // With an opaque rectangle the rectangle is the background; otherwise
  // OPAQUE mode fills the text box as TextOut does.
  const bool fillBox = !opaqueRect && context->state.bkMode == OPAQUE;
  return drawText(*context, canvas, origin, text, int(count), dx, fillBox) ? TRUE : FALSE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  DeviceContext* context = findDC(dc);
  if (!context || !size || count < 0 || (count > 0 && !text)) return FALSE;
  auto face = faceFor(*context);
  if (!face) return FALSE;
  const int advance = count > 0 ? face->shapeShared(text, count)->advance : 0;
  const Mapping& m = context->state.mapping;
  size->cx = clampToLong(m.lengthToLogicalX(advance));
  size->cy = clampToLong(m.lengthToLogicalY(face->metrics().height));
  return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  DeviceContext* context = findDC(dc);
  if (!context || !metrics) return FALSE;
  auto face = faceFor(*context);
  if (!face) return FALSE;
  const text::FaceMetrics& fm = face->metrics();
  const Mapping& m = context->state.mapping;
  auto ly = [&](int v) { return clampToLong(m.lengthToLogicalY(v)); };
  auto lx = [&](int v) { return clampToLong(m.lengthToLogicalX(v)); };
  *metrics = TEXTMETRICW{};
  metrics->tmHeight = ly(fm.height);
  metrics->tmAscent = ly(fm.ascent);
  metrics->tmDescent = ly(fm.descent);
  metrics->tmInternalLeading = ly(fm.internalLeading);
  metrics->tmExternalLeading = 0;
  metrics->tmAveCharWidth = lx(fm.averageCharWidth);
  metrics->tmMaxCharWidth = lx(fm.maxCharWidth);
  metrics->tmWeight = fm.weight;
  return TRUE;
}
