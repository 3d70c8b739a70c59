// The face used when no font can be found or loaded: metrics derived from
// the requested size, and shaping that yields no glyphs.
#pragma once

#include "text/FontEngine.h"

namespace gdi::text {

class NullFace final : public SizedFace {
 public:
  NullFace(int size, int weight);
  const FaceMetrics& metrics() const override { return metrics_; }
  std::shared_ptr<const ShapedRun> shapeShared(const char16_t*, int) override;
  std::string familyName() const override { return {}; }
  bool covers(const char16_t* text, int count) override { return !text || count <= 0; }

 private:
  FaceMetrics metrics_;
};

}  // namespace gdi::text
