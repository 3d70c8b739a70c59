// The toolbar and the status bar: the View menu's show and hide with check
// marks, the idle message and the prompts, tooltips, the lock indicators,
// docking, floating and re-flow, and idle work only after a change.
#include <QAccessible>
#include <QApplication>
#include <QLayout>
#include <QRubberBand>
#include <QTest>
#include <set>

#include <QPropertyAnimation>

#include "FrameFixture.h"
#include "ProcessUntil.h"
#include "ToolBarWidgets.h"
#include "resimages.h"
#include "resources.h"
#include "view/QuorvaneView.h"

namespace {

class ControlBarTest : public FrameTest {};

const QString kReady = QString::fromUtf16(u"준비");

class ViewMenuTest : public FrameTest, public testing::WithParamInterface<UINT> {
 protected:
  QWidget* Bar() const {
    return GetParam() == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(ToolDock()) : Host()->statusBar();
  }
  bool Checked() const {
    QAction* item = MenuAction(2, GetParam());
    return item->isCheckable() && item->isChecked();
  }
};

TEST_P(ViewMenuTest, ItemHidesAndShowsItsBarAndIsCheckedExactlyWhileItIsVisible) {
  ASSERT_TRUE(CreateFrame());
  const QRect shownAt = Bar()->geometry();
  const int viewHeight = ViewWidget()->height();
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_TRUE(Checked());

  MenuAction(2, GetParam())->trigger();
  Settle();
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_FALSE(Checked());
  EXPECT_GT(ViewWidget()->height(), viewHeight);  // the view took the room

  MenuAction(2, GetParam())->trigger();
  Settle();
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_TRUE(Checked());
  EXPECT_EQ(Bar()->geometry(), shownAt);
  EXPECT_EQ(ViewWidget()->height(), viewHeight);
}

INSTANTIATE_TEST_SUITE_P(BothBars, ViewMenuTest, testing::Values(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR));

TEST_F(ControlBarTest, AToolbarShownAgainReturnsToItsLastSide) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->DockControlBar(ToolBar(), AFX_IDW_DOCKBAR_LEFT);
  Settle();
  EXPECT_EQ(ToolBar()->GetDockedAlignment(), CBRS_ALIGN_LEFT);
  m_pFrame->ShowControlBar(ToolBar(), FALSE, FALSE);
  m_pFrame->ShowControlBar(ToolBar(), TRUE, FALSE);
  Settle();
  EXPECT_EQ(ToolBar()->GetDockedAlignment(), CBRS_ALIGN_LEFT);
  EXPECT_TRUE(ToolDock()->isVisible());
}

TEST_F(ControlBarTest, MessagePaneShowsReadyThenPromptsWhileHoveringAButton) {
  ASSERT_TRUE(CreateFrame());
  EXPECT_EQ(Pane(0), CString(u"준비"));
  auto labels = Host()->statusBar()->findChildren<QLabel*>();
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front()->text(), kReady);

  QToolButton* newButton = Button(ID_FILE_NEW);
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(newButton, &enter);
  EXPECT_EQ(Pane(0), CString(u"새 문서를 만듭니다."));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(newButton, &leave);
  EXPECT_EQ(Pane(0), CString(u"준비"));

  // A disabled button has its prompt too.
  ASSERT_FALSE(Button(ID_EDIT_CUT)->isEnabled());
  QApplication::sendEvent(Button(ID_EDIT_CUT), &enter);
  EXPECT_EQ(Pane(0), CString(u"선택 영역을 잘라내어 클립보드에 넣습니다."));
  QApplication::sendEvent(Button(ID_EDIT_CUT), &leave);
  EXPECT_EQ(Pane(0), CString(u"준비"));
}

