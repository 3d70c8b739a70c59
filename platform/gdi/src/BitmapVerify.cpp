// The verifying mode's checks of a bitmap's shortcuts (see Verify.h).
#include <vector>

#include "Bitmap.h"
#include "Canvas.h"
#include "Verify.h"

namespace gdi {

// Redraws one waiting tile of this bitmap from its own deferred drawing and compares the result
// with the block `at` in holder, which a transfer skipped because it held the same history.
void Bitmap::verifyHeldTile(const RECT& t, const Bitmap& holder, const RECT& at) const {
  // Tile indices come from the pixel corner; the check below requires `t` to be exactly that whole
  // tile.
  const int tx = int(t.left >> kTileShiftX), ty = int(t.top >> kTileShiftY);
  const std::size_t tile = std::size_t(ty) * std::size_t(tileColumns_) + std::size_t(tx);
  GDI_VERIFY(isDeferred(tile) && covers(t, tileRect(tx, ty)) && covers(tileRect(tx, ty), t),
             "only whole tiles of waiting drawing are left out of a transfer");
  // A bitmap of the same size with only this tile as it waits, uniform in
  // its colour, and what waits on it drawn there in order.
  std::unique_ptr<Bitmap> scratch = create(width_, height_, 32);
  if (!scratch) return;
  // The scratch tile starts in this tile's uniform state, so the replay begins from the pixels its
  // deferred drawing began on.
  scratch->tiles_[tile] = tiles_[tile];
  // deferredFrom_ is one-based, hence the minus one; later primitives whose span misses this tile
  // are skipped.
  for (std::size_t i = deferredFrom_[tile] - 1; i < deferred_.size(); ++i) {
    const Deferred& d = deferred_[i];
    if (tx < d.span.tx0 || tx >= d.span.tx1 || ty < d.span.ty0 || ty >= d.span.ty1) continue;
    Canvas canvas(*scratch, intersect(d.clip, t));
    if (!canvas.isEmpty()) d.draw(canvas);
  }
  const std::size_t w = std::size_t(t.right - t.left), h = std::size_t(t.bottom - t.top);
  std::vector<std::uint32_t> drawn(w * h);
  // Ink 0 copies the scratch pixels unchanged.
  scratch->copyOut(t, drawn.data(), w, 0);
  const std::size_t heldTile = std::size_t(at.top >> kTileShiftY) * std::size_t(holder.tileColumns_) +
                               std::size_t(at.left >> kTileShiftX);
  verify::compareRows(holder.storage_.get() + std::size_t(at.top) * std::size_t(holder.width_) + std::size_t(at.left),
                      std::size_t(holder.width_), drawn.data(), w,
                      verify::Mismatch{"a transfer left out a tile of waiting drawing that its destination held by history",
                                       at, history_[tile], holder.history_[heldTile]});
}

void Bitmap::verifyBoundHolds(const RECT& r, std::uint32_t pixel) const {
  const std::size_t w = std::size_t(r.right - r.left);
  // One row of the expected colour serves every row of `r`.
  std::vector<std::uint32_t> wanted(w, pixel);
  for (LONG y = r.top; y < r.bottom; ++y)
    verify::compareRows(bound_ + std::size_t(y) * std::size_t(boundStride_) + std::size_t(r.left), 0, wanted.data(), 0,
                        verify::Mismatch{"a fill was left out of bound memory known to hold its colour",
                                         RECT{r.left, y, r.right, y + 1}, pixel, pixel});
}

}  // namespace gdi
