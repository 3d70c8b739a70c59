// The base of every object the handle table owns.
#pragma once

#include "wingdi.h"

namespace gdi {

enum class Kind { SurfaceDC, MemoryDC, Bitmap, Pen, Brush, Font };
constexpr int kKindCount = 6;

DWORD objectTypeOf(Kind kind);

class GdiObject {
 public:
  explicit GdiObject(Kind kind) : kind_(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  Kind kind() const { return kind_; }
  HGDIOBJ handle() const { return handle_; }
  bool isStock() const { return stock_; }

  // How many contexts currently use this object (selected, or drawn on as a
  // surface). A used object cannot be deleted, so a context never refers to a
  // freed object.
  int uses = 0;

 private:
  friend class HandleTable;
  Kind kind_;
  HGDIOBJ handle_ = nullptr;
  bool stock_ = false;
};

}  // namespace gdi