TEST_F(ControlBarTest, HighlightingAMenuItemShowsItsPromptAndClosingTheMenuBringsReadyBack) {
  ASSERT_TRUE(CreateFrame());
  QMenu* view = OpenPopup(2, /*keepOpen=*/true);
  ASSERT_TRUE(view->isVisible());
  QAction* toolbarItem = nullptr;
  for (QAction* a : view->actions())
    if (a->data().toUInt() == ID_VIEW_TOOLBAR) toolbarItem = a;
  ASSERT_NE(toolbarItem, nullptr);
  view->setActiveAction(toolbarItem);
  Settle();
  EXPECT_EQ(Pane(0), CString(u"도구 모음을 표시하거나 숨깁니다."));
  // A greyed item has its prompt too.
  QMenu* edit = OpenPopup(1, true);
  for (QAction* a : edit->actions())
    if (a->data().toUInt() == ID_EDIT_UNDO) a->hover();
  Settle();
  EXPECT_EQ(Pane(0), CString(u"마지막 작업 실행을 취소합니다."));
  edit->hide();
  view->hide();
  Settle();
  EXPECT_EQ(Pane(0), CString(u"준비"));
}

// Greyed items are reached as the user reaches any item: Down from the
// keyboard, the pointer resting on them. Choosing one does nothing.
// A button's image is its picture alone: where the strip shows its light
// grey background the image is clear in every state, so a hovered, pressed
// or greyed button shows its face around the picture and no box of another
// shade; the picture itself is opaque.
TEST_F(ControlBarTest, ButtonImagesAreClearWhereTheStripShowsItsBackground) {
  ASSERT_TRUE(CreateFrame());
  HBITMAP strip = ::LoadBitmapW(nullptr, MAKEINTRESOURCEW(128));
  ASSERT_NE(strip, nullptr);
  int w = 0, h = 0, stride = 0;
  const std::uint32_t* raw = GdiBitmapPixels(strip, &w, &h, &stride);
  ASSERT_NE(raw, nullptr);
  const std::vector<QToolButton*> buttons = Buttons();
  ASSERT_EQ(buttons.size(), 8u);
  for (int n = 0; n < 8; ++n) {
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
      SCOPED_TRACE(testing::Message() << "button " << n << ", mode " << mode);
      const QImage image = buttons[static_cast<std::size_t>(n)]->icon().pixmap(QSize(16, 15), mode).toImage();
      ASSERT_EQ(image.size(), QSize(16, 15));
      int wrong = 0;
      for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x) {
          const bool background = (raw[y * stride + n * 16 + x] & 0xFFFFFF) == 0xC0C0C0;
          const int alpha = qAlpha(image.pixel(x, y));
          wrong += background ? alpha != 0 : (mode == QIcon::Normal && alpha != 255);
        }
      EXPECT_EQ(wrong, 0);
    }
  }
  ::DeleteObject(strip);
}

TEST_F(ControlBarTest, GreyedItemsCanBeHighlightedByKeyboardAndMouseAndShowTheirPrompts) {
  ASSERT_TRUE(CreateFrame());
  QMenu* edit = OpenPopup(1, /*keepOpen=*/true);
  ASSERT_TRUE(edit->isVisible());
  QAction* undo = MenuAction(1, ID_EDIT_UNDO);
  QAction* cut = MenuAction(1, ID_EDIT_CUT);
  edit = OpenPopup(1, true);
  ASSERT_TRUE(undo && cut && !undo->isEnabled() && !cut->isEnabled());
  QTest::keyClick(edit, Qt::Key_Down);
  Settle();
  EXPECT_EQ(edit->activeAction(), undo);
  EXPECT_EQ(Pane(0), CString(u"마지막 작업 실행을 취소합니다."));
  QTest::keyClick(edit, Qt::Key_Down);  // past the separator
  Settle();
  EXPECT_EQ(edit->activeAction(), cut);
  EXPECT_EQ(Pane(0), CString(u"선택 영역을 잘라내어 클립보드에 넣습니다."));
  QTest::keyClick(edit, Qt::Key_Return);
  Settle();
  EXPECT_TRUE(CommandLog().empty());

  edit = OpenPopup(1, true);
  QTest::mouseMove(edit, edit->actionGeometry(undo).center());
  Settle();
  EXPECT_EQ(edit->activeAction(), undo);
  EXPECT_EQ(Pane(0), CString(u"마지막 작업 실행을 취소합니다."));
  QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(undo).center());
  Settle();
  EXPECT_TRUE(CommandLog().empty());
  edit->hide();
  Settle();
  EXPECT_EQ(Pane(0), CString(u"준비"));
}

