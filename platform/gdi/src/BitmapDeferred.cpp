// Deferred drawing on a memory bitmap's tiles (see Bitmap::defer).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Bitmap.h"
#include "Canvas.h"
#include "Verify.h"

namespace gdi {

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

}  // namespace gdi
