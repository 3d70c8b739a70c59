/*
 * Builds the font-less face's metrics from a size alone, and shapes every text into one shared
 * empty run.
 */
#include "text/NullFace.h"

#include <algorithm>

namespace gdi::text {

NullFace::NullFace(int size, int weight) {
  size = std::max(1, size);
  // Size 16 gives ascent (64 + 2) / 5 = 13 and descent 3.
  metrics_.ascent = (size * 4 + 2) / 5;
  metrics_.descent = size - metrics_.ascent;
  metrics_.height = size;
  metrics_.averageCharWidth = std::max(1, size / 2);
  metrics_.maxCharWidth = std::max(1, size);
  metrics_.weight = weight <= 0 ? FW_NORMAL : weight;
}

std::shared_ptr<const ShapedRun> NullFace::shapeShared(const char16_t*, int) {
  static const auto empty = std::make_shared<const ShapedRun>();
  return empty;
}

}  // namespace gdi::text