TEST_F(ControlBarTest, SystemCommandsHaveTheirOwnPrompts) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->OnMenuSelect(0xF060, 0, nullptr);  // SC_CLOSE
  EXPECT_EQ(Pane(0), CString(u"문서를 저장할 것인지 확인하고 활성 창을 닫습니다."));
  m_pFrame->OnMenuSelect(0, 0xFFFF, nullptr);
  EXPECT_EQ(Pane(0), CString(u"준비"));
}

TEST_F(ControlBarTest, ButtonsCarryTheTooltipPartOfTheirStrings) {
  ASSERT_TRUE(CreateFrame());
  const std::pair<UINT, const char16_t*> tips[] = {
      {ID_FILE_NEW, u"새로 만들기"}, {ID_FILE_OPEN, u"열기"},     {ID_FILE_SAVE, u"저장"},
      {ID_EDIT_CUT, u"잘라내기"},    {ID_EDIT_COPY, u"복사"},     {ID_EDIT_PASTE, u"붙여넣기"},
      {ID_FILE_PRINT, u""},          {ID_APP_ABOUT, u"정보"},
  };
  for (const auto& [id, tip] : tips) {
    QToolButton* b = Button(id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(b->toolTip(), QString::fromUtf16(tip)) << id;
  }
  // Assistive technologies read the same name, and the bars by the View
  // menu's names for them.
  EXPECT_EQ(Button(ID_FILE_OPEN)->accessibleName(), QString::fromUtf16(u"열기"));
  EXPECT_EQ(ToolDock()->accessibleName(), QString::fromUtf16(u"도구 모음"));
  EXPECT_EQ(Host()->statusBar()->accessibleName(), QString::fromUtf16(u"상태 표시줄"));
}

struct LockRow {
  unsigned bits;
  const char16_t* caps;
  const char16_t* num;
  const char16_t* scroll;
};

unsigned g_locks = 0;

TEST_F(ControlBarTest, IndicatorPanesFollowTheLockStateOnIdle) {
  QvSetLockStateSource([] { return g_locks; });
  g_locks = 0;
  ASSERT_TRUE(CreateFrame());
  const LockRow rows[] = {
      {0, u"", u"", u""},         {1, u"CAP", u"", u""},         {2, u"", u"NUM", u""},
      {4, u"", u"", u"SCRL"},     {7, u"CAP", u"NUM", u"SCRL"},  {5, u"CAP", u"", u"SCRL"},
      {0, u"", u"", u""},
  };
  for (const LockRow& r : rows) {
    g_locks = r.bits;
    m_pFrame->OnIdleUpdateCmdUI();
    EXPECT_EQ(Pane(1), CString(r.caps)) << r.bits;
    EXPECT_EQ(Pane(2), CString(r.num)) << r.bits;
    EXPECT_EQ(Pane(3), CString(r.scroll)) << r.bits;
  }
}

TEST_F(ControlBarTest, IdleWorkIsDueAfterInputButNotAfterTicksAndPaints) {
  ASSERT_TRUE(CreateFrame());
  QTest::keyClick(ViewWidget(), Qt::Key_G);
  Settle();
  QvTakeIdleUpdate();
  // The animation runs: ticks and paints only.
  auto* view = dynamic_cast<CQuorvaneView*>(m_pFrame->GetActiveView());
  ASSERT_NE(view, nullptr);
  int turns = 0;
  int angle = view->m_nSpokeAngle;
  ASSERT_TRUE(waitFor(
      [&] {
        if (view->m_nSpokeAngle != angle) ++turns, angle = view->m_nSpokeAngle;
        return turns >= 5;
      },
      "five turns of the spokes"));
  EXPECT_FALSE(QvTakeIdleUpdate());
  QTest::keyClick(ViewWidget(), Qt::Key_CapsLock);
  EXPECT_TRUE(QvTakeIdleUpdate());
  EXPECT_FALSE(QvTakeIdleUpdate());
}

// A frame with a toolbar that may dock anywhere, but no dock bars of its own
// until the test gives it some.
class CBareFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CBareFrame)
 public:
  CToolBar m_bar;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!m_bar.CreateEx(this) || !m_bar.LoadToolBar(128)) return -1;
    m_bar.EnableDocking(CBRS_ALIGN_ANY);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBareFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CBareFrame, CFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

bool dockThrowsInvalidArgument(CFrameWnd* frame, CControlBar* bar, UINT dockBar) {
  try {
    frame->DockControlBar(bar, dockBar);
  } catch (CException* e) {
    const bool invalidArgument = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
    e->Delete();
    return invalidArgument;
  }
  return false;
}

