// Counters of the running paint and timer paths, reported once a second on
// standard error when QUORVANE_DIAGNOSTICS is switched on. Off by default;
// then every hook is one load and one branch, and nothing is printed.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "winuser.h"

class QTimer;

namespace user {

// The switch's value: "1", "on", "yes" or "true" (any case) switch it on;
// anything else, garbage included, leaves it off.
bool diagnosticsSwitchOn(const char* value);

class Diagnostics {
 public:
  using Clock = std::chrono::steady_clock;

  // The instance the hooks feed, or null when diagnostics are off. The
  // environment is read on the first call.
  static Diagnostics* active();
  // Installs another instance (null: none) and returns the previous one;
  // for tests, which must not depend on the environment.
  static Diagnostics* setActive(Diagnostics* diagnostics);

  Diagnostics();
  ~Diagnostics();
  Diagnostics(const Diagnostics&) = delete;
  Diagnostics& operator=(const Diagnostics&) = delete;

  // Hooks.
  void timerTicked(UINT_PTR id);
  void paintBegan();
  void paintEnded();
  // copied: the window's surface was copied into Qt's backing store,
  // instead of the window drawing there itself; pixels: the device pixels
  // handed to Qt to flush to the window system.
  void framePresented(bool copied, long long pixels);

  // Counts since the last report.
  long ticks(UINT_PTR id) const {
    auto it = ticks_.find(id);
    return it == ticks_.end() ? 0 : it->second;
  }
  long paints() const { return paints_; }
  long framesPresented() const { return presented_; }
  long framesCopied() const { return copied_; }
  long long pixelsFlushed() const { return flushed_; }

  // What has been counted since the last report, as one line, and a fresh
  // start; `seconds` is the span the counts cover.
  std::string takeReport(double seconds);

  // Prints takeReport() on standard error every second from now on (needs
  // the Qt application).
  void startReporting();

 private:
  std::map<UINT_PTR, long> ticks_;
  long paints_ = 0;
  long presented_ = 0;
  long copied_ = 0;
  long long flushed_ = 0;
  std::vector<double> paintMs_;
  Clock::time_point paintStart_{};
  bool inPaint_ = false;
  bool firstPresented_ = false;
  Clock::time_point lastReport_ = Clock::now();
  std::unique_ptr<QTimer> reportTimer_;
};

}  // namespace user
