// Handles, stock objects, selection, deletion and live-object accounting.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "GdiCanvas.h"
#include "HandleTable.h"
#include "wingdi.h"

using gdi_test::TestCanvas;

namespace {

// Reads the bits per pixel through GetObjectW. It returns 0 unless a whole BITMAP was filled, so a
// deleted or non-bitmap handle reads as 0.
int bitsOf(HBITMAP bitmap) {
  BITMAP info{};
  return GetObjectW(bitmap, sizeof info, &info) == int(sizeof info) ? info.bmBitsPixel : 0;
}

// Ignores GetObjectW's result. When the call fails, the value-initialised info gives a size of 0 x
// 0.
SIZE sizeOf(HBITMAP bitmap) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  return SIZE{info.bmWidth, info.bmHeight};
}

// A window context on its own 32-bit surface.
struct Surface {
  // Members are initialised in declaration order, so the bitmap exists before GdiCreateSurfaceDC
  // wraps it. The destructor deletes the context first, because DeleteObject refuses a surface
  // bitmap while its window context lives.
  explicit Surface(int w = 64, int h = 48) : bitmap(CreateBitmap(w, h, 1, 32, nullptr)), dc(GdiCreateSurfaceDC(bitmap)) {}
  ~Surface() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  HBITMAP bitmap;
  HDC dc;
};

}  // namespace

TEST(MemoryContext, StartsWithTheDocumentedDefaults) {
  Surface surface;
  // A null parent and a 32-bit surface parent must give the same defaults, including the 1 x 1
  // monochrome default bitmap.
  for (HDC parent : {HDC(nullptr), surface.dc}) {
    SCOPED_TRACE(parent ? "compatible with a surface" : "compatible with the screen");
    HDC dc = CreateCompatibleDC(parent);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    EXPECT_EQ(sizeOf(bitmap).cx, 1);
    EXPECT_EQ(sizeOf(bitmap).cy, 1);
    EXPECT_EQ(bitsOf(bitmap), 1);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    // The origins are seeded with 9 so that a getter that failed to write would leave a nonzero
    // value. The OR that follows is zero only when all four values are zero.
    POINT wo{9, 9}, vo{9, 9};
    SIZE we{}, ve{};
    GetWindowOrgEx(dc, &wo);
    GetViewportOrgEx(dc, &vo);
    GetWindowExtEx(dc, &we);
    GetViewportExtEx(dc, &ve);
    EXPECT_EQ(wo.x | wo.y | vo.x | vo.y, 0);
    EXPECT_EQ(we.cx, 1);
    EXPECT_EQ(we.cy, 1);
    EXPECT_EQ(ve.cx, 1);
    EXPECT_EQ(ve.cy, 1);
    LOGPEN pen{};
    ASSERT_EQ(GetObjectW(GetCurrentObject(dc, OBJ_PEN), sizeof pen, &pen), int(sizeof pen));
    EXPECT_EQ(pen.lopnStyle, UINT(PS_SOLID));
    // Allows a default pen width of either 0 or 1.
    EXPECT_LE(pen.lopnWidth.x, 1);
    EXPECT_EQ(pen.lopnColor, RGB(0, 0, 0));
    EXPECT_TRUE(DeleteDC(dc));
  }
}

