// A block transfer to a window surface leaves out the tiles whose drawing
// history matches what the surface holds. Whatever was drawn, on either
// side, the surface must end up with the frame's pixels: each case draws a
// frame, does something in between, draws a second frame and compares the
// surface with one that only ever saw the second.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "wingdi.h"

namespace {

// 4 x 3 tiles of 64 pixels, the last column and row cut short.
constexpr int kW = 230, kH = 150;

using Scene = std::function<void(HDC)>;

struct Surface {
  HBITMAP bitmap = GdiCreateSurface(kW, kH);
  HDC dc = GdiCreateSurfaceDC(bitmap);
  ~Surface() {
    DeleteDC(dc);
    GdiDeleteSurface(bitmap);
  }
  std::vector<std::uint32_t> pixels() const {
    std::vector<std::uint32_t> out(std::size_t(kW) * kH);
    const RECT all{0, 0, kW, kH};
    EXPECT_TRUE(GdiCopySurfacePixels(bitmap, &all, out.data(), kW));
    return out;
  }
  bool changed() const {
    std::vector<RECT> rects;
    EXPECT_TRUE(GdiTakeSurfaceChanges(bitmap, &rects));
    return !rects.empty();
  }
};

void fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void line(HDC dc, int width, COLORREF colour, POINT a, POINT b) {
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A frame as the program draws one: a memory bitmap of `width` pixels, a
// white background, the scene, and one transfer of the surface's size from
// column srcX of the bitmap.
void frame(HDC to, const Scene& scene, int width = kW, int srcX = 0) {
  HDC memory = CreateCompatibleDC(to);
  HBITMAP bitmap = CreateCompatibleBitmap(to, width, kH);
  HGDIOBJ old = SelectObject(memory, bitmap);
  fill(memory, RECT{0, 0, width, kH}, RGB(255, 255, 255));
  scene(memory);
  BitBlt(to, 0, 0, kW, kH, memory, srcX, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void rectangle(HDC dc, COLORREF outline, HGDIOBJ brush, int bottom) {
  HPEN pen = CreatePen(PS_SOLID, 3, outline);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, 140, 70, 220, bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// The first frame's scene with the given text: a wide diagonal, a thin
// line, a rectangle and a line of text, each in tiles of their own and
// across borders.
Scene withText(COLORREF colour, int y, const char16_t* text) {
  return [colour, y, text](HDC dc) {
    line(dc, 3, RGB(0, 0, 0), POINT{10, 10}, POINT{50, 50});
    line(dc, 1, RGB(0, 0, 255), POINT{70, 5}, POINT{120, 40});
    rectangle(dc, RGB(0, 0, 0), GetStockObject(WHITE_BRUSH), 140);
    SetTextColor(dc, colour);
    TextOutW(dc, 5, y, text, 5);
  };
}

// The first frame's lines with another rectangle.
Scene withRectangle(COLORREF outline, HGDIOBJ brush, int bottom) {
  return [outline, brush, bottom](HDC dc) {
    line(dc, 3, RGB(0, 0, 0), POINT{10, 10}, POINT{50, 50});
    line(dc, 1, RGB(0, 0, 255), POINT{70, 5}, POINT{120, 40});
    rectangle(dc, outline, brush, bottom);
  };
}

// Text with explicit advances: the second glyph `second` pixels after the
// first, the rest 12 apart, in a box of the same width whatever `second`.
Scene spaced(int second) {
  return [second](HDC dc) {
    const INT dx[5] = {second, 24 - second, 12, 12, 12};
    ExtTextOutW(dc, 5, 100, 0, nullptr, u"abcde", 5, dx);
  };
}

// The scene of the first frame.
void base(HDC dc) { withText(RGB(0, 0, 0), 100, u"글자 a2")(dc); }

TEST(TileHistory, TheSurfaceAlwaysEndsWithTheSecondFramesPixels) {
  const Scene same = base;
  struct Case {
    const char* what;
    Scene between;  // on the surface, after the first frame
    Scene second;
    int width = kW, srcX = 0;
    int firstWidth = kW;  // of the first frame's bitmap, taken from column 0
    Scene first = base;
  } cases[] = {
      {"the same frame again", nullptr, same},
      {"an end of the wide line one pixel over", nullptr,
       [](HDC dc) {
         line(dc, 3, RGB(0, 0, 0), POINT{10, 10}, POINT{51, 50});
         line(dc, 1, RGB(0, 0, 255), POINT{70, 5}, POINT{120, 40});
       }},
      {"the thin line in another colour", nullptr,
       [](HDC dc) {
         line(dc, 3, RGB(0, 0, 0), POINT{10, 10}, POINT{50, 50});
         line(dc, 1, RGB(0, 0, 254), POINT{70, 5}, POINT{120, 40});
       }},
      {"the wide line wider", nullptr, [](HDC dc) { line(dc, 4, RGB(0, 0, 0), POINT{10, 10}, POINT{50, 50}); }},
      {"the rectangle a pixel taller", nullptr, withRectangle(RGB(0, 0, 0), GetStockObject(WHITE_BRUSH), 141)},
      {"the rectangle's outline in another colour", nullptr,
       withRectangle(RGB(0, 0, 1), GetStockObject(WHITE_BRUSH), 140)},
      {"the rectangle filled with another brush", nullptr,
       withRectangle(RGB(0, 0, 0), GetStockObject(LTGRAY_BRUSH), 140)},
      {"the text on another background colour", nullptr,
       [](HDC dc) {
         SetBkColor(dc, RGB(200, 200, 200));
         base(dc);
       }},
      {"the text in another colour", nullptr, withText(RGB(0, 0, 1), 100, u"글자 a2")},
      {"the text a pixel lower", nullptr, withText(RGB(0, 0, 0), 101, u"글자 a2")},
      // 2 and 3: glyphs of the same size in the same place.
      {"other text of the same shape", nullptr, withText(RGB(0, 0, 0), 100, u"글자 a3")},
      // Text of the same box, glyphs and colours: only where the glyphs lie.
      {"the glyphs moved apart within the same box", nullptr, spaced(13), kW, 0, kW, spaced(12)},
      {"the lines in the other order", nullptr,
       [](HDC dc) {
         line(dc, 1, RGB(0, 0, 255), POINT{70, 5}, POINT{120, 40});
         line(dc, 3, RGB(0, 0, 0), POINT{10, 10}, POINT{50, 50});
       }},
      {"the same frame clipped", nullptr,
       [](HDC dc) {
         IntersectClipRect(dc, 0, 0, 30, 150);
         base(dc);
       }},
      {"the same frame over another background", nullptr,
       [](HDC dc) {
         fill(dc, RECT{0, 0, kW, kH}, RGB(200, 200, 200));
         base(dc);
       }},
      {"the same frame with a dot drawn after it", nullptr,
       [](HDC dc) {
         base(dc);
         SetPixel(dc, 30, 12, RGB(255, 0, 0));
       }},
      {"a dot on the surface in between", [](HDC dc) { SetPixel(dc, 12, 40, RGB(255, 0, 0)); }, same},
      {"a fill on the surface in between", [](HDC dc) { fill(dc, RECT{150, 80, 160, 90}, RGB(255, 0, 0)); }, same},
      {"the same line drawn on the surface in between",
       [](HDC dc) { line(dc, 3, RGB(255, 0, 0), POINT{10, 10}, POINT{50, 50}); }, same},
      {"a transfer onto the surface in between",
       [](HDC dc) {
         HDC memory = CreateCompatibleDC(dc);
         HBITMAP bitmap = CreateCompatibleBitmap(dc, 64, 64);
         HGDIOBJ old = SelectObject(memory, bitmap);
         SetPixel(memory, 3, 3, RGB(0, 255, 0));
         BitBlt(dc, 0, 0, 64, 64, memory, 0, 0, SRCCOPY);
         SelectObject(memory, old);
         DeleteObject(bitmap);
         DeleteDC(memory);
       },
       same},
      // Both frames on a wider bitmap, the same drawing in its first tiles,
      // but the second transfer takes it from one tile further right, where
      // other lines are.
      {"the frame taken from a tile further right", nullptr,
       [](HDC dc) {
         base(dc);
         line(dc, 3, RGB(0, 0, 0), POINT{74, 10}, POINT{100, 50});
       },
       kW + 64, 64, kW + 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface s;
    frame(s.dc, c.first, c.firstWidth);
    s.changed();
    if (c.between) c.between(s.dc);
    frame(s.dc, c.second, c.width, c.srcX);
    const bool changed = s.changed();
    Surface fresh;
    frame(fresh.dc, c.second, c.width, c.srcX);
    EXPECT_TRUE(s.pixels() == fresh.pixels());
    EXPECT_EQ(changed, c.between || s.pixels() != [&] {
      Surface first;
      frame(first.dc, c.first, c.firstWidth);
      return first.pixels();
    }()) << "a change is reported exactly when the pixels changed";
  }
}

// Lines and rectangles on a memory bitmap wait to be drawn; a transfer to a
// surface that already holds their tiles leaves those tiles undrawn. They
// must still read whole from the bitmap afterwards.
TEST(TileHistory, TilesLeftOutOfATransferStillReadWholeFromTheBitmap) {
  Surface s;
  frame(s.dc, base);
  s.changed();
  HDC memory = CreateCompatibleDC(s.dc);
  HBITMAP bitmap = CreateCompatibleBitmap(s.dc, kW, kH);
  HGDIOBJ old = SelectObject(memory, bitmap);
  fill(memory, RECT{0, 0, kW, kH}, RGB(255, 255, 255));
  base(memory);
  BitBlt(s.dc, 0, 0, kW, kH, memory, 0, 0, SRCCOPY);
  EXPECT_FALSE(s.changed()) << "the same frame again changes nothing";
  // Read back through another transfer, to a fresh surface, and pixel by pixel.
  Surface other;
  BitBlt(other.dc, 0, 0, kW, kH, memory, 0, 0, SRCCOPY);
  EXPECT_TRUE(other.pixels() == s.pixels());
  int wrong = 0;
  const std::vector<std::uint32_t> want = s.pixels();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const COLORREF c = GetPixel(memory, x, y);
      const std::uint32_t got = std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
      if (got != (want[std::size_t(y) * kW + x] & 0xFFFFFFu) && ++wrong <= 3) ADD_FAILURE() << "at " << x << "," << y;
    }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

}  // namespace

// A surface tile that took its pixels from a memory tile of another place
// holds what that tile held; a primitive then drawn on both lands at other
// pixels of each, so the next transfer between them must copy. Each case
// draws one primitive on both, clipped alike, with the memory tile to the
// right of, below, or numbered like the surface tile in a bitmap of other
// width.
TEST(TileHistory, ATileFromAnotherPlaceTakesLaterDrawingAtItsOwnPlace) {
  using Primitive = std::function<void(HDC)>;
  const struct {
    const char* what;
    Primitive draw;
  } primitives[] = {
      {"thin lines across", [](HDC dc) {
         line(dc, 1, RGB(0, 0, 0), POINT{30, 10}, POINT{100, 10});
         line(dc, 1, RGB(0, 0, 0), POINT{5, 100}, POINT{120, 100});
       }},
      {"thin lines down", [](HDC dc) {
         line(dc, 1, RGB(0, 0, 0), POINT{10, 30}, POINT{10, 100});
         line(dc, 1, RGB(0, 0, 0), POINT{100, 5}, POINT{100, 120});
       }},
      {"a wide diagonal", [](HDC dc) { line(dc, 5, RGB(0, 0, 255), POINT{20, 20}, POINT{110, 110}); }},
      {"a rectangle", [](HDC dc) { Rectangle(dc, 40, 40, 90, 90); }},
      {"text", [](HDC dc) {
         TextOutW(dc, 40, 20, u"글자 ab", 5);
         TextOutW(dc, 40, 100, u"글자 ab", 5);
       }},
  };
  const struct {
    const char* what;
    int surfaceW, surfaceH, memoryW, memoryH;
    POINT to, from;  // the surface tile and the memory tile
  } places[] = {
      {"from the tile to the right", 192, 64, 192, 64, {0, 0}, {64, 0}},
      {"from the tile below", 64, 192, 64, 192, {0, 0}, {0, 64}},
      // Both tiles are the bitmap's fourth: 3 and 2 tiles to a row.
      {"from the tile of the same number in a narrower bitmap", 192, 128, 128, 128, {0, 64}, {64, 64}},
  };
  for (const auto& place : places) {
    for (const auto& p : primitives) {
      SCOPED_TRACE(std::string(p.what) + ", " + place.what);
      const int sw = place.surfaceW, sh = place.surfaceH, mw = place.memoryW, mh = place.memoryH;
      const int sx = place.from.x, sy = place.from.y;
      HBITMAP surface = GdiCreateSurface(sw, sh);
      HDC sdc = GdiCreateSurfaceDC(surface);
      HDC mem = CreateCompatibleDC(nullptr);
      HBITMAP bm = CreateCompatibleBitmap(sdc, mw, mh);
      HGDIOBJ old = SelectObject(mem, bm);
      fill(mem, RECT{0, 0, mw, mh}, RGB(255, 255, 255));
      line(mem, 1, RGB(255, 0, 0), POINT{sx + 6, sy + 50}, POINT{sx + 56, sy + 50});
      BitBlt(sdc, place.to.x, place.to.y, 64, 64, mem, sx, sy, SRCCOPY);
      for (HDC dc : {sdc, mem}) {
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, 0, 0, 128, 128);
        p.draw(dc);
        RestoreDC(dc, saved);
      }
      BitBlt(sdc, place.to.x, place.to.y, 64, 64, mem, sx, sy, SRCCOPY);
      std::vector<std::uint32_t> got(std::size_t(sw) * sh);
      const RECT all{0, 0, sw, sh};
      ASSERT_TRUE(GdiCopySurfacePixels(surface, &all, got.data(), sw));
      int wrong = 0;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          const COLORREF c = GetPixel(mem, sx + x, sy + y);
          const std::uint32_t want = std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
          if ((got[std::size_t(place.to.y + y) * sw + std::size_t(place.to.x + x)] & 0xFFFFFFu) != want) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << "pixels of the surface tile differ from the memory tile it was copied from";
      SelectObject(mem, old);
      DeleteObject(bm);
      DeleteDC(mem);
      DeleteDC(sdc);
      GdiDeleteSurface(surface);
    }
  }
}
