// Pixel storage of a bitmap: rows top-down, one 0x00RRGGBB value per pixel,
// `stride()` pixels from one row to the next (the width, except while a
// window surface draws on memory bound to it). Monochrome bitmaps use the
// same layout and hold only black and white.
//
// Own memory is split into tiles, each either uniform in one colour (its
// pixels are not written and may hold anything) or materialised (its pixels
// are valid). A fresh bitmap is uniformly black. A fill that covers a tile
// makes it uniform without writing it; every other access materialises the
// tiles it touches first, so a frame that is mostly background never writes
// or reads most of its pixels. Bound memory is never tiled: while bound,
// every access goes to the bound rows.
//
// Bound memory is a window system's buffer, which takes the top byte as
// alpha: every pixel written there carries 0xFF in it (see ink()), and
// reads from there leave it out, so that drawing sees 0x00RRGGBB as ever.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Color.h"
#include "GdiObject.h"
#include "Geometry.h"
#include "StoragePool.h"
#include "TileHistory.h"

namespace gdi {

class Canvas;

class Bitmap final : public GdiObject {
 public:
  static bool matches(Kind k) { return k == Kind::Bitmap; }
  // Null when the size is not positive, too large, or memory runs out.
  static std::unique_ptr<Bitmap> create(int width, int height, int bitsPerPixel);

  int width() const { return width_; }
  int height() const { return height_; }
  int bitsPerPixel() const { return bpp_; }
  bool isMono() const { return bpp_ == 1; }
  RECT bounds() const { return RECT{0, 0, width_, height_}; }
  // Pixels from the start of one row to the start of the next.
  int stride() const { return bound_ ? boundStride_ : width_; }

  // Tile size in pixels (the last column and row of tiles may be cut short).
  static constexpr int kTileShiftX = 6;
  static constexpr int kTileShiftY = 6;

  // Every pixel access goes through the calls below. Those that hand out
  // memory first settle stale own memory (see setRefresh) and return row 0
  // of the memory to address, rows stride() apart; regions are device
  // rects, clipped to bounds here.
  //
  // For reading or writing anywhere: materialises every tile.
  std::uint32_t* pixels();
  // For reading or writing inside region: materialises the tiles it touches.
  std::uint32_t* pixels(const RECT& region);
  // For a write that will set every pixel of region: tiles it covers are
  // taken as they are (they need no clear), the others it touches are
  // materialised; covering the whole bitmap also skips a refresh.
  std::uint32_t* pixelsForOverwrite(const RECT& region);
  // The pixel at (x, y), inside bounds, materialising its tile.
  std::uint32_t* pixelAt(int x, int y) {
    if (bound_) {
      forgetBound(RECT{x, y, x + 1, y + 1});
      return bound_ + std::size_t(y) * std::size_t(boundStride_) + std::size_t(x);
    }
    if (stale_) refreshNow();
    const std::size_t tile = std::size_t(y >> kTileShiftY) * std::size_t(tileColumns_) + std::size_t(x >> kTileShiftX);
    if (tiles_[tile] != kMaterialised) materialise(tile);
    markTile(tile);
    noteWrite(tile);
    return storage_.get() + std::size_t(y) * std::size_t(width_) + std::size_t(x);
  }
  // Sets every pixel of region to pixel: covered tiles become uniform,
  // partly covered ones are materialised and written unless they already
  // are uniform in that colour.
  void fill(const RECT& region, std::uint32_t pixel);
  // A write is about to set every pixel of region: when that is the whole
  // bitmap, stale own memory needs no refresh.
  void beginOverwrite(const RECT& region) {
    if (!bound_ && stale_ && covers(region, bounds())) stale_ = false;
  }

  // Visits region (clipped) for reading, band by band of tiles, left to
  // right, in pieces of neighbouring tiles in the same state:
  // f(piece, rows, colour) with rows null for a uniform piece of that
  // colour, else row 0 of the memory holding its pixels (stride() apart).
  template <typename F>
  void forEachPiece(const RECT& region, F&& f);

