#include "Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Canvas.h"
#include "Color.h"
#include "Geometry.h"
#include "StoragePool.h"
#include "Verify.h"

namespace gdi {

namespace {
// Refuse bitmaps of 2 GiB of pixels or more: such a request is a bug or an
// attack, and even when it could be satisfied it would take the program down
// later. Below the bound every size derived from the bitmap (a row's bytes,
// the whole image's bytes) fits a signed 32-bit value.
constexpr std::uint64_t kMaxBytes = std::uint64_t{INT32_MAX};
}  // namespace

std::unique_ptr<Bitmap> Bitmap::create(int width, int height, int bitsPerPixel) {
  if (width <= 0 || height <= 0 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
  const std::uint64_t count = std::uint64_t(width) * std::uint64_t(height);
  if (count * sizeof(std::uint32_t) > kMaxBytes) return nullptr;
  auto storage = StoragePool::instance().take(std::size_t(count));
  if (!storage) return nullptr;
  return std::make_unique<Bitmap>(Key{}, width, height, bitsPerPixel, std::move(storage));
}

Bitmap::Bitmap(Key, int width, int height, int bpp, PixelBuffer storage)
    : GdiObject(Kind::Bitmap),
      width_(width),
      height_(height),
      bpp_(bpp),
      tileColumns_(((width - 1) >> kTileShiftX) + 1),
      tiles_(std::size_t(tileColumns_) * std::size_t(((height - 1) >> kTileShiftY) + 1), kBlack),
      lazyTiles_(tiles_.size()),
      storage_(std::move(storage)),
      history_(tiles_.size(), 0) {}

Bitmap::~Bitmap() {
  StoragePool::instance().give(std::size_t(width_) * std::size_t(height_), std::move(storage_));
}

namespace {

// Sets every pixel of r (inside the rows) to pixel. A 32-bit colour is no
// byte pattern that memset could write, and a plain store loop runs at a
// fraction of the C library's copy on large areas (measured: about 4x slower
// than memset for a 1920x1080 clear). So a small piece is stored and the
// rest is copied from it.
void storeRect(std::uint32_t* base, std::size_t stride, const RECT& r, std::uint32_t pixel) {
  const std::size_t width = std::size_t(r.right - r.left);
  std::uint32_t* first = base + std::size_t(r.top) * stride + std::size_t(r.left);
  if (width == stride) {
    // Whole rows form one block: copy a 16 KiB start over and over. The
    // source stays in the nearest cache; measured at least as fast as
    // doubling the filled part at every frame size, and clearly faster at
    // 1280x720.
    constexpr std::size_t kChunk = 4096;
    const std::size_t total = width * std::size_t(r.bottom - r.top);
    std::size_t done = std::min(total, kChunk);
    std::fill_n(first, done, pixel);
    while (done < total) {
      const std::size_t chunk = std::min(kChunk, total - done);
      std::memcpy(first + done, first, chunk * sizeof(std::uint32_t));
      done += chunk;
    }
    return;
  }
  // Otherwise the other rows are copies of the first.
  std::fill_n(first, width, pixel);
  constexpr std::size_t kMinCopiedRow = 16;
  for (LONG y = r.top + 1; y < r.bottom; ++y) {
    std::uint32_t* dst = base + std::size_t(y) * stride + std::size_t(r.left);
    if (width >= kMinCopiedRow)
      std::memcpy(dst, first, width * sizeof(std::uint32_t));
    else
      std::fill_n(dst, width, pixel);
  }
}

}  // namespace

void Bitmap::refreshNow() {
  stale_ = false;
  if (refresh_) refresh_();
  // The own memory now holds what was presented from the bound memory.
  std::fill(changed_.begin(), changed_.end(), std::uint8_t{0});
}

void Bitmap::materialise(std::size_t tile) {
  const int tx = int(tile % std::size_t(tileColumns_)), ty = int(tile / std::size_t(tileColumns_));
  materialiseRun(ty, tx, tx + 1);
}

void Bitmap::materialiseRun(int ty, int tx0, int tx1) {
  if (deferredTiles_ != 0) settle(TileSpan{tx0, tx1, ty, ty + 1});
  std::uint32_t* states = tiles_.data() + std::size_t(ty) * std::size_t(tileColumns_);
  // Neighbouring tiles of one colour are stored together: fewer, longer rows.
  for (int tx = tx0; tx < tx1;) {
    const std::uint32_t state = states[tx];
    int end = tx + 1;
    while (end < tx1 && states[end] == state) ++end;
    if (state != kMaterialised) {
      const RECT first = tileRect(tx, ty), last = tileRect(end - 1, ty);
      storeRect(storage_.get(), std::size_t(width_), RECT{first.left, first.top, last.right, first.bottom}, state);
      // The tiles now hold nothing but that colour.
      for (int i = tx; i < end; ++i) {
        const std::size_t tile = std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(i);
        setTile(tile, kMaterialised);
        history_[tile] = uniformHistory(i, ty, state);
      }
    }
    tx = end;
  }
}

void Bitmap::settle(const TileSpan& area) {
  auto anyDeferred = [&] {
    for (int ty = area.ty0; ty < area.ty1; ++ty)
      for (int tx = area.tx0; tx < area.tx1; ++tx)
        if (isDeferred(std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx))) return true;
    return false;
  };
  if (!anyDeferred()) return;
  GDI_VERIFY(!replaying_, "drawing that is settled stays inside the tiles being settled");
  // The tiles of deferred drawing in the area go back to plain uniform
  // tiles of their colour; what was deferred on them is drawn next, in
  // order, materialising them as it goes, as if it were drawn only now.
  settling_.clear();
  if (settlingFrom_.size() != tiles_.size()) settlingFrom_.assign(tiles_.size(), 0);
  std::size_t first = deferred_.size();
  for (int ty = area.ty0; ty < area.ty1; ++ty)
    for (int tx = area.tx0; tx < area.tx1; ++tx) {
      const std::size_t tile = std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx);
      if (!isDeferred(tile)) continue;
      const std::uint32_t from = deferredFrom_[tile];
      settling_.push_back(Settling{tx, ty, history_[tile]});
      settlingFrom_[tile] = from;
      first = std::min(first, std::size_t(from - 1));
      setTile(tile, tiles_[tile]);
    }
  // Whether a tile being settled waits on primitive i.
  auto waitsOn = [&](int tx, int ty, std::size_t i) {
    const std::uint32_t from = settlingFrom_[std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx)];
    return from != 0 && from - 1 <= i;
  };
  const std::uint64_t outer = operation_;
  replaying_ = true;
  for (std::size_t i = first; i < deferred_.size(); ++i) {
    const Deferred& d = deferred_[i];
    // The tiles being settled that this primitive was deferred on.
    const TileSpan s{std::max(d.span.tx0, area.tx0), std::min(d.span.tx1, area.tx1), std::max(d.span.ty0, area.ty0),
                     std::min(d.span.ty1, area.ty1)};
    if (s.tx0 >= s.tx1 || s.ty0 >= s.ty1) continue;
    std::size_t mine = 0;
    for (int ty = s.ty0; ty < s.ty1; ++ty)
      for (int tx = s.tx0; tx < s.tx1; ++tx) mine += waitsOn(tx, ty, i) ? 1 : 0;
    if (mine == 0) continue;
    operation_ = d.op;
    if (mine == std::size_t(s.tx1 - s.tx0) * std::size_t(s.ty1 - s.ty0)) {
      // All of them: drawn once over their block.
      const RECT topLeft = tileRect(s.tx0, s.ty0), bottomRight = tileRect(s.tx1 - 1, s.ty1 - 1);
      Canvas canvas(*this, intersect(d.clip, RECT{topLeft.left, topLeft.top, bottomRight.right, bottomRight.bottom}));
      if (!canvas.isEmpty()) d.draw(canvas);
      continue;
    }
    // Some of its tiles hold drawing of their own since: tile by tile.
    for (int ty = s.ty0; ty < s.ty1; ++ty)
      for (int tx = s.tx0; tx < s.tx1; ++tx) {
        if (!waitsOn(tx, ty, i)) continue;
        Canvas canvas(*this, intersect(d.clip, tileRect(tx, ty)));
        if (!canvas.isEmpty()) d.draw(canvas);
      }
  }
  replaying_ = false;
  operation_ = outer;
  // Their pixels follow from the values mixed in when the drawing was
  // deferred; a tile left uniform has no history.
  for (const Settling& t : settling_) {
    const std::size_t tile = std::size_t(t.ty) * std::size_t(tileColumns_) + std::size_t(t.tx);
    settlingFrom_[tile] = 0;
    if (tiles_[tile] == kMaterialised) history_[tile] = t.history;
  }
}

