// A window surface drawing on memory it does not own (the buffer a window
// system presents from, which takes the top byte as alpha), and catching up
// afterwards through its refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "VerifyingMode.h"
#include "wingdi.h"

namespace {

constexpr std::uint32_t kSentinel = 0xAB123456;
constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr int kW = 8, kH = 5, kStride = 11;

// Memory shaped like a window system's buffer: rows kStride apart, and the
// last row ends at the width, where the buffer may end.
std::vector<std::uint32_t> foreignRows() {
  return std::vector<std::uint32_t>(std::size_t(kStride) * (kH - 1) + kW, kSentinel);
}

struct Surface {
  HBITMAP bitmap = GdiCreateSurface(kW, kH);
  HDC dc = GdiCreateSurfaceDC(bitmap);
  ~Surface() {
    DeleteDC(dc);
    GdiDeleteSurface(bitmap);
  }
};

std::uint32_t at(const std::vector<std::uint32_t>& rows, int x, int y) {
  return rows[std::size_t(y) * kStride + std::size_t(x)];
}

TEST(SurfaceMemory, DrawingOnBoundRowsKeepsToThemAndLeavesOwnMemoryAlone) {
  Surface s;
  const RECT all{0, 0, kW, kH};
  FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  std::vector<std::uint32_t> rows = foreignRows();
  ASSERT_TRUE(GdiBindSurfaceMemory(s.bitmap, rows.data(), kStride));

  // A fill, a line, a single pixel and a block transfer from a memory context.
  const RECT left{0, 0, 2, kH};
  FillRect(s.dc, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(s.dc, red);
  MoveToEx(s.dc, 2, 0, nullptr);
  LineTo(s.dc, 2, kH);  // vertical: down one column, stride apart
  SelectObject(s.dc, oldPen);
  DeleteObject(red);
  SetPixel(s.dc, 7, 4, RGB(0, 0, 255));
  HDC memory = CreateCompatibleDC(s.dc);
  HBITMAP green = CreateCompatibleBitmap(s.dc, 3, 2);
  HGDIOBJ oldBitmap = SelectObject(memory, green);
  const RECT g{0, 0, 3, 2};
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(memory, &g, brush);
  DeleteObject(brush);
  BitBlt(s.dc, 4, 1, 3, 2, memory, 0, 0, SRCCOPY);
  SelectObject(memory, oldBitmap);
  DeleteObject(green);
  DeleteDC(memory);

  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      std::uint32_t want = 0xFFFFFF;
      if (x < 2) want = 0x000000;
      if (x == 2) want = 0xFF0000;
      if (x >= 4 && x < 7 && y >= 1 && y < 3) want = 0x00FF00;
      if (x == 7 && y == 4) want = 0x0000FF;
      // White was never drawn on the bound rows: what they held stays.
      // Everything drawn there is opaque.
      want = want == 0xFFFFFF ? kSentinel : want | kOpaque;
      EXPECT_EQ(at(rows, x, y), want) << x << "," << y;
    }
    for (int x = kW; y < kH - 1 && x < kStride; ++x) EXPECT_EQ(at(rows, x, y), kSentinel) << "padding " << x << "," << y;
  }
  EXPECT_EQ(GetPixel(s.dc, 4, 1), RGB(0, 255, 0));  // reads come from the bound rows too

  ASSERT_TRUE(GdiBindSurfaceMemory(s.bitmap, nullptr, 0));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) EXPECT_EQ(GetPixel(s.dc, x, y), RGB(255, 255, 255)) << x << "," << y;
}

TEST(SurfaceMemory, StretchWithinBoundRowsReadsNoFurtherThanTheLastRow) {
  Surface s;
  std::vector<std::uint32_t> rows = foreignRows();
  ASSERT_TRUE(GdiBindSurfaceMemory(s.bitmap, rows.data(), kStride));
  // Sampling the surface onto itself takes a snapshot of its rows; the
  // memory ends right after the last row's width (ASan checks the bound).
  ASSERT_TRUE(StretchBlt(s.dc, 0, 0, kW, kH, s.dc, 0, 0, kW / 2, kH, SRCCOPY));
  EXPECT_EQ(at(rows, kW - 1, kH - 1), (kSentinel & 0xFFFFFF) | kOpaque);
  GdiBindSurfaceMemory(s.bitmap, nullptr, 0);
}

struct RefreshLog {
  int calls = 0;
  std::uint32_t colour = 0;
};

void refreshWith(HBITMAP surface, void* context) {
  auto* log = static_cast<RefreshLog*>(context);
  ++log->calls;
  int w = 0, h = 0, stride = 0;
  std::uint32_t* px = GdiBitmapPixels(surface, &w, &h, &stride);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[std::size_t(y) * stride + x] = log->colour;
}