  // The memory context this bitmap is selected into, or null.
  HDC owner = nullptr;
  // A window's surface: the windowing layer made it and alone deletes it;
  // the program can neither delete it nor select it into a memory context.
  bool platformOwned = false;

  // Window surfaces only. A surface can draw for a while on memory it does
  // not own (the buffer a window system presents from, so that presenting
  // needs no copy): rows top-down, `stride` >= width pixels apart, at least
  // height rows. Unbinding goes back to the bitmap's own memory as it was.
  //
  // While bound, the bitmap remembers which tiles of that memory its fills
  // left uniform in one colour (any other access forgets the tiles it
  // touches), and a fill of a tile with the colour it already holds writes
  // nothing. `unchanged` says the memory is the one bound last time and
  // nobody else has written to it since, so that what was known holds on.
  void bind(std::uint32_t* memory, int stride, bool unchanged);
  void unbind();
  bool isBound() const { return bound_ != nullptr; }
  // What every pixel written to the current memory carries in its top byte:
  // opaque alpha in bound memory, nothing in own memory. Writers OR it in.
  static constexpr std::uint32_t kOpaque = 0xFF000000u;
  std::uint32_t ink() const { return bound_ ? kOpaque : 0u; }
  // After drawing on bound memory the own memory is behind. While it is
  // marked stale, the first access to it calls the refresh function, which
  // brings it up to date (through pixels(), which no longer calls it); an
  // access that overwrites the whole bitmap needs no refresh.
  void setRefresh(std::function<void()> refresh) { refresh_ = std::move(refresh); }
  void markStale() { stale_ = true; }
  bool isStale() const { return stale_; }

  // Window surfaces only: which tiles of the own memory have changed since
  // they were last taken (a new surface: all of them), so that presenting
  // can leave out what the window system already holds. Writes that leave a
  // tile as it was (a fill with the colour it holds, a copy of equal rows)
  // do not count; every other access that may write counts the tiles it
  // touches. Catching up with bound memory (the refresh) is no change: the
  // own memory then holds what was presented.
  void trackChanges();
  bool tracksChanges() const { return !changed_.empty(); }
  // Appends the changed tiles as rectangles (runs of neighbouring tiles in a
  // band changed in the same rows, from the first of those rows to the
  // last, joined with the run below when it spans the same columns and
  // meets it) and forgets them.
  void takeChanges(std::vector<RECT>& out);
  // Whether a changed tile lies partly or wholly outside r.
  bool changedOutside(const RECT& r) const;
  // Copies region (inside bounds) of the own memory into rows `stride`
  // apart from `out` (the pixel for region's top-left), with `ink` in every
  // pixel's top byte. Uniform tiles are written out, never materialised,
  // and nothing counts as changed.
  void copyOut(const RECT& region, std::uint32_t* out, std::size_t stride, std::uint32_t ink);
  // Copies rows into region (inside bounds) of the own memory, `from`
  // pointing at the pixel for its top-left and `fromStride` apart; rows
  // equal to what a tile holds are not written and do not count as changed.
  // With `source` (the bitmap `from` points into, its pixel for region's
  // top-left at region shifted by (offX, offY)), a tile whose history is
  // the same as that of the source tile it receives is left out unread.
  void copyIn(const RECT& region, const std::uint32_t* from, std::size_t fromStride, const Bitmap* source = nullptr,
              std::int64_t offX = 0, std::int64_t offY = 0);

  // Tile histories (see TileHistory.h). Every materialised tile of own
  // memory carries a value that stands for its pixels; writes made while an
  // operation (a history::Operation's value) is set mix it in, and writes
  // made while none is set make the tiles they touch unknown. Two tiles of
  // equal history hold equal pixels, so copying one over the other can be
  // left out.
  void setOperation(std::uint64_t op) { operation_ = op; }
  std::uint64_t historyAt(int tx, int ty) const {
    return history_[std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx)];
  }

