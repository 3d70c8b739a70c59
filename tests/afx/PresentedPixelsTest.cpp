// What Qt presents for a window is what the window drew. Paints draw
// straight into Qt's backing store, at the window's place inside its
// top-level window; drawing outside a paint, partial repaints, moves,
// resizes and reading pixels back all see the same picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include "Diagnostics.h"
#include "ProcessUntil.h"
#include "afxwin.h"

namespace {

class FillingWnd : public CWnd {
 public:
  int paints = 0;
  COLORREF colour = RGB(0, 0, 255);

 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect box;
    dc.GetClipBox(&box);
    dc.FillSolidRect(&box, colour);
    ++paints;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FillingWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

// The top-level widget titled `title`. Each test's window has a title of its
// own: a window of an earlier test may not be deleted yet.
QWidget* topLevel(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == title) return w;
  return nullptr;
}

// The pixel Qt would put on the screen at client point (x, y) of the child,
// which sits at `origin` in the top-level's client area; CLR_INVALID without
// a backing store image.
COLORREF presented(const QString& title, CPoint origin, int x, int y) {
  QWidget* top = topLevel(title);
  QPaintDevice* device = top && top->backingStore() ? top->backingStore()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return CLR_INVALID;
  const QRgb p = static_cast<QImage*>(device)->pixel(origin.x + x, origin.y + y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The alpha Qt's backing store holds at that point (0 without an image).
int presentedAlpha(const QString& title, CPoint origin, int x, int y) {
  QWidget* top = topLevel(title);
  QPaintDevice* device = top && top->backingStore() ? top->backingStore()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return 0;
  const auto* image = static_cast<QImage*>(device);
  return qAlpha(reinterpret_cast<const QRgb*>(image->constScanLine(origin.y + y))[origin.x + x]);
}

BOOL drewIntoTheBackingStore(CWnd& wnd) {
  HDC dc = ::GetDC(wnd.m_hWnd);
  const BOOL stale = ::GdiIsSurfaceStale(static_cast<HBITMAP>(::GetCurrentObject(dc, OBJ_BITMAP)));
  ::ReleaseDC(wnd.m_hWnd, dc);
  return stale;
}

constexpr COLORREF kGrey = RGB(128, 128, 128);

class PresentedPixels : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = user::Diagnostics::setActive(&m_diagnostics);
    m_parent.colour = kGrey;
    static int windows = 0;
    m_title = QStringLiteral("presented %1").arg(++windows);
    const CString title(reinterpret_cast<LPCTSTR>(m_title.utf16()));
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), title, WS_OVERLAPPEDWINDOW,
                                  CRect(0, 0, 160, 110), nullptr, 0));
    // Off the top-left corner and narrower than its parent, so that its rows
    // in the backing store are neither at the start nor contiguous.
    ASSERT_TRUE(m_child.CreateEx(0, AfxRegisterWndClass(0), _T("child"), WS_CHILD | WS_VISIBLE,
                                 CRect(m_origin, CSize(90, 60)), &m_parent, 1));
    m_parent.ShowWindow(SW_SHOW);
    ASSERT_TRUE(waitFor([&] { return m_child.paints > 0 && at(5, 5) == RGB(0, 0, 255); }, "the first frame"));
  }
  void TearDown() override {
    if (::IsWindow(m_parent.m_hWnd)) m_parent.DestroyWindow();
    QvProcessEvents(0);
    user::Diagnostics::setActive(m_previous);
  }
  // Frames Qt has been handed so far; and a wait for one more than that.
  long frames() const { return m_diagnostics.framesPresented(); }
  testing::AssertionResult presentedAfter(long frames) {
    return waitFor([this, frames] { return m_diagnostics.framesPresented() > frames; }, "a frame to be presented");
  }
  COLORREF at(int x, int y) const { return presented(m_title, m_origin, x, y); }
  void repaint(const CRect* part, COLORREF colour) {
    const int before = m_child.paints;
    const long handed = frames();
    m_child.colour = colour;
    m_child.InvalidateRect(part, FALSE);
    ASSERT_TRUE(waitFor([&] { return m_child.paints > before; }, "the repaint"));
    ASSERT_TRUE(presentedAfter(handed));
  }

  user::Diagnostics m_diagnostics;
  user::Diagnostics* m_previous = nullptr;
  QString m_title;
  CPoint m_origin{13, 9};
  FillingWnd m_parent;
  FillingWnd m_child;
};

