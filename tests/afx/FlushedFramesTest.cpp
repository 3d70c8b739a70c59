// What the window system holds for a window is always the window's whole
// latest frame, while only what a paint changed is handed over to flush:
// an animation painted through a memory context, unchanged frames, block
// transfers that cover only part of the window, repaints the system asks
// for, and a resize in the middle of it all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <string>

#include "Diagnostics.h"
#include "Presenter.h"
#include "ProcessUntil.h"
#include "afxwin.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The frame of animation step s at client point (x, y): a small red square
// that moves right by 37 pixels a step (across tile borders), a black bar
// whose length follows the step, on white.
COLORREF frameAt(int s, int x, int y) {
  const int left = 3 + 37 * s;
  if (x >= left && x < left + 6 && y >= 70 && y < 76) return kRed;
  if (y >= 130 && y < 134 && x < 20 + 11 * s) return kBlack;
  return kWhite;
}

class AnimatedWnd : public CWnd {
 public:
  int paints = 0;
  int step = 0;
  CRect transfer;  // empty: the whole clip box goes over

 protected:
  // Like the program's view: everything is drawn in a memory context that
  // covers the clip box, then copied over in one block transfer.
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect box;
    dc.GetClipBox(&box);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, box.Width(), box.Height());
    CBitmap* old = mem.SelectObject(&bitmap);
    mem.SetWindowOrg(box.left, box.top);
    mem.FillSolidRect(&box, kWhite);
    mem.FillSolidRect(3 + 37 * step, 70, 6, 6, kRed);
    mem.FillSolidRect(0, 130, 20 + 11 * step, 4, kBlack);
    CRect t = box;
    if (!transfer.IsRectEmpty()) t.IntersectRect(box, transfer);
    dc.BitBlt(t.left, t.top, t.Width(), t.Height(), &mem, t.left, t.top, SRCCOPY);
    mem.SelectObject(old);
    ++paints;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(AnimatedWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

QWidget* topLevel(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == title) return w;
  return nullptr;
}

class FlushedFrames : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = user::Diagnostics::setActive(&m_diagnostics);
    static int windows = 0;
    m_title = QStringLiteral("flushed %1").arg(++windows);
    const CString title(reinterpret_cast<LPCTSTR>(m_title.utf16()));
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), title, WS_OVERLAPPEDWINDOW, CRect(0, 0, 420, 300),
                                  nullptr, 0));
    // Off the corner of its parent: its rows are neither at the start of
    // the backing store nor contiguous, and its tiles cut the parent's.
    ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(0), _T("view"), WS_CHILD | WS_VISIBLE,
                                CRect(m_origin, m_size), &m_parent, 1));
    m_parent.ShowWindow(SW_SHOW);
    const auto first = [](int x, int y) { return frameAt(0, x, y); };
    ASSERT_TRUE(waitFor([&] { return m_view.paints > 0 && mismatch(first).empty(); }, "the first frame shown"));
    processFor(50);  // any further exposure of the first show
  }
  void TearDown() override {
    if (::IsWindow(m_parent.m_hWnd)) m_parent.DestroyWindow();
    QvProcessEvents(0);
    user::Diagnostics::setActive(m_previous);
  }

  // The view's pixels as the window system holds them: what it would show.
  QImage shown() const {
    QWidget* top = topLevel(m_title);
    if (!top) return {};
    const QPixmap grab = QGuiApplication::primaryScreen()->grabWindow(top->winId(), m_origin.x, m_origin.y,
                                                                      m_size.cx, m_size.cy);
    if (!grab.isNull() && grab.size() == QSize(m_size.cx, m_size.cy)) return grab.toImage();
    // A view on a surface of its own, where the window system cannot be
    // read back: the buffer last handed to it.
    int w = 0, h = 0;
    if (const std::uint32_t* own = user::lastPresentedPixels(m_view.m_hWnd, &w, &h))
      return QImage(reinterpret_cast<const uchar*>(own), w, h, w * 4, QImage::Format_RGB32)
          .copy(0, 0, m_size.cx, m_size.cy);
    QPaintDevice* device = top->backingStore() ? top->backingStore()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return {};
    return static_cast<QImage*>(device)->copy(m_origin.x, m_origin.y, m_size.cx, m_size.cy);
  }

  // Empty when every shown pixel is what want(x, y) says, else the first
  // that is not.
  template <typename Want>
  std::string mismatch(Want&& want) const {
    const QImage image = shown();
    if (image.size() != QSize(m_size.cx, m_size.cy)) return "nothing shown";
    for (int y = 0; y < m_size.cy; ++y)
      for (int x = 0; x < m_size.cx; ++x) {
        const QRgb p = image.pixel(x, y);
        if (RGB(qRed(p), qGreen(p), qBlue(p)) != want(x, y))
          return "at " + std::to_string(x) + "," + std::to_string(y);
      }
    return {};
  }

  // The program's own repaint: the whole view invalidated without erase.
  // Done once the view has painted and Qt has presented the frame (it
  // flushes what it presents before it goes on); for a frame that changes
  // nothing, once a quiet machine would have presented it.
  void tick(int step, bool changes = true) {
    const int before = m_view.paints;
    m_view.step = step;
    m_view.Invalidate(FALSE);
    ASSERT_TRUE(waitFor([&] { return m_view.paints > before; }, "the view's paint"));
    ASSERT_NO_FATAL_FAILURE(presented(changes));
  }
  // Waits for a frame presented since the counts were last taken; or, where
  // none is to be, gives one the time to show.
  void presented(bool expected = true) {
    if (expected)
      ASSERT_TRUE(waitFor([&] { return m_diagnostics.framesPresented() > 0; }, "a changed frame to be presented"));
    else
      processFor(30);
  }
  // Counts since the last call.
  void takeCounts(long* frames, long long* pixels) {
    *frames = m_diagnostics.framesPresented();
    *pixels = m_diagnostics.pixelsFlushed();
    m_diagnostics.takeReport(1.0);
  }

  user::Diagnostics m_diagnostics;
  user::Diagnostics* m_previous = nullptr;
  QString m_title;
  CPoint m_origin{13, 9};
  CSize m_size{300, 200};
  AnimatedWnd m_parent;
  AnimatedWnd m_view;
};