  // Deferred drawing, on 32-bit own memory that keeps no count of changes
  // (a memory bitmap). A primitive with a value of its own (see
  // setOperation) may hand its drawing over instead of doing it: `draw`
  // draws it on a canvas of any clip exactly as it would unclipped, cut to
  // that clip, and `box` holds every pixel it may write. It is taken when
  // every tile that box and clip share is uniform or holds deferred drawing
  // already: those tiles mix the value into their history at once and are
  // drawn only when something reads them or writes part of them. A transfer
  // to a surface that holds a tile of the same history reads nothing of
  // such a tile, so it is never drawn at all. False: draw now, as usual.
  using Drawing = std::function<void(Canvas&)>;
  bool defer(const RECT& box, const RECT& clip, std::uint64_t op, Drawing draw);
  // Whether defer would take a primitive of that box and clip now.
  bool mayDefer(const RECT& box, const RECT& clip) const;
  bool hasDeferred() const { return deferredTiles_ != 0; }
  // Tests compare drawing with and without the shortcuts: off, nothing
  // waits to be drawn here, and no transfer onto here trusts a history.
  void allowDeferring(bool on) { mayWait_ = on; }
  void allowHistoryShortcuts(bool on) { trustsHistory_ = on; }
  // Appends to out the parts of region (clipped) that a transfer from here
  // has to read: all of it, less the tiles of deferred drawing that lie
  // wholly inside it and of which held(tileRect, history) says the
  // destination holds them already.
  template <typename Held>
  void partsToRead(const RECT& region, Held&& held, std::vector<RECT>& out);
  // Whether own memory holds a materialised tile at exactly r (a whole tile)
  // whose history is h, known (not 0) and up to date (not stale).
  bool holdsTile(const RECT& r, std::uint64_t h) const;
  // Verifying mode: t is a whole tile of deferred drawing here that holder
  // holds at `at` (see holdsTile). Draws it aside, as settling would, and
  // aborts when holder's pixels differ; this bitmap is left as it was.
  void verifyHeldTile(const RECT& t, const Bitmap& holder, const RECT& at) const;

  // Only create() makes bitmaps; the key keeps the constructor usable by
  // make_unique without being callable from outside.
  struct Key {
   private:
    friend class Bitmap;
    Key() = default;
  };
  Bitmap(Key, int width, int height, int bpp, PixelBuffer storage);
  ~Bitmap() override;

 private:
  // A tile state: a uniform tile holds its colour, which never uses the top
  // byte; this value marks a materialised one.
  static constexpr std::uint32_t kMaterialised = 0xFF000000u;

  // Tile columns and rows covering [left, right) x [top, bottom).
  struct TileSpan {
    int tx0, tx1, ty0, ty1;
  };
  TileSpan tilesOf(const RECT& r) const {
    return TileSpan{int(r.left >> kTileShiftX), int((r.right - 1) >> kTileShiftX) + 1, int(r.top >> kTileShiftY),
                    int((r.bottom - 1) >> kTileShiftY) + 1};
  }
  RECT tileRect(int tx, int ty) const {
    return RECT{tx << kTileShiftX, ty << kTileShiftY, std::min((tx + 1) << kTileShiftX, width_),
                std::min((ty + 1) << kTileShiftY, height_)};
  }
  // Calls the refresh function once and forgets that own memory is behind.
  void refreshNow();
  // Bound memory: the tiles touching r may now hold anything.
  void forgetBound(const RECT& r);
  // Bound memory: writes pixel over r, leaving out the tiles known to hold
  // it already.
  void fillBound(const RECT& r, std::uint32_t pixel);
  // Verifying mode: aborts unless bound memory holds pixel all over r.
  void verifyBoundHolds(const RECT& r, std::uint32_t pixel) const;
  // Writes pixel over r (inside bounds) in memory rows stride apart, band by
  // band of tiles: decide(tile, covered) says whether a tile's part must be
  // written (covered: r holds all of it), and neighbouring parts are written
  // together.
  template <typename Decide>
  void fillTiles(const RECT& r, std::uint32_t* base, std::size_t stride, std::uint32_t pixel, Decide&& decide);
  void materialise(std::size_t tile);
  // Materialises the lazy tiles among columns [tx0, tx1) of tile row ty.
  void materialiseRun(int ty, int tx0, int tx1);
  void setTile(std::size_t tile, std::uint32_t state) {
    history_[tile] = 0;
    // Whatever was deferred on it is replaced.
    if (deferredTiles_ != 0 && deferredFrom_[tile] != 0) {
      deferredFrom_[tile] = 0;
      --deferredTiles_;
    }
    const bool wasLazy = tiles_[tile] != kMaterialised, isLazy = state != kMaterialised;
    if (isLazy && !wasLazy) ++lazyTiles_;
    if (wasLazy && !isLazy) --lazyTiles_;
    tiles_[tile] = state;
  }

