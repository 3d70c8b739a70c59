/*
 * Context bookkeeping: each pen, brush, font and bitmap a context selects gets its use count
 * raised, and a non-stock bitmap also records the context as owner. Swaps raise the new object's
 * count before lowering the old one's, and selecting the current handle changes nothing. save()
 * pushes a copy of the whole state; restore() cuts the stack and reselects through select(), so
 * counts stay balanced.
 */
#include "DeviceContext.h"

#include "Bitmap.h"
#include "Geometry.h"
#include "HandleTable.h"

namespace gdi {

DeviceContext* findDC(HDC dc) { return HandleTable::instance().find<DeviceContext>(dc); }

DeviceContext::DeviceContext(bool screenCompatible)
    : GdiObject(Kind::MemoryDC), screenCompatible_(screenCompatible) {}

DeviceContext::DeviceContext(HBITMAP surface) : GdiObject(Kind::SurfaceDC), surface_(surface) {}

DeviceContext::~DeviceContext() = default;

void DeviceContext::selectDefaults() {
  auto& table = HandleTable::instance();
  select(table.stock(BLACK_PEN));
  select(table.stock(WHITE_BRUSH));
  select(table.stock(SYSTEM_FONT));
  if (isMemory()) {
    select(table.stockBitmap());
  } else if (Bitmap* surface = table.find<Bitmap>(surface_)) {
    ++surface->uses;
  }
}

// Returning early on the same handle avoids touching the count; a previous handle no longer in the
// table is simply not decremented.
HGDIOBJ DeviceContext::swapSelected(HGDIOBJ& slot, HGDIOBJ obj, GdiObject& object) {
  HGDIOBJ previous = slot;
  if (previous == obj) return previous;
  ++object.uses;
  if (GdiObject* old = HandleTable::instance().find(previous)) --old->uses;
  slot = obj;
  return previous;
}

HGDIOBJ DeviceContext::selectBitmap(HGDIOBJ obj, Bitmap& bitmap) {
  if (!isMemory()) return nullptr;
  HGDIOBJ previous = state.bitmap;
  if (previous == obj) return previous;
  // Only the shared 1x1 default may be in several contexts at once; a
  // surface in use by a window context is not available either.
  if (!bitmap.isStock() && (bitmap.owner != nullptr || bitmap.uses > 0 || bitmap.platformOwned)) return nullptr;
  auto& table = HandleTable::instance();
  // The stock bitmap never gets an owner, which lets it sit in many contexts at once.
  if (Bitmap* old = table.find<Bitmap>(previous)) {
    --old->uses;
    if (!old->isStock()) old->owner = nullptr;
  }
  ++bitmap.uses;
  if (!bitmap.isStock()) bitmap.owner = static_cast<HDC>(handle());
  state.bitmap = static_cast<HBITMAP>(obj);
  return previous;
}

HGDIOBJ DeviceContext::select(HGDIOBJ obj) {
  GdiObject* object = HandleTable::instance().find(obj);
  if (!object) return nullptr;
  switch (object->kind()) {
    case Kind::Pen: {
      HGDIOBJ slot = state.pen;
      HGDIOBJ previous = swapSelected(slot, obj, *object);
      state.pen = static_cast<HPEN>(slot);
      return previous;
    }
    case Kind::Brush: {
      HGDIOBJ slot = state.brush;
      HGDIOBJ previous = swapSelected(slot, obj, *object);
      state.brush = static_cast<HBRUSH>(slot);
      return previous;
    }
    case Kind::Font: {
      HGDIOBJ slot = state.font;
      HGDIOBJ previous = swapSelected(slot, obj, *object);
      state.font = static_cast<HFONT>(slot);
      return previous;
    }
    case Kind::Bitmap:
      return selectBitmap(obj, static_cast<Bitmap&>(*object));
    case Kind::SurfaceDC:
    case Kind::MemoryDC:
      return nullptr;
  }
  return nullptr;
}

void DeviceContext::releaseAll() {
  auto& table = HandleTable::instance();
  // Drops the use each slot holds, plus a window context's surface, then nulls the slots and the
  // saved stack.
  for (HGDIOBJ h : {HGDIOBJ(state.pen), HGDIOBJ(state.brush), HGDIOBJ(state.font)}) {
    if (GdiObject* o = table.find(h)) --o->uses;
  }
  if (Bitmap* b = table.find<Bitmap>(state.bitmap)) {
    --b->uses;
    if (!b->isStock()) b->owner = nullptr;
  }
  if (Bitmap* s = table.find<Bitmap>(surface_)) --s->uses;
  state.pen = nullptr;
  state.brush = nullptr;
  state.font = nullptr;
  state.bitmap = nullptr;
  surface_ = nullptr;
  saved_.clear();
}

bool DeviceContext::retarget(HBITMAP surface) {
  auto& table = HandleTable::instance();
  Bitmap* fresh = table.find<Bitmap>(surface);
  if (isMemory() || !fresh || fresh->isMono() || fresh->owner) return false;
  // Retargeting to the current surface succeeds without changing any count.
  if (surface == surface_) return true;
  ++fresh->uses;
  if (Bitmap* old = table.find<Bitmap>(surface_)) --old->uses;
  surface_ = surface;
  return true;
}

HBITMAP DeviceContext::targetHandle() const { return isMemory() ? state.bitmap : surface_; }

Bitmap& DeviceContext::target() const {
  // Selected bitmaps and surfaces are kept alive by their use count.
  return *HandleTable::instance().find<Bitmap>(targetHandle());
}

// Example: a 100x100 target, deviceClip {0,0,50,100} and state.clip {20,0,200,100} give
// {20,0,50,100}.
RECT DeviceContext::clipRect() const {
  RECT r = target().bounds();
  if (deviceClip) r = intersect(r, *deviceClip);
  if (state.clip) r = intersect(r, *state.clip);
  return r;
}

int DeviceContext::save() {
  saved_.push_back(state);
  return static_cast<int>(saved_.size());
}

bool DeviceContext::restore(int level) {
  const int depth = static_cast<int>(saved_.size());
  // Positive levels count from the bottom starting at 1, negative ones back from the top: with
  // three saved, level 3 and level -1 both give index 2.
  const int index = level < 0 ? depth + level : level - 1;
  if (level == 0 || index < 0 || index >= depth) return false;
  // Copied before resize() destroys the entry.
  DcState wanted = saved_[index];
  saved_.resize(index);

  // Saved states do not keep objects alive: an object deleted since the save
  // falls back to the default, and a bitmap now selected elsewhere leaves the
  // current one in place.
  auto& table = HandleTable::instance();
  auto reselect = [&](HGDIOBJ obj, HGDIOBJ fallback) {
    // select() returns null both for a missing object and for one it refuses; find() tells them
    // apart, so only a deleted object is replaced by the fallback.
    if (!select(obj) && !table.find(obj)) select(fallback);
  };
  reselect(wanted.pen, table.stock(BLACK_PEN));
  reselect(wanted.brush, table.stock(WHITE_BRUSH));
  reselect(wanted.font, table.stock(SYSTEM_FONT));
  if (isMemory()) reselect(wanted.bitmap, table.stockBitmap());

  // The handles actually selected overwrite the saved ones, so state names only objects it holds a
  // use on.
  wanted.pen = state.pen;
  wanted.brush = state.brush;
  wanted.font = state.font;
  wanted.bitmap = state.bitmap;
  state = wanted;
  return true;
}

}  // namespace gdi