// GetStockObject returns the same handle each time. DeleteObject on a stock object reports TRUE
// but leaves it in place, and the live counts show that neither call creates or frees a counted
// object.
TEST(StockObjects, ExistOnceAndSurviveDeletion) {
  struct Case {
    int index;
    DWORD type;
    COLORREF color;
  };
  // Colours are COLORREF values, 0x00BBGGRR. The grays have equal channels, so their hex form
  // equals RGB().
  const Case cases[] = {{WHITE_BRUSH, OBJ_BRUSH, RGB(255, 255, 255)}, {LTGRAY_BRUSH, OBJ_BRUSH, 0xC0C0C0},
                        {GRAY_BRUSH, OBJ_BRUSH, 0x808080},            {DKGRAY_BRUSH, OBJ_BRUSH, 0x404040},
                        {BLACK_BRUSH, OBJ_BRUSH, 0},                  {NULL_BRUSH, OBJ_BRUSH, 0},
                        {WHITE_PEN, OBJ_PEN, RGB(255, 255, 255)},     {BLACK_PEN, OBJ_PEN, 0},
                        {NULL_PEN, OBJ_PEN, 0},                       {SYSTEM_FONT, OBJ_FONT, 0},
                        {DEFAULT_GUI_FONT, OBJ_FONT, 0}};
  const int brushes = GdiLiveObjectCount(OBJ_BRUSH), pens = GdiLiveObjectCount(OBJ_PEN),
            fonts = GdiLiveObjectCount(OBJ_FONT);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    HGDIOBJ obj = GetStockObject(c.index);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(GetStockObject(c.index), obj);
    EXPECT_EQ(GetObjectType(obj), c.type);
    EXPECT_TRUE(DeleteObject(obj));
    EXPECT_EQ(GetObjectType(obj), c.type);
    if (c.type == OBJ_BRUSH) {
      LOGBRUSH lb{};
      ASSERT_EQ(GetObjectW(obj, sizeof lb, &lb), int(sizeof lb));
      EXPECT_EQ(lb.lbStyle, c.index == NULL_BRUSH ? BS_NULL : BS_SOLID);
      if (c.index != NULL_BRUSH) {
        EXPECT_EQ(lb.lbColor, c.color);
      }
    } else if (c.type == OBJ_PEN) {
      LOGPEN lp{};
      ASSERT_EQ(GetObjectW(obj, sizeof lp, &lp), int(sizeof lp));
      EXPECT_EQ(lp.lopnStyle, UINT(c.index == NULL_PEN ? PS_NULL : PS_SOLID));
      if (c.index != NULL_PEN) {
        EXPECT_EQ(lp.lopnColor, c.color);
      }
    }
  }
  // An index outside the stock set returns null rather than some default object.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GdiLiveObjectCount(OBJ_BRUSH), brushes);
  EXPECT_EQ(GdiLiveObjectCount(OBJ_PEN), pens);
  EXPECT_EQ(GdiLiveObjectCount(OBJ_FONT), fonts);
}

TEST(CompatibleBitmap, TakesTheFormatOfItsContext) {
  Surface surface;
  HDC defaultMem = CreateCompatibleDC(nullptr);
  HDC colourMem = CreateCompatibleDC(surface.dc);
  // Selecting the 32-bit bitmap makes it colourMem's current bitmap. Without it, colourMem would
  // hold the 1-bit default, and its compatible bitmaps would be monochrome.
  HBITMAP colour = CreateCompatibleBitmap(surface.dc, 5, 5);
  SelectObject(colourMem, colour);
  struct Case {
    const char* name;
    HDC dc;
    int width, height;
    int bits;
    SIZE size;
  };
  // The format follows the context's current bitmap: 32 bits for the surface and for colourMem, 1
  // bit for the default memory context. A zero width or height gives a 1 x 1 monochrome bitmap in
  // any context.
  const Case cases[] = {
      {"surface context", surface.dc, 30, 20, 32, {30, 20}},
      {"default memory context", defaultMem, 30, 20, 1, {30, 20}},
      {"memory context holding a 32-bit bitmap", colourMem, 7, 3, 32, {7, 3}},
      {"zero width", surface.dc, 0, 20, 1, {1, 1}},
      {"zero height", colourMem, 30, 0, 1, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each creation adds exactly one live bitmap, and its deletion removes it again.
    const int before = GdiLiveObjectCount(OBJ_BITMAP);
    HBITMAP b = CreateCompatibleBitmap(c.dc, c.width, c.height);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GdiBitmapBitsPerPixel(b), c.bits);
    EXPECT_EQ(bitsOf(b), c.bits);
    EXPECT_EQ(sizeOf(b).cx, c.size.cx);
    EXPECT_EQ(sizeOf(b).cy, c.size.cy);
    EXPECT_EQ(GdiLiveObjectCount(OBJ_BITMAP), before + 1);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(GdiLiveObjectCount(OBJ_BITMAP), before);
  }
  // Each context goes before the bitmap selected into it, since DeleteObject refuses a selected
  // bitmap.
  DeleteDC(colourMem);
  DeleteObject(colour);
  DeleteDC(defaultMem);
}

