// Memory held for pixel buffers follows the window's current size: a storm
// of resizes, or one visit to a huge size, must not leave buffers behind once
// the window is back to its usual size. The frames are painted the way the
// windowing layer and the program paint them: a window surface that is
// replaced on every resize and an off-screen bitmap made and deleted for
// every frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "wingdi.h"

namespace {

long residentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

void fill(HDC dc, int width, int height, int stockBrush) {
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(stockBrush)));
}

// A window's surface and its paints, on the rasterizer's public calls only.
class PaintedWindow {
 public:
  explicit PaintedWindow(int width, int height) { resize(width, height); }
  ~PaintedWindow() { DeleteObject(surface_); }
  PaintedWindow(const PaintedWindow&) = delete;
  PaintedWindow& operator=(const PaintedWindow&) = delete;

  // A new surface of the new size, filled; the old one is deleted.
  void resize(int width, int height) {
    HBITMAP fresh = CreateBitmap(width, height, 1, 32, nullptr);
    ASSERT_NE(fresh, nullptr);
    HDC dc = GdiCreateSurfaceDC(fresh);
    fill(dc, width, height, WHITE_BRUSH);
    DeleteDC(dc);
    if (surface_) DeleteObject(surface_);
    surface_ = fresh;
    width_ = width;
    height_ = height;
  }

  // One frame through a fresh off-screen bitmap, copied in one transfer.
  void paint() {
    HDC dc = GdiCreateSurfaceDC(surface_);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP frame = CreateCompatibleBitmap(dc, width_, height_);
    HGDIOBJ previous = SelectObject(memory, frame);
    fill(memory, width_, height_, BLACK_BRUSH);
    BitBlt(dc, 0, 0, width_, height_, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteObject(frame);
    DeleteDC(memory);
    DeleteDC(dc);
  }

  void steady(int frames) {
    for (int i = 0; i < frames; ++i) paint();
  }

 private:
  HBITMAP surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

constexpr int kWidth = 1240;
constexpr int kHeight = 600;
constexpr std::size_t kFrameBytes = std::size_t(kWidth) * kHeight * 4;
// What may be kept for the usual size: a few frames of it.
constexpr std::size_t kKeptBound = 3 * kFrameBytes;

void storm(PaintedWindow& window) {
  // A drag of the window's corner: sizes wander, each one painted once.
  for (int i = 0; i < 300; ++i) {
    window.resize(kWidth + (i * 37) % 900, kHeight + (i * 23) % 500);
    window.paint();
  }
  window.resize(kWidth, kHeight);
  window.steady(10);
}

}  // namespace

TEST(PixelMemory, ResizeStormLeavesOnlyAFewFramesOfTheCurrentSize) {
  PaintedWindow window(kWidth, kHeight);
  window.steady(20);
  const long before = residentMiB();
  const std::size_t keptBefore = GdiPooledPixelBytes();
  storm(window);
  std::printf("resident after steady frames %ld MiB, after a storm of 300 resizes %ld MiB\n", before,
              residentMiB());
  EXPECT_LE(keptBefore, kKeptBound);
  EXPECT_LE(GdiPooledPixelBytes(), kKeptBound);
}

TEST(PixelMemory, VisitToAHugeSizeIsForgottenOnTheWayBack) {
  PaintedWindow window(kWidth, kHeight);
  window.steady(20);
  const long before = residentMiB();
  window.resize(16384, 16384);
  window.paint();
  const std::size_t keptHuge = GdiPooledPixelBytes();
  window.resize(kWidth, kHeight);
  window.steady(10);
  std::printf("resident after steady frames %ld MiB, after a visit to 16384x16384 %ld MiB\n", before,
              residentMiB());
  // While there, one huge frame is worth keeping for the next paint.
  EXPECT_GE(keptHuge, std::size_t(16384) * 16384 * 4);
  EXPECT_LE(GdiPooledPixelBytes(), kKeptBound);
}

TEST(PixelMemory, SteadyFramesReuseTheirBuffer) {
  PaintedWindow window(kWidth, kHeight);
  window.steady(5);
  // The frame's buffer is kept between paints.
  EXPECT_GE(GdiPooledPixelBytes(), kFrameBytes);
  EXPECT_LE(GdiPooledPixelBytes(), kKeptBound);
}
