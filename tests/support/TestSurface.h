// A window-format surface with a drawing context on it, for pixel tests of
// code that draws through the class library.
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "afxwin.h"

class TestSurface {
 public:
  TestSurface(int width, int height) : m_width(width), m_height(height) {
    m_bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
    m_dc.Attach(::GdiCreateSurfaceDC(m_bitmap));
  }
  ~TestSurface() {
    ::DeleteDC(m_dc.Detach());
    ::DeleteObject(m_bitmap);
  }
  TestSurface(const TestSurface&) = delete;
  TestSurface& operator=(const TestSurface&) = delete;

  CDC& dc() { return m_dc; }
  int width() const { return m_width; }
  int height() const { return m_height; }

  // The pixel at device (x, y), as a COLORREF.
  COLORREF pixel(int x, int y) const {
    int w = 0;
    int h = 0;
    int stride = 0;
    const std::uint32_t* p = ::GdiBitmapPixels(m_bitmap, &w, &h, &stride);
    if (!p || x < 0 || y < 0 || x >= w || y >= h) return CLR_INVALID;
    const std::uint32_t v = p[static_cast<std::size_t>(y) * stride + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }

  // Fills the whole surface, bypassing any mapping or clip.
  void fill(COLORREF color) {
    int w = 0;
    int h = 0;
    int stride = 0;
    std::uint32_t* p = ::GdiBitmapPixels(m_bitmap, &w, &h, &stride);
    const std::uint32_t v = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y) * stride + x] = v;
  }

  void clipTo(const RECT& device) { ::GdiSetDeviceClip(m_dc.m_hDC, &device); }

  // Whether every pixel of this and other are the same inside r (device).
  bool sameAs(const TestSurface& other, const RECT& r) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (pixel(x, y) != other.pixel(x, y)) return false;
    return true;
  }

 private:
  int m_width;
  int m_height;
  HBITMAP m_bitmap = nullptr;
  CDC m_dc;
};

// Live objects of every kind the rasterizer counts.
inline std::array<int, 6> liveObjects() {
  return {::GdiLiveObjectCount(OBJ_DC),  ::GdiLiveObjectCount(OBJ_MEMDC), ::GdiLiveObjectCount(OBJ_BITMAP),
          ::GdiLiveObjectCount(OBJ_PEN), ::GdiLiveObjectCount(OBJ_BRUSH), ::GdiLiveObjectCount(OBJ_FONT)};
}