TEST_F(PresentedPixels, PaintsDrawingOutsideAPaintAndReadingBackAllAgree) {
  EXPECT_TRUE(drewIntoTheBackingStore(m_child)) << "a paint draws where Qt presents from, not on a copy";
  // What a compositor gets is opaque, the child's pixels and its parent's.
  for (CPoint p : {CPoint(5, 5), CPoint(89, 59), CPoint(-1, 30)})
    EXPECT_EQ(presentedAlpha(m_title, m_origin, p.x, p.y), 255) << p.x << "," << p.y;

  // Drawing through a window context outside a paint starts from the last
  // presented frame and is presented in turn.
  {
    CClientDC dc(&m_child);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255)) << "the context reads what was presented";
    dc.FillSolidRect(10, 10, 10, 10, RGB(255, 0, 0));
  }
  EXPECT_TRUE(waitFor([&] { return at(12, 12) == RGB(255, 0, 0); }, "what was drawn outside a paint"));
  EXPECT_EQ(at(5, 5), RGB(0, 0, 255)) << "the rest of the frame stays";

  // A partial repaint changes its own area only.
  const CRect part(30, 30, 40, 40);
  ASSERT_NO_FATAL_FAILURE(repaint(&part, RGB(0, 255, 0)));
  const struct {
    int x, y;
    COLORREF want;
  } probes[] = {{35, 35, RGB(0, 255, 0)}, {12, 12, RGB(255, 0, 0)}, {5, 5, RGB(0, 0, 255)}, {45, 45, RGB(0, 0, 255)},
                {89, 59, RGB(0, 0, 255)}};
  for (const auto& p : probes) EXPECT_EQ(at(p.x, p.y), p.want) << "presented " << p.x << "," << p.y;
  // The parent's pixels beside the child are the parent's.
  EXPECT_EQ(presented(m_title, m_origin, 90, 30), kGrey);
  EXPECT_EQ(presented(m_title, m_origin, -1, 30), kGrey);

  // The parent repainting all of itself leaves the child's pixels alone:
  // Qt's clip for its paint leaves the child out.
  const int parentPaints = m_parent.paints;
  const long handed = frames();
  m_parent.colour = RGB(0, 128, 128);
  m_parent.Invalidate(FALSE);
  ASSERT_TRUE(waitFor([&] { return m_parent.paints > parentPaints; }, "the parent's repaint"));
  ASSERT_TRUE(presentedAfter(handed));
  EXPECT_EQ(presented(m_title, m_origin, 90, 30), RGB(0, 128, 128));

  // Read back outside a paint: the same picture.
  {
    CClientDC dc(&m_child);
    for (const auto& p : probes) EXPECT_EQ(dc.GetPixel(p.x, p.y), p.want) << "read " << p.x << "," << p.y;
  }

  // A whole repaint in one colour covers everything drawn before, whether
  // in a paint or outside one.
  ASSERT_NO_FATAL_FAILURE(repaint(nullptr, RGB(0, 0, 255)));
  for (const auto& p : probes) EXPECT_EQ(at(p.x, p.y), RGB(0, 0, 255)) << "repainted " << p.x << "," << p.y;
  {
    CClientDC dc(&m_child);
    dc.FillSolidRect(10, 10, 10, 10, RGB(255, 0, 0));
  }
  EXPECT_TRUE(waitFor([&] { return at(12, 12) == RGB(255, 0, 0); }, "what was drawn outside a paint"));
  ASSERT_NO_FATAL_FAILURE(repaint(nullptr, RGB(0, 0, 255)));
  EXPECT_EQ(at(12, 12), RGB(0, 0, 255)) << "drawn outside a paint, then painted over";
}

TEST_F(PresentedPixels, AMovedOrResizedWindowShowsAndReadsItsLatestPicture) {
  const CRect part(0, 0, 20, 20);
  ASSERT_NO_FATAL_FAILURE(repaint(&part, RGB(255, 255, 0)));
  struct Step {
    const char* name;
    CRect rect;
  };
  const Step steps[] = {{"moved", CRect(CPoint(31, 17), CSize(90, 60))},
                        {"resized", CRect(CPoint(31, 17), CSize(70, 80))},
                        {"moved back", CRect(CPoint(13, 9), CSize(70, 80))}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    m_child.colour = RGB(0, 0, 255);
    const long handed = frames();
    m_child.MoveWindow(&s.rect, TRUE);
    m_origin = s.rect.TopLeft();
    // The repaint that follows: of the child, or of the parent where the
    // child was.
    ASSERT_TRUE(presentedAfter(handed));
    // Qt may repaint the window whole or keep its pixels: the yellow corner
    // is there whole or not at all, everything else is blue, and reading
    // back gives what is presented.
    const COLORREF corner = at(0, 0);
    EXPECT_TRUE(corner == RGB(0, 0, 255) || corner == RGB(255, 255, 0));
    CClientDC dc(&m_child);
    for (int y = 0; y < s.rect.Height(); y += 3) {
      for (int x = 0; x < s.rect.Width(); x += 3) {
        const COLORREF shown = at(x, y);
        EXPECT_EQ(shown, x < 20 && y < 20 ? corner : RGB(0, 0, 255)) << x << "," << y;
        EXPECT_EQ(dc.GetPixel(x, y), shown) << x << "," << y;
      }
    }
  }
}

TEST_F(PresentedPixels, AWindowShrunkWhileInvalidStillPaintsWhereQtPresentsFrom) {
  // Invalidated whole, then made smaller before it paints: what is pending
  // reaches past the new size, and only the part inside is painted.
  const int before = m_child.paints;
  const long handed = frames();
  m_child.Invalidate(FALSE);
  m_child.MoveWindow(CRect(m_origin, CSize(60, 40)), TRUE);
  ASSERT_TRUE(waitFor([&] { return m_child.paints > before; }, "the repaint"));
  ASSERT_TRUE(presentedAfter(handed));
  EXPECT_TRUE(drewIntoTheBackingStore(m_child));
  EXPECT_EQ(at(59, 39), RGB(0, 0, 255));
}

}  // namespace
