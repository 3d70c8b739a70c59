// Block transfers between contexts of different mappings and formats.
#include <gtest/gtest.h>

#include <functional>

#include "GdiCanvas.h"
#include "wingdi.h"

using gdi_test::Picture;
using gdi_test::TestCanvas;

namespace {

// Each letter in a picture stands for one of these colours, so expectations read as rows of text.
constexpr COLORREF R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255), Y = RGB(255, 255, 0),
                   C = RGB(0, 255, 255), M = RGB(255, 0, 255), W = RGB(255, 255, 255);
// Grey 'o' is the colour the stock GRAY_BRUSH paints, which the pattern cases below expect; a
// pixel whose colour is not listed shows as '?'.
const gdi_test::Legend kLegend{{W, '.'}, {RGB(0, 0, 0), '#'}, {R, 'R'}, {G, 'G'}, {B, 'B'},
                               {Y, 'Y'}, {C, 'C'},             {M, 'M'}, {RGB(0x80, 0x80, 0x80), 'o'}};

// A memory context holding a bitmap made from rows of legend letters.
class Source {
 public:
  // Each letter becomes a 0x00RRGGBB pixel by searching the legend. Every letter must be in the
  // legend and every row as long as the first, or the pixel list would not match the bitmap's
  // size.
  explicit Source(const Picture& rows) {
    std::vector<std::uint32_t> bits;
    for (const auto& row : rows)
      for (char ch : row)
        for (const auto& [colour, letter] : kLegend)
          if (letter == ch) bits.push_back((GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    // Width comes from the first row and height from the row count, at 32 bits per pixel.
    bitmap_ = CreateBitmap(int(rows[0].size()), int(rows.size()), 1, 32, bits.data());
    dc_ = CreateCompatibleDC(nullptr);
    // Once selected, blits that read from dc_ read this bitmap; the context's previous bitmap is
    // not kept.
    SelectObject(dc_, bitmap_);
  }
  // The context is deleted first, so the bitmap is no longer selected anywhere when it is deleted.
  ~Source() {
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }

 private:
  HBITMAP bitmap_;
  HDC dc_;
};

// A logical unit becomes num/den device pixels on both axes: setScale(d, 2, 1) maps logical width
// 3 to 6 device pixels, and setScale(d, 3, 2) maps 2 to 3. The viewport origin then shifts the
// device result.
void setScale(HDC dc, int num, int den, POINT viewportOrg = {0, 0}) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, den, den, nullptr);
  SetViewportExtEx(dc, num, num, nullptr);
  SetViewportOrgEx(dc, viewportOrg.x, viewportOrg.y, nullptr);
}

}  // namespace