TEST_F(FlushedFrames, EveryFrameIsShownWholeWhileOnlyItsChangesAreFlushed) {
  long frames = 0;
  long long pixels = 0;
  const long long area = static_cast<long long>(m_size.cx) * m_size.cy;
  for (int s = 0; s < 8; ++s) {
    SCOPED_TRACE("step " + std::to_string(s));
    takeCounts(&frames, &pixels);
    ASSERT_NO_FATAL_FAILURE(tick(s, s > 0));  // step 0 is what the first paint showed
    EXPECT_EQ(mismatch([&](int x, int y) { return frameAt(s, x, y); }), "");
    takeCounts(&frames, &pixels);
    if (s > 0) EXPECT_GE(frames, 1) << "a changed frame is presented";  // step 0 is what the first paint showed
    EXPECT_LE(pixels, area / 2) << "the square and the bar's end change, not the whole view";
  }

  // An unchanged frame hands nothing over.
  ASSERT_NO_FATAL_FAILURE(tick(7, false));
  takeCounts(&frames, &pixels);
  EXPECT_EQ(pixels, 0);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(mismatch([&](int x, int y) { return frameAt(7, x, y); }), "");

  // A transfer that covers only the left part changes only that part: the
  // right part keeps the frame before.
  m_view.transfer = CRect(0, 0, 100, 200);
  takeCounts(&frames, &pixels);
  ASSERT_NO_FATAL_FAILURE(tick(1));
  EXPECT_EQ(mismatch([&](int x, int y) { return frameAt(x < 100 ? 1 : 7, x, y); }), "");
  m_view.transfer.SetRectEmpty();
  takeCounts(&frames, &pixels);
  ASSERT_NO_FATAL_FAILURE(tick(2));
  EXPECT_EQ(mismatch([&](int x, int y) { return frameAt(2, x, y); }), "");

  // The system asks for part of the view (as an exposure does): that part is
  // painted again, erased first, and all of the frame is still shown.
  QWidget* top = topLevel(m_title);
  QWidget* view = top ? top->childAt(m_origin.x + 1, m_origin.y + 1) : nullptr;
  ASSERT_NE(view, nullptr);
  const int before = m_view.paints;
  takeCounts(&frames, &pixels);
  view->update(QRect(40, 50, 90, 100));
  ASSERT_TRUE(waitFor([&] { return m_view.paints > before; }, "the view's paint"));
  ASSERT_NO_FATAL_FAILURE(presented());
  EXPECT_EQ(mismatch([&](int x, int y) { return frameAt(2, x, y); }), "");
  takeCounts(&frames, &pixels);
  ASSERT_NO_FATAL_FAILURE(tick(3));
  EXPECT_EQ(mismatch([&](int x, int y) { return frameAt(3, x, y); }), "");
}

TEST_F(FlushedFrames, AResizeInTheMiddleOfTheAnimationShowsEveryFrameWhole) {
  const CSize sizes[] = {{340, 240}, {200, 150}, {300, 200}};
  int s = 0;
  for (const CSize& size : sizes) {
    SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
    long frames = 0;
    long long pixels = 0;
    takeCounts(&frames, &pixels);
    ASSERT_NO_FATAL_FAILURE(tick(++s % 8));
    const int before = m_view.paints;
    takeCounts(&frames, &pixels);
    m_view.MoveWindow(CRect(m_origin, size), TRUE);
    m_size = size;
    ASSERT_TRUE(waitFor([&] { return m_view.paints > before; }, "the resized view's paint"));
    ASSERT_NO_FATAL_FAILURE(presented());
    EXPECT_EQ(mismatch([&](int x, int y) { return frameAt(s % 8, x, y); }), "") << "after the resize";
    for (int i = 0; i < 3; ++i) {
      takeCounts(&frames, &pixels);
      ASSERT_NO_FATAL_FAILURE(tick(++s % 8));
      EXPECT_EQ(mismatch([&](int x, int y) { return frameAt(s % 8, x, y); }), "");
    }
  }
}

}  // namespace