void Bitmap::settleDeferred(const RECT& r) {
  if (!isEmpty(r)) settle(tilesOf(r));
}

namespace {
// Enough primitives wait at once for any frame; beyond that they draw.
constexpr std::size_t kMaxDeferred = 4096;
}  // namespace

bool Bitmap::mayDefer(const RECT& box, const RECT& clip) const {
  if (bpp_ != 32 || bound_ || !changed_.empty() || stale_ || replaying_ || !mayWait_) return false;
  const RECT r = intersect(intersect(box, clip), bounds());
  if (isEmpty(r)) return true;
  if (deferredTiles_ != 0 && deferred_.size() >= kMaxDeferred) return false;
  const TileSpan span = tilesOf(r);
  for (int ty = span.ty0; ty < span.ty1; ++ty)
    for (int tx = span.tx0; tx < span.tx1; ++tx)
      if (tiles_[std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx)] == kMaterialised) return false;
  return true;
}

bool Bitmap::defer(const RECT& box, const RECT& clip, std::uint64_t op, Drawing draw) {
  if (op == 0 || !mayDefer(box, clip)) return false;
  const RECT c = intersect(clip, bounds());
  const RECT r = intersect(box, c);
  if (isEmpty(r)) return true;  // nothing of it can show
  if (deferredTiles_ == 0) deferred_.clear();
  if (deferredFrom_.size() != tiles_.size()) deferredFrom_.assign(tiles_.size(), 0);
  const TileSpan span = tilesOf(r);
  deferred_.push_back(Deferred{c, span, op, std::move(draw)});
  const auto index = std::uint32_t(deferred_.size());
  for (int ty = span.ty0; ty < span.ty1; ++ty)
    for (int tx = span.tx0; tx < span.tx1; ++tx) {
      const std::size_t tile = std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx);
      if (deferredFrom_[tile] == 0) {
        deferredFrom_[tile] = index;
        ++deferredTiles_;
        history_[tile] = uniformHistory(tx, ty, tiles_[tile]);
      }
      history_[tile] = writtenAt(history_[tile], op, tile);
    }
  return true;
}