TEST(SurfaceMemory, StaleOwnMemoryIsRefreshedOnceOnFirstAccess) {
  constexpr COLORREF kRefreshed = RGB(0x12, 0x34, 0x56);
  struct Case {
    const char* name;
    void (*access)(HDC dc, HBITMAP surface);
    int refreshes;       // refresh calls the access causes
    int afterRead;       // refresh calls once a read has followed
    COLORREF topLeft;    // what that read sees at (0, 0)
  };
  const Case cases[] = {
      {"size query", [](HDC, HBITMAP b) { BITMAP info{}; GetObjectW(b, sizeof info, &info); }, 0, 1, kRefreshed},
      {"read", [](HDC dc, HBITMAP) { GetPixel(dc, 3, 3); }, 1, 1, kRefreshed},
      {"partial fill",
       [](HDC dc, HBITMAP) {
         const RECT r{5, 0, 6, 1};
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       },
       1, 1, kRefreshed},
      {"pixels for presenting", [](HDC, HBITMAP b) { GdiBitmapPixels(b, nullptr, nullptr, nullptr); }, 1, 1,
       kRefreshed},
      {"whole fill",
       [](HDC dc, HBITMAP) {
         const RECT r{0, 0, kW, kH};
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       },
       0, 0, RGB(0, 0, 0)},
      {"line",
       [](HDC dc, HBITMAP) {
         MoveToEx(dc, 1, 1, nullptr);
         LineTo(dc, 4, 4);
       },
       1, 1, kRefreshed},
      {"block transfer from it",
       [](HDC dc, HBITMAP) {
         HDC memory = CreateCompatibleDC(dc);
         HBITMAP b = CreateCompatibleBitmap(dc, kW, kH);
         HGDIOBJ old = SelectObject(memory, b);
         BitBlt(memory, 0, 0, kW, kH, dc, 0, 0, SRCCOPY);
         SelectObject(memory, old);
         DeleteObject(b);
         DeleteDC(memory);
       },
       1, 1, kRefreshed},
      {"block transfer over all of it",
       [](HDC dc, HBITMAP) {
         // From a fresh (black) bitmap, across its tile edges.
         HDC memory = CreateCompatibleDC(dc);
         HBITMAP b = CreateCompatibleBitmap(dc, 300, 300);
         HGDIOBJ old = SelectObject(memory, b);
         BitBlt(dc, 0, 0, kW, kH, memory, 60, 126, SRCCOPY);
         SelectObject(memory, old);
         DeleteObject(b);
         DeleteDC(memory);
       },
       0, 0, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s;
    const RECT all{0, 0, kW, kH};
    FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RefreshLog log{0, 0x123456};  // 0x00RRGGBB of kRefreshed
    ASSERT_TRUE(GdiSetSurfaceRefresh(s.bitmap, refreshWith, &log));
    ASSERT_TRUE(GdiMarkSurfaceStale(s.bitmap));
    c.access(s.dc, s.bitmap);
    EXPECT_EQ(log.calls, c.refreshes);
    EXPECT_EQ(GetPixel(s.dc, 0, 0), c.topLeft);
    GetPixel(s.dc, 1, 1);
    EXPECT_EQ(log.calls, c.afterRead);
  }
}

TEST(SurfaceMemory, OnlySurfacesBindAndOnlyRowsAsWideAsThem) {
  Surface s;
  std::vector<std::uint32_t> rows = foreignRows();
  EXPECT_FALSE(GdiBindSurfaceMemory(s.bitmap, rows.data(), kW - 1));
  HBITMAP plain = CreateBitmap(kW, kH, 1, 32, nullptr);
  EXPECT_FALSE(GdiBindSurfaceMemory(plain, rows.data(), kStride));
  EXPECT_FALSE(GdiMarkSurfaceStale(plain));
  EXPECT_FALSE(GdiSetSurfaceRefresh(plain, refreshWith, nullptr));
  DeleteObject(plain);
  EXPECT_EQ(rows, foreignRows());
}

}  // namespace

