// Our pixels as Qt images. Our memory holds 0x00RRGGBB, but Qt reads
// Format_RGB32 as 0xFFRRGGBB and carries the top byte on as alpha wherever
// it composes (a compositor then shows its background through a zero), so
// every image made from our pixels is given opaque alpha on the way.
#pragma once

#include <QImage>
#include <cstdint>

namespace user {

// A Format_RGB32 copy of `part` of rows `stride` pixels apart, opaque.
QImage opaqueImage(const std::uint32_t* pixels, int stride, const QRect& part);

}  // namespace user