TEST_F(ControlBarTest, DockingWithoutAMatchingDockBarThrowsInvalidArgument) {
  ASSERT_TRUE(CreateFrame(RUNTIME_CLASS(CBareFrame)));
  auto* frame = static_cast<CBareFrame*>(m_pFrame);
  EXPECT_TRUE(dockThrowsInvalidArgument(frame, &frame->m_bar, 0));
  EXPECT_TRUE(dockThrowsInvalidArgument(frame, &frame->m_bar, AFX_IDW_DOCKBAR_TOP));
  frame->EnableDocking(CBRS_ALIGN_TOP);
  EXPECT_TRUE(dockThrowsInvalidArgument(frame, &frame->m_bar, AFX_IDW_DOCKBAR_LEFT));
  EXPECT_FALSE(dockThrowsInvalidArgument(frame, &frame->m_bar, 0));
  EXPECT_EQ(frame->m_bar.GetDockedAlignment(), CBRS_ALIGN_TOP);
}

std::set<int> rowsOf(const std::vector<QToolButton*>& buttons) {
  std::set<int> ys;
  for (QToolButton* b : buttons) ys.insert(b->geometry().y());
  return ys;
}

TEST_F(ControlBarTest, AFloatingToolbarReflowsIntoRowsAndDocksAgainAtItsLastPlace) {
  ASSERT_TRUE(CreateFrame());
  EXPECT_EQ(rowsOf(Buttons()).size(), 1u);
  m_pFrame->FloatControlBar(ToolBar(), CPoint(100, 100));
  Settle();
  EXPECT_TRUE(ToolBar()->IsFloating());
  // It floats as one row of its buttons.
  const int around = ToolDock()->width() - ToolDock()->widget()->width();
  const int oneRow = ToolDock()->widget()->sizeHint().width();
  EXPECT_EQ(ToolDock()->width(), oneRow + around);
  // Resized by its edge to a bit more than half that width: two rows, and
  // the bar as tall as they are.
  const int oneRowHeight = ToolDock()->height();
  ToolDock()->resize(oneRow / 2 + 30 + around, oneRowHeight);
  Settle();
  EXPECT_EQ(rowsOf(Buttons()).size(), 2u);
  EXPECT_EQ(ToolDock()->widget()->height(), ToolDock()->widget()->heightForWidth(ToolDock()->widget()->width()));
  EXPECT_GT(ToolDock()->height(), oneRowHeight);
  for (QToolButton* b : Buttons()) EXPECT_TRUE(ToolDock()->widget()->rect().contains(b->geometry())) << b->toolTip().toStdString();
  ToolDock()->setFloating(false);
  Settle();
  EXPECT_EQ(ToolBar()->GetDockedAlignment(), CBRS_ALIGN_TOP);
  EXPECT_EQ(rowsOf(Buttons()).size(), 1u);
}

