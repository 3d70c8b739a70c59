/*
 * Owns every drawing object and hands out tagged, counter-derived handles as keys into one map.
 * The constructor builds the stock pens, brushes, fonts and the 1x1 bitmap once; stock objects are
 * flagged before insertion, so they never count in live_ and erase ignores them. find consults a
 * small per-slot cache before the map, so erase and sizeStockFonts must clear a slot whenever the
 * object it points to is freed or replaced.
 */
#include "HandleTable.h"

#include "Bitmap.h"
#include "DrawingObjects.h"
#include "text/FontEngine.h"

namespace gdi {

namespace {
// Handle values carry a tag in the high bits so they are unlikely to collide
// with handles of other tables or with real addresses; they are never
// dereferenced either way.
constexpr std::uintptr_t kHandleTag = std::uintptr_t{0x5147} << 48;
constexpr std::uintptr_t kIdMask = (std::uintptr_t{1} << 48) - 1;
}  // namespace

DWORD objectTypeOf(Kind kind) {
  switch (kind) {
    case Kind::SurfaceDC: return OBJ_DC;
    case Kind::MemoryDC: return OBJ_MEMDC;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
  }
  // Reached only for a value outside the enumerators.
  return 0;
}

HandleTable& HandleTable::instance() {
  // Built on first use; stock fonts start at 96 DPI, the display's default.
  static HandleTable table;
  return table;
}

HandleTable::HandleTable() {
  stock_[WHITE_BRUSH] = insertStock(std::make_unique<Brush>(BS_SOLID, RGB(255, 255, 255)));
  stock_[LTGRAY_BRUSH] = insertStock(std::make_unique<Brush>(BS_SOLID, RGB(0xC0, 0xC0, 0xC0)));
  stock_[GRAY_BRUSH] = insertStock(std::make_unique<Brush>(BS_SOLID, RGB(0x80, 0x80, 0x80)));
  stock_[DKGRAY_BRUSH] = insertStock(std::make_unique<Brush>(BS_SOLID, RGB(0x40, 0x40, 0x40)));
  stock_[BLACK_BRUSH] = insertStock(std::make_unique<Brush>(BS_SOLID, RGB(0, 0, 0)));
  stock_[NULL_BRUSH] = insertStock(std::make_unique<Brush>(BS_NULL, 0));
  stock_[WHITE_PEN] = insertStock(std::make_unique<Pen>(PS_SOLID, 0, RGB(255, 255, 255)));
  stock_[BLACK_PEN] = insertStock(std::make_unique<Pen>(PS_SOLID, 0, RGB(0, 0, 0)));
  stock_[NULL_PEN] = insertStock(std::make_unique<Pen>(PS_NULL, 0, 0));
  stock_[SYSTEM_FONT] = insertStock(std::make_unique<Font>(text::defaultSystemFont(96)));
  stock_[DEFAULT_GUI_FONT] = insertStock(std::make_unique<Font>(text::defaultGuiFont(96)));
  // Inserted as stock but kept apart from stock_, since no GetStockObject index names it.
  stockBitmap_ = static_cast<HBITMAP>(insertStock(Bitmap::create(1, 1, 1)));
}

void HandleTable::sizeStockFonts(int dpi) {
  const std::pair<int, LOGFONTW> fonts[] = {{SYSTEM_FONT, text::defaultSystemFont(dpi)},
                                            {DEFAULT_GUI_FONT, text::defaultGuiFont(dpi)}};
  for (const auto& [index, logfont] : fonts) {
    const auto key = reinterpret_cast<std::uintptr_t>(stock_[index]);
    auto font = std::make_unique<Font>(logfont);
    // The new font takes the old handle, so contexts holding that handle see the new size.
    font->stock_ = true;
    font->handle_ = stock_[index];
    objects_[key] = std::move(font);
    // The map assignment freed the old font, so a cached pointer to it must go.
    recent_[key % kRecentSlots] = Recent{};
  }
}

HGDIOBJ HandleTable::insertStock(std::unique_ptr<GdiObject> object) {
  object->stock_ = true;
  return insert(std::move(object));
}

HGDIOBJ HandleTable::insert(std::unique_ptr<GdiObject> object) {
  if (!object) return nullptr;
  // The tag is a multiple of 64, so the cache slot is the id modulo 64: id 70 uses slot 6.
  const std::uintptr_t key = kHandleTag | (nextId_++ & kIdMask);
  object->handle_ = reinterpret_cast<HGDIOBJ>(key);
  if (!object->stock_) ++live_[static_cast<int>(object->kind())];
  // Read before the move hands the object to the map.
  HGDIOBJ handle = object->handle_;
  objects_.emplace(key, std::move(object));
  return handle;
}

GdiObject* HandleTable::find(HGDIOBJ handle) const {
  const auto key = reinterpret_cast<std::uintptr_t>(handle);
  Recent& slot = recent_[key % kRecentSlots];
  // The non-null check keeps a never-filled slot (key 0) from answering a null handle.
  if (slot.key == key && slot.object) return slot.object;
  auto it = objects_.find(key);
  if (it == objects_.end()) return nullptr;
  slot = Recent{key, it->second.get()};
  return slot.object;
}

void HandleTable::erase(HGDIOBJ handle) {
  const auto key = reinterpret_cast<std::uintptr_t>(handle);
  auto it = objects_.find(key);
  if (it == objects_.end() || it->second->isStock()) return;
  // Cleared before the object is freed, so find cannot return a dangling pointer.
  if (Recent& slot = recent_[key % kRecentSlots]; slot.key == key) slot = Recent{};
  --live_[static_cast<int>(it->second->kind())];
  objects_.erase(it);
}

HGDIOBJ HandleTable::stock(int index) const {
  if (index < 0 || index >= static_cast<int>(stock_.size())) return nullptr;
  return stock_[index];
}

}  // namespace gdi
