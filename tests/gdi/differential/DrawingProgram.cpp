/*
 * Generates a random drawing program from a Source and runs it on two otherwise identical worlds,
 * one with the rasterizer's shortcuts on and one with them off, then reports the first place where
 * they disagree. decode turns the source into a Program of frames, presents and Ops; describe
 * prints that program for the failure report. World owns two memory contexts and two window
 * surfaces, and drawOn performs one Op on one of them. run then repeats the same order every
 * frame: backgrounds, ops on both worlds, presents onto the surfaces, then a pixel comparison and
 * a check of the surfaces' reported changes. After the last frame it compares the memory bitmaps.
 */
#include "DrawingProgram.h"

#include <algorithm>
#include <array>
#include <climits>
#include <sstream>
#include <vector>

#include "wingdi.h"

namespace differential {

namespace {

// Coordinates, transfer offsets and sizes are often picked as multiples of this, so that they fall
// on or beside tile edges.
constexpr int kTile = 64;
// Every colour choice takes an index below 8 into this table, through % 8 or directly as a Program
// background.
constexpr COLORREF kPalette[] = {RGB(255, 255, 255), RGB(0, 0, 0),     RGB(255, 0, 0),   RGB(0, 255, 0),
                                 RGB(0, 0, 255),     RGB(128, 128, 128), RGB(255, 255, 0), RGB(1, 2, 3)};
// makePen picks a width with choice % 15, so it gets zero widths, ordinary ones and ones wider
// than a tile.
constexpr int kPenWidths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 16, 25, 64, 300};
const char16_t* const kTexts[] = {u"글자 ab", u"Quorvane 화면", u"ij.|", u"깜빡임 답안2", u"W"};
// Negative LOGFONT heights ask for a character height, positive ones for a cell height, and 0 for
// the default size.
constexpr int kFontHeights[] = {0, -8, -12, -17, 20, -30};

// Count only marks the end; kKindNames is indexed by int(kind), so both lists must keep the same
// order.
enum class Kind {
  Fill, Line, Rectangle, Pattern, Text, Clip, SaveRestore, Mapping, DeviceClip, Transfer, Stretch, Pixel, Bind,
  Count
};
const char* const kKindNames[] = {"fill", "line", "rectangle", "pattern", "text", "clip", "save/restore",
                                  "mapping", "device clip", "transfer", "stretch", "pixel", "bind"};

// Targets 0 and 1 are memory contexts, 2 and 3 window contexts.
constexpr int kTargets = 4;

struct Op {
  Kind kind;
  int target;
  // This may equal target; run draws such an op only once.
  int also;                // a second target it is drawn on as well, or -1
  // run tests bit frame % 8, so 0xFF draws the op in every frame.
  std::uint8_t frames;     // bit f: drawn in frame f
  // drawOn moves the op by dx = shift * frame and dy = shift / 2 * frame: for shift 25 in frame 2
  // that is 50 and 24.
  int shift;               // added to x (and half of it to y) once per frame
  // Indexes 0 to 7 hold x,y coordinate pairs and 8 and 9 hold non-negative choice numbers. For
  // Fill, index 10 set to -1 means the whole bitmap. For transfers, indexes 0 to 3 hold
  // destination and size, 4 the source target, and 5 and 6 the source offset.
  std::array<int, 12> p{};  // the kind's parameters
};

// The transfer that ends every frame on a surface.
struct Present {
  // fromX and fromY are offsets from the destination x,y to the source position in the memory
  // bitmap.
  int memory, x, y, fromX, fromY;
  bool skip;
};

struct Program {
  Present present[2];
  // Otherwise an index into kPalette.
  int background[2];  // a colour each memory bitmap is filled with at each frame's start, or -1
  int surfaceW, surfaceH;
  int memoryW[2], memoryH[2];
  int frames;
  std::vector<Op> ops;
};

// A coordinate on an axis of `size` pixels: mostly near the bitmap, at or
// beside tile edges, now and then far out.
int coordinate(Source& s, int size) {
  // In one case of ten the value is far outside, including the int extremes; in two it lies on or
  // near a multiple of kTile; otherwise it lies within 40 pixels of the bitmap.
  switch (s.below(10)) {
    case 0: {
      const int far[] = {INT_MIN, INT_MAX, -(1 << 29) - 17, (1 << 29) + 380, -1000000007, 2000000011, 123456789};
      return far[s.below(7)];
    }
    case 1:
    case 2: return s.between(0, size / kTile + 1) * kTile + s.between(-2, 1);
    default: return s.between(-40, size + 40);
  }
}

Program decode(Source& s) {
  Program prog;
  // Most of these sizes are not multiples of 64, so the last tile column or row is cut short.
  const int sizes[][2] = {{192, 128}, {230, 150}, {64, 64}, {200, 70}, {129, 193}};
  const auto& surface = sizes[s.below(5)];
  prog.surfaceW = surface[0];
  prog.surfaceH = surface[1];
  for (int i = 0; i < 2; ++i) {
    if (s.chance(50)) {
      prog.memoryW[i] = prog.surfaceW;
      prog.memoryH[i] = prog.surfaceH;
    } else {
      const auto& m = sizes[s.below(5)];
      // A memory bitmap sometimes gets one extra tile of width, so that a present can take its
      // pixels from a tile further right.
      prog.memoryW[i] = m[0] + (s.chance(30) ? kTile : 0);
      prog.memoryH[i] = m[1];
    }
  }
  prog.frames = s.between(2, 6);
  // A background is drawn in 75 of 100 programs, and in most of those it is white, index 0.
  for (int& b : prog.background) b = s.chance(75) ? (s.chance(70) ? 0 : s.below(8)) : -1;
  // Each frame ends as a program's paint does: a memory bitmap copied onto
  // each surface, from and to tile edges or off them.
  for (Present& p : prog.present) {
    const int steps[] = {0, 0, kTile, -kTile};
    p.memory = s.below(2);
    // The destination is mostly at the origin, sometimes one tile in, otherwise at an arbitrary
    // small offset.
    p.x = s.chance(70) ? 0 : s.chance(50) ? kTile : s.between(-20, 80);
    p.y = s.chance(70) ? 0 : s.chance(50) ? kTile : s.between(-20, 80);
    p.fromX = s.chance(60) ? steps[s.below(4)] : s.between(-70, 70);
    p.fromY = s.chance(60) ? steps[s.below(4)] : s.between(-70, 70);
    // A skipped present leaves that surface untouched in every frame.
    p.skip = s.chance(15);
  }
  const int count = s.between(1, 18);
  for (int i = 0; i < count; ++i) {
    Op op{};
    // Lines, rectangles and text most: their tiles carry histories, which
    // the shortcuts go by.
    const Kind kinds[] = {Kind::Line, Kind::Line, Kind::Line, Kind::Line, Kind::Line, Kind::Rectangle,
                          Kind::Rectangle, Kind::Rectangle, Kind::Text, Kind::Text, Kind::Fill, Kind::Fill,
                          Kind::Pattern, Kind::Clip, Kind::SaveRestore, Kind::Mapping, Kind::DeviceClip,
                          Kind::Transfer, Kind::Transfer, Kind::Stretch, Kind::Pixel, Kind::Bind};
    // The list holds five lines out of 22 entries, so kinds are weighted by how often they appear
    // in it.
    op.kind = kinds[s.below(int(std::size(kinds)))];
    // Most drawing goes to the memory bitmaps, as a program's frames do.
    op.target = s.chance(75) ? s.below(2) : 2 + s.below(2);
    // The same primitive on a surface and a memory bitmap, now and then.
    op.also = s.chance(25) ? (s.chance(70) ? (op.target < 2 ? 2 : 0) + s.below(2) : s.below(kTargets)) : -1;
    // Mostly the same in every frame, so that frames find what the last left.
    op.frames = s.chance(80) ? 0xFF : std::uint8_t(s.next());
    const int shifts[] = {1, -1, 25, 64, -64};
    // Mostly zero, so the op lands where it landed in the last frame.
    op.shift = s.chance(70) ? 0 : shifts[s.below(5)];
    // Coordinates are scaled to the bitmap the op primarily draws on.
    const int w = op.target < 2 ? prog.memoryW[op.target] : prog.surfaceW;
    const int h = op.target < 2 ? prog.memoryH[op.target] : prog.surfaceH;
    // This fills all twelve slots with x,y pairs; the lines below then overwrite 8 and 9, and for
    // transfers several more.
    for (int k = 0; k < 12; k += 2) {
      op.p[std::size_t(k)] = coordinate(s, w);
      op.p[std::size_t(k + 1)] = coordinate(s, h);
    }
    // Small numbers for choices, kept apart from the coordinates.
    op.p[8] = int(s.next() & 0x7FFFFFFF);
    op.p[9] = int(s.next() & 0x7FFFFFFF);
    if (op.kind == Kind::Fill && s.chance(50)) op.p[10] = -1;  // the whole bitmap, a frame's background
    // Transfers move to a window context 70 times in 100, and they mostly read from a memory
    // bitmap.
    if (op.kind == Kind::Transfer || op.kind == Kind::Stretch) {
      // Source and size: tile steps or off them.
      if (s.chance(70)) op.target = 2 + s.below(2);
      op.p[4] = s.chance(80) ? s.below(2) : s.below(kTargets);
      const int steps[] = {0, kTile, -kTile, 2 * kTile};
      op.p[5] = s.chance(50) ? steps[s.below(4)] : s.between(-70, 70);
      op.p[6] = s.chance(50) ? steps[s.below(4)] : s.between(-70, 70);
      op.p[0] = s.chance(50) ? s.between(0, 2) * kTile : s.between(-30, w);
      op.p[1] = s.chance(50) ? s.between(0, 2) * kTile : s.between(-30, h);
      op.p[2] = s.chance(50) ? s.between(1, 3) * kTile : s.between(1, 260);
      op.p[3] = s.chance(50) ? s.between(1, 3) * kTile : s.between(1, 200);
    }
    prog.ops.push_back(op);
  }
  return prog;
}

// Prints the program, including the presents, for a failure report; a skipped present shows
// "(none)" before its memory index.
std::string describe(const Program& prog) {
  std::ostringstream out;
  out << "surfaces " << prog.surfaceW << "x" << prog.surfaceH << ", memory " << prog.memoryW[0] << "x"
      << prog.memoryH[0] << " and " << prog.memoryW[1] << "x" << prog.memoryH[1] << ", " << prog.frames
      << " frames, presented from";
  for (const Present& p : prog.present)
    out << " " << (p.skip ? "(none)" : "") << p.memory << " at " << p.x << "," << p.y << " from " << p.fromX << ","
        << p.fromY;
  out << ":\n";
  for (const Op& op : prog.ops) {
    out << "  " << kKindNames[int(op.kind)] << " on " << op.target;
    if (op.also >= 0) out << " and " << op.also;
    out << " frames " << std::hex << int(op.frames) << std::dec << " shift " << op.shift << ":";
    for (int v : op.p) out << " " << v;
    out << "\n";
  }
  return out.str();
}

// One side of the comparison: two memory contexts and two window contexts.
struct World {
  bool shortcuts;
  int surfaceW, surfaceH;
  HBITMAP surface[2]{};
  HDC dc[kTargets]{};
  HBITMAP memory[2]{};
  HGDIOBJ oldMemory[2]{};
  // pixels stands for the rows a presenter binds to the surface; boundBefore records whether they
  // were ever bound.
  struct Rows {
    HBITMAP surface = nullptr;
    std::vector<std::uint32_t> pixels;
    bool bound = false, boundBefore = false;
  } rows[2];
  // Each surface's pixels at the end of the last frame, while it was not
  // bound, for checking its changes; empty: none.
  std::vector<std::uint32_t> last[2];