TEST(CompatibleBitmap, RefusesNegativeAndImpossibleSizes) {
  Surface surface;
  const int before = GdiLiveObjectCount(OBJ_BITMAP);
  // These cover negative sizes and sizes whose byte counts overflow or are too large. 100000 x
  // 100000 at 4 bytes is 40 GB, and a width of 2^30 makes a 4 GiB row.
  const SIZE sizes[] = {{-1, 10}, {10, -1}, {-5, -5}, {INT_MIN, 1}, {100000, 100000}, {INT_MAX, INT_MAX},
                        {65536, 32768} /* 8 GiB */, {1 << 30, 2}};
  for (const SIZE& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.cx << "x" << s.cy);
    EXPECT_EQ(CreateCompatibleBitmap(surface.dc, s.cx, s.cy), nullptr);
    EXPECT_EQ(CreateBitmap(s.cx, s.cy, 1, 32, nullptr), nullptr);
  }
  // A null context, 24 bits per pixel and 2 planes are all refused as well. The unchanged count
  // shows that refused calls leave no object behind.
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 4, 4), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 24, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 32, nullptr), nullptr);
  EXPECT_EQ(GdiLiveObjectCount(OBJ_BITMAP), before);
}

// The largest bitmaps the size limit lets through still describe themselves
// correctly: a row's bytes and the whole image's bytes fit the fields that
// report them, and anything larger is refused outright.
TEST(CreateBitmap, EveryAcceptedSizeReportsRowsThatFitTheirType) {
  struct Case {
    int width, height;
    UINT bpp;
    bool accepted;
  };
  // 2^29 pixels at 4 bytes is a 2^31-byte row, one more than INT32_MAX, so it is refused, as are 2
  // rows of 2^28 pixels. A monochrome row of 2^29 - 1 pixels takes (2^29 + 14) / 16 * 2 = 2^26
  // bytes and is accepted.
  const Case cases[] = {
      {1 << 29, 1, 32, false},        // row of exactly 2 GiB
      {1 << 28, 2, 32, false},        // image of exactly 2 GiB
      {(1 << 29) - 1, 1, 1, true},    // widest monochrome row of 32-bit storage
      {(1 << 28), 1, 32, true},       // 1 GiB row
      {1 << 20, 3, 32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bpp);
    HBITMAP bitmap = CreateBitmap(c.width, c.height, 1, c.bpp, nullptr);
    ASSERT_EQ(bitmap != nullptr, c.accepted);
    if (!bitmap) continue;
    BITMAP info{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), int(sizeof info));
    // Monochrome rows round up to whole 16-pixel words: width 3 gives (3 + 15) / 16 * 2 = 2 bytes.
    const std::int64_t rowBytes = c.bpp == 32 ? std::int64_t(c.width) * 4 : (std::int64_t(c.width) + 15) / 16 * 2;
    EXPECT_EQ(info.bmWidthBytes, rowBytes);
    EXPECT_GT(info.bmWidthBytes, 0);
    // The product is taken in 64 bits so that the check itself cannot overflow.
    EXPECT_LE(std::int64_t(info.bmWidthBytes) * info.bmHeight, std::int64_t(INT32_MAX));
    DeleteObject(bitmap);
  }
}

