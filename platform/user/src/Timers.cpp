// Window timers on Qt's precise timers: a 10 ms period really gives about a
// hundred ticks a second, which a coarse timer would not.
#include <QTimer>
#include <algorithm>

#include "Diagnostics.h"
#include "WindowRecord.h"
#include "WindowWidget.h"

using namespace user;

namespace {
// Timers started and not yet retired, on every window.
int runningTimers = 0;
}  // namespace

void WindowRecord::TimerRetirer::operator()(QTimer* timer) const {
  --runningTimers;
  timer->stop();
  timer->deleteLater();
}

UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapseMs, TIMERPROC) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec || rec->destroying || !rec->widget) return 0;
  const int period = static_cast<int>(std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, 0x7FFFFFFF));
  // Owned by the window's record alone; it goes when the window goes.
  auto* timer = new QTimer();
  ++runningTimers;
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(period);
  QObject::connect(timer, &QTimer::timeout, timer, [wnd, id] {
    if (Diagnostics* d = Diagnostics::active()) d->timerTicked(id);
    if (findWindow(wnd)) dispatchFromHost(wnd, WM_TIMER, id, 0);
  });
  rec->timers[id].reset(timer);  // replaces a running timer of the same identifier
  timer->start();
  return id ? id : 1;
}

BOOL KillTimer(HWND wnd, UINT_PTR id) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec) return FALSE;
  return rec->timers.erase(id) ? TRUE : FALSE;
}

int QvTimerCount(HWND wnd) {
  WindowRecord* rec = findWindow(wnd);
  return rec ? static_cast<int>(rec->timers.size()) : 0;
}

BOOL QvGetTimerPeriod(HWND wnd, UINT_PTR id, UINT* periodMs) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec) return FALSE;
  auto it = rec->timers.find(id);
  if (it == rec->timers.end() || !it->second->isActive()) return FALSE;
  if (periodMs) *periodMs = static_cast<UINT>(it->second->interval());
  return TRUE;
}

BOOL QvGetTimerRemaining(HWND wnd, UINT_PTR id, UINT* remainingMs) {
  WindowRecord* rec = findWindow(wnd);
  if (!rec) return FALSE;
  auto it = rec->timers.find(id);
  if (it == rec->timers.end() || !it->second->isActive()) return FALSE;
  if (remainingMs) *remainingMs = static_cast<UINT>(std::max(0, it->second->remainingTime()));
  return TRUE;
}

int QvRunningTimerCount() { return runningTimers; }
