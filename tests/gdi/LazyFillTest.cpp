// Bitmaps large enough to hold many tiles, drawn on in patterns that mix
// lazy fills with every other kind of access. Each pattern runs twice: on
// memory bitmaps, whose own memory is tiled, and on window surfaces drawing
// on bound rows, which are never tiled; every pixel must come out the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "wingdi.h"

namespace {

// Neither size is a multiple of any tile size, so the last column and row
// of tiles are cut short.
constexpr int kWidthA = 333, kHeightA = 277;
// B is smaller than A, so transfers from A into B are clipped at B's edges.
constexpr int kWidthB = 290, kHeightB = 251;

// Both kinds of target are used through the same context. A tiled target is a memory bitmap; a
// plain one is a surface drawing on rows_, which it owns. An empty rows_ marks the tiled kind in
// the destructor and in pixels().
class Target {
 public:
  Target(bool tiled, int width, int height) : width_(width), height_(height) {
    // The memory bitmap is selected into its own context, and old_ keeps the context's previous
    // bitmap so it can be restored before deletion.
    if (tiled) {
      bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
      dc_ = CreateCompatibleDC(nullptr);
      old_ = SelectObject(dc_, bitmap_);
      return;
    }
    // Rows wider than the surface, black like a fresh bitmap.
    stride_ = width + 7;
    // The last row needs only width pixels, so the buffer ends at the final pixel. For A: stride
    // 340, 340 * 276 + 333 = 94173 entries, all zero.
    rows_.assign(std::size_t(stride_) * std::size_t(height - 1) + std::size_t(width), 0);
    // The stride handed to the surface counts pixels, the same unit pixels() uses to index rows_.
    bitmap_ = GdiCreateSurface(width, height);
    dc_ = GdiCreateSurfaceDC(bitmap_);
    GdiBindSurfaceMemory(bitmap_, rows_.data(), stride_);
  }
  // The plain target's context is deleted and the rows unbound before the surface goes; rows_ is
  // freed only afterwards, with the object.
  ~Target() {
    if (rows_.empty()) {
      SelectObject(dc_, old_);
      DeleteDC(dc_);
      DeleteObject(bitmap_);
    } else {
      DeleteDC(dc_);
      GdiBindSurfaceMemory(bitmap_, nullptr, 0);
      GdiDeleteSurface(bitmap_);
    }
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }

  // PerPixel reads through GetPixel; AllAtOnce asks the tiled bitmap for its whole pixel array in
  // one call.
  enum class Read { PerPixel, AllAtOnce };
  // Every pixel as 0x00RRGGBB. The reference reads its bound rows directly.
  std::vector<std::uint32_t> pixels(Read how) const {
    std::vector<std::uint32_t> out;
    out.reserve(std::size_t(width_) * std::size_t(height_));
    // stride starts as stride_ for bound rows and is replaced by GdiBitmapPixels on a tiled target
    // read all at once.
    int w = 0, h = 0, stride = stride_;
    // The plain target is always read straight from rows_, whatever the mode, so it serves as the
    // reference.
    const std::uint32_t* all = rows_.empty() ? nullptr : rows_.data();
    if (!all && how == Read::AllAtOnce) all = GdiBitmapPixels(bitmap_, &w, &h, &stride);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (all) {
          // Only the colour bytes are compared; the top byte is masked off.
          out.push_back(all[std::size_t(y) * std::size_t(stride) + std::size_t(x)] & 0xFFFFFFu);
        } else {
          // A COLORREF repacked into the same 0x00RRGGBB layout as the direct reads, so both sides
          // compare equal value for value.
          const COLORREF c = GetPixel(dc_, x, y);
          out.push_back(std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c));
        }
      }
    }
    return out;
  }

 private:
  int width_, height_;
  int stride_ = 0;
  std::vector<std::uint32_t> rows_;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// A temporary solid brush, deleted once the fill is done.