// The floating bar's caption has a close box, which hides the bar as the
// View menu does; docked, the bar has none.
TEST_F(ControlBarTest, TheFloatingCaptionsCloseBoxHidesTheBar) {
  ASSERT_TRUE(CreateFrame());
  auto closeBox = [this]() -> QToolButton* {
    QWidget* caption = ToolDock()->titleBarWidget();
    auto boxes = caption ? caption->findChildren<QToolButton*>() : QList<QToolButton*>();
    return boxes.size() == 1 ? boxes.first() : nullptr;
  };
  ASSERT_NE(closeBox(), nullptr);
  EXPECT_FALSE(closeBox()->isVisible()) << "docked";
  m_pFrame->FloatControlBar(ToolBar(), CPoint(100, 100));
  Settle();
  QToolButton* box = closeBox();
  ASSERT_TRUE(box->isVisible());
  EXPECT_FALSE(box->accessibleName().isEmpty());
  // Inside the caption, at its right end, clear of the bar's name.
  QWidget* caption = ToolDock()->titleBarWidget();
  EXPECT_TRUE(caption->rect().contains(box->geometry()));
  EXPECT_GE(box->geometry().left(), caption->fontMetrics().horizontalAdvance(ToolDock()->windowTitle()));
  QTest::mouseClick(box, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(ToolDock()->isVisible());
  EXPECT_EQ(ToolBar()->GetStyle() & WS_VISIBLE, 0u);
  QAction* item = MenuAction(2, ID_VIEW_TOOLBAR);
  EXPECT_FALSE(item->isCheckable() && item->isChecked());
  // Shown again from the View menu, where it was: floating.
  item->trigger();
  Settle();
  EXPECT_TRUE(ToolDock()->isVisible());
  EXPECT_TRUE(ToolBar()->IsFloating());
  EXPECT_TRUE(MenuAction(2, ID_VIEW_TOOLBAR)->isChecked());
  ToolDock()->setFloating(false);
  Settle();
  EXPECT_FALSE(closeBox()->isVisible());
}

// At every width of a floating bar, each separator shown stands between two
// buttons of its row, or runs across the bar between two rows; no row starts
// or ends with one; and where the rows break between two groups of buttons,
// a separator runs between those rows.
TEST_F(ControlBarTest, AWrappedFloatingBarShowsItsGroupBreaksBetweenRows) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->FloatControlBar(ToolBar(), CPoint(100, 100));
  Settle();
  QWidget* area = ToolDock()->widget();
  std::vector<QWidget*> separators;
  for (QWidget* w : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (dynamic_cast<afx_detail::BarSeparator*>(w)) separators.push_back(w);
  ASSERT_EQ(separators.size(), 2u);
  // The bar's groups: New, Open, Save | Cut, Copy, Paste | Print, About.
  const int groupOf[] = {0, 0, 0, 1, 1, 1, 2, 2};
  const int full = area->layout()->sizeHint().width();
  int breaksSeen = 0;
  for (int width = area->layout()->minimumSize().width(); width <= full; ++width) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    area->layout()->setGeometry(QRect(0, 0, width, 1000));
    const std::vector<QToolButton*> buttons = Buttons();
    for (QWidget* sep : separators) {
      const QRect r = sep->geometry();
      if (r.isEmpty()) continue;
      bool before = false;
      bool after = false;
      bool above = false;
      bool below = false;
      for (QToolButton* b : buttons) {
        const QRect g = b->geometry();
        if (g.top() == r.top()) {
          before = before || g.right() < r.left();
          after = after || g.left() > r.right();
        }
        above = above || g.bottom() < r.top();
        below = below || g.top() > r.bottom();
        EXPECT_FALSE(g.intersects(r)) << "separator at " << r.x() << "," << r.y() << " over a button";
      }
      const bool across = r.width() > r.height();
      if (across)
        EXPECT_TRUE(above && below && r.width() >= buttons.front()->width()) << "separator at " << r.y();
      else
        EXPECT_TRUE(before && after) << "separator at " << r.x() << "," << r.y();
    }
    // Each break between rows that is a break between groups shows one.
    for (std::size_t i = 1; i < buttons.size(); ++i) {
      const QRect up = buttons[i - 1]->geometry();
      const QRect down = buttons[i]->geometry();
      if (down.top() == up.top() || groupOf[i - 1] == groupOf[i]) continue;
      ++breaksSeen;
      bool shown = false;
      for (QWidget* sep : separators) {
        const QRect r = sep->geometry();
        shown = shown || (!r.isEmpty() && r.width() > r.height() && r.top() > up.bottom() && r.bottom() < down.top());
      }
      EXPECT_TRUE(shown) << "no separator between the rows at " << up.bottom() << " and " << down.top();
    }
  }
  EXPECT_GT(breaksSeen, 0) << "no width broke the rows between groups";
  // The bar is as tall as its rows and the separators between them.
  ToolDock()->resize(ToolDock()->width() / 2, ToolDock()->height());
  Settle();
  EXPECT_EQ(area->height(), area->layout()->heightForWidth(area->width()));
  for (QToolButton* b : Buttons()) EXPECT_TRUE(area->rect().contains(b->geometry()));
}