  // Both worlds are built the same way; only the flag passed to the surface shortcuts and to
  // deferred drawing differs.
  World(const Program& prog, bool withShortcuts) : shortcuts(withShortcuts) {
    surfaceW = prog.surfaceW;
    surfaceH = prog.surfaceH;
    for (int i = 0; i < 2; ++i) {
      surface[i] = GdiCreateSurface(surfaceW, surfaceH);
      dc[2 + i] = GdiCreateSurfaceDC(surface[i]);
      GdiSetSurfaceShortcuts(surface[i], shortcuts);
      rows[i].surface = surface[i];
      // The rows start zeroed and are sized to the surface, with a stride of surfaceW.
      rows[i].pixels.assign(std::size_t(surfaceW) * std::size_t(surfaceH), 0);
      GdiSetSurfaceRefresh(surface[i], &World::refresh, &rows[i]);
      dc[i] = CreateCompatibleDC(dc[2 + i]);
      memory[i] = CreateCompatibleBitmap(dc[2 + i], prog.memoryW[i], prog.memoryH[i]);
      GdiSetDeferredDrawing(memory[i], shortcuts);
      oldMemory[i] = SelectObject(dc[i], memory[i]);
    }
  }
  // Each surface's rows are unbound before the surface is deleted.
  ~World() {
    for (int i = 0; i < 2; ++i) {
      SelectObject(dc[i], oldMemory[i]);
      DeleteObject(memory[i]);
      DeleteDC(dc[i]);
      DeleteDC(dc[2 + i]);
      GdiBindSurfaceMemory(surface[i], nullptr, 0);
      GdiDeleteSurface(surface[i]);
    }
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The presenter's refresh: own memory takes the rows drawn while bound.
  static void refresh(HBITMAP surface, void* context) {
    // Copies the bound rows into the surface's own memory without their top byte. This relies on w
    // matching the width of the rows, which both take from surfaceW.
    auto& r = *static_cast<Rows*>(context);
    int w = 0, h = 0, stride = 0;
    std::uint32_t* own = GdiBitmapPixels(surface, &w, &h, &stride);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        own[std::size_t(y) * std::size_t(stride) + std::size_t(x)] = r.pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] & 0xFFFFFFu;
  }
  // Binds the surface's rows or lets them go. The side with shortcuts says
  // the rows are unchanged since last time (they are); the other never.
  void toggleBound(int i) {
    Rows& r = rows[i];
    if (r.bound) {
      GdiBindSurfaceMemory(surface[i], nullptr, 0);
      GdiMarkSurfaceStale(surface[i]);
      r.bound = false;
      return;
    }
    // TRUE only for the shortcut world on a rebind. Nothing else writes the vector between binds,
    // so the claim that the rows are unchanged holds.
    GdiBindSurfaceMemory(surface[i], r.pixels.data(), surfaceW, shortcuts && r.boundBefore ? TRUE : FALSE);
    r.bound = r.boundBefore = true;
    // Clearing the baseline makes unreportedChange skip its next comparison and start afresh.
    last[i].clear();
  }
  // What the surface shows now, colour only: its bound rows while bound,
  // else its own memory.
  void shown(int i, std::vector<std::uint32_t>& out) const {
    // The top byte is dropped on both paths, so only colour is compared.
    const std::size_t n = std::size_t(surfaceW) * std::size_t(surfaceH);
    out.resize(n);
    std::uint32_t* d = out.data();
    if (rows[i].bound) {
      const std::uint32_t* s = rows[i].pixels.data();
      for (std::size_t k = 0; k < n; ++k) d[k] = s[k] & 0xFFFFFFu;
      return;
    }
    const RECT all{0, 0, surfaceW, surfaceH};
    GdiCopySurfacePixels(surface[i], &all, d, surfaceW);
    for (std::size_t k = 0; k < n; ++k) d[k] &= 0xFFFFFFu;
  }
};

// Each field is a separate digit of choice. For 530: 530 % 15 = 5 gives width 5, 530 / 16 % 9 = 6
// gives a solid pen, and 530 / 256 % 8 = 2 gives red.
HGDIOBJ makePen(int choice) {
  const int width = kPenWidths[choice % int(std::size(kPenWidths))];
  if (choice / 16 % 9 == 0) return CreatePen(PS_NULL, 0, 0);
  return CreatePen(PS_SOLID, width, kPalette[choice / 256 % 8]);
}

// One choice in seven gives no brush, and callers then select the stock NULL_BRUSH. Otherwise the
// colour is choice / 8 % 8.
HGDIOBJ makeBrush(int choice) {
  if (choice % 7 == 0) return nullptr;  // the null brush (stock)
  return CreateSolidBrush(kPalette[choice / 8 % 8]);
}

// The two int extremes are passed through unshifted, because adding the shift to them would
// overflow.
void drawOn(World& w, HDC dc, int target, const Op& op, int frame) {
  const int dx = op.shift * frame, dy = op.shift / 2 * frame;
  const auto& p = op.p;
  auto x = [&](int i) { return p[std::size_t(i)] == INT_MIN || p[std::size_t(i)] == INT_MAX ? p[std::size_t(i)] : p[std::size_t(i)] + dx; };
  auto y = [&](int i) { return p[std::size_t(i)] == INT_MIN || p[std::size_t(i)] == INT_MAX ? p[std::size_t(i)] : p[std::size_t(i)] + dy; };
  const int a = p[8], b = p[9];
  switch (op.kind) {
    case Kind::Fill: {
      // The -1 form covers more than any bitmap this program creates.
      const RECT r = p[10] == -1 ? RECT{-5, -5, 5000, 5000} : RECT{x(0), y(1), x(2), y(3)};
      HBRUSH brush = CreateSolidBrush(kPalette[a % 8]);
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      break;
    }
    case Kind::Line: {
      HGDIOBJ pen = makePen(a);
      HGDIOBJ old = SelectObject(dc, pen);
      MoveToEx(dc, x(0), y(1), nullptr);
      LineTo(dc, x(2), y(3));
      // The second segment starts where the first ended, so the two are joined.
      if (b % 3 == 0) LineTo(dc, x(4), y(5));  // a joined second segment
      SelectObject(dc, old);
      DeleteObject(pen);
      break;
    }
    case Kind::Rectangle: {
      HGDIOBJ pen = makePen(a);
      HGDIOBJ brush = makeBrush(b);
      HGDIOBJ oldPen = SelectObject(dc, pen);
      HGDIOBJ oldBrush = SelectObject(dc, brush ? brush : GetStockObject(NULL_BRUSH));
      Rectangle(dc, x(0), y(1), x(2), y(3));
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
      if (brush) DeleteObject(brush);
      break;
    }
    case Kind::Pattern: {
      const DWORD rops[] = {PATCOPY, PATCOPY, BLACKNESS, WHITENESS};
      HGDIOBJ brush = makeBrush(b);
      HGDIOBJ old = SelectObject(dc, brush ? brush : GetStockObject(NULL_BRUSH));
      // Because % keeps the sign, the sizes can be negative. For example, p[2] = 10 gives a width
      // of -10, while 250 gives 230. PATCOPY takes two of the four slots.
      BitBlt(dc, x(0), y(1), p[2] % 300 - 20, p[3] % 200 - 20, nullptr, 0, 0, rops[a % 4]);
      SelectObject(dc, old);
      if (brush) DeleteObject(brush);
      break;
    }
    case Kind::Text: {
      LOGFONTW lf{};
      // The font choice splits a: a % 6 gives the height, a / 6 % 3 the weight, and a / 18 % 5 the
      // text.
      lf.lfHeight = kFontHeights[a % 6];
      lf.lfWeight = a / 6 % 3 == 0 ? FW_BOLD : FW_NORMAL;
      HFONT font = CreateFontIndirectW(&lf);
      HGDIOBJ old = SelectObject(dc, font);
      SetTextColor(dc, kPalette[b % 8]);
      SetBkColor(dc, kPalette[b / 8 % 8]);
      // b is split the same way: text colour, background colour, mode, TextOutW or ExtTextOutW (b
      // / 128 % 3), opaque, clipped, advance and whether advances are used.
      SetBkMode(dc, b / 64 % 2 ? OPAQUE : TRANSPARENT);
      const char16_t* text = kTexts[a / 18 % 5];
      int n = 0;
      while (text[n]) ++n;
      if (b / 128 % 3 == 0) {
        TextOutW(dc, x(0), y(1), text, n);
      } else {
        const RECT r{x(4), y(5), x(6), y(7)};
        // Every advance is the same, between 3 and 11 pixels.
        std::vector<INT> advances(std::size_t(n), 3 + b / 1024 % 9);
        const UINT options = (b / 384 % 2 ? ETO_OPAQUE : 0) | (b / 768 % 2 ? ETO_CLIPPED : 0);
        ExtTextOutW(dc, x(0), y(1), options, &r, text, UINT(n), b / 2048 % 2 ? advances.data() : nullptr);
      }
      SelectObject(dc, old);
      DeleteObject(font);
      break;
    }
    case Kind::Clip:
      IntersectClipRect(dc, x(0), y(1), x(2), y(3));
      break;
    case Kind::SaveRestore:
      // An even a restores the most recently saved state; with nothing saved, that call has
      // nothing to restore.
      if (a % 2)
        SaveDC(dc);
      else
        RestoreDC(dc, -1);
      break;
    case Kind::Mapping: {
      const int modes[] = {MM_TEXT, MM_ANISOTROPIC, MM_ISOTROPIC, MM_LOMETRIC, MM_ANISOTROPIC};
      SetMapMode(dc, modes[a % 5]);
      // An even v gives 301 to 600 and an odd v gives a negative extent: v = 10 gives 311, v = 7
      // gives -8.
      auto ext = [](int v) { return v % 2 == 0 ? v % 300 + 301 : -(v % 300 + 1); };
      SetWindowExtEx(dc, ext(b), ext(b / 7), nullptr);
      SetViewportExtEx(dc, ext(a / 5), ext(a / 35), nullptr);
      // The origins are not shifted per frame and may be negative.
      SetWindowOrgEx(dc, p[0] % 200, p[1] % 200, nullptr);
      SetViewportOrgEx(dc, p[2] % 200, p[3] % 200, nullptr);
      break;
    }
    case Kind::DeviceClip: {
      // The device clip is applied only to window contexts; on memory targets the op does nothing.
      if (target < 2) break;
      const RECT r{x(0), y(1), x(2), y(3)};
      // One choice in three clears the device clip instead of setting it.
      GdiSetDeviceClip(dc, a % 3 == 0 ? nullptr : &r);
      break;
    }
    case Kind::Transfer:
    case Kind::Stretch: {
      // The source can be any target, even the destination itself.
      HDC src = w.dc[p[4] % kTargets];
      // The source position stays fixed while the destination moves by the frame's shift.
      const int srcX = p[0] + p[5], srcY = p[1] + p[6];
      if (op.kind == Kind::Transfer)
        BitBlt(dc, p[0] + dx, p[1] + dy, p[2], p[3], src, srcX, srcY, SRCCOPY);
      else
        StretchBlt(dc, p[0] + dx, p[1] + dy, p[2], p[3], src, srcX, srcY, p[2] * 2 / 3 + 1, p[3] + 7, SRCCOPY);
      break;
    }
    case Kind::Pixel:
      SetPixel(dc, x(0), y(1), kPalette[a % 8]);
      break;
    case Kind::Bind:
      // Applied alike in both worlds, so the binding state of the two sides stays the same.
      if (target >= 2) w.toggleBound(target - 2);
      break;
    case Kind::Count: break;
  }
}

// Returns an empty string when the vectors match. want must be at least as long as got.
std::string firstDifference(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want, int width) {
  if (std::equal(got.begin(), got.end(), want.begin())) return {};
  const std::uint32_t* g = got.data();
  const std::uint32_t* h = want.data();
  int count = 0;
  std::size_t first = 0;
  for (std::size_t i = 0, n = got.size(); i < n; ++i)
    if (g[i] != h[i] && count++ == 0) first = i;
  std::ostringstream out;
  out << count << " pixels differ, first at (" << first % std::size_t(width) << ", " << first / std::size_t(width)
      << "): " << std::hex << g[first] << " with shortcuts, " << h[first] << " without";
  return out.str();
}

// Every pixel that changed since the last frame lies in a change the
// surface reported. `now` is what it shows.
std::string unreportedChange(World& w, int i, const std::vector<std::uint32_t>& now) {
  // The change reports are taken on every frame, even when the check below is skipped.
  std::vector<RECT> changes;
  GdiTakeSurfaceChanges(w.surface[i], &changes);
  std::vector<std::uint32_t>& last = w.last[i];
  // Bound rows have no baseline, and the next unbound frame only records one.
  if (w.rows[i].bound) {
    last.clear();
    return {};
  }
  std::string what;
  if (!last.empty() && !std::equal(now.begin(), now.end(), last.begin())) {
    // The reported rectangles are clamped to the surface before they mark pixels.
    std::vector<std::uint8_t> reported(now.size(), 0);
    for (const RECT& r : changes)
      for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, w.surfaceH); ++y)
        for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, w.surfaceW); ++x)
          reported[std::size_t(y) * std::size_t(w.surfaceW) + std::size_t(x)] = 1;
    const std::uint32_t* a = now.data();
    const std::uint32_t* b = last.data();
    const std::uint8_t* m = reported.data();
    for (std::size_t k = 0, n = now.size(); k < n; ++k) {
      // A pixel fails only if it changed and no reported rectangle covers it.
      if (a[k] == b[k] || m[k]) continue;
      what = "surface " + std::to_string(i) + (w.shortcuts ? " with" : " without") + " shortcuts changed at (" +
             std::to_string(k % std::size_t(w.surfaceW)) + ", " + std::to_string(k / std::size_t(w.surfaceW)) +
             ") unreported";
      break;
    }
  }
  // Becomes the baseline for the next frame.
  last = now;
  return what;
}

}  // namespace