void fill(HDC dc, RECT r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The old pen is selected back before the new one is deleted, so the context never holds a deleted
// pen.
void line(HDC dc, int width, COLORREF colour, POINT from, POINT to) {
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A source with uniform tiles of two colours, partly filled tiles and lines
// crossing tile edges.
void patchwork(HDC dc) {
  // Drawn to A's size; patchwork is only used on A targets.
  fill(dc, RECT{0, 0, kWidthA, kHeightA}, RGB(200, 30, 40));
  fill(dc, RECT{0, 0, 128, kHeightA}, RGB(10, 220, 90));
  fill(dc, RECT{37, 21, 250, 199}, RGB(0, 0, 255));
  line(dc, 1, RGB(255, 255, 0), POINT{3, 270}, POINT{330, 5});
  line(dc, 5, RGB(90, 90, 90), POINT{10, 60}, POINT{320, 140});
  // A single pixel near the bottom-right, in a colour used nowhere else.
  SetPixel(dc, 300, 260, RGB(1, 2, 3));
}

// Lines and rectangles over nothing but uniform tiles: on memory bitmaps
// they wait to be drawn until something needs their tiles. A wide diagonal,
// a thin line, a rectangle whose interior covers whole tiles (they become
// uniform again once drawn) and a line across that interior.
void strokes(HDC dc, int width, int height) {
  // The whole bitmap is white before any stroke.
  fill(dc, RECT{0, 0, width, height}, RGB(255, 255, 255));
  line(dc, 3, RGB(0, 0, 0), POINT{10, 10}, POINT{width - 10, height - 15});
  line(dc, 1, RGB(0, 0, 255), POINT{5, height - 60}, POINT{width - 3, height - 90});
  // A 5-pixel green outline around a grey interior.
  HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 128, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
  Rectangle(dc, 20, 30, width - 20, height - 25);
  // Brush and pen are restored before the pen is deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  // A vertical line at x = 64 crossing the rectangle's interior.
  line(dc, 1, RGB(255, 0, 0), POINT{64, 0}, POINT{64, height});
}

// draw receives both targets of one kind, A then B, and read chooses how both sides of each pair
// are read.
struct Case {
  const char* name;
  void (*draw)(Target& a, Target& b);
  Target::Read read;
};

// Each case is drawn once on tiled targets and once on plain ones; the first draws nothing, so
// both read as the black they started with.
const Case kCases[] = {
    {"fresh bitmaps read black", [](Target&, Target&) {}, Target::Read::PerPixel},
    {"whole fill, then every pixel read",
     [](Target& a, Target& b) {
       fill(a.dc(), RECT{0, 0, kWidthA, kHeightA}, RGB(12, 34, 56));
       // The rectangle extends past every edge and is clipped to the bitmap.
       fill(b.dc(), RECT{-5, -5, 1000, 1000}, RGB(255, 255, 255));
     },
     Target::Read::PerPixel},
    {"fill off tile edges, then lines across them",
     [](Target& a, Target& b) {
       patchwork(a.dc());
       // Edges at 65 and 129 together with lines at x = 64 and y = 127, so fill and lines sit side
       // by side.
       fill(b.dc(), RECT{65, 1, 200, 129}, RGB(255, 0, 0));
       line(b.dc(), 1, RGB(0, 0, 0), POINT{64, 0}, POINT{64, kHeightB});
       line(b.dc(), 1, RGB(0, 0, 0), POINT{0, 127}, POINT{kWidthB, 127});
       line(b.dc(), 3, RGB(0, 128, 0), POINT{100, 250}, POINT{200, 0});
     },
     Target::Read::PerPixel},
    {"one-pixel columns and steep lines down several uniform tiles",
     [](Target& a, Target& b) {
       fill(a.dc(), RECT{0, 0, kWidthA, kHeightA}, RGB(255, 255, 255));
       line(a.dc(), 1, RGB(0, 0, 0), POINT{70, 2}, POINT{70, 270});
       line(a.dc(), 1, RGB(255, 0, 0), POINT{130, 3}, POINT{190, 276});
       line(a.dc(), 1, RGB(0, 0, 255), POINT{320, 1}, POINT{260, 240});
       line(b.dc(), 1, RGB(0, 255, 0), POINT{200, 250}, POINT{200, 0});
     },
     Target::Read::PerPixel},
    {"fills over their own colour and over other fills",
     [](Target& a, Target&) {
       fill(a.dc(), RECT{0, 0, kWidthA, kHeightA}, RGB(255, 255, 255));
       // A fill in the colour already there, then fills over the previous ones.
       fill(a.dc(), RECT{10, 10, 100, 100}, RGB(255, 255, 255));
       fill(a.dc(), RECT{100, 100, 200, 150}, RGB(0, 255, 0));
       fill(a.dc(), RECT{64, 64, 192, 128}, RGB(0, 0, 0));
       fill(a.dc(), RECT{60, 60, 70, 260}, RGB(0, 0, 0));
       // A rectangle's interior is a fill too, so is a pattern transfer.
       SelectObject(a.dc(), GetStockObject(GRAY_BRUSH));
       Rectangle(a.dc(), 30, 140, 310, 250);
       SelectObject(a.dc(), GetStockObject(WHITE_BRUSH));
       Rectangle(a.dc(), 130, 150, 300, 240);
       // WHITE_BRUSH is the selected brush at this point, so the pattern transfer paints white.
       BitBlt(a.dc(), 5, 200, 300, 70, nullptr, 0, 0, PATCOPY);
       // Rows 256 to 277 reach exactly to A's bottom edge.
       BitBlt(a.dc(), 0, 256, 64, 21, nullptr, 0, 0, BLACKNESS);
     },
     Target::Read::PerPixel},
    {"block transfer from tiles into a fully written destination",
     [](Target& a, Target& b) {
       patchwork(a.dc());
       fill(b.dc(), RECT{0, 0, kWidthB, kHeightB}, RGB(255, 255, 0));
       // The result and every size output are discarded; the call is made only for its effect on B
       // before the transfers.
       GdiBitmapPixels(b.bitmap(), nullptr, nullptr, nullptr);
       // 400x300 runs past the source at 7,3 and past B, so the copy is clipped on both sides.
       BitBlt(b.dc(), 13, 29, 400, 300, a.dc(), 7, 3, SRCCOPY);
       // A negative destination x clips the copy's left part.
       BitBlt(b.dc(), -20, 200, 100, 100, a.dc(), 150, 150, SRCCOPY);
     },
     Target::Read::PerPixel},
    {"block transfer from tiles into tiles",
     [](Target& a, Target& b) {
       patchwork(a.dc());
       fill(b.dc(), RECT{0, 0, kWidthB, kHeightB}, RGB(0, 0, 128));
       fill(b.dc(), RECT{0, 0, 70, 70}, RGB(200, 30, 40));
       // On tile boundaries on both sides, then off them, then clipped.
       BitBlt(b.dc(), 128, 64, 128, 128, a.dc(), 128, 0, SRCCOPY);
       BitBlt(b.dc(), 5, 9, 120, 130, a.dc(), 61, 17, SRCCOPY);
       BitBlt(b.dc(), 250, -30, 200, 200, a.dc(), 0, 0, SRCCOPY);
       BitBlt(b.dc(), 0, 140, 300, 300, a.dc(), 250, 200, SRCCOPY);
     },
     Target::Read::PerPixel},
    {"block transfer within one bitmap, both directions",
     [](Target& a, Target& b) {
       patchwork(a.dc());
       // Down and right within A, then up and left, then sideways along the bottom rows: each
       // overlap runs in a different direction.
       BitBlt(a.dc(), 20, 15, 200, 150, a.dc(), 0, 0, SRCCOPY);
       BitBlt(a.dc(), 0, 0, 250, 200, a.dc(), 31, 45, SRCCOPY);
       BitBlt(a.dc(), 3, 250, 300, 20, a.dc(), 0, 250, SRCCOPY);
       fill(b.dc(), RECT{0, 0, kWidthB, kHeightB}, RGB(90, 0, 90));
       fill(b.dc(), RECT{64, 64, 128, 128}, RGB(0, 90, 0));
       // B's green block is copied up and left onto the origin, overlapping its own source.
       BitBlt(b.dc(), 0, 0, 200, 200, b.dc(), 64, 64, SRCCOPY);
     },
     Target::Read::PerPixel},
    {"stretch from tiles",
     [](Target& a, Target& b) {
       patchwork(a.dc());
       fill(b.dc(), RECT{0, 0, kWidthB, kHeightB}, RGB(255, 255, 255));
       // Source 150x250 onto 300x200: twice as wide, four fifths as tall.
       StretchBlt(b.dc(), 5, 5, 300, 200, a.dc(), 10, 10, 150, 250, SRCCOPY);
       // All of A shrunk onto its own top-left corner, reading the bitmap it writes.
       StretchBlt(a.dc(), 0, 0, 100, 100, a.dc(), 0, 0, 333, 277, SRCCOPY);
     },
     Target::Read::PerPixel},
    {"text over uniform tiles",
     [](Target& a, Target& b) {
       fill(a.dc(), RECT{0, 0, kWidthA, kHeightA}, RGB(255, 255, 255));
       TextOutW(a.dc(), 50, 55, u"타일 경계 Tile edge", 13);
       fill(b.dc(), RECT{0, 0, kWidthB, kHeightB}, RGB(0, 0, 200));
       // In transparent mode only the glyph pixels change, and the blue around them stays.
       SetBkMode(b.dc(), TRANSPARENT);
       SetTextColor(b.dc(), RGB(255, 255, 0));
       TextOutW(b.dc(), 40, 118, u"투명한 글자 over blue", 16);
     },
     Target::Read::PerPixel},
    {"waiting strokes read pixel by pixel",
     [](Target& a, Target& b) {
       strokes(a.dc(), kWidthA, kHeightA);
       strokes(b.dc(), kWidthB, kHeightB);
     },
     Target::Read::PerPixel},
    {"waiting strokes, then fills over part of their tiles, one in the colour the tiles were",
     [](Target& a, Target& b) {
       strokes(a.dc(), kWidthA, kHeightA);
       // A fill in white, the colour the tiles had before the strokes.
       fill(a.dc(), RECT{70, 70, 100, 100}, RGB(255, 255, 255));
       fill(a.dc(), RECT{128, 128, 192, 192}, RGB(255, 0, 255));
       line(a.dc(), 3, RGB(0, 0, 0), POINT{0, 150}, POINT{kWidthA, 170});
       strokes(b.dc(), kWidthB, kHeightB);
       // A black band over B's top 64 rows, then a white square inside it.
       fill(b.dc(), RECT{0, 0, kWidthB, 64}, RGB(0, 0, 0));
       fill(b.dc(), RECT{3, 3, 60, 60}, RGB(255, 255, 255));
     },
     Target::Read::PerPixel},
    {"waiting strokes under a dot, text and a transfer within the bitmap",
     [](Target& a, Target& b) {
       strokes(a.dc(), kWidthA, kHeightA);
       // A single dot, then text, both over strokes that have not been drawn yet.
       SetPixel(a.dc(), 130, 130, RGB(1, 2, 3));
       SetBkMode(a.dc(), TRANSPARENT);
       TextOutW(a.dc(), 60, 40, u"기다린 선 Waiting", 13);
       strokes(b.dc(), kWidthB, kHeightB);
       // A transfer within B that overlaps its own source.
       BitBlt(b.dc(), 100, 90, 150, 150, b.dc(), 0, 0, SRCCOPY);
     },
     Target::Read::PerPixel},
    {"waiting strokes transferred and stretched into another bitmap",
     [](Target& a, Target& b) {
       strokes(a.dc(), kWidthA, kHeightA);
       strokes(b.dc(), kWidthB, kHeightB);
       BitBlt(b.dc(), 0, 0, 128, 128, a.dc(), 64, 64, SRCCOPY);
       BitBlt(b.dc(), 131, 7, 140, 200, a.dc(), 3, 70, SRCCOPY);
       // The whole of A stretched into a 200x100 region of B.
       StretchBlt(b.dc(), 0, 150, 200, 100, a.dc(), 0, 0, kWidthA, kHeightA, SRCCOPY);
     },
     Target::Read::PerPixel},
    {"waiting strokes, all pixels at once",
     [](Target& a, Target& b) {
       strokes(a.dc(), kWidthA, kHeightA);
       strokes(b.dc(), kWidthB, kHeightB);
       // Endpoints far outside the bitmap; only the part crossing B is drawn.
       line(b.dc(), 7, RGB(9, 9, 9), POINT{-1000000000, 10}, POINT{1000000000, 200});
     },
     Target::Read::AllAtOnce},
    {"all pixels at once after fills",
     [](Target& a, Target& b) {
       patchwork(a.dc());
       fill(b.dc(), RECT{0, 0, kWidthB, kHeightB}, RGB(3, 4, 5));
       fill(b.dc(), RECT{64, 0, 128, kHeightB}, RGB(6, 7, 8));
       // A 1x1 fill.
       fill(b.dc(), RECT{100, 100, 101, 101}, RGB(9, 9, 9));
     },
     Target::Read::AllAtOnce},
};

TEST(LazyFill, EveryPatternReadsBackAsOnUntiledMemory) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Four fresh targets per case, so nothing one case draws reaches the next.
    Target tiledA(true, kWidthA, kHeightA), tiledB(true, kWidthB, kHeightB);
    Target plainA(false, kWidthA, kHeightA), plainB(false, kWidthB, kHeightB);
    c.draw(tiledA, tiledB);
    c.draw(plainA, plainB);
    const Target* pairs[2][2] = {{&tiledA, &plainA}, {&tiledB, &plainB}};
    const int widths[2] = {kWidthA, kWidthB};
    for (int t = 0; t < 2; ++t) {
      // Each tiled target is compared with the plain target of the same size.
      const std::vector<std::uint32_t> got = pairs[t][0]->pixels(c.read);
      const std::vector<std::uint32_t> want = pairs[t][1]->pixels(c.read);
      ASSERT_EQ(got.size(), want.size());
      int wrong = 0;
      // At most five mismatches are reported per bitmap; the index is split into x and y by that
      // bitmap's width.
      for (std::size_t i = 0; i < got.size() && wrong < 5; ++i) {
        if (got[i] == want[i]) continue;
        ++wrong;
        ADD_FAILURE() << "bitmap " << char('A' + t) << " at " << i % widths[t] << "," << i / widths[t] << ": "
                      << std::hex << got[i] << " instead of " << want[i];
      }
    }
  }
}

