// The table every drawing object lives in. Handles are opaque keys derived
// from a counter that only grows, so a handle value is never reused and a
// stale handle can never reach a newer object. Lookups check the kind.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "GdiObject.h"

namespace gdi {

class Bitmap;
class DeviceContext;

class HandleTable {
 public:
  static HandleTable& instance();

  // Takes ownership and returns the new handle (null for a null object).
  HGDIOBJ insert(std::unique_ptr<GdiObject> object);
  GdiObject* find(HGDIOBJ handle) const;
  // Removes a non-stock object; the caller has checked it is unused.
  void erase(HGDIOBJ handle);

  template <class T>
  T* find(HGDIOBJ handle) const {
    GdiObject* object = find(handle);
    return object && T::matches(object->kind()) ? static_cast<T*>(object) : nullptr;
  }

  // Stock objects by GetStockObject index; null for an unknown index.
  HGDIOBJ stock(int index) const;
  // Sizes the stock fonts for a display of `dpi` pixels per inch; their
  // handles stay the same, so contexts that hold them follow.
  void sizeStockFonts(int dpi);
  // The 1x1 monochrome bitmap every memory context starts with.
  HBITMAP stockBitmap() const { return stockBitmap_; }

  int liveCount(Kind kind) const { return live_[static_cast<int>(kind)]; }

 private:
  HandleTable();
  HGDIOBJ insertStock(std::unique_ptr<GdiObject> object);

  std::unordered_map<std::uintptr_t, std::unique_ptr<GdiObject>> objects_;
  // Recently found objects by the low bits of their handle, checked before
  // the map: painting looks up the same few handles over and over. A slot
  // holds a handle and its object only while the object lives (erase clears
  // it), and handle values are never reused, so a match is always right.
  struct Recent {
    std::uintptr_t key = 0;
    GdiObject* object = nullptr;
  };
  static constexpr std::size_t kRecentSlots = 64;
  mutable std::array<Recent, kRecentSlots> recent_{};
  std::uint64_t nextId_ = 1;
  std::array<HGDIOBJ, 18> stock_{};
  HBITMAP stockBitmap_ = nullptr;
  std::array<int, kKindCount> live_{};
};

}  // namespace gdi
