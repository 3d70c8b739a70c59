// On a scaled screen (QT_SCALE_FACTOR, set by the test's environment) one
// unit the program draws stays one device pixel: the client area and the
// surface are measured in device pixels, and a one-pixel line stays one
// pixel wide on the screen, while Qt scales the widget itself.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <cstdlib>

#include "ProcessUntil.h"
#include "afxwin.h"
#include "hostwidget.h"

namespace {

// Paints white with black one-pixel lines at x = 10 and y = 7 (device pixels).
class LineWnd : public CWnd {
 public:
  int paints = 0;

 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    dc.FillSolidRect(CRect(10, 0, 11, client.bottom), RGB(0, 0, 0));
    dc.FillSolidRect(CRect(0, 7, client.right, 8), RGB(0, 0, 0));
    ++paints;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LineWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(DevicePixels, OneUnitIsOneDevicePixel) {
  const double scale = std::atof(std::getenv("QT_SCALE_FACTOR") ? std::getenv("QT_SCALE_FACTOR") : "1");
  ASSERT_GT(scale, 1.0) << "run with QT_SCALE_FACTOR set";

  LineWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), u"scaled", WS_OVERLAPPEDWINDOW, CRect(0, 0, 101, 61),
                           nullptr, 0));
  wnd.ShowWindow(SW_SHOW);
  ASSERT_TRUE(waitFor([&] { return wnd.paints > 0; }, "the first paint", 3000));

  QWidget* widget = QvTopLevelWidget(wnd.GetSafeHwnd());
  ASSERT_NE(widget, nullptr);
  EXPECT_DOUBLE_EQ(widget->devicePixelRatioF(), scale);
  CRect client;
  wnd.GetClientRect(&client);
  EXPECT_EQ(client.Width(), static_cast<int>(std::ceil(widget->width() * scale)));
  EXPECT_EQ(client.Height(), static_cast<int>(std::ceil(widget->height() * scale)));

  const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_GE(shown.width(), 20);
  auto black = [&](int x, int y) { return (shown.pixel(x, y) & 0xFFFFFF) == 0; };
  const int y = 30;
  EXPECT_FALSE(black(9, y));
  EXPECT_TRUE(black(10, y));
  EXPECT_FALSE(black(11, y)) << "the line is one device pixel wide, not scaled up";
  EXPECT_FALSE(black(20, 6));
  EXPECT_TRUE(black(20, 7));
  EXPECT_FALSE(black(20, 8));
  wnd.DestroyWindow();
}

// A child placed over its parent's whole client area, in the parent's
// client coordinates, covers exactly that area, as a frame places its view.
TEST(DevicePixels, ChildWindowsArePlacedInDevicePixels) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), u"parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 120, 80),
                              nullptr, 0));
  CRect client;
  parent.GetClientRect(&client);
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), u"child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10),
                             &parent, 1));
  child.MoveWindow(&client);
  CRect childClient;
  child.GetClientRect(&childClient);
  EXPECT_EQ(childClient.Width(), client.Width());
  EXPECT_EQ(childClient.Height(), client.Height());
  // Multiples of 6 device pixels are whole units at both 2 and 1.5.
  child.MoveWindow(CRect(30, 18, 90, 60));
  child.GetClientRect(&childClient);
  EXPECT_EQ(childClient.Width(), 60);
  EXPECT_EQ(childClient.Height(), 42);
  child.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