// Monochrome bitmaps hold uniform black and white tiles; transfers to and
// from colour convert a uniform tile's colour exactly as its pixels would
// be. Checked against a plain model of the same fills and transfers.
struct Model {
  // The reference: row-major 0x00RRGGBB pixels, all zero (black) at first.
  int width, height;
  std::vector<std::uint32_t> px;
  Model(int w, int h) : width(w), height(h), px(std::size_t(w) * std::size_t(h), 0) {}
  // The rectangle is clipped to the model with right and bottom excluded, matching FillRect.
  void fill(RECT r, std::uint32_t p) {
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, height); ++y)
      for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, width); ++x) px[std::size_t(y) * width + x] = p;
  }
  // A pixel is skipped when either its destination or its source lies outside its model, as a
  // clipped transfer leaves it untouched. convert maps each source pixel to the destination's
  // value.
  template <typename Convert>
  void copy(int x, int y, int w, int h, const Model& src, int sx, int sy, Convert convert) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const int dx = x + i, dy = y + j, fx = sx + i, fy = sy + j;
        if (dx < 0 || dy < 0 || dx >= width || dy >= height) continue;
        if (fx < 0 || fy < 0 || fx >= src.width || fy >= src.height) continue;
        px[std::size_t(dy) * width + dx] = convert(src.px[std::size_t(fy) * src.width + fx]);
      }
  }
};