namespace {

// A surface as big as several tiles, bound to rows of its own width.
struct BigBound {
  static constexpr int kSide = 150;
  std::vector<std::uint32_t> rows = std::vector<std::uint32_t>(std::size_t(kSide) * kSide, kSentinel);
  HBITMAP bitmap = GdiCreateSurface(kSide, kSide);
  HDC dc = GdiCreateSurfaceDC(bitmap);
  ~BigBound() {
    DeleteDC(dc);
    GdiBindSurfaceMemory(bitmap, nullptr, 0);
    GdiDeleteSurface(bitmap);
  }
  void fillWhite() {
    const RECT all{0, 0, kSide, kSide};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  int notWhite() const {
    int n = 0;
    for (std::uint32_t p : rows) n += p != (kOpaque | 0xFFFFFF);
    return n;
  }
};

TEST(SurfaceMemory, FillsLeaveOutOnlyWhatTheyKnowTheBoundRowsHold) {
  struct Case {
    const char* name;
    void (*draw)(BigBound& s);
    int left;  // pixels not white after the second fill
  };
  const Case cases[] = {
      // What other drawing put there is not known to be white: the fill
      // writes it again.
      {"line", [](BigBound& s) { MoveToEx(s.dc, 3, 140, nullptr); LineTo(s.dc, 145, 7); }, 0},
      {"column", [](BigBound& s) { MoveToEx(s.dc, 70, 1, nullptr); LineTo(s.dc, 70, 149); }, 0},
      {"pixel", [](BigBound& s) { SetPixel(s.dc, 100, 100, RGB(1, 2, 3)); }, 0},
      {"text", [](BigBound& s) { TextOutW(s.dc, 60, 60, u"Ag", 2); }, 0},
      {"other colour over part",
       [](BigBound& s) {
         const RECT r{10, 10, 90, 20};
         FillRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       },
       0},
      {"block transfer",
       [](BigBound& s) {
         HDC memory = CreateCompatibleDC(s.dc);
         HBITMAP b = CreateCompatibleBitmap(s.dc, 40, 40);
         HGDIOBJ old = SelectObject(memory, b);
         SetPixel(memory, 5, 5, RGB(0, 0, 0));  // black and not uniform
         BitBlt(s.dc, 50, 50, 40, 40, memory, 0, 0, SRCCOPY);
         SelectObject(memory, old);
         DeleteObject(b);
         DeleteDC(memory);
       },
       0},
      {"pixels handed out", [](BigBound& s) { GdiBitmapPixels(s.bitmap, nullptr, nullptr, nullptr)[77] = 0; }, 0},
      // Someone else wrote on the rows while the surface was not looking:
      // binding them as unchanged is a promise that this did not happen, and
      // the fill leaves the known-white tiles alone.
      {"written behind its back", [](BigBound& s) { s.rows[5] = 0; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The verifying mode would catch the broken promise (see VerifyTest).
    gdi_test::VerifyingMode verifying(c.left == 0);
    BigBound s;
    ASSERT_TRUE(GdiBindSurfaceMemory(s.bitmap, s.rows.data(), BigBound::kSide, FALSE));
    s.fillWhite();
    EXPECT_EQ(s.notWhite(), 0);
    c.draw(s);
    GdiBindSurfaceMemory(s.bitmap, nullptr, 0);
    ASSERT_TRUE(GdiBindSurfaceMemory(s.bitmap, s.rows.data(), BigBound::kSide, TRUE));
    s.fillWhite();
    EXPECT_EQ(s.notWhite(), c.left);
  }
}

TEST(SurfaceMemory, APartlyFilledTileIsNotTakenAsOneColour) {
  BigBound s;
  ASSERT_TRUE(GdiBindSurfaceMemory(s.bitmap, s.rows.data(), BigBound::kSide, FALSE));
  s.fillWhite();
  const RECT part{10, 10, 20, 20};
  FillRect(s.dc, &part, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const RECT all{0, 0, BigBound::kSide, BigBound::kSide};
  FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (std::uint32_t p : s.rows) ASSERT_EQ(p, kOpaque);
  GdiBindSurfaceMemory(s.bitmap, nullptr, 0);
}

TEST(SurfaceMemory, NothingIsTakenAsKnownInOtherOrChangedRows) {
  BigBound s;
  ASSERT_TRUE(GdiBindSurfaceMemory(s.bitmap, s.rows.data(), BigBound::kSide, FALSE));
  s.fillWhite();
  GdiBindSurfaceMemory(s.bitmap, nullptr, 0);

  std::fill(s.rows.begin(), s.rows.end(), kSentinel);
  ASSERT_TRUE(GdiBindSurfaceMemory(s.bitmap, s.rows.data(), BigBound::kSide, FALSE));
  s.fillWhite();
  EXPECT_EQ(s.notWhite(), 0) << "the same rows, said to be changed";
  GdiBindSurfaceMemory(s.bitmap, nullptr, 0);

  std::vector<std::uint32_t> other(s.rows.size(), kSentinel);
  ASSERT_TRUE(GdiBindSurfaceMemory(s.bitmap, other.data(), BigBound::kSide, TRUE));
  s.fillWhite();
  for (std::uint32_t p : other) ASSERT_EQ(p, kOpaque | 0xFFFFFF) << "other rows, said to be unchanged";
  GdiBindSurfaceMemory(s.bitmap, nullptr, 0);
}

// Every way of drawing reaches bound rows with opaque alpha (a zero there
// lets a compositor's background show through), and reading them back
// leaves it out again: drawing on own memory sees the same 0x00RRGGBB.
TEST(SurfaceMemory, EverythingDrawnOnBoundRowsIsOpaqueAndReadsBackWithoutIt) {
  constexpr std::uint32_t kClear = 0x00ABCDEF;  // no alpha, like a fresh buffer
  struct Case {
    const char* name;
    void (*draw)(HDC dc, HDC memory);
  };
  const Case cases[] = {
      {"fill", [](HDC dc, HDC) { const RECT r{3, 3, 140, 90}; FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }},
      {"thin line", [](HDC dc, HDC) { MoveToEx(dc, 1, 140, nullptr); LineTo(dc, 149, 5); }},
      {"wide line",
       [](HDC dc, HDC) {
         HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
         HGDIOBJ old = SelectObject(dc, pen);
         MoveToEx(dc, 10, 20, nullptr);
         LineTo(dc, 120, 130);
         SelectObject(dc, old);
         DeleteObject(pen);
       }},
      {"pixel", [](HDC dc, HDC) { SetPixel(dc, 70, 70, RGB(0, 0, 0)); }},
      {"text, blended", [](HDC dc, HDC) { SetBkMode(dc, TRANSPARENT); TextOutW(dc, 20, 40, u"Ag\uD55C", 3); }},
      {"text, opaque", [](HDC dc, HDC) { SetBkColor(dc, RGB(0, 0, 0)); TextOutW(dc, 20, 40, u"Ag", 2); }},
      {"whiteness", [](HDC dc, HDC) { BitBlt(dc, 0, 0, 150, 150, nullptr, 0, 0, WHITENESS); }},
      {"copy of uniform and drawn tiles", [](HDC dc, HDC memory) { BitBlt(dc, 0, 0, 150, 150, memory, 0, 0, SRCCOPY); }},
      {"stretch", [](HDC dc, HDC memory) { StretchBlt(dc, 0, 0, 150, 150, memory, 0, 0, 75, 75, SRCCOPY); }},
      {"onto itself",
       [](HDC dc, HDC) {
         const RECT r{0, 0, 150, 150};
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
         BitBlt(dc, 3, 2, 140, 140, dc, 0, 0, SRCCOPY);
         StretchBlt(dc, 0, 0, 150, 150, dc, 0, 0, 100, 100, SRCCOPY);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BigBound s;
    std::fill(s.rows.begin(), s.rows.end(), kClear);
    ASSERT_TRUE(GdiBindSurfaceMemory(s.bitmap, s.rows.data(), BigBound::kSide, FALSE));
    // A picture of several tiles, some left uniform, one drawn on.
    HDC memory = CreateCompatibleDC(s.dc);
    HBITMAP picture = CreateCompatibleBitmap(s.dc, 150, 150);
    HGDIOBJ oldPicture = SelectObject(memory, picture);
    const RECT band{0, 0, 150, 60};
    FillRect(memory, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    MoveToEx(memory, 0, 0, nullptr);
    LineTo(memory, 40, 30);
    c.draw(s.dc, memory);
    int drawn = 0;
    for (std::uint32_t p : s.rows) {
      if (p == kClear) continue;
      ++drawn;
      ASSERT_EQ(p >> 24, 0xFFu) << std::hex << p;
    }
    EXPECT_GT(drawn, 0);
    // Out again into own memory: colours alone, whatever the format.
    BitBlt(memory, 0, 0, 150, 150, s.dc, 0, 0, SRCCOPY);
    int w = 0, h = 0, stride = 0;
    const std::uint32_t* own = GdiBitmapPixels(picture, &w, &h, &stride);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(own[std::size_t(y) * stride + x], s.rows[std::size_t(y) * BigBound::kSide + x] & 0xFFFFFFu)
            << x << "," << y;
    HDC mono = CreateCompatibleDC(nullptr);  // holds a 1x1 monochrome bitmap
    SetBkColor(s.dc, GetPixel(s.dc, 0, 0));
    BitBlt(mono, 0, 0, 1, 1, s.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mono, 0, 0), RGB(255, 255, 255)) << "the background colour becomes white";
    DeleteDC(mono);
    SelectObject(memory, oldPicture);
    DeleteObject(picture);
    DeleteDC(memory);
  }
}

}  // namespace
