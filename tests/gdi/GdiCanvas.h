// Test helper: a memory context drawing on a small bitmap of known content,
// and a textual picture of its pixels for readable expectations.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "wingdi.h"

namespace gdi_test {

using Picture = std::vector<std::string>;
using Legend = std::map<COLORREF, char>;

inline const Legend& defaultLegend() {
  static const Legend legend{{RGB(255, 255, 255), '.'}, {RGB(0, 0, 0), '#'}};
  return legend;
}

class TestCanvas {
 public:
  TestCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255), UINT bpp = 32)
      : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(width, height, 1, bpp, nullptr);
    defaultBitmap_ = SelectObject(dc_, bitmap_);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  ~TestCanvas() {
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The device pixel at (x, y), read around the context's mapping and clip.
  COLORREF at(int x, int y) const {
    if (GdiBitmapBitsPerPixel(bitmap_) == 32) {
      int w = 0, h = 0, stride = 0;
      const std::uint32_t p = GdiBitmapPixels(bitmap_, &w, &h, &stride)[y * stride + x];
      return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Monochrome: lend the bitmap to a plain reader context for a moment.
    SelectObject(dc_, defaultBitmap_);
    HDC reader = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(reader, bitmap_);
    const COLORREF c = GetPixel(reader, x, y);
    SelectObject(reader, old);
    DeleteDC(reader);
    SelectObject(dc_, bitmap_);
    return c;
  }

  Picture picture(const Legend& legend = defaultLegend()) const {
    Picture rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) {
        auto it = legend.find(at(x, y));
        row += it == legend.end() ? '?' : it->second;
      }
      rows.push_back(row);
    }
    return rows;
  }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ defaultBitmap_ = nullptr;
};

// A picture of the given size with the listed device pixels marked.
inline Picture pictureOf(int width, int height, const std::vector<POINT>& marked, char mark = '#',
                         char background = '.') {
  Picture rows(height, std::string(width, background));
  for (const POINT& p : marked) rows[p.y][p.x] = mark;
  return rows;
}

}  // namespace gdi_test
