// A window surface counts the tiles of its own memory that drawing changed,
// so that presenting hands over only those: writes that leave pixels as
// they were are no change, and reading the pixels out is none either.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "wingdi.h"

namespace {

// 4 x 3 tiles of 64 pixels, the last column and row cut short.
constexpr int kW = 230, kH = 150;

struct Surface {
  HBITMAP bitmap = GdiCreateSurface(kW, kH);
  HDC dc = GdiCreateSurfaceDC(bitmap);
  Surface() { taken(); }  // a new surface has changed all over
  ~Surface() {
    DeleteDC(dc);
    GdiDeleteSurface(bitmap);
  }
  // The changes since last taken, as "left,top,right,bottom" rectangles.
  std::string taken() const {
    std::vector<RECT> rects;
    EXPECT_TRUE(GdiTakeSurfaceChanges(bitmap, &rects));
    std::string out;
    for (const RECT& r : rects)
      out += (out.empty() ? "" : " ") + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
             std::to_string(r.right) + "," + std::to_string(r.bottom);
    return out;
  }
};

void fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A frame like the program's: drawn in a memory context over the whole
// surface, a white background with a black square at (x, y), and copied
// over in one block transfer.
void frame(HDC to, int x, int y) {
  HDC memory = CreateCompatibleDC(to);
  HBITMAP bitmap = CreateCompatibleBitmap(to, kW, kH);
  HGDIOBJ old = SelectObject(memory, bitmap);
  fill(memory, RECT{0, 0, kW, kH}, RGB(255, 255, 255));
  fill(memory, RECT{x, y, x + 10, y + 10}, RGB(0, 0, 0));
  BitBlt(to, 0, 0, kW, kH, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

TEST(SurfaceChanges, OnlyTilesWhosePixelsChangeCount) {
  Surface s;
  EXPECT_EQ(s.taken(), "") << "taking forgets";
  fill(s.dc, RECT{0, 0, kW, kH}, RGB(255, 255, 255));
  EXPECT_EQ(s.taken(), "0,0,230,150") << "white over black: everything, one rectangle";
  fill(s.dc, RECT{0, 0, kW, kH}, RGB(255, 255, 255));
  EXPECT_EQ(s.taken(), "") << "the colour every tile already holds";

  // The same frame twice: the second changes nothing; the square moved
  // across a tile border: the tiles it left and entered. A tile whose rows
  // were copied counts from the first row that changed to the last (the
  // square's old and new rows in the tile it was in); one that was uniform
  // counts whole; a band's run is joined with the one below when it spans
  // the same columns and meets it.
  frame(s.dc, 100, 20);
  EXPECT_EQ(s.taken(), "64,0,128,64");
  frame(s.dc, 100, 20);
  EXPECT_EQ(s.taken(), "");
  frame(s.dc, 120, 60);
  EXPECT_EQ(s.taken(), "64,20,128,64 128,0,192,64 64,64,192,128");
  frame(s.dc, 120, 62);
  EXPECT_EQ(s.taken(), "64,60,192,62 64,70,192,72")
      << "only the rows the square left and entered, neighbours changed alike together";
  frame(s.dc, 120, 60);
  s.taken();
  frame(s.dc, 225, 140);
  EXPECT_EQ(s.taken(), "64,0,192,128 192,128,230,150") << "the last tiles, cut short";

  // A partial fill of a tile in the colour it is uniform in is no change;
  // one pixel of another colour is one.
  fill(s.dc, RECT{5, 5, 15, 15}, RGB(255, 255, 255));
  EXPECT_EQ(s.taken(), "");
  SetPixel(s.dc, 5, 70, RGB(0, 0, 255));
  EXPECT_EQ(s.taken(), "0,64,64,128");
}

TEST(SurfaceChanges, ReadingOutIsNoChangeAndGivesOpaquePixels) {
  Surface s;
  frame(s.dc, 30, 30);
  s.taken();
  std::vector<std::uint32_t> out(20 * 20, 0);
  const RECT part{25, 25, 45, 45};
  ASSERT_TRUE(GdiCopySurfacePixels(s.bitmap, &part, out.data(), 20));
  EXPECT_EQ(out[0], 0xFFFFFFFFu) << "white, opaque";
  EXPECT_EQ(out[5 * 20 + 5], 0xFF000000u) << "the square's corner, opaque black";
  EXPECT_EQ(out[19 * 20 + 19], 0xFFFFFFFFu);
  EXPECT_EQ(s.taken(), "");

  const RECT outside{220, 140, 240, 150};
  EXPECT_FALSE(GdiCopySurfacePixels(s.bitmap, &outside, out.data(), 20)) << "past the surface";
  const RECT inside{0, 0, 64, 64};
  fill(s.dc, RECT{70, 70, 80, 80}, RGB(1, 2, 3));
  EXPECT_TRUE(GdiSurfaceChangedOutside(s.bitmap, &inside));
  const RECT around{64, 64, 128, 128};
  EXPECT_FALSE(GdiSurfaceChangedOutside(s.bitmap, &around));
}

}  // namespace
