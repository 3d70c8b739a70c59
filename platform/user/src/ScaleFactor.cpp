/*
 * Checks the user's QT_SCALE_FACTOR text: a factor in range passes unchanged, one out of range is
 * held to the limits, and one that is not a positive number is dropped.
 */
#include "ScaleFactor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace user {

ScaleFactorCheck checkScaleFactor(const std::string& given) {
  if (given.empty()) return {};
  char* end = nullptr;
  const double factor = std::strtod(given.c_str(), &end);
  // The whole text must parse as a finite number, so "1.5x" is rejected.
  const bool number = end != given.c_str() && *end == '\0' && std::isfinite(factor);
  if (!number || factor <= 0)
    return {{}, "QT_SCALE_FACTOR=" + given + " is not a usable scale factor; the screen's own scale is used"};
  const double held = std::clamp(factor, kMinScaleFactor, kMaxScaleFactor);
  // An in-range factor keeps the user's own text; "8" becomes "5" with a note.
  if (held == factor) return {given, {}};
  std::ostringstream text;
  text << held;
  return {text.str(), "QT_SCALE_FACTOR=" + given + " is out of range; using " + text.str()};
}

}  // namespace user