  int width_;
  int height_;
  int bpp_;
  int tileColumns_;
  std::vector<std::uint32_t> tiles_;  // row-major, tileColumns_ per row
  std::size_t lazyTiles_;             // tiles not materialised
  PixelBuffer storage_;
  std::uint32_t* bound_ = nullptr;
  int boundStride_ = 0;
  // What bound memory is known to hold, tile by tile: a colour, or
  // kMaterialised for anything; and which memory that was.
  std::vector<std::uint32_t> boundKnown_;
  const std::uint32_t* lastBound_ = nullptr;
  int lastBoundStride_ = 0;
  bool stale_ = false;
  std::function<void()> refresh_;
  // Tiles of the own memory changed since last taken; empty: not tracked.
  // For each changed tile, which of its rows changed (bit i: its row i); a
  // copy of rows says exactly which, any other write all of them.
  std::vector<std::uint8_t> changed_;
  std::vector<std::uint64_t> changedRows_;
  static constexpr std::uint64_t kAllRows = ~std::uint64_t{0};
  static_assert((1 << kTileShiftY) <= 64, "a tile's rows fit one mask");
  void markChanged(const RECT& region);
  void markTile(std::size_t tile) {
    if (!changed_.empty()) {
      changed_[tile] = 1;
      changedRows_[tile] = kAllRows;
    }
  }
  // Tile histories (see setOperation), one per tile, and the operation now
  // writing.
  std::vector<std::uint64_t> history_;
  std::uint64_t operation_ = 0;
  // What a write by op leaves in a tile's history (see TileHistory.h).
  std::uint64_t writtenAt(std::uint64_t history, std::uint64_t op, std::size_t tile) const {
    return history::written(history, op, int(tile % std::size_t(tileColumns_)), int(tile / std::size_t(tileColumns_)));
  }
  // A tile was (or is about to be) written by the operation now set.
  void noteWrite(std::size_t tile) { history_[tile] = writtenAt(history_[tile], operation_, tile); }
  void noteWrites(const RECT& r);
  // Whether every pixel of a materialised tile is `pixel`.
  bool tileHolds(int tx, int ty, std::uint32_t pixel) const;
  // The history of a tile materialised from a uniform colour.
  std::uint64_t uniformHistory(int tx, int ty, std::uint32_t colour) const {
    return history::uniform(colour, tileRect(tx, ty));
  }

