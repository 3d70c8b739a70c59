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

void Bitmap::noteWrites(const RECT& r) {
  if (isEmpty(r)) return;
  const TileSpan span = tilesOf(r);
  for (int ty = span.ty0; ty < span.ty1; ++ty)
    for (int tx = span.tx0; tx < span.tx1; ++tx) {
      std::uint64_t& h = history_[std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx)];
      h = history::written(h, operation_, tx, ty);
    }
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

}  // namespace gdi