TEST(CreateBitmap, ReadsTopDownRowsOfEitherFormat) {
  // 32-bit values are 0x00RRGGBB; monochrome rows are padded to 16 bits, MSB first.
  const std::uint32_t colour[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
  // Each monochrome row is two bytes, of which only the high 3 bits of the first are used. Row 0,
  // 101, reads white, black, white; row 1, 011, reads black, white, white.
  const std::uint8_t mono[] = {0b10100000, 0, 0b01100000, 0};
  HBITMAP c = CreateBitmap(3, 2, 1, 32, colour);
  HBITMAP m = CreateBitmap(3, 2, 1, 1, mono);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, c);
  const COLORREF expectColour[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0x12, 0x34, 0x56),
                                   RGB(255, 255, 255), RGB(0, 0, 0)};
  // Index i reads pixel (i % 3, i / 3), row-major from the top.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GetPixel(dc, i % 3, i / 3), expectColour[i]) << i;
  SelectObject(dc, m);
  const COLORREF w = RGB(255, 255, 255), k = 0;
  const COLORREF expectMono[] = {w, k, w, k, w, w};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GetPixel(dc, i % 3, i / 3), expectMono[i]) << i;
  // The default bitmap is put back so that both bitmaps are unselected and can be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(c);
  DeleteObject(m);
}

// For each kind, selecting a new object returns the one it displaces. Null, a made-up value and
// the context's own handle are rejected with null and change nothing. Reselecting the original
// frees the object, so DeleteObject then succeeds.
TEST(SelectObject, ReturnsTheDisplacedObjectOfEachKind) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
  HGDIOBJ brush = CreateSolidBrush(RGB(4, 5, 6));
  LOGFONTW lf{};
  lf.lfHeight = -13;
  HGDIOBJ font = CreateFontIndirectW(&lf);
  HGDIOBJ bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  struct Case {
    HGDIOBJ obj;
    UINT type;
    HGDIOBJ original;
  };
  const Case cases[] = {{pen, OBJ_PEN, GetStockObject(BLACK_PEN)},
                        {brush, OBJ_BRUSH, GetStockObject(WHITE_BRUSH)},
                        {font, OBJ_FONT, GetStockObject(SYSTEM_FONT)},
                        {bitmap, OBJ_BITMAP, GetCurrentObject(dc, OBJ_BITMAP)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(SelectObject(dc, c.obj), c.original);
    EXPECT_EQ(GetCurrentObject(dc, c.type), c.obj);
    // Null and invalid handles change nothing.
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(std::uintptr_t{0x1234})), nullptr);
    EXPECT_EQ(SelectObject(dc, dc), nullptr);
    EXPECT_EQ(GetCurrentObject(dc, c.type), c.obj);
    EXPECT_EQ(SelectObject(dc, c.original), c.obj);
    EXPECT_TRUE(DeleteObject(c.obj));
  }
  DeleteDC(dc);
}

