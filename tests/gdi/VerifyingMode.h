// Test helper: the rasterizer's verifying mode on or off for a scope.
#pragma once

#include "Verify.h"

namespace gdi_test {

class VerifyingMode {
 public:
  explicit VerifyingMode(bool on) : was_(gdi::verify::enabled()) { gdi::verify::setEnabled(on); }
  ~VerifyingMode() { gdi::verify::setEnabled(was_); }
  VerifyingMode(const VerifyingMode&) = delete;
  VerifyingMode& operator=(const VerifyingMode&) = delete;

 private:
  bool was_;
};

}  // namespace gdi_test
