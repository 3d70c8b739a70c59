// The verifying mode catches every shortcut taken on what is known rather
// than on what the pixels hold, once the knowledge is wrong: each case makes
// it wrong on purpose (a promise broken behind the rasterizer's back, or a
// history value that leaves out what a write did) and must abort with a
// report of the tile. Without the mode the same cases run through silently.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Bitmap.h"
#include "Canvas.h"
#include "HandleTable.h"
#include "TileHistory.h"
#include "VerifyingMode.h"
#include "wingdi.h"

namespace {

using gdi::Bitmap;
using gdi::Canvas;

constexpr int kSide = 64;

// A surface and a memory bitmap of one tile each, both white, and the
// bitmaps behind them.
struct Pair {
  HBITMAP surface = GdiCreateSurface(kSide, kSide);
  HDC sdc = GdiCreateSurfaceDC(surface);
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(sdc, kSide, kSide);
  HGDIOBJ old = SelectObject(mem, bitmap);
  Pair() {
    const RECT all{0, 0, kSide, kSide};
    FillRect(sdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Pair() {
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    DeleteDC(sdc);
    GdiDeleteSurface(surface);
  }
  static Bitmap& of(HBITMAP h) { return *gdi::HandleTable::instance().find<Bitmap>(h); }
  // A primitive whose value says nothing of where it draws: the surface
  // gets a dot at (5, 5) under it.
  std::uint64_t lieOnTheSurface() {
    const std::uint64_t value = gdi::history::Operation(gdi::history::Operation::Kind::Line, RECT{0, 0, kSide, kSide})
                                    .value();
    gdi::OperationScope scope(of(surface), value);
    Canvas(of(surface), RECT{0, 0, kSide, kSide}).plot(5, 5, 0);
    return value;
  }
  void transfer() { BitBlt(sdc, 0, 0, kSide, kSide, mem, 0, 0, SRCCOPY); }
  COLORREF surfacePixel(int x, int y) {
    std::vector<std::uint32_t> px(std::size_t(kSide) * kSide);
    const RECT all{0, 0, kSide, kSide};
    GdiCopySurfacePixels(surface, &all, px.data(), kSide);
    const std::uint32_t p = px[std::size_t(y) * kSide + std::size_t(x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

// The same value on the memory bitmap, drawing its dot at (6, 6): waiting,
// or drawn at once.
void lieOnTheBitmap(Pair& p, std::uint64_t value, bool waiting) {
  Bitmap& m = Pair::of(p.bitmap);
  auto dot = [](Canvas& c) { c.plot(6, 6, 0); };
  if (waiting) {
    ASSERT_TRUE(m.defer(RECT{6, 6, 7, 7}, m.bounds(), value, dot));
    return;
  }
  gdi::OperationScope scope(m, value);
  Canvas c(m, m.bounds());
  dot(c);
}

TEST(VerifyingModeDeathTest, ATileLeftOutOfATransferIsDrawnAsideAndCompared) {
  gdi_test::VerifyingMode verifying(true);
  EXPECT_DEATH(
      {
        Pair p;
        lieOnTheBitmap(p, p.lieOnTheSurface(), true);
        p.transfer();
      },
      "left out a tile of waiting drawing.*\\n.*tile \\{0, 0, 64, 64\\}.*\\n.*2 of 4096 pixels differ; first at \\(5, 5\\)");
}

TEST(VerifyingModeDeathTest, ATileTakenAsUnchangedIsComparedWithTheRowsItReceives) {
  gdi_test::VerifyingMode verifying(true);
  EXPECT_DEATH(
      {
        Pair p;
        lieOnTheBitmap(p, p.lieOnTheSurface(), false);
        p.transfer();
      },
      "taken as unchanged.*\\n.*\\n.*2 of 4096 pixels differ");
}

// Rows bound again as unchanged after someone wrote on them, then filled
// with the colour they were known to hold.
void fillAfterABrokenPromise() {
  Pair p;
  std::vector<std::uint32_t> rows(std::size_t(kSide) * kSide, 0);
  const RECT all{0, 0, kSide, kSide};
  GdiBindSurfaceMemory(p.surface, rows.data(), kSide, FALSE);
  FillRect(p.sdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  GdiBindSurfaceMemory(p.surface, nullptr, 0);
  rows[3] = 0;
  GdiBindSurfaceMemory(p.surface, rows.data(), kSide, TRUE);
  FillRect(p.sdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  GdiBindSurfaceMemory(p.surface, nullptr, 0);
}

TEST(VerifyingModeDeathTest, AFillLeftOutOfBoundRowsIsComparedWithThem) {
  gdi_test::VerifyingMode verifying(true);
  EXPECT_DEATH(fillAfterABrokenPromise(), "fill was left out of bound memory.*\n.*\n.*first at \\(3, 0\\)");
}

TEST(VerifyingModeDeathTest, ABrokenInvariantAbortsInEveryBuild) {
  gdi_test::VerifyingMode verifying(false);
  EXPECT_DEATH(Pair::of(Pair().bitmap).fill(RECT{0, 0, 8, 8}, 0xFF000001u), "never uses the top byte");
}

// Without the mode the wrong knowledge goes unnoticed: the transfer is left
// out and the surface keeps its dot, which is why the mode exists.
TEST(VerifyingMode, OffTheShortcutsAreTakenOnTrust) {
  gdi_test::VerifyingMode verifying(false);
  Pair p;
  lieOnTheBitmap(p, p.lieOnTheSurface(), true);
  p.transfer();
  EXPECT_EQ(p.surfacePixel(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(p.surfacePixel(6, 6), RGB(255, 255, 255));
}

}  // namespace
