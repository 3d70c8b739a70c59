// Pens, brushes and fonts: plain descriptions that contexts select and the
// primitives read. They hold no pixels and no engine state.
#pragma once

#include "GdiObject.h"

namespace gdi {

class Pen final : public GdiObject {
 public:
  static bool matches(Kind k) { return k == Kind::Pen; }
  Pen(int style, int width, COLORREF color) : GdiObject(Kind::Pen), style(style), width(width), color(color) {}
  bool isNull() const { return style == PS_NULL; }
  const int style;
  const int width;  // logical units; 0 means one device pixel
  const COLORREF color;
};

class Brush final : public GdiObject {
 public:
  static bool matches(Kind k) { return k == Kind::Brush; }
  Brush(UINT style, COLORREF color) : GdiObject(Kind::Brush), style(style), color(color) {}
  bool isNull() const { return style == BS_NULL; }
  const UINT style;
  const COLORREF color;
};

class Font final : public GdiObject {
 public:
  static bool matches(Kind k) { return k == Kind::Font; }
  explicit Font(const LOGFONTW& lf) : GdiObject(Kind::Font), logfont(lf) {}
  const LOGFONTW logfont;
};

}  // namespace gdi