bool Bitmap::holdsTile(const RECT& r, std::uint64_t h) const {
  if (h == 0 || !trustsHistory_ || bound_ || stale_ || r.left < 0 || r.top < 0 || r.left % (1 << kTileShiftX) != 0 ||
      r.top % (1 << kTileShiftY) != 0 || r.left >= width_ || r.top >= height_)
    return false;
  const int tx = int(r.left >> kTileShiftX), ty = int(r.top >> kTileShiftY);
  const RECT t = tileRect(tx, ty);
  if (t.right != r.right || t.bottom != r.bottom) return false;
  const std::size_t tile = std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx);
  return tiles_[tile] == kMaterialised && history_[tile] == h;
}

void Bitmap::forgetBound(const RECT& region) {
  const RECT r = intersect(region, bounds());
  if (isEmpty(r)) return;
  const TileSpan span = tilesOf(r);
  for (int ty = span.ty0; ty < span.ty1; ++ty)
    std::fill(boundKnown_.begin() + std::ptrdiff_t(ty) * tileColumns_ + span.tx0,
              boundKnown_.begin() + std::ptrdiff_t(ty) * tileColumns_ + span.tx1, kMaterialised);
}

template <typename Decide>
void Bitmap::fillTiles(const RECT& r, std::uint32_t* base, std::size_t stride, std::uint32_t pixel, Decide&& decide) {
  const TileSpan span = tilesOf(r);
  for (int ty = span.ty0; ty < span.ty1; ++ty) {
    const RECT band = tileRect(0, ty);
    const LONG top = std::max(r.top, band.top), bottom = std::min(r.bottom, band.bottom);
    const bool fullHeight = top == band.top && bottom == band.bottom;
    // Columns [runStart, runEnd) still to be written in this band.
    LONG runStart = 0, runEnd = 0;
    auto flush = [&] {
      if (runStart < runEnd) storeRect(base, stride, RECT{runStart, top, runEnd, bottom}, pixel);
      runStart = runEnd = 0;
    };
    for (int tx = span.tx0; tx < span.tx1; ++tx) {
      const RECT t = tileRect(tx, ty);
      const LONG left = std::max(r.left, t.left), right = std::min(r.right, t.right);
      const bool covered = fullHeight && left == t.left && right == t.right;
      if (!decide(std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx), covered)) continue;
      if (runEnd != left) {
        flush();
        runStart = left;
      }
      runEnd = right;
    }
    flush();
  }
}