// What a screen reader is told: a tool bar called 도구 모음, docked or
// floating, holding its buttons (with their names, tooltips and states) and
// separators in order, and while floating its close box.
TEST_F(ControlBarTest, AssistiveTechnologiesSeeAToolBarOfButtons) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->OnIdleUpdateCmdUI();
  struct Item {
    QAccessible::Role role;
    const char16_t* name;
    const char16_t* tip;
    bool enabled;
  };
  const Item items[] = {
      {QAccessible::Button, u"새로 만들기", u"새로 만들기", true}, {QAccessible::Button, u"열기", u"열기", true},
      {QAccessible::Button, u"저장", u"저장", true},               {QAccessible::Separator, u"", u"", true},
      {QAccessible::Button, u"잘라내기", u"잘라내기", false},      {QAccessible::Button, u"복사", u"복사", false},
      {QAccessible::Button, u"붙여넣기", u"붙여넣기", false},      {QAccessible::Separator, u"", u"", true},
      // The resources give Print no prompt and no tooltip: it goes by the
      // library's own name for the command.
      {QAccessible::Button, u"인쇄", u"", false},                  {QAccessible::Button, u"정보", u"정보", true},
  };
  for (bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "floating" : "docked");
    if (floating) {
      m_pFrame->FloatControlBar(ToolBar(), CPoint(100, 100));
      Settle();
    }
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(ToolDock());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ToolBar);
    EXPECT_EQ(bar->text(QAccessible::Name), QString::fromUtf16(u"도구 모음"));
    ASSERT_EQ(bar->childCount(), floating ? 11 : 10);
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(i);
      QAccessibleInterface* child = bar->child(i);
      ASSERT_NE(child, nullptr);
      EXPECT_EQ(child->role(), items[i].role);
      EXPECT_EQ(child->parent(), bar);
      EXPECT_EQ(bar->indexOfChild(child), i);
      if (items[i].role != QAccessible::Button) continue;
      EXPECT_EQ(child->text(QAccessible::Name), QString::fromUtf16(items[i].name));
      EXPECT_EQ(child->text(QAccessible::Help), QString::fromUtf16(items[i].tip)) << "the tooltip";
      EXPECT_EQ(child->text(QAccessible::Description).isEmpty(), items[i].tip[0] == 0) << "the prompt";
      EXPECT_EQ(child->state().disabled, !items[i].enabled);
    }
    if (floating) {
      QAccessibleInterface* close = bar->child(10);
      EXPECT_EQ(close->role(), QAccessible::Button);
      EXPECT_EQ(close->parent(), bar);
      EXPECT_FALSE(close->text(QAccessible::Name).isEmpty());
    }
  }
  // Pressed through its action, an enabled button gives its command; a
  // disabled one nothing.
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(ToolDock());
  CommandLog().clear();
  bar->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  bar->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  Settle();
  EXPECT_EQ(CommandLog(), std::vector<UINT>{ID_FILE_NEW});
}

TEST_F(ControlBarTest, DockedOnASideTheButtonsFormOneColumn) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->DockControlBar(ToolBar(), AFX_IDW_DOCKBAR_RIGHT);
  Settle();
  EXPECT_EQ(ToolBar()->GetDockedAlignment(), CBRS_ALIGN_RIGHT);
  std::set<int> xs;
  for (QToolButton* b : Buttons()) xs.insert(b->geometry().x());
  EXPECT_EQ(xs.size(), 1u);
  EXPECT_EQ(rowsOf(Buttons()).size(), Buttons().size());
}

// Dragged by its gripper with the mouse, over the middle of the frame the
// bar is its own floating window; over a side, the outline of where it
// would dock has the shape it takes docked there: a row as long as its
// buttons along the top or bottom, a column along the left or right; and
// the room the frame makes for it is the room it takes docked.
struct Side {
  const char* name;
  QPoint at;  // in the frame
  UINT alignment;
};
void PrintTo(const Side& side, std::ostream* os) { *os << side.name; }
std::string text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}
class DragPreviewTest : public FrameTest, public testing::WithParamInterface<Side> {
 protected:
  // The main window animates its docks and the gap for a dragged one into
  // place; none of that is still moving.
  bool LayoutSettled() const {
    for (const QPropertyAnimation* a : Host()->findChildren<QPropertyAnimation*>())
      if (a->state() == QAbstractAnimation::Running) return false;
    return true;
  }
};

