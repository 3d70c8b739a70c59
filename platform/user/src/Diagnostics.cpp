/*
 * Counts timer ticks per id, completed paints with their durations, and presented frames, then
 * prints and clears those counts once a second. active() settles the instance once: on its first
 * call it keeps whatever setActive installed, and otherwise takes the environment's instance,
 * which exists only when the switch is on. The first tick or completed paint starts the report
 * timer; framePresented alone never does.
 */
#include "Diagnostics.h"

#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace user {

namespace {

Diagnostics*& installed() {
  static Diagnostics* instance = nullptr;
  return instance;
}

// The instance the environment asks for; made once, lives to the end.
Diagnostics* fromEnvironment() {
  static Diagnostics* instance = [] {
    if (!diagnosticsSwitchOn(std::getenv("QUORVANE_DIAGNOSTICS"))) return static_cast<Diagnostics*>(nullptr);
    return new Diagnostics;  // never deleted: reports until the process ends
  }();
  return instance;
}

// Set by the first active() call, so the environment is read at most once, even when it yields no
// instance.
bool envChecked = false;

}  // namespace

bool diagnosticsSwitchOn(const char* value) {
  if (!value) return false;
  std::string v(value);
  // Lowered byte by byte (through unsigned char for tolower), so "ON" or "True" match as well.
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
  return v == "1" || v == "on" || v == "yes" || v == "true";
}

Diagnostics* Diagnostics::active() {
  if (!envChecked) {
    envChecked = true;
    // An instance installed by setActive before this first call wins, and fromEnvironment is then
    // never called.
    if (!installed()) installed() = fromEnvironment();
  }
  return installed();
}

Diagnostics* Diagnostics::setActive(Diagnostics* diagnostics) {
  // Going through active() settles the environment check first, so a later active() never replaces
  // what is installed here with the environment's instance.
  Diagnostics* previous = active();
  installed() = diagnostics;
  return previous;
}

Diagnostics::Diagnostics() = default;
Diagnostics::~Diagnostics() = default;

void Diagnostics::timerTicked(UINT_PTR id) {
  ++ticks_[id];
  if (!reportTimer_) startReporting();
}

void Diagnostics::paintBegan() {
  inPaint_ = true;
  paintStart_ = Clock::now();
}

void Diagnostics::paintEnded() {
  // An end with no matching begin, or a second end, is ignored: it neither counts a paint nor
  // records a duration from a stale start.
  if (!inPaint_) return;
  inPaint_ = false;
  ++paints_;
  paintMs_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - paintStart_).count());
  if (!reportTimer_) startReporting();
}

void Diagnostics::framePresented(bool copied, long long pixels) {
  ++presented_;
  flushed_ += pixels;
  if (copied) ++copied_;
  if (!firstPresented_) {
    // Wall-clock time, so that a script that noted when it started the
    // process can tell how long the first frame took.
    firstPresented_ = true;
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "quorvane diagnostics: first frame presented at %.6f\n", now);
  }
}

std::string Diagnostics::takeReport(double seconds) {
  std::string line;
  char buf[160];
  std::snprintf(buf, sizeof buf, "quorvane diagnostics: %.2f s: ticks", seconds);
  line += buf;
  if (ticks_.empty()) line += " none";
  for (const auto& [id, n] : ticks_) {
    std::snprintf(buf, sizeof buf, " %llu=%ld", static_cast<unsigned long long>(id), n);
    line += buf;
  }
  double median = 0;
  double worst = 0;
  if (!paintMs_.empty()) {
    std::sort(paintMs_.begin(), paintMs_.end());
    // For an even count this is the upper of the two middle values: with 4 sorted durations, index
    // 2.
    median = paintMs_[paintMs_.size() / 2];
    worst = paintMs_.back();
  }
  std::snprintf(buf, sizeof buf,
                "; paints %ld, paint ms median %.3f worst %.3f; frames presented %ld (copied %ld); pixels flushed %lld",
                paints_, median, worst, presented_, copied_, flushed_);
  line += buf;
  ticks_.clear();
  paints_ = 0;
  presented_ = 0;
  copied_ = 0;
  flushed_ = 0;
  paintMs_.clear();
  return line;
}

void Diagnostics::startReporting() {
  if (reportTimer_) return;
  lastReport_ = Clock::now();
  reportTimer_ = std::make_unique<QTimer>();
  reportTimer_->setInterval(1000);
  // The lambda holds this; the timer is owned by this object and destroyed with it, so it cannot
  // fire afterwards.
  QObject::connect(reportTimer_.get(), &QTimer::timeout, [this] {
    const Clock::time_point now = Clock::now();
    // The span actually elapsed since the last report, which can differ from the 1000 ms interval
    // when the event loop is late.
    const double seconds = std::chrono::duration<double>(now - lastReport_).count();
    lastReport_ = now;
    std::fprintf(stderr, "%s\n", takeReport(seconds).c_str());
  });
  reportTimer_->start();
}

}  // namespace user