void Bitmap::fillBound(const RECT& r, std::uint32_t pixel) {
  // What is known is the colour; what is stored carries opaque alpha.
  fillTiles(r, bound_, std::size_t(boundStride_), pixel | kOpaque, [&](std::size_t tile, bool covered) {
    std::uint32_t& known = boundKnown_[tile];
    if (known == pixel) {  // already there
      if (verify::enabled()) verifyBoundHolds(intersect(r, tileRect(int(tile % std::size_t(tileColumns_)), int(tile / std::size_t(tileColumns_)))), pixel);
      return false;
    }
    known = covered ? pixel : kMaterialised;
    return true;
  });
}

std::uint32_t* Bitmap::pixels() {
  if (bound_) {
    forgetBound(bounds());
    return bound_;
  }
  if (stale_) refreshNow();
  markChanged(bounds());
  if (lazyTiles_ != 0) {
    const int rows = int(tiles_.size() / std::size_t(tileColumns_));
    if (deferredTiles_ != 0) settle(TileSpan{0, tileColumns_, 0, rows});
    for (int ty = 0; ty < rows; ++ty) materialiseRun(ty, 0, tileColumns_);
  }
  std::fill(history_.begin(), history_.end(), std::uint64_t{0});
  return storage_.get();
}

std::uint32_t* Bitmap::pixels(const RECT& region) {
  if (bound_) {
    forgetBound(region);
    return bound_;
  }
  if (stale_) refreshNow();
  const RECT r = intersect(region, bounds());
  markChanged(r);
  if (lazyTiles_ != 0 && !isEmpty(r)) {
    const TileSpan span = tilesOf(r);
    if (deferredTiles_ != 0) settle(span);
    for (int ty = span.ty0; ty < span.ty1; ++ty) materialiseRun(ty, span.tx0, span.tx1);
  }
  noteWrites(r);
  return storage_.get();
}

std::uint32_t* Bitmap::pixelsForOverwrite(const RECT& region) {
  if (bound_) {
    forgetBound(region);
    return bound_;
  }
  const RECT r = intersect(region, bounds());
  beginOverwrite(r);
  if (stale_) refreshNow();
  markChanged(r);
  if (lazyTiles_ == 0 || isEmpty(r)) {
    noteWrites(r);
    return storage_.get();
  }
  const TileSpan span = tilesOf(r);
  for (int ty = span.ty0; ty < span.ty1; ++ty) {
    for (int tx = span.tx0; tx < span.tx1; ++tx) {
      const std::size_t tile = std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx);
      if (tiles_[tile] == kMaterialised) continue;
      // Nothing of a covered tile survives the write: no need to clear it.
      if (covers(r, tileRect(tx, ty)))
        setTile(tile, kMaterialised);
      else
        materialise(tile);
    }
  }
  noteWrites(r);
  return storage_.get();
}

