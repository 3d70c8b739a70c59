/*
 * Copies our pixel rows into a Qt image, forcing each pixel's top byte to opaque; QvBitmapImage
 * does this for a whole GDI bitmap, and gets an empty image if the bitmap has no pixels.
 */
#include "OpaqueImage.h"

#include <algorithm>

#include "qvwidgets.h"
#include "wingdi.h"

namespace user {

QImage opaqueImage(const std::uint32_t* pixels, int stride, const QRect& part) {
  QImage image(part.size(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  for (int y = 0; y < part.height(); ++y) {
    // `stride` counts pixels, not bytes, so the row offset is in 32-bit units.
    const std::uint32_t* from = pixels + static_cast<qsizetype>(part.top() + y) * stride + part.left();
    std::transform(from, from + part.width(), reinterpret_cast<std::uint32_t*>(image.scanLine(y)),
                   [](std::uint32_t p) { return p | 0xFF000000u; });
  }
  return image;
}

}  // namespace user

QImage QvBitmapImage(HBITMAP bitmap) {
  int w = 0, h = 0, stride = 0;
  const std::uint32_t* pixels = GdiBitmapPixels(bitmap, &w, &h, &stride);
  return pixels ? user::opaqueImage(pixels, stride, QRect(0, 0, w, h)) : QImage();
}
