// The bars' lines on scaled screens, in the window's own device pixels
// (a widget can start at a fraction of one): the line under the menu bar
// runs whole under the titles, and the status bar's indicator panes are
// whole boxes whose sides are all as thick.
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QtMath>
#include <set>
#include <string>

#include "../FrameFixture.h"

namespace {

using BarLinesTest = FrameTest;

// The menu bar's bottom rows: one of them is a line of one colour, not the
// background's, from the bar's left end to its right end.
TEST_F(BarLinesTest, LineUnderTheMenuBarIsWhole) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->ShowWindow(SW_SHOW);
  Settle();
  QMenuBar* bar = Host()->menuBar();
  const qreal ratio = Host()->devicePixelRatioF();
  if (ratio < 1) GTEST_SKIP() << "below a ratio of 1 a line cannot stay a whole pixel of the window";
  const QImage window = Host()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRectF area(QPointF(bar->mapTo(Host(), QPoint(0, 0))) * ratio, QSizeF(bar->size()) * ratio);
  const int left = qCeil(area.left());
  const int right = qFloor(area.right()) - 1;
  const QRgb background = window.pixel(right, qFloor(area.top()) + 1);
  bool whole = false;
  std::string breaks;
  for (int y = qCeil(area.bottom()) - 1; y >= qFloor(area.bottom() - 2 * ratio) && !whole; --y) {
    const QRgb line = window.pixel(right, y);
    if (line == background) continue;
    int x = left;
    while (x <= right && window.pixel(x, y) == line) ++x;
    whole = x > right;
    if (!whole && breaks.empty()) breaks = "row " + std::to_string(y) + " breaks at x " + std::to_string(x);
  }
  EXPECT_TRUE(whole) << "no whole line under the menu bar, ratio " << ratio << "; " << breaks;
}

// The status bar's three indicator panes as they reach the screen, in the
// window's own device pixels (a pane can start at a fraction of one): each
// is a whole box, and every side of every box is as thick as the others.
TEST_F(BarLinesTest, IndicatorPanesAreWholeEvenBoxes) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->ShowWindow(SW_SHOW);
  Settle();
  const qreal ratio = Host()->devicePixelRatioF();
  if (ratio < 1) GTEST_SKIP() << "below a ratio of 1 a line cannot stay a whole pixel of the window";
  const QImage window = Host()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  std::vector<QLabel*> panes;
  for (QLabel* label : Host()->statusBar()->findChildren<QLabel*>())
    if (!label->accessibleDescription().isEmpty()) panes.push_back(label);
  ASSERT_EQ(panes.size(), 3u);
  std::set<int> thicknesses;
  for (QLabel* pane : panes) {
    const std::string name = pane->accessibleDescription().toStdString();
    ASSERT_TRUE(pane->text().isEmpty()) << name << ": a lock is on";  // the inside is plain
    const QRectF box(QPointF(pane->mapTo(Host(), QPoint(0, 0))) * ratio, QSizeF(pane->size()) * ratio);
    const int midX = qFloor(box.center().x());
    const int midY = qFloor(box.center().y());
    const QRgb inside = window.pixel(midX, midY);
    // The run of border pixels crossing one side, from just outside the
    // pane to well inside it.
    auto run = [&](int x, int y, int dx, int dy) {
      int count = 0;
      for (int i = 0; i < qCeil(4 * ratio) + 3; ++i, x += dx, y += dy)
        if (window.valid(x, y) && window.pixel(x, y) != inside) ++count;
      return count;
    };
    const int outside = 2;
    const int sides[4] = {run(qFloor(box.left()) - outside, midY, 1, 0), run(qCeil(box.right()) + outside - 1, midY, -1, 0),
                          run(midX, qFloor(box.top()) - outside, 0, 1), run(midX, qCeil(box.bottom()) + outside - 1, 0, -1)};
    const char* sideNames[4] = {"left", "right", "top", "bottom"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_GT(sides[i], 0) << name << " has no " << sideNames[i] << " side at ratio " << ratio;
      thicknesses.insert(sides[i]);
    }
  }
  EXPECT_EQ(thicknesses.size(), 1u) << "sides of " << thicknesses.size() << " thicknesses at ratio " << ratio;
}

}  // namespace