TEST(LazyFill, MonochromeTilesConvertExactlyInTransfers) {
  // Neither size is a multiple of 64, and the fills below mix edges on and off multiples of 64.
  constexpr int kW = 301, kH = 203;
  constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGrey = 0x808080, kWhitePx = 0xFFFFFF;
  HDC monoDC = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(kW, kH, 1, 1, nullptr);
  HGDIOBJ oldMono = SelectObject(monoDC, mono);
  HDC colourDC = CreateCompatibleDC(nullptr);
  HBITMAP colour = CreateBitmap(kW, kH, 1, 32, nullptr);
  HGDIOBJ oldColour = SelectObject(colourDC, colour);
  // Each real fill and transfer below is paired with the same step on its model.
  Model monoModel(kW, kH), colourModel(kW, kH);

  // Mono: white everywhere, a black block off the tile edges, a white hole.
  fill(monoDC, RECT{0, 0, kW, kH}, RGB(255, 255, 255));
  monoModel.fill(RECT{0, 0, kW, kH}, kWhitePx);
  fill(monoDC, RECT{40, 30, 230, 170}, RGB(0, 0, 0));
  monoModel.fill(RECT{40, 30, 230, 170}, 0);
  fill(monoDC, RECT{128, 64, 192, 128}, RGB(255, 255, 255));
  monoModel.fill(RECT{128, 64, 192, 128}, kWhitePx);
  // Colour: grey (its context's background) and red and blue blocks.
  fill(colourDC, RECT{0, 0, kW, kH}, RGB(0x80, 0x80, 0x80));
  colourModel.fill(RECT{0, 0, kW, kH}, kGrey);
  fill(colourDC, RECT{0, 0, 64, 128}, RGB(255, 0, 0));
  colourModel.fill(RECT{0, 0, 64, 128}, kRed);
  fill(colourDC, RECT{70, 100, 300, 190}, RGB(0, 0, 255));
  colourModel.fill(RECT{70, 100, 300, 190}, kBlue);

  // Mono to colour: black takes the text colour, white the background.
  SetTextColor(colourDC, RGB(255, 0, 0));
  SetBkColor(colourDC, RGB(0, 0, 255));
  BitBlt(colourDC, 17, 9, 250, 180, monoDC, 3, 20, SRCCOPY);
  colourModel.copy(17, 9, 250, 180, monoModel, 3, 20, [&](std::uint32_t p) { return p == 0 ? kRed : kBlue; });
  // Colour to mono: the source's background colour is white, all else black.
  SetBkColor(colourDC, RGB(0x80, 0x80, 0x80));
  // Source rows 64 and up stop at 203, so only 139 of the 200 rows are copied; the model skips the
  // rest through its source bounds check.
  BitBlt(monoDC, 64, 0, 200, 200, colourDC, 0, 64, SRCCOPY);
  monoModel.copy(64, 0, 200, 200, colourModel, 0, 64, [&](std::uint32_t p) { return p == kGrey ? kWhitePx : 0; });

  // Checking stops after five mismatches in total.
  int wrong = 0;
  for (int y = 0; y < kH && wrong < 5; ++y)
    for (int x = 0; x < kW && wrong < 5; ++x) {
      const std::uint32_t wantMono = monoModel.px[std::size_t(y) * kW + x];
      const std::uint32_t wantColour = colourModel.px[std::size_t(y) * kW + x];
      const COLORREF m = GetPixel(monoDC, x, y), c = GetPixel(colourDC, x, y);
      const std::uint32_t gotColour = std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
      // A non-zero model pixel means white, since the mono model holds only 0 and 0xFFFFFF.
      if (m != (wantMono ? RGB(255, 255, 255) : RGB(0, 0, 0))) {
        ++wrong;
        ADD_FAILURE() << "mono at " << x << "," << y;
      }
      if (gotColour != wantColour) {
        ++wrong;
        ADD_FAILURE() << "colour at " << x << "," << y << ": " << std::hex << gotColour << " instead of " << wantColour;
      }
    }

  // Original bitmaps are restored before the contexts and then the bitmaps are deleted.
  SelectObject(monoDC, oldMono);
  SelectObject(colourDC, oldColour);
  DeleteDC(monoDC);
  DeleteDC(colourDC);
  DeleteObject(mono);
  DeleteObject(colour);
}

}  // namespace