void Bitmap::fill(const RECT& region, std::uint32_t pixel) {
  // A pixel meant for bound memory may already carry its ink.
  if (bound_) pixel &= ~kOpaque;
  GDI_VERIFY(pixel <= 0xFFFFFFu, "a pixel never uses the top byte, which tile states rely on");
  const RECT r = intersect(region, bounds());
  if (isEmpty(r)) return;
  if (bound_) {
    fillBound(r, pixel);
    return;
  }
  beginOverwrite(r);
  if (stale_) refreshNow();
  if (changed_.empty() && !replaying_ && covers(r, bounds())) {
    // The whole bitmap, as a frame's background: every tile uniform at once.
    std::fill(tiles_.begin(), tiles_.end(), pixel);
    std::fill(history_.begin(), history_.end(), std::uint64_t{0});
    lazyTiles_ = tiles_.size();
    if (deferredTiles_ != 0) {
      std::fill(deferredFrom_.begin(), deferredFrom_.end(), 0u);
      deferredTiles_ = 0;
    }
    deferred_.clear();
    return;
  }
  fillTiles(r, storage_.get(), std::size_t(width_), pixel, [&](std::size_t tile, bool covered) {
    if (covered) {
      // A tile that holds the colour in its pixels is no change either.
      if (tiles_[tile] != pixel &&
          (tiles_[tile] != kMaterialised || changed_.empty() ||
           !tileHolds(int(tile % std::size_t(tileColumns_)), int(tile / std::size_t(tileColumns_)), pixel)))
        markTile(tile);
      setTile(tile, pixel);
      return false;
    }
    // Already that colour: the write would change nothing.
    if (tiles_[tile] == pixel && !isDeferred(tile)) return false;
    if (tiles_[tile] != kMaterialised) materialise(tile);
    markTile(tile);
    noteWrite(tile);
    return true;
  });
}

void Bitmap::bind(std::uint32_t* memory, int stride, bool unchanged) {
  bound_ = memory;
  boundStride_ = memory ? std::max(stride, width_) : 0;
  if (!memory) return;
  if (!unchanged || memory != lastBound_ || boundStride_ != lastBoundStride_ || boundKnown_.size() != tiles_.size())
    boundKnown_.assign(tiles_.size(), kMaterialised);
  lastBound_ = memory;
  lastBoundStride_ = boundStride_;
}

void Bitmap::unbind() {
  bound_ = nullptr;
  boundStride_ = 0;
}

void Bitmap::trackChanges() {
  changed_.assign(tiles_.size(), 1);
  changedRows_.assign(tiles_.size(), kAllRows);
}

void Bitmap::markChanged(const RECT& region) {
  if (changed_.empty()) return;
  const RECT r = intersect(region, bounds());
  if (isEmpty(r)) return;
  const TileSpan span = tilesOf(r);
  for (int ty = span.ty0; ty < span.ty1; ++ty) {
    std::fill(changed_.begin() + std::ptrdiff_t(ty) * tileColumns_ + span.tx0,
              changed_.begin() + std::ptrdiff_t(ty) * tileColumns_ + span.tx1, std::uint8_t{1});
    std::fill(changedRows_.begin() + std::ptrdiff_t(ty) * tileColumns_ + span.tx0,
              changedRows_.begin() + std::ptrdiff_t(ty) * tileColumns_ + span.tx1, kAllRows);
  }
}

void Bitmap::noteWrites(const RECT& r) {
  if (isEmpty(r)) return;
  const TileSpan span = tilesOf(r);
  for (int ty = span.ty0; ty < span.ty1; ++ty)
    for (int tx = span.tx0; tx < span.tx1; ++tx) noteWrite(std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx));
}

bool Bitmap::tileHolds(int tx, int ty, std::uint32_t pixel) const {
  const RECT t = tileRect(tx, ty);
  for (LONG y = t.top; y < t.bottom; ++y) {
    const std::uint32_t* row = storage_.get() + std::size_t(y) * std::size_t(width_);
    for (LONG x = t.left; x < t.right; ++x)
      if (row[x] != pixel) return false;
  }
  return true;
}