Outcome run(Source& source) {
  const Program prog = decode(source);
  World with(prog, true), without(prog, false);
  Outcome out;
  std::vector<std::uint32_t> shownWith, shownWithout;
  auto fail = [&](const std::string& what) {
    out.same = false;
    out.report = what + "\n" + describe(prog);
  };
  // The first failure ends the run, and out.report keeps only that failure.
  for (int frame = 0; frame < prog.frames && out.same; ++frame) {
    // Most programs start every frame on a background, as a paint does.
    for (World* w : {&with, &without})
      for (int i = 0; i < 2; ++i) {
        // Backgrounds go only on memory bitmaps and cover the whole bitmap.
        if (prog.background[i] < 0) continue;
        HBRUSH brush = CreateSolidBrush(kPalette[prog.background[i]]);
        const RECT all{0, 0, prog.memoryW[i], prog.memoryH[i]};
        FillRect(w->dc[i], &all, brush);
        DeleteObject(brush);
      }
    for (const Op& op : prog.ops) {
      if (!(op.frames >> (frame % 8) & 1)) continue;
      for (World* w : {&with, &without}) {
        // Both worlds receive every op in the same order.
        drawOn(*w, w->dc[op.target], op.target, op, frame);
        if (op.also >= 0 && op.also != op.target) drawOn(*w, w->dc[op.also], op.also, op, frame);
      }
    }
    for (World* w : {&with, &without})
      for (int i = 0; i < 2; ++i) {
        const Present& p = prog.present[i];
        // The whole surface size is copied, from the destination point moved by fromX and fromY in
        // the memory bitmap.
        if (!p.skip)
          BitBlt(w->dc[2 + i], p.x, p.y, prog.surfaceW, prog.surfaceH, w->dc[p.memory], p.x + p.fromX, p.y + p.fromY,
                 SRCCOPY);
      }
    // Pixels are compared first; reported changes are checked only while the two worlds agree.
    for (int i = 0; i < 2 && out.same; ++i) {
      with.shown(i, shownWith);
      without.shown(i, shownWithout);
      const std::string diff = firstDifference(shownWith, shownWithout, prog.surfaceW);
      if (!diff.empty()) {
        fail("frame " + std::to_string(frame) + ", surface " + std::to_string(i) + ": " + diff);
        break;
      }
      for (World* w : {&with, &without}) {
        const std::string missed = unreportedChange(*w, i, w == &with ? shownWith : shownWithout);
        if (!missed.empty()) {
          fail("frame " + std::to_string(frame) + ": " + missed);
          // This leaves only the inner loop; out.same being false stops the outer one.
          break;
        }
      }
    }
  }
  // The memory bitmaps, drawing that still waits included.
  for (int i = 0; i < 2 && out.same; ++i) {
    int width = 0, height = 0, stride = 0;
    // The shortcut world's stride and height are used for both bitmaps, which were created with
    // the same sizes, and the padding within each stride is compared too.
    const std::uint32_t* a = GdiBitmapPixels(with.memory[i], &width, &height, &stride);
    const std::uint32_t* b = GdiBitmapPixels(without.memory[i], nullptr, nullptr, nullptr);
    // A bitmap whose pixels cannot be read is skipped.
    if (!a || !b) continue;
    std::vector<std::uint32_t> got(a, a + std::size_t(stride) * std::size_t(height));
    std::vector<std::uint32_t> want(b, b + std::size_t(stride) * std::size_t(height));
    const std::string diff = firstDifference(got, want, stride);
    if (!diff.empty()) fail("memory bitmap " + std::to_string(i) + " at the end: " + diff);
  }
  return out;
}

}  // namespace differential
