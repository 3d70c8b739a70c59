// Runs the host's event loop until a condition holds, for tests that wait
// on timers, paints or posted messages.
#pragma once

#include <chrono>
#include <functional>

#include "winuser.h"

// Whether done() came to hold within `ms` milliseconds.
inline bool processUntil(const std::function<bool()>& done, int ms = 2000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QvProcessEvents(10);
  }
  return true;
}