void Bitmap::takeChanges(std::vector<RECT>& out) {
  if (changed_.empty()) return;
  const int rows = int(tiles_.size() / std::size_t(tileColumns_));
  // Runs of the band above, still open for joining: indices into out.
  std::vector<std::size_t> open, next;
  for (int ty = 0; ty < rows; ++ty) {
    next.clear();
    std::uint8_t* flags = changed_.data() + std::size_t(ty) * std::size_t(tileColumns_);
    for (int tx = 0; tx < tileColumns_;) {
      if (!flags[tx]) {
        // Most tiles are unchanged: on to the next changed one at once.
        const void* next = std::memchr(flags + tx, 1, std::size_t(tileColumns_ - tx));
        if (!next) break;
        tx = int(static_cast<const std::uint8_t*>(next) - flags);
      }
      // Neighbours changed in the same rows go together.
      const std::uint64_t* masks = changedRows_.data() + std::size_t(ty) * std::size_t(tileColumns_);
      const std::uint64_t mask = masks[tx];
      int end = tx + 1;
      while (end < tileColumns_ && flags[end] && masks[end] == mask) ++end;
      std::fill(flags + tx, flags + end, std::uint8_t{0});
      const RECT first = tileRect(tx, ty), last = tileRect(end - 1, ty);
      // From the first changed row to the last.
      const LONG top = first.top + __builtin_ctzll(mask);
      const LONG bottom = std::min(first.bottom, LONG(first.top + 64 - __builtin_clzll(mask)));
      const RECT run{first.left, top, last.right, bottom};
      bool joined = false;
      for (std::size_t i : open) {
        if (out[i].left == run.left && out[i].right == run.right && out[i].bottom == run.top) {
          out[i].bottom = run.bottom;
          next.push_back(i);
          joined = true;
          break;
        }
      }
      if (!joined) {
        next.push_back(out.size());
        out.push_back(run);
      }
      tx = end;
    }
    open.swap(next);
  }
}

bool Bitmap::changedOutside(const RECT& r) const {
  if (changed_.empty()) return false;
  const int rows = int(tiles_.size() / std::size_t(tileColumns_));
  for (int ty = 0; ty < rows; ++ty)
    for (int tx = 0; tx < tileColumns_; ++tx)
      if (changed_[std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx)] && !covers(r, tileRect(tx, ty)))
        return true;
  return false;
}

void Bitmap::copyOut(const RECT& region, std::uint32_t* out, std::size_t outStride, std::uint32_t ink) {
  forEachPiece(region, [&](const RECT& piece, const std::uint32_t* rows, std::uint32_t colour) {
    const std::size_t n = std::size_t(piece.right - piece.left);
    for (LONG y = piece.top; y < piece.bottom; ++y) {
      std::uint32_t* d = out + std::size_t(y - region.top) * outStride + std::size_t(piece.left - region.left);
      if (!rows) {
        std::fill_n(d, n, colour | ink);
        continue;
      }
      const std::uint32_t* s = rows + std::size_t(y) * std::size_t(this->stride()) + std::size_t(piece.left);
      if (ink == 0)
        std::memcpy(d, s, n * sizeof(std::uint32_t));
      else
        for (std::size_t i = 0; i < n; ++i) d[i] = s[i] | ink;
    }
  });
}