TEST_P(DragPreviewTest, WhileDraggedThePreviewHasTheBarsOwnShape) {
  const Side& side = GetParam();
  ASSERT_TRUE(CreateFrame());
  Host()->resize(700, 500);
  Settle();
  QWidget* grip = ToolDock()->titleBarWidget();
  QPoint mouse = grip->mapToGlobal(QPoint(4, grip->height() / 2));
  // In small steps, to the dragged window (which has the mouse) once the
  // drag has begun.
  auto dragTo = [&](QPoint target) {
    for (int i = 1; i <= 10; ++i) {
      const QPoint p = mouse + (target - mouse) * i / 10;
      QWidget* w = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : grip;
      QTest::mouseMove(w, w->mapFromGlobal(p));
      Settle();
    }
    mouse = target;
    ASSERT_TRUE(waitFor([this] { return LayoutSettled(); }, "the main window's layout animation"));
    Settle();
  };
  auto outline = [this]() -> QRect {
    for (QRubberBand* band : Host()->findChildren<QRubberBand*>())
      if (band->isVisible()) return band->geometry();
    return QRect();
  };
  QTest::mousePress(grip, Qt::LeftButton, {}, grip->mapFromGlobal(mouse));
  dragTo(Host()->mapToGlobal(QPoint(350, 250)));
  ASSERT_TRUE(ToolDock()->isFloating());
  const QSize floating = ToolDock()->size();
  EXPECT_EQ(outline(), QRect()) << "over free space: " << text(outline());
  dragTo(Host()->mapToGlobal(side.at));
  EXPECT_EQ(ToolDock()->size(), floating);
  const QRect preview = outline();
  const QRect view = Host()->centralWidget()->geometry();
  QWidget* w = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : grip;
  QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(mouse));
  ASSERT_TRUE(waitFor([this] { return LayoutSettled(); }, "the main window's layout animation"));
  Settle();
  ASSERT_EQ(ToolBar()->GetDockedAlignment(), side.alignment);
  // Docked, the bar runs from its gripper to its last button.
  QRect buttons;
  for (QToolButton* b : Buttons()) buttons |= QRect(b->mapTo(Host(), QPoint(0, 0)), b->size());
  const QMargins m = ToolDock()->widget()->layout()->contentsMargins();
  const QRect docked(ToolDock()->geometry().topLeft(), buttons.bottomRight() + QPoint(m.right(), m.bottom()));
  EXPECT_EQ(preview, docked) << "preview " << text(preview) << ", docked " << text(docked);
  EXPECT_EQ(view, Host()->centralWidget()->geometry())
      << "view while dragged " << text(view) << ", docked " << text(Host()->centralWidget()->geometry());
}

INSTANTIATE_TEST_SUITE_P(EachSide, DragPreviewTest,
                         testing::Values(Side{"top", {350, 30}, CBRS_ALIGN_TOP},
                                         Side{"bottom", {350, 470}, CBRS_ALIGN_BOTTOM},
                                         Side{"left", {5, 250}, CBRS_ALIGN_LEFT},
                                         Side{"right", {695, 250}, CBRS_ALIGN_RIGHT}),
                         [](const testing::TestParamInfo<Side>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A double-click on the docked bar's gripper floats it where it last
// floated, in the shape it had there.
TEST_F(ControlBarTest, ADoubleClickOnTheDockedGripperFloatsTheBarAtItsLastPlaceAndSize) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->FloatControlBar(ToolBar(), CPoint(300, 250));
  Settle();
  ToolDock()->resize(ToolDock()->width() / 2 + 20, ToolDock()->height());
  Settle();
  QTest::qWait(50);
  Settle();
  const QRect floated = ToolDock()->geometry();
  ASSERT_GT(rowsOf(Buttons()).size(), 1u);
  for (DWORD side : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT}) {
    SCOPED_TRACE(side == AFX_IDW_DOCKBAR_TOP ? "docked at the top" : "docked on the left");
    m_pFrame->DockControlBar(ToolBar(), side);
    Settle();
    ASSERT_FALSE(ToolBar()->IsFloating());
    QWidget* grip = ToolDock()->titleBarWidget();
    QTest::mouseDClick(grip, Qt::LeftButton, {}, QPoint(grip->width() / 2, grip->height() / 2));
    Settle();
    QTest::qWait(50);
    Settle();
    ASSERT_TRUE(ToolBar()->IsFloating());
    EXPECT_EQ(ToolDock()->geometry(), floated) << text(ToolDock()->geometry()) << " instead of " << text(floated);
  }
}

}  // namespace
