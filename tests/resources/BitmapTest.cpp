// Bitmap decoding and the toolbar's colour-mapped loading.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ResImageBuilder.h"
#include "resimages.h"
#include "resources.h"
#include "winuser.h"

namespace {

// Sixteen colours as 0xRRGGBB; index 0 is black, 7 light grey, 8 dark grey and 15 white, the four
// colours that Mapped replaces.
const std::vector<std::uint32_t> kPalette16 = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                               0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// A DIB of `rows` (top-down pixel values, or palette indices when a palette
// is given), stored bottom-up.
std::vector<BYTE> MakeDib(const std::vector<std::vector<std::uint32_t>>& rows, int bits,
                          const std::vector<std::uint32_t>& palette = {}) {
  // Width comes from the first row, so rows must be non-empty and all of the same length.
  int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
  // Each stored row is padded to a multiple of four bytes: 3 pixels at 24 bits are 72 bits, (72 +
  // 31) / 32 * 4 = 12 bytes, 9 of them used.
  std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  std::vector<BYTE> out;
  auto put16 = [&](WORD v) { ResImageBuilder::Put16(out, v); };
  auto put32 = [&](DWORD v) { ResImageBuilder::Put32(out, v); };
  // A 40-byte header with a positive height, so that the rows read bottom-up, and no compression;
  // the four zero fields after the image size leave the palette at its full length for the depth,
  // 16 entries at 4 bits.
  put32(40);
  put32(static_cast<DWORD>(width));
  put32(static_cast<DWORD>(height));
  put16(1);
  put16(static_cast<WORD>(bits));
  put32(0);
  put32(static_cast<DWORD>(stride * height));
  put32(0);
  put32(0);
  put32(0);
  put32(0);
  for (auto c : palette) put32(c & 0xFFFFFF);  // stored as blue, green, red, 0
  // The last given row is written first, so the stored rows run bottom-up.
  for (int y = height - 1; y >= 0; --y) {
    std::vector<BYTE> line(stride, 0);
    for (int x = 0; x < width; ++x) {
      std::uint32_t v = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      // Even x goes in the high nibble: indices 7 then 15 give the byte 0x7F; values are taken to
      // be below 16.
      if (bits == 4) line[x / 2] |= static_cast<BYTE>(v << ((x % 2) ? 0 : 4));
      // 24-bit pixels are stored as blue, green, red.
      if (bits == 24) {
        line[x * 3] = v & 0xFF;
        line[x * 3 + 1] = (v >> 8) & 0xFF;
        line[x * 3 + 2] = (v >> 16) & 0xFF;
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

// Four distinct colours, so that any replaced pixel shows which of them it took; Mapped expects
// them to stand, in order, for black, dark grey, light grey and white.
const ResButtonColors kScheme = {RGB(0x11, 0x22, 0x33), RGB(0x44, 0x55, 0x66), RGB(0x77, 0x88, 0x99),
                                 RGB(0xAA, 0xBB, 0xCC)};

// What each stored colour must become under kScheme.
std::uint32_t Mapped(std::uint32_t c) {
  // Only exact matches change: 0x000001 or 0x7F8080 come back as they are.
  switch (c) {
    case 0x000000: return 0x112233;
    case 0x808080: return 0x445566;
    case 0xC0C0C0: return 0x778899;
    case 0xFFFFFF: return 0xAABBCC;
    default: return c;
  }
}

TEST(MappedBitmap, ReplacesExactlyTheFourButtonColours) {
  // Every palette colour of a 4-bit picture, and in a 24-bit picture the four
  // colours with near neighbours that must stay.
  std::vector<std::uint32_t> indices;
  // Both rows hold indices 0 to 15, so pixel x of either row holds kPalette16[x] and the expected
  // colour depends on x alone.
  for (std::uint32_t i = 0; i < 16; ++i) indices.push_back(i);
  // Each button colour with a neighbour one step off in a single channel, plus one unrelated
  // colour, all of which must stay.
  const std::vector<std::uint32_t> trueColours = {0x000000, 0x000001, 0x808080, 0x808081, 0x7F8080,
                                                  0xC0C0C0, 0xC0C0C1, 0xFFFFFF, 0xFFFFFE, 0x102030};
  struct Case {
    std::vector<BYTE> dib;
    std::vector<std::uint32_t> stored;
  };
  const std::vector<Case> cases = {
      {MakeDib({indices, indices}, 4, kPalette16), kPalette16},
      {MakeDib({trueColours}, 24), trueColours},
  };
  for (const auto& c : cases) {
    auto plain = ResDecodeDib(c.dib);
    auto mapped = ResDecodeMappedDib(c.dib, kScheme);
    ASSERT_TRUE(plain && mapped);
    ASSERT_EQ(mapped->pixels.size(), plain->pixels.size());
    for (int y = 0; y < plain->height; ++y) {
      for (int x = 0; x < plain->width; ++x) {
        // Decoded pixels read as 0xRRGGBB, whatever order the file stores the bytes in.
        EXPECT_EQ(plain->At(x, y), c.stored[static_cast<std::size_t>(x)]);
        EXPECT_EQ(mapped->At(x, y), Mapped(c.stored[static_cast<std::size_t>(x)])) << std::hex << plain->At(x, y);
      }
    }
  }
}

TEST(MappedBitmap, ReplacementsAreNotReplacedAgain) {
  // Face becomes white and white becomes black: a light-grey pixel must end
  // white, not black.
  ResButtonColors swapped = {RGB(255, 255, 255), RGB(128, 128, 128), RGB(255, 255, 255), RGB(0, 0, 0)};
  // Light grey, white, black: light grey becomes the face (white), white becomes the highlight
  // (black) and black becomes the text (white); a second pass would turn the first pixel black.
  auto dib = MakeDib({{7, 15, 0}}, 4, kPalette16);
  auto mapped = ResDecodeMappedDib(dib, swapped);
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->pixels, (std::vector<std::uint32_t>{0xFFFFFF, 0x000000, 0xFFFFFF}));
}

TEST(MappedBitmap, ToolbarStripTakesTheButtonFaceAsBackground) {
  // The toolbar strip, bitmap 128 of the program's own resources.
  auto strip = ResFind(ResProgramModule(), RT_BITMAP, MAKEINTRESOURCEW(128));
  ASSERT_TRUE(strip);
  auto plain = ResDecodeDib(strip->bytes);
  auto mapped = ResDecodeMappedDib(strip->bytes, kScheme);
  ASSERT_TRUE(plain && mapped);
  // Both counts must end non-zero, so the mapping neither left the strip alone nor replaced
  // everything.
  int changed = 0, kept = 0;
  for (std::size_t i = 0; i < plain->pixels.size(); ++i) {
    EXPECT_EQ(mapped->pixels[i], Mapped(plain->pixels[i]));
    (mapped->pixels[i] != plain->pixels[i] ? changed : kept)++;
  }
  // The top-left pixel is light grey, so under kScheme it takes the face colour 0x778899.
  EXPECT_EQ(plain->At(0, 0), 0xC0C0C0u);
  EXPECT_EQ(mapped->At(0, 0), 0x778899u);
  EXPECT_GT(changed, 0);
  EXPECT_GT(kept, 0);  // yellow, blue, navy and the other colours stay
}

TEST(MappedBitmap, SystemColourLoadingUsesTheCurrentButtonColours) {
  const ResButtonColors current = ResCurrentButtonColors();
  const std::vector<std::pair<COLORREF, int>> expected = {{current.text, COLOR_BTNTEXT},
                                                          {current.shadow, COLOR_BTNSHADOW},
                                                          {current.face, COLOR_BTNFACE},
                                                          {current.highlight, COLOR_BTNHIGHLIGHT}};
  // The button colours used for loading must match the system colours entry by entry.
  for (const auto& [colour, index] : expected) EXPECT_EQ(colour, GetSysColor(index)) << index;

  HBITMAP strip = ResLoadSysColorBitmap(nullptr, MAKEINTRESOURCEW(128));
  ASSERT_NE(strip, nullptr);
  int w = 0, h = 0, stride = 0;
  const std::uint32_t* px = GdiBitmapPixels(strip, &w, &h, &stride);
  ASSERT_NE(px, nullptr);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // A COLORREF's channels end up in the pixel as 0xRRGGBB; the top-left pixel was light grey, so
  // it now holds the face colour.
  EXPECT_EQ(px[0], (std::uint32_t{GetRValue(face)} << 16) | (std::uint32_t{GetGValue(face)} << 8) | GetBValue(face));
  EXPECT_TRUE(DeleteObject(strip));
}

TEST(BitmapHandles, LoadedBitmapsAre32BitSurfacesWithTheDecodedRows) {
  struct Case {
    const char* what;
    HBITMAP bitmap;
    bool mapped;
  };
  auto strip = ResFind(ResProgramModule(), RT_BITMAP, MAKEINTRESOURCEW(128));
  ASSERT_TRUE(strip);
  auto plain = ResDecodeDib(strip->bytes);
  ASSERT_TRUE(plain);
  const std::vector<Case> cases = {
      {"plain", LoadBitmapW(nullptr, MAKEINTRESOURCEW(128)), false},
      {"mapped", ResLoadMappedBitmap(nullptr, MAKEINTRESOURCEW(128), kScheme), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.bitmap, nullptr);
    // Both loaders give 32-bit surfaces of the decoded picture, 128 by 15 pixels.
    EXPECT_EQ(GdiBitmapBitsPerPixel(c.bitmap), 32);
    int w = 0, h = 0, stride = 0;
    const std::uint32_t* px = GdiBitmapPixels(c.bitmap, &w, &h, &stride);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 128);
    ASSERT_EQ(h, 15);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint32_t want = c.mapped ? Mapped(plain->At(x, y)) : plain->At(x, y);
        // stride counts pixels rather than bytes here, since px points to 32-bit values.
        ASSERT_EQ(px[y * stride + x], want) << x << "," << y;
      }
    EXPECT_TRUE(DeleteObject(c.bitmap));
  }
  // An identifier without a bitmap resource gives a null handle.
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(4242)), nullptr);
}

