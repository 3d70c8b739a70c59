// How fast the running program animates: the real view in a real window,
// started with "g", for a few seconds of the event loop. Prints the ticks
// of each timer per second, the paints per second and what a paint costs.
//
// It runs on whatever display the environment names (Xvfb gives the closest
// picture of a desktop) and on Qt's offscreen platform without one.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "afxwin.h"
#include "view/QuorvaneView.h"

namespace {

using Clock = std::chrono::steady_clock;

// The view with every paint counted and timed. The animation values at each
// paint tell how many ticks came since the previous one.
class CCountingView : public CQuorvaneView {
 public:
  int paints = 0;
  int spokeTicks = 0;
  int stripeFlips = 0;
  double paintSeconds = 0;

  void OnDraw(CDC* pDC) override {
    const Clock::time_point start = Clock::now();
    CQuorvaneView::OnDraw(pDC);
    paintSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++paints;
    spokeTicks += ((m_nSpokeAngle - m_lastAngle + 360) % 360) / 24;
    if (m_nStripeShift != m_lastShift) ++stripeFlips;
    m_lastAngle = m_nSpokeAngle;
    m_lastShift = m_nStripeShift;
  }

 private:
  int m_lastAngle = 0;
  int m_lastShift = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!QvInitializeHost(argc, argv)) return 1;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;

  CDocument document;
  auto* view = new CCountingView;  // a window object deletes itself when its window goes
  CCreateContext context;
  context.m_pCurrentDoc = &document;
  if (!view->CreateEx(0, nullptr, _T("Quorvane"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 1240, 600), nullptr, 0,
                      &context)) {
    std::fprintf(stderr, "timer_rate: could not create the view\n");
    return 1;
  }
  view->ShowWindow(SW_SHOW);
  view->UpdateWindow();
  const int firstPaints = view->paints;
  view->SendMessage(WM_CHAR, 'g', 1);
  const Clock::time_point start = Clock::now();
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) QvProcessEvents(5);
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

  const int paints = view->paints - firstPaints;
  const char* where = std::getenv("QT_QPA_PLATFORM");
  if (!where) where = std::getenv("WAYLAND_DISPLAY") ? "wayland" : "xcb";
  std::printf("platform %s, %.2f s after g:\n", where, elapsed);
  std::printf("  spoke ticks   %6.1f /s (timer 200, 10 ms: 100 expected)\n", view->spokeTicks / elapsed);
  std::printf("  stripe flips  %6.2f /s (timer 100, 150 ms: 6.67 expected)\n", view->stripeFlips / elapsed);
  std::printf("  paints        %6.1f /s, %.3f ms each on average (1240x600 client area)\n", paints / elapsed,
              paints ? 1e3 * view->paintSeconds / view->paints : 0.0);
  view->DestroyWindow();
  QvShutdownHost();
  return 0;
}