  // Deferred drawing (see defer): the primitives in the order they came, and
  // for each tile the index + 1 of the first one since it began to defer
  // (0: none). Such a tile's state is the colour it was uniform in, its
  // history that colour's mixed with every deferred value since.
  struct Deferred {
    RECT clip;
    TileSpan span;
    std::uint64_t op;
    Drawing draw;
  };
  std::vector<Deferred> deferred_;
  bool mayWait_ = true, trustsHistory_ = true;
  std::vector<std::uint32_t> deferredFrom_;
  std::size_t deferredTiles_ = 0;
  bool replaying_ = false;
  bool isDeferred(std::size_t tile) const { return deferredTiles_ != 0 && deferredFrom_[tile] != 0; }
  // Draws what was deferred on the tiles of deferred drawing in the area:
  // each primitive once over the block of them it covers where it can, else
  // tile by tile. Tiles that nothing wrote stay uniform.
  void settle(const TileSpan& area);
  struct Settling {
    int tx, ty;
    std::uint64_t history;
  };
  std::vector<Settling> settling_;
  // While settling, per tile: the index + 1 of the first primitive it
  // waits on (0: not being settled).
  std::vector<std::uint32_t> settlingFrom_;
  // Settles the tiles of deferred drawing that r touches.
  void settleDeferred(const RECT& r);
};

// Sets the operation of a bitmap's writes for as long as it lives.
class OperationScope {
 public:
  OperationScope(Bitmap& bitmap, std::uint64_t op) : bitmap_(bitmap) { bitmap_.setOperation(op); }
  ~OperationScope() { bitmap_.setOperation(0); }
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;

 private:
  Bitmap& bitmap_;
};

template <typename F>
void Bitmap::forEachPiece(const RECT& region, F&& f) {
  const RECT r = intersect(region, bounds());
  if (isEmpty(r)) return;
  if (bound_) {
    f(r, static_cast<const std::uint32_t*>(bound_), std::uint32_t{0});
    return;
  }
  if (stale_) refreshNow();
  if (deferredTiles_ != 0) settleDeferred(r);
  const std::uint32_t* rows = storage_.get();
  if (lazyTiles_ == 0) {
    f(r, rows, std::uint32_t{0});
    return;
  }
  const TileSpan span = tilesOf(r);
  for (int ty = span.ty0; ty < span.ty1; ++ty) {
    const LONG top = std::max(r.top, LONG(ty << kTileShiftY));
    const LONG bottom = std::min(r.bottom, LONG((ty + 1) << kTileShiftY));
    const std::uint32_t* states = tiles_.data() + std::size_t(ty) * std::size_t(tileColumns_);
    for (int tx = span.tx0; tx < span.tx1;) {
      const std::uint32_t state = states[tx];
      int end = tx + 1;
      while (end < span.tx1 && states[end] == state) ++end;
      const RECT piece{std::max(r.left, LONG(tx << kTileShiftX)), top, std::min(r.right, LONG(end << kTileShiftX)),
                       bottom};
      if (state == kMaterialised)
        f(piece, rows, std::uint32_t{0});
      else
        f(piece, static_cast<const std::uint32_t*>(nullptr), state);
      tx = end;
    }
  }
}

template <typename Held>
void Bitmap::partsToRead(const RECT& region, Held&& held, std::vector<RECT>& out) {
  const RECT r = intersect(region, bounds());
  if (isEmpty(r)) return;
  if (deferredTiles_ == 0) {
    out.push_back(r);
    return;
  }
  const TileSpan span = tilesOf(r);
  for (int ty = span.ty0; ty < span.ty1; ++ty) {
    const LONG top = std::max(r.top, LONG(ty << kTileShiftY));
    const LONG bottom = std::min(r.bottom, LONG((ty + 1) << kTileShiftY));
    LONG runLeft = r.left;
    for (int tx = span.tx0; tx < span.tx1; ++tx) {
      const std::size_t tile = std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx);
      const RECT t = tileRect(tx, ty);
      if (!isDeferred(tile) || !covers(r, t) || !held(t, history_[tile])) continue;
      if (runLeft < t.left) out.push_back(RECT{runLeft, top, t.left, bottom});
      runLeft = t.right;
    }
    if (runLeft < r.right) out.push_back(RECT{runLeft, top, r.right, bottom});
  }
}

}  // namespace gdi