TEST(Dib, RowOrderFollowsTheHeightsSign) {
  // Given top-down as red over blue, so the stored rows are blue first, then red.
  auto bottomUp = MakeDib({{0xFF0000}, {0x0000FF}}, 24);  // top row red
  // Negate the height: the same stored rows now read from the top.
  auto topDown = bottomUp;
  const std::int32_t negative = -2;
  // Offset 8 is the height field, after the 4-byte header size and the 4-byte width.
  std::memcpy(topDown.data() + 8, &negative, 4);
  auto a = ResDecodeDib(bottomUp);
  auto b = ResDecodeDib(topDown);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->pixels, (std::vector<std::uint32_t>{0xFF0000, 0x0000FF}));
  // With the height negated, the first stored row, blue, becomes the top.
  EXPECT_EQ(b->pixels, (std::vector<std::uint32_t>{0x0000FF, 0xFF0000}));
}

TEST(Icons, ChoosesTheNearestSizeThenTheRightDepth) {
  auto group = ResFind(ResProgramModule(), RT_GROUP_ICON, MAKEINTRESOURCEW(128));
  ASSERT_TRUE(group);
  auto entries = ResParseIconGroup(group->bytes);
  ASSERT_TRUE(entries);
  // Directory order: 48/32/24/16 at 4 bits, the same at 8 bits, 256 at 32
  // bits, then 48/32/24/16 at 32 bits.
  struct Case {
    int size, bits, index;
  };
  // Indices are positions in the directory described above: 48 at 32 bits is 9, 32 at 8 bits is 5,
  // 24 at 32 bits is 11.
  const std::vector<Case> cases = {
      {48, 32, 9},  {32, 8, 5},  {16, 4, 3},   {256, 32, 8}, {24, 32, 11},
      {20, 32, 11},  // 16 and 24 are equally near: the larger wins
      {64, 32, 9},   // nearer to 48 than to 256
      {200, 8, 8},   // only the 256 image is near; its depth is what there is
      {32, 24, 5},   // the deepest not deeper than asked
      {32, 1, 1},    // nothing that shallow: the shallowest deeper
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResChooseIcon(*entries, c.size, c.bits), c.index) << c.size << "/" << c.bits;
  }
  // An empty directory has nothing to choose, which gives -1.
  EXPECT_EQ(ResChooseIcon({}, 32, 32), -1);
}

TEST(Icons, MaskedImagesAreFullyOpaqueOrFullyTransparent) {
  for (int bits : {4, 8}) {
    for (int size : {16, 24, 32, 48}) {
      auto pixels = ResLoadIconImage(nullptr, MAKEINTRESOURCEW(128), size, bits);
      ASSERT_TRUE(pixels) << size << "/" << bits;
      EXPECT_EQ(pixels->width, size);
      int transparent = 0;
      for (auto p : pixels->pixels) {
        // Alpha is the top byte; the mask makes each pixel either fully opaque or fully
        // transparent, and transparent pixels are zero in every channel.
        std::uint32_t alpha = p >> 24;
        EXPECT_TRUE(alpha == 0 || alpha == 0xFF);
        transparent += alpha == 0;
        if (alpha == 0) {
          EXPECT_EQ(p, 0u);
        }
      }
      // Each size and depth must have at least one pixel masked out.
      EXPECT_GT(transparent, 0);
    }
  }
  // The document icon comes from the same chain.
  auto doc = ResLoadIconImage(nullptr, MAKEINTRESOURCEW(130), 32, 8);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->width, 32);
}

}  // namespace