void Bitmap::copyIn(const RECT& region, const std::uint32_t* from, std::size_t fromStride, const Bitmap* source,
                    std::int64_t offX, std::int64_t offY) {
  GDI_VERIFY(tracksChanges() && !bound_, "rows are copied in only to a surface's own memory");
  const RECT& r = region;
  if (isEmpty(r)) return;
  beginOverwrite(r);
  if (stale_) refreshNow();
  const TileSpan span = tilesOf(r);
  // Source tiles line up with ours when the shift is whole tiles.
  const bool aligned = source && !source->bound_ && offX % (1 << kTileShiftX) == 0 && offY % (1 << kTileShiftY) == 0;
  const int shiftX = aligned ? int(offX >> kTileShiftX) : 0, shiftY = aligned ? int(offY >> kTileShiftY) : 0;
  std::vector<std::uint8_t> same(std::size_t(span.tx1 - span.tx0));
  for (int ty = span.ty0; ty < span.ty1; ++ty) {
    const RECT band = tileRect(0, ty);
    const LONG top = std::max(r.top, band.top), bottom = std::min(r.bottom, band.bottom);
    std::uint8_t* changed = changed_.data() + std::size_t(ty) * std::size_t(tileColumns_);
    std::uint64_t* changedRows = changedRows_.data() + std::size_t(ty) * std::size_t(tileColumns_);
    for (int tx = span.tx0; tx < span.tx1; ++tx) {
      const std::size_t tile = std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx);
      const RECT t = tileRect(tx, ty);
      const bool covered = covers(r, t);
      // What the source tile's history says of the pixels it brings: a tile
      // wholly covered by one source tile of the same size.
      std::uint64_t incoming = 0;
      if (aligned && covered) {
        const int sx = tx + shiftX, sy = ty + shiftY;
        const RECT st = source->tileRect(sx, sy);
        if (st.left - t.left == offX && st.top - t.top == offY && st.right - t.right == offX &&
            st.bottom - t.bottom == offY && source->tiles_[std::size_t(sy) * std::size_t(source->tileColumns_) + std::size_t(sx)] == kMaterialised)
          incoming = source->historyAt(sx, sy);
      }
      same[std::size_t(tx - span.tx0)] =
          trustsHistory_ && incoming != 0 && tiles_[tile] == kMaterialised && history_[tile] == incoming;
      if (same[std::size_t(tx - span.tx0)] && verify::enabled())
        verify::compareRows(storage_.get() + std::size_t(t.top) * std::size_t(width_) + std::size_t(t.left),
                            std::size_t(width_), from + std::size_t(t.top - r.top) * fromStride + std::size_t(t.left - r.left),
                            fromStride,
                            verify::Mismatch{"a tile of the same history as the one it receives was taken as unchanged", t,
                                             incoming, history_[tile]});
      // Uniform tiles take the rows whole: nothing of a covered one survives,
      // so it needs no clear first.
      if (tiles_[tile] != kMaterialised) {
        if (covered)
          setTile(tile, kMaterialised);
        else
          materialise(tile);
        changed[tx] = 1;
        changedRows[tx] = kAllRows;
      }
      // Once copied, the tile holds what the source tile held.
      history_[tile] = incoming;
    }
    // Row by row over each run of tiles still to be compared: a row equal
    // across the run (the common case, a frame much like the last) is left
    // at once; otherwise tile by tile.
    for (int tx0 = span.tx0; tx0 < span.tx1;) {
      if (same[std::size_t(tx0 - span.tx0)]) {
        ++tx0;
        continue;
      }
      int tx1 = tx0 + 1;
      while (tx1 < span.tx1 && !same[std::size_t(tx1 - span.tx0)]) ++tx1;
      const LONG runLeft = std::max(r.left, LONG(tx0 << kTileShiftX));
      const LONG runRight = std::min(r.right, LONG(tx1 << kTileShiftX));
      const std::size_t runAt = std::size_t(runLeft - r.left), runWidth = std::size_t(runRight - runLeft);
      for (LONG y = top; y < bottom; ++y) {
        const std::uint32_t* s = from + std::size_t(y - r.top) * fromStride;
        std::uint32_t* d = storage_.get() + std::size_t(y) * std::size_t(width_) + std::size_t(r.left);
        if (std::memcmp(d + runAt, s + runAt, runWidth * sizeof(std::uint32_t)) == 0) continue;
        for (int tx = tx0; tx < tx1; ++tx) {
          const LONG left = std::max(r.left, LONG(tx << kTileShiftX));
          const LONG right = std::min(r.right, LONG((tx + 1) << kTileShiftX));
          const std::size_t at = std::size_t(left - r.left), n = std::size_t(right - left);
          if (std::memcmp(d + at, s + at, n * sizeof(std::uint32_t)) == 0) continue;
          std::memcpy(d + at, s + at, n * sizeof(std::uint32_t));
          // Only this row of the tile is new, unless more of it already was.
          const std::uint64_t row = std::uint64_t{1} << (y - band.top);
          changedRows[tx] = changed[tx] ? changedRows[tx] | row : row;
          changed[tx] = 1;
        }
      }
      tx0 = tx1;
    }
  }
}

}  // namespace gdi
