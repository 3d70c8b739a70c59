// QT_SCALE_FACTOR as given by the user, checked before Qt reads it: Qt takes
// any number, and a negative factor gives every screen a negative size, a
// tiny one makes the interface unreadable, a huge one leaves the screen a
// few logical pixels wide.
#pragma once

#include <string>

namespace user {

// Factors outside this range are held to it.
constexpr double kMinScaleFactor = 0.5;
constexpr double kMaxScaleFactor = 5.0;

struct ScaleFactorCheck {
  // The value to give Qt: empty to leave the variable unset.
  std::string value;
  // One line for the user when the given value was changed or dropped.
  std::string note;
};

// `given` is the variable's text (empty when unset).
ScaleFactorCheck checkScaleFactor(const std::string& given);

}  // namespace user