TEST(SelectObject, BitmapGoesIntoOneMemoryContextAtATime) {
  Surface surface;
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ stockA = SelectObject(a, bitmap);
  ASSERT_NE(stockA, nullptr);
  // Context a still holds the bitmap, so b must refuse it.
  EXPECT_EQ(SelectObject(b, bitmap), nullptr);
  // A window context refuses any bitmap, even its own surface, and a surface in use cannot go into
  // a memory context either.
  EXPECT_EQ(SelectObject(surface.dc, bitmap), nullptr) << "never into a window context";
  EXPECT_EQ(SelectObject(surface.dc, surface.bitmap), nullptr);
  EXPECT_EQ(SelectObject(a, surface.bitmap), nullptr) << "a surface in use is not selectable";
  // The shared default may sit in both at once.
  EXPECT_EQ(SelectObject(a, stockA), bitmap);
  EXPECT_EQ(GetCurrentObject(a, OBJ_BITMAP), GetCurrentObject(b, OBJ_BITMAP));
  // Once a has released the bitmap, b may take it.
  EXPECT_NE(SelectObject(b, bitmap), nullptr);
  DeleteDC(a);
  DeleteDC(b);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(DeleteObject, LeavesSelectedObjectsAliveUntilTheirContextGoes) {
  Surface surface;
  HDC dc = CreateCompatibleDC(nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  HGDIOBJ pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
  HGDIOBJ brush = CreateSolidBrush(RGB(9, 9, 9));
  LOGFONTW lf{};
  HGDIOBJ font = CreateFontIndirectW(&lf);
  HGDIOBJ bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
  // A non-null return means each object went in and displaced a default.
  for (HGDIOBJ obj : {pen, brush, font, bitmap}) ASSERT_NE(SelectObject(dc, obj), nullptr);
  // The pen is in two contexts: it survives the first one's deletion.
  SelectObject(other, pen);
  for (HGDIOBJ obj : {pen, brush, font, bitmap}) {
    EXPECT_FALSE(DeleteObject(obj));
    EXPECT_NE(GetObjectType(obj), 0u);
  }
  EXPECT_FALSE(DeleteObject(surface.bitmap)) << "a surface in use by a window context";
  EXPECT_TRUE(DeleteDC(dc));
  // The pen is still selected in the other context, so deletion is still refused. The brush, font
  // and bitmap are now free and delete at once.
  EXPECT_FALSE(DeleteObject(pen));
  for (HGDIOBJ obj : {brush, font, bitmap}) EXPECT_TRUE(DeleteObject(obj));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteObject(pen));
  // After a successful delete, every handle reads as type 0.
  for (HGDIOBJ obj : {pen, brush, font, bitmap}) EXPECT_EQ(GetObjectType(obj), 0u);
}

// Over 100 create-and-delete rounds, no new brush gets the handle of the first, deleted one, and
// that old handle stays unknown.
TEST(Handles, AreNeverReused) {
  HGDIOBJ first = CreateSolidBrush(0);
  ASSERT_TRUE(DeleteObject(first));
  for (int i = 0; i < 100; ++i) {
    HGDIOBJ next = CreateSolidBrush(0);
    EXPECT_NE(next, first);
    DeleteObject(next);
  }
  EXPECT_EQ(GetObjectType(first), 0u);
}

// Lookups just before a deletion, many objects living and dying in between,
// and handles of one kind passed as another.
TEST(Handles, LookupsRightAfterUseStillSeeDeletionAndKind) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  RECT r{0, 0, 1, 1};
  // Looked up as what they are, and at once as the wrong kind.
  ASSERT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));
  ASSERT_EQ(GetObjectType(brush), DWORD(OBJ_BRUSH));
  // The pen is a valid handle but of the wrong kind: FillRect returns 0, and SelectObject rejects
  // a brush used as a context.
  EXPECT_EQ(FillRect(dc, &r, reinterpret_cast<HBRUSH>(pen)), 0) << "a pen used as a brush";
  EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(brush), pen), nullptr) << "a brush used as a context";
  EXPECT_EQ(FillRect(dc, &r, brush), 1);

  // Deleted right after a lookup: gone at once.
  ASSERT_TRUE(DeleteObject(pen));
  // The handle table itself, not only the public calls, forgets the pen as soon as DeleteObject
  // returns.
  EXPECT_EQ(gdi::HandleTable::instance().find(pen), nullptr);
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_EQ(SelectObject(dc, pen), nullptr);

  // Many objects made, looked up and deleted; none answers to an old handle
  // and each answers with its own kind and colour while it lives.
  std::vector<HGDIOBJ> old{pen};
  // Odd rounds make brushes and even rounds make pens. Each object is checked for its kind
  // (brushes for their colour too), compared against every handle deleted so far, then deleted and
  // checked gone.
  for (int round = 0; round < 300; ++round) {
    HGDIOBJ made = round % 2 ? static_cast<HGDIOBJ>(CreateSolidBrush(RGB(round % 256, 0, 0)))
                             : static_cast<HGDIOBJ>(CreatePen(PS_SOLID, 1, RGB(0, round % 256, 0)));
    ASSERT_EQ(GetObjectType(made), DWORD(round % 2 ? OBJ_BRUSH : OBJ_PEN));
    if (round % 2) {
      LOGBRUSH lb{};
      ASSERT_EQ(GetObjectW(made, sizeof lb, &lb), int(sizeof lb));
      EXPECT_EQ(lb.lbColor, RGB(round % 256, 0, 0));
    }
    for (HGDIOBJ gone : old) ASSERT_NE(made, gone);
    ASSERT_TRUE(DeleteObject(made));
    EXPECT_EQ(gdi::HandleTable::instance().find(made), nullptr) << "round " << round;
    EXPECT_EQ(GetObjectType(made), 0u) << "round " << round;
    old.push_back(made);
  }
  // All 301 retired handles, the first pen plus one per round, are still unknown after the loop.
  for (HGDIOBJ gone : old) EXPECT_EQ(gdi::HandleTable::instance().find(gone), nullptr);
  // The survivor from before is still itself.
  EXPECT_EQ(GetObjectType(brush), DWORD(OBJ_BRUSH));
  EXPECT_EQ(FillRect(dc, &r, brush), 1);
  DeleteObject(brush);
  DeleteDC(dc);
}