// Each case gets a fresh white 6x4 canvas and a fresh 3x2 source "RGB"/"YCM", so no mapping or
// clip carries over between cases.
TEST(BitBlt, CopiesThroughEachContextsMappingAndClipsToTheSource) {
  struct Case {
    const char* name;
    std::function<void(HDC dst, HDC src)> setup;
    std::function<BOOL(HDC dst, HDC src)> blit;
    Picture expected;
  };
  const Case cases[] = {
      {"plain", [](HDC, HDC) {}, [](HDC d, HDC s) { return BitBlt(d, 0, 0, 3, 2, s, 0, 0, SRCCOPY); },
       {"RGB...", "YCM...", "......", "......"}},
      {"destination offset", [](HDC, HDC) {}, [](HDC d, HDC s) { return BitBlt(d, 2, 1, 3, 2, s, 0, 0, SRCCOPY); },
       {"......", "..RGB.", "..YCM.", "......"}},
      {"source partly outside its bitmap", [](HDC, HDC) {},
       [](HDC d, HDC s) { return BitBlt(d, 0, 0, 3, 2, s, 1, 1, SRCCOPY); }, {"CM....", "......", "......", "......"}},
      {"negative source origin", [](HDC, HDC) {},
       [](HDC d, HDC s) { return BitBlt(d, 0, 0, 3, 3, s, -1, -1, SRCCOPY); },
       {"......", ".RG...", ".YC...", "......"}},
      {"destination viewport origin", [](HDC d, HDC) { SetViewportOrgEx(d, 3, 2, nullptr); },
       [](HDC d, HDC s) { return BitBlt(d, 0, 0, 3, 2, s, 0, 0, SRCCOPY); }, {"......", "......", "...RGB", "...YCM"}},
      {"source window origin", [](HDC, HDC s) { SetWindowOrgEx(s, 10, 20, nullptr); },
       [](HDC d, HDC s) { return BitBlt(d, 0, 0, 2, 1, s, 11, 21, SRCCOPY); }, {"CM....", "......", "......", "......"}},
      {"destination scaled 2x stretches", [](HDC d, HDC) { setScale(d, 2, 1); },
       [](HDC d, HDC s) { return BitBlt(d, 0, 0, 3, 2, s, 0, 0, SRCCOPY); }, {"RRGGBB", "RRGGBB", "YYCCMM", "YYCCMM"}},
      {"source scaled 2x samples the nearest", [](HDC, HDC s) { setScale(s, 2, 1); },
       // Device source (0,0)-(2,2) onto one pixel: floor(0.5 * 2) = 1.
       [](HDC d, HDC s) { return BitBlt(d, 0, 0, 1, 1, s, 0, 0, SRCCOPY); }, {"C.....", "......", "......", "......"}},
      {"both scaled alike copy 1:1", [](HDC d, HDC s) { setScale(d, 3, 2); setScale(s, 3, 2); },
       [](HDC d, HDC s) { return BitBlt(d, 0, 0, 2, 2, s, 0, 0, SRCCOPY); }, {"RGB...", "YCM...", "......", "......"}},
      {"source flipped upright", [](HDC, HDC s) {
         // Window extents stay at 1 and the viewport extent is (1, -1) with its origin at y = 2,
         // so logical y maps to device 2 - y.
         SetMapMode(s, MM_ANISOTROPIC);
         SetViewportExtEx(s, 1, -1, nullptr);
         SetViewportOrgEx(s, 0, 2, nullptr);
       },
       // Logical (0,0)-(3,2) is device (0,2)-(3,0): normalised, not mirrored.
       [](HDC d, HDC s) { return BitBlt(d, 0, 0, 3, 2, s, 0, 0, SRCCOPY); }, {"RGB...", "YCM...", "......", "......"}},
      {"explicit stretch", [](HDC, HDC) {},
       [](HDC d, HDC s) { return StretchBlt(d, 0, 1, 6, 2, s, 0, 0, 3, 1, SRCCOPY); },
       {"......", "RRGGBB", "RRGGBB", "......"}},
      {"destination clip", [](HDC d, HDC) { IntersectClipRect(d, 1, 0, 6, 1); },
       [](HDC d, HDC s) { return BitBlt(d, 0, 0, 3, 2, s, 0, 0, SRCCOPY); }, {".GB...", "......", "......", "......"}},
      {"zero width copies nothing", [](HDC, HDC) {},
       [](HDC d, HDC s) { return BitBlt(d, 0, 0, 0, 2, s, 0, 0, SRCCOPY); }, {"......", "......", "......", "......"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCanvas dst(6, 4);
    Source src({"RGB", "YCM"});
    c.setup(dst.dc(), src.dc());
    // Every case expects success, the zero-width copy included, even though it changes nothing.
    EXPECT_TRUE(c.blit(dst.dc(), src.dc()));
    EXPECT_EQ(dst.picture(kLegend), c.expected);
  }
}

// One context is both source and destination. Each expected picture is what reading the whole
// source before writing gives: "right" copies columns 0..4 onto 1..5 and gives "RRGBYC", not a
// smear of R.
TEST(BitBlt, OverlappingCopyWithinOneBitmap) {
  struct Case {
    const char* name;
    int x, y, w, h, xs, ys;
    Picture expected;
  };
  const Case cases[] = {
      {"right", 1, 0, 5, 2, 0, 0, {"RRGBYC", "MMYCBG"}},
      {"left", 0, 0, 5, 2, 1, 0, {"GBYCMM", "YCBGRR"}},
      {"down", 0, 1, 6, 1, 0, 0, {"RGBYCM", "RGBYCM"}},
      {"up", 0, 0, 6, 1, 0, 1, {"MYCBGR", "MYCBGR"}},
      {"stretch onto itself", 0, 0, 6, 2, 0, 0, {"RGBYCM", "MYCBGR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh bitmap per case, since each copy changes it.
    Source s({"RGBYCM", "MYCBGR"});
    ASSERT_TRUE(BitBlt(s.dc(), c.x, c.y, c.w, c.h, s.dc(), c.xs, c.ys, SRCCOPY));
    // The bitmap is copied onto a canvas so that picture() can read it.
    TestCanvas view(6, 2);
    BitBlt(view.dc(), 0, 0, 6, 2, s.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(view.picture(kLegend), c.expected);
  }
  // A stretch reading the bitmap it writes samples the original pixels.
  Source s({"RGB", "YCM"});
  // A 2x1 source region starting at (1, 0) is stretched onto the 3x2 region that contains it.
  ASSERT_TRUE(StretchBlt(s.dc(), 0, 0, 3, 2, s.dc(), 1, 0, 2, 1, SRCCOPY));
  TestCanvas view(3, 2);
  BitBlt(view.dc(), 0, 0, 3, 2, s.dc(), 0, 0, SRCCOPY);
  // Columns sample floor((i + 0.5) * 2 / 3) = 0, 1, 1 of "GB"; both rows sample row 0.
  EXPECT_EQ(view.picture(kLegend), (Picture{"GBB", "GBB"}));
}

// A set bit is white and a clear bit black. White source pixels take the destination's background
// colour (B) and black ones its text colour (R), giving "BRB".
TEST(BitBlt, MonochromeSourceTakesTheDestinationsTextAndBackgroundColours) {
  const std::uint8_t bits[] = {0b10100000, 0};  // white, black, white
  // One plane at 1 bit per pixel, 3x1.
  HBITMAP mono = CreateBitmap(3, 1, 1, 1, bits);
  HDC src = CreateCompatibleDC(nullptr);
  SelectObject(src, mono);
  TestCanvas dst(3, 1);
  SetTextColor(dst.dc(), R);
  SetBkColor(dst.dc(), B);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 3, 1, src, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.picture(kLegend), (Picture{"BRB"}));

  // Monochrome to monochrome is a plain copy whatever the colours.
  TestCanvas monoDst(3, 1, RGB(0, 0, 0), 1);
  // White text on a black background would invert the result if the colours were applied; the
  // expected ".#." is the source bits unchanged.
  SetTextColor(monoDst.dc(), W);
  SetBkColor(monoDst.dc(), RGB(0, 0, 0));
  ASSERT_TRUE(BitBlt(monoDst.dc(), 0, 0, 3, 1, src, 0, 0, SRCCOPY));
  EXPECT_EQ(monoDst.picture(), (Picture{".#."}));
  // The context goes before the bitmap it holds.
  DeleteDC(src);
  DeleteObject(mono);
}

// Only source pixels equal to the source context's background colour become white. With G that
// gives ".#." for "GRG", with R "#.#", and with B, which matches no pixel, "###".
TEST(BitBlt, ColourToMonochromeMakesTheSourceBackgroundWhite) {
  Source src({"GRG"});
  struct Case {
    COLORREF sourceBk;
    Picture expected;
  };
  const Case cases[] = {{G, {".#."}}, {R, {"#.#"}}, {B, {"###"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourceBk);
    // A 1-bit destination filled grey; every pixel is overwritten by the copy.
    TestCanvas dst(3, 1, RGB(0x80, 0x80, 0x80), 1);
    // The background colour is set on the source context, not on the destination.
    SetBkColor(src.dc(), c.sourceBk);
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(dst.picture(), c.expected);
  }
}

// The red 2x1 block at (1, 1) is the transfer's target. It turns grey, black or white when the
// operation succeeds and stays red when it is refused.
TEST(BitBlt, PatternAndConstantOperationsNeedNoSource) {
  struct Case {
    const char* name;
    DWORD rop;
    BOOL result;
    Picture expected;
  };
  const Case cases[] = {
      {"patcopy", PATCOPY, TRUE, {"....", ".oo.", "...."}},
      {"blackness", BLACKNESS, TRUE, {"....", ".##.", "...."}},
      {"whiteness", WHITENESS, TRUE, {"....", "....", "...."}},
      {"unsupported", 0x00660046 /* SRCINVERT */, FALSE, {"....", ".RR.", "...."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCanvas dst(4, 3);
    HBRUSH red = CreateSolidBrush(R);
    RECT inner{1, 1, 3, 2};
    FillRect(dst.dc(), &inner, red);
    DeleteObject(red);
    // The stock grey brush supplies the pattern for PATCOPY; stock objects are never deleted here.
    SelectObject(dst.dc(), GetStockObject(GRAY_BRUSH));
    // A null source is passed every time; only the source-free operations succeed.
    EXPECT_EQ(BitBlt(dst.dc(), 1, 1, 2, 1, nullptr, 0, 0, c.rop), c.result);
    EXPECT_EQ(dst.picture(kLegend), c.expected);
  }
  TestCanvas dst(2, 2);
  // SRCCOPY reads a source, so a null one makes the call fail.
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY)) << "a copy needs a source";
}

// The pixels of a bitmap drawn through a surface context are read back directly, with no memory
// context involved.
TEST(BitBlt, FullFrameOntoASurfaceCopiesEveryPixel) {
  Source src({"RGBY", "CMRG", "BYCM"});
  HBITMAP frame = CreateBitmap(4, 3, 1, 32, nullptr);
  HDC surface = GdiCreateSurfaceDC(frame);
  ASSERT_TRUE(BitBlt(surface, 0, 0, 4, 3, src.dc(), 0, 0, SRCCOPY));
  int w, h, stride;
  const std::uint32_t* px = GdiBitmapPixels(frame, &w, &h, &stride);
  // Row-major 0x00RRGGBB values of the source picture, with the top byte zero.
  const std::uint32_t expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF,
                                    0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
  ASSERT_EQ(w, 4);
  // The stride equals the width of 4, so it counts pixels, not bytes, and px[i] walks the rows
  // with no padding.
  ASSERT_EQ(stride, 4);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(px[i], expected[i]) << i;
  DeleteDC(surface);
  DeleteObject(frame);
}
