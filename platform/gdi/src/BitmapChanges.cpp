// A window surface's count of changed tiles, and copies out of and into its
// own memory (see Bitmap::trackChanges).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Bitmap.h"
#include "Canvas.h"
#include "Verify.h"

namespace gdi {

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