TEST(BadInput, GetsFailureResultsNotUndefinedBehaviour) {
  HDC deletedDC = CreateCompatibleDC(nullptr);
  DeleteDC(deletedDC);
  HGDIOBJ deletedPen = CreatePen(PS_SOLID, 1, 0);
  DeleteObject(deletedPen);
  int local = 0;
  HGDIOBJ foreign = &local;  // never dereferenced, only looked up
  HDC foreignDC = reinterpret_cast<HDC>(&local);
  HGDIOBJ pen = CreatePen(PS_SOLID, 1, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(2, 2, 1, 1, nullptr);
  RECT r{0, 0, 1, 1};
  POINT pt{};

  // Each named lambda returns true when its call gives that function's failure result: null,
  // FALSE, 0, CLR_INVALID or RGN_ERROR. They run in array order against shared handles, and none
  // of them may change a later one's starting state.
  const std::pair<const char*, std::function<bool()>> cases[] = {
      {"select into null dc", [&] { return SelectObject(nullptr, pen) == nullptr; }},
      {"select into deleted dc", [&] { return SelectObject(deletedDC, pen) == nullptr; }},
      {"select into foreign dc", [&] { return SelectObject(foreignDC, pen) == nullptr; }},
      {"select deleted pen", [&] { return SelectObject(dc, deletedPen) == nullptr; }},
      {"delete deleted pen", [&] { return DeleteObject(deletedPen) == FALSE; }},
      {"delete foreign", [&] { return DeleteObject(foreign) == FALSE; }},
      {"delete null", [&] { return DeleteObject(nullptr) == FALSE; }},
      {"delete a dc as an object", [&] { return DeleteObject(dc) == FALSE && GetObjectType(dc) == OBJ_MEMDC; }},
      {"delete a pen as a dc", [&] { return DeleteDC(static_cast<HDC>(pen)) == FALSE; }},
      {"delete deleted dc", [&] { return DeleteDC(deletedDC) == FALSE; }},
      {"type of foreign", [&] { return GetObjectType(foreign) == 0; }},
      {"object of foreign", [&] { return GetObjectW(foreign, 64, &local) == 0; }},
      {"current object of deleted dc", [&] { return GetCurrentObject(deletedDC, OBJ_PEN) == nullptr; }},
      {"compatible dc of foreign", [&] { return CreateCompatibleDC(foreignDC) == nullptr; }},
      {"surface on a mono bitmap", [&] { return GdiCreateSurfaceDC(mono) == nullptr; }},
      {"surface on a foreign handle", [&] { return GdiCreateSurfaceDC(reinterpret_cast<HBITMAP>(&local)) == nullptr; }},
      {"pixels of mono", [&] { return GdiBitmapPixels(mono, nullptr, nullptr, nullptr) == nullptr; }},
      {"bits of foreign", [&] { return GdiBitmapBitsPerPixel(reinterpret_cast<HBITMAP>(&local)) == 0; }},
      {"caps of null", [&] { return GetDeviceCaps(nullptr, HORZRES) == 0; }},
      {"pixel of deleted dc", [&] { return GetPixel(deletedDC, 0, 0) == CLR_INVALID; }},
      {"set pixel of foreign", [&] { return SetPixel(foreignDC, 0, 0, 0) == CLR_INVALID; }},
      {"line in deleted dc", [&] { return LineTo(deletedDC, 1, 1) == FALSE; }},
      {"move in null dc", [&] { return MoveToEx(nullptr, 1, 1, &pt) == FALSE; }},
      {"rectangle in foreign dc", [&] { return Rectangle(foreignDC, 0, 0, 2, 2) == FALSE; }},
      {"fill with deleted brush", [&] { return FillRect(dc, &r, static_cast<HBRUSH>(deletedPen)) == 0; }},
      {"fill with a pen", [&] { return FillRect(dc, &r, static_cast<HBRUSH>(pen)) == 0; }},
      {"blit from deleted dc", [&] { return BitBlt(dc, 0, 0, 1, 1, deletedDC, 0, 0, SRCCOPY) == FALSE; }},
      {"blit into foreign dc", [&] { return BitBlt(foreignDC, 0, 0, 1, 1, dc, 0, 0, SRCCOPY) == FALSE; }},
      {"clip box of foreign", [&] { return GetClipBox(foreignDC, &r) == RGN_ERROR; }},
      {"intersect clip of deleted", [&] { return IntersectClipRect(deletedDC, 0, 0, 1, 1) == RGN_ERROR; }},
      {"unknown map mode", [&] { return SetMapMode(dc, 99) == 0 && GetMapMode(dc) == MM_TEXT; }},
      {"unknown bk mode", [&] { return SetBkMode(dc, 7) == 0 && GetBkMode(dc) == OPAQUE; }},
      {"restore unsaved level", [&] { return RestoreDC(dc, 5) == FALSE && RestoreDC(dc, -1) == FALSE; }},
      {"save deleted dc", [&] { return SaveDC(deletedDC) == 0; }},
      {"colour of deleted dc", [&] { return GetTextColor(deletedDC) == CLR_INVALID; }},
      {"text in deleted dc", [&] { return TextOutW(deletedDC, 0, 0, u"a", 1) == FALSE; }},
      {"metrics of foreign", [&] { TEXTMETRICW tm; return GetTextMetricsW(foreignDC, &tm) == FALSE; }},
      {"LPtoDP of deleted", [&] { return LPtoDP(deletedDC, &pt, 1) == FALSE; }},
      {"null font description", [&] { return CreateFontIndirectW(nullptr) == nullptr; }},
  };
  // The case name is printed with any check that returns false.
  for (const auto& [name, check] : cases) EXPECT_TRUE(check()) << name;
  // dc still exists here, because deleting it as an object was refused.
  DeleteDC(dc);
  DeleteObject(pen);
  DeleteObject(mono);
}

TEST(LiveObjects, CountBackToZeroAfterThousandsOfCycles) {
  const DWORD kinds[] = {OBJ_DC, OBJ_MEMDC, OBJ_BITMAP, OBJ_PEN, OBJ_BRUSH, OBJ_FONT};
  int before[6];
  for (int k = 0; k < 6; ++k) before[k] = GdiLiveObjectCount(kinds[k]);
  LOGFONTW lf{};
  lf.lfHeight = -12;
  for (int i = 0; i < 1000; ++i) {
    HBITMAP surfaceBits = CreateBitmap(16, 16, 1, 32, nullptr);
    HDC surface = GdiCreateSurfaceDC(surfaceBits);
    HDC mem = CreateCompatibleDC(surface);
    HBITMAP bitmap = CreateCompatibleBitmap(surface, 16, 16);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HFONT font = CreateFontIndirectW(&lf);
    if (i == 0) {
      // The expected counts are one of each kind, except two bitmaps: the surface's own bitmap and
      // the compatible one.
      const int expected[6] = {1, 1, 2, 1, 1, 1};
      for (int k = 0; k < 6; ++k) EXPECT_EQ(GdiLiveObjectCount(kinds[k]), before[k] + expected[k]) << kinds[k];
    }
    SelectObject(mem, bitmap);
    SelectObject(mem, pen);
    SelectObject(mem, brush);
    SelectObject(mem, font);
    // The save is never restored. The deletes below succeed only if DeleteDC releases the objects
    // even with a saved level still pending.
    SaveDC(mem);
    Rectangle(mem, 1, 1, 10, 10);
    BitBlt(surface, 0, 0, 16, 16, mem, 0, 0, SRCCOPY);
    // Delete in the "wrong" order: the selected objects survive the first attempt.
    EXPECT_FALSE(DeleteObject(pen));
    DeleteDC(mem);
    DeleteDC(surface);
    for (HGDIOBJ obj : {HGDIOBJ(bitmap), HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(font), HGDIOBJ(surfaceBits)})
      ASSERT_TRUE(DeleteObject(obj));
  }
  // After 1000 rounds, every kind is back to its count from before the loop.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(GdiLiveObjectCount(kinds[k]), before[k]) << kinds[k];
}

TEST(SaveDC, RestoresAttributesMappingObjectsAndClip) {
  TestCanvas canvas(20, 20);
  HDC dc = canvas.dc();
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
  // The first save on a fresh canvas is level 1, and the second is level 2.
  const int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkColor(dc, RGB(4, 5, 6));
  SetBkMode(dc, TRANSPARENT);
  SetMapMode(dc, MM_LOMETRIC);
  SetViewportOrgEx(dc, 3, 4, nullptr);
  // The clip is in MM_LOMETRIC logical units, where y grows upward, so the bottom is negative.
  // Only its removal on restore is checked.
  IntersectClipRect(dc, 0, 0, 10, -10);
  EXPECT_EQ(SaveDC(dc), 2);
  SetMapMode(dc, MM_TWIPS);
  // -1 pops the newest level, level 2, which brings back MM_LOMETRIC. Restoring level 1 then
  // returns every attribute, object and the full 20 x 20 clip to the state at the first save.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetMapMode(dc), MM_LOMETRIC);
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), canvas.bitmap());
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  POINT vo{};
  GetViewportOrgEx(dc, &vo);
  EXPECT_EQ(vo.x, 0);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.bottom, 20);
  EXPECT_FALSE(RestoreDC(dc, 1)) << "the level was consumed";
  // The restore reselected the stock black pen, so the red pen is free and deletes.
  EXPECT_TRUE(DeleteObject(pen));
}

