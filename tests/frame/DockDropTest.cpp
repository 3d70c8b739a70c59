// The frame's side of docking a floating toolbar by drag and drop (the way
// it docks on Wayland): the drag over a side outlines the place the bar
// takes there, the drop docks it there; drops on the middle of the frame,
// on a side the bar may not take, or of anything but the bar are refused.
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLayout>
#include <QMimeData>
#include <QRubberBand>
#include <QTest>
#include <memory>

#include "FrameFixture.h"
#include "ToolBarDockDrag.h"
#include "ToolBarWidgets.h"

namespace {

struct DropSide {
  const char* name;
  QPoint at;  // in the frame
  UINT alignment;
};
void PrintTo(const DropSide& side, std::ostream* os) { *os << side.name; }
}  // namespace
// QRect, as gtest prints it.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
QT_END_NAMESPACE
namespace {

class DockDropTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(CreateFrame());
    Host()->resize(700, 500);
    Settle();
    ToolDock()->setFloating(true);
    Settle();
    ASSERT_TRUE(ToolBar()->IsFloating());
  }
  afx_detail::ToolDock* Dock() const { return dynamic_cast<afx_detail::ToolDock*>(ToolDock()); }
  QRect Outline() const {
    for (QRubberBand* band : Host()->findChildren<QRubberBand*>())
      if (band->isVisible()) return band->geometry();
    return QRect();
  }
  // Enters the frame at `at` and moves there, as the drag reaches it;
  // whether the frame takes the move.
  bool DragOver(QPoint at, const QMimeData* data) {
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(Host(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(Host(), &move);
    return enter.isAccepted() && move.isAccepted();
  }
  bool Drop(QPoint at, const QMimeData* data) {
    QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(Host(), &drop);
    Settle();
    return drop.isAccepted();
  }
};

class DockDropSideTest : public DockDropTest, public testing::WithParamInterface<DropSide> {};

TEST_P(DockDropSideTest, TheOutlineShowsWhereTheDropDocksTheBar) {
  const DropSide& side = GetParam();
  const std::unique_ptr<QMimeData> data(afx_detail::dockDragData(Dock()));
  EXPECT_TRUE(DragOver(side.at, data.get()));
  const QRect outline = Outline();
  ASSERT_FALSE(outline.isEmpty());
  EXPECT_TRUE(Drop(side.at, data.get()));
  EXPECT_EQ(Outline(), QRect()) << "the outline stays after the drop";
  ASSERT_FALSE(ToolBar()->IsFloating());
  EXPECT_EQ(ToolBar()->GetDockedAlignment(), side.alignment);
  // Docked, the bar runs from its gripper to its last button.
  QRect buttons;
  for (QToolButton* b : Buttons()) buttons |= QRect(b->mapTo(Host(), QPoint(0, 0)), b->size());
  const QMargins m = ToolDock()->widget()->layout()->contentsMargins();
  const QRect docked(ToolDock()->geometry().topLeft(), buttons.bottomRight() + QPoint(m.right(), m.bottom()));
  EXPECT_EQ(outline, docked);
}

INSTANTIATE_TEST_SUITE_P(EachSide, DockDropSideTest,
                         testing::Values(DropSide{"top", {350, 40}, CBRS_ALIGN_TOP},
                                         DropSide{"bottom", {350, 450}, CBRS_ALIGN_BOTTOM},
                                         DropSide{"left", {30, 250}, CBRS_ALIGN_LEFT},
                                         DropSide{"right", {670, 250}, CBRS_ALIGN_RIGHT}),
                         [](const testing::TestParamInfo<DropSide>& info) { return std::string(info.param.name); });

TEST_F(DockDropTest, DropsThatDockNothingLeaveTheBarFloating) {
  const std::unique_ptr<QMimeData> data(afx_detail::dockDragData(Dock()));
  // The middle of the frame: the drag goes on, refused there, unoutlined.
  EXPECT_FALSE(DragOver({350, 250}, data.get()));
  EXPECT_EQ(Outline(), QRect());
  EXPECT_FALSE(Drop({350, 250}, data.get()));
  EXPECT_TRUE(ToolBar()->IsFloating());

  // A side the bar may not dock on.
  ToolBar()->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  EXPECT_FALSE(DragOver({30, 250}, data.get()));
  EXPECT_EQ(Outline(), QRect());
  EXPECT_FALSE(Drop({30, 250}, data.get()));
  EXPECT_TRUE(ToolBar()->IsFloating());

  // Anything else dragged over a side: files, or a bar of another frame.
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x"))});
  const std::unique_ptr<QMimeData> other(afx_detail::dockDragData(nullptr));
  for (const QMimeData* foreign : {static_cast<const QMimeData*>(&files), static_cast<const QMimeData*>(other.get())}) {
    EXPECT_FALSE(DragOver({350, 40}, foreign));
    EXPECT_EQ(Outline(), QRect());
    EXPECT_FALSE(Drop({350, 40}, foreign));
    EXPECT_TRUE(ToolBar()->IsFloating());
  }
}

}  // namespace
