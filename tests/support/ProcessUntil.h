// Waiting in tests that make windows: the host's event loop runs until a
// condition holds or a deadline passes. Every deadline is a figure for a
// quiet machine times QUORVANE_TEST_TIME_SCALE (1 unless set; the
// end-to-end scripts read the same variable), so a loaded or small machine
// is given more time without any test waiting longer when all goes well.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "winuser.h"

// The factor every deadline is multiplied by: QUORVANE_TEST_TIME_SCALE when
// it is a positive number, else 1.
inline double testTimeScale() {
  static const double scale = [] {
    const char* value = std::getenv("QUORVANE_TEST_TIME_SCALE");
    if (!value || !*value) return 1.0;
    char* end = nullptr;
    const double f = std::strtod(value, &end);
    return *end == '\0' && std::isfinite(f) && f > 0 ? f : 1.0;
  }();
  return scale;
}

// `ms` milliseconds on a quiet machine, scaled.
inline int scaledMs(int ms) { return static_cast<int>(std::lround(ms * testTimeScale())); }

// Handles what is pending, then sleeps until the next event or at most `ms`
// milliseconds: a waiting test leaves the processor to others.
inline void processEventsOnce(int ms) {
  QvProcessEvents(0);
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(ms);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  QvProcessEvents(0);
}

// Whether done() came to hold within `ms` milliseconds (scaled). The events
// are handled once more after the deadline before it gives up, so a process
// that was not scheduled for the whole time still sees what arrived.
inline bool processUntil(const std::function<bool()>& done, int ms = 2000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaledMs(ms));
  for (bool last = false;;) {
    if (done()) return true;
    if (last) return false;
    last = std::chrono::steady_clock::now() > deadline;
    processEventsOnce(5);
  }
}

// processUntil as an assertion that says what it was waiting for.
inline testing::AssertionResult waitFor(const std::function<bool()>& done, const std::string& what,
                                        int ms = 2000) {
  if (processUntil(done, ms)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "gave up after " << scaledMs(ms) << " ms waiting for " << what;
}

// Handles events until every timer that falls due within `ms` milliseconds
// from now has fired, for checks that a timer does not tick: Qt fires the
// timers that are due in the order they fell due, so a precise timer started
// now marks the point however late the test gets to run. The deadline for
// that mark is scaled, the mark itself is not.
inline testing::AssertionResult processPast(int ms) {
  bool fired = false;
  QTimer mark;
  mark.setSingleShot(true);
  mark.setTimerType(Qt::PreciseTimer);
  QObject::connect(&mark, &QTimer::timeout, [&fired] { fired = true; });
  mark.start(ms);
  return waitFor([&fired] { return fired; }, "a " + std::to_string(ms) + " ms timer started after the others",
                 ms + 2000);
}

// Runs the event loop for `ms` milliseconds (scaled), for checks that
// something does not happen: the window it gives a fault to show itself
// assumes a quiet machine handles what is pending well within it. A busy
// machine can make such a check miss a fault, never fail without one.
inline void processFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaledMs(ms));
  do {
    processEventsOnce(5);
  } while (std::chrono::steady_clock::now() < end);
}