TEST(SaveDC, ObjectDeletedSinceTheSaveFallsBackToTheDefault) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(dc, pen);
  SaveDC(dc);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  // The pen is no longer selected, only recorded by the saved level, so deletion succeeds. The
  // restore cannot bring it back and selects the default black pen instead.
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  DeleteDC(dc);
}

TEST(DeviceCaps, DescribeA96DpiRasterDisplay) {
  Surface surface(640, 480);
  HDC screenMem = CreateCompatibleDC(nullptr);
  HDC mem = CreateCompatibleDC(surface.dc);
  HBITMAP bitmap = CreateCompatibleBitmap(surface.dc, 200, 100);
  SelectObject(mem, bitmap);
  struct Case {
    const char* name;
    HDC dc;
    int horzres, vertres, horzsize, vertsize, bits;
  };
  // Millimetres: pixels * 25.4 / 96, rounded (169.33, 127, 508, 285.75, 52.9, 26.46).
  const Case cases[] = {{"surface", surface.dc, 640, 480, 169, 127, 32},
                        {"screen-compatible memory", screenMem, 1920, 1080, 508, 286, 1},
                        {"memory with a bitmap", mem, 200, 100, 53, 26, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetDeviceCaps(c.dc, HORZRES), c.horzres);
    EXPECT_EQ(GetDeviceCaps(c.dc, VERTRES), c.vertres);
    EXPECT_EQ(GetDeviceCaps(c.dc, HORZSIZE), c.horzsize);
    EXPECT_EQ(GetDeviceCaps(c.dc, VERTSIZE), c.vertsize);
    EXPECT_EQ(GetDeviceCaps(c.dc, BITSPIXEL), c.bits);
    EXPECT_EQ(GetDeviceCaps(c.dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(c.dc, TECHNOLOGY), DT_RASDISPLAY);
  }
  // A surface context is OBJ_DC, while CreateCompatibleDC contexts are OBJ_MEMDC.
  EXPECT_EQ(GetObjectType(surface.dc), OBJ_DC);
  // mem goes first so that its selected bitmap is free for DeleteObject.
  DeleteDC(mem);
  DeleteDC(screenMem);
  DeleteObject(bitmap);
}
