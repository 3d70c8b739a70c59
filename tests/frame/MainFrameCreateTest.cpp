// Creating the main frame: what OnCreate builds and in which order, the
// window's first size and caption, and each way its creation can fail.
#include <QApplication>
#include <QBackingStore>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "Diagnostics.h"
#include "FrameFixture.h"
#include "ProcessUntil.h"
#include "app/MainFrame.h"
#include "view/QuorvaneView.h"

namespace {

// Counts the platform's calls into the frame while it is created.
class CCountingFrame : public CMainFrame {
  DECLARE_DYNCREATE(CCountingFrame)
 public:
  static int s_preCreate;
  static int s_onCreate;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    ++s_preCreate;
    return CMainFrame::PreCreateWindow(cs);
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    ++s_onCreate;
    return CMainFrame::OnCreate(cs);
  }
  DECLARE_MESSAGE_MAP()
};
int CCountingFrame::s_preCreate = 0;
int CCountingFrame::s_onCreate = 0;

IMPLEMENT_DYNCREATE(CCountingFrame, CMainFrame)
BEGIN_MESSAGE_MAP(CCountingFrame, CMainFrame)
  ON_WM_CREATE()
END_MESSAGE_MAP()

using MainFrameCreateTest = FrameTest;

TEST_F(MainFrameCreateTest, BuildsViewToolbarAndStatusBarInOrderAndDocksTheToolbarAtTheTop) {
  CCountingFrame::s_preCreate = CCountingFrame::s_onCreate = 0;
  CreationWatch watch;
  ASSERT_TRUE(CreateFrame(RUNTIME_CLASS(CCountingFrame)));
  EXPECT_EQ(CCountingFrame::s_preCreate, 2);
  EXPECT_EQ(CCountingFrame::s_onCreate, 1);
  // The frame, its view, then the toolbar and the status bar.
  EXPECT_EQ(watch.Created(), (std::vector<int>{0, static_cast<int>(AFX_IDW_PANE_FIRST),
                                               static_cast<int>(AFX_IDW_TOOLBAR), static_cast<int>(AFX_IDW_STATUS_BAR)}));

  CToolBar* bar = ToolBar();
  ASSERT_NE(bar, nullptr);
  std::vector<UINT> entries;
  for (int i = 0; i < bar->GetCount(); ++i) entries.push_back(bar->GetItemID(i));
  EXPECT_EQ(entries, (std::vector<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                                        ID_EDIT_PASTE, 0, ID_FILE_PRINT, ID_APP_ABOUT}));
  EXPECT_EQ(bar->m_dwDockStyle, CBRS_ALIGN_ANY);
  EXPECT_EQ(bar->GetDockedAlignment(), CBRS_ALIGN_TOP);
  EXPECT_FALSE(bar->IsFloating());
  // 23x22 buttons with 16x15 images, flat.
  for (QToolButton* b : Buttons()) {
    EXPECT_EQ(b->size(), QSize(23, 22));
    EXPECT_EQ(b->iconSize(), QSize(16, 15));
    EXPECT_TRUE(b->autoRaise());
  }
  EXPECT_EQ(Buttons().size(), 8u);
  // Directly below the menu bar, above the view.
  EXPECT_EQ(ToolDock()->geometry().top(), Host()->menuBar()->geometry().bottom() + 1);
  EXPECT_LE(ToolDock()->geometry().bottom(), Host()->centralWidget()->geometry().top());

  CStatusBar* status = StatusBar();
  ASSERT_NE(status, nullptr);
  ASSERT_EQ(status->GetCount(), 4);
  EXPECT_EQ(status->GetItemID(0), ID_SEPARATOR);
  EXPECT_EQ(status->GetItemID(1), ID_INDICATOR_CAPS);
  EXPECT_EQ(status->GetItemID(2), ID_INDICATOR_NUM);
  EXPECT_EQ(status->GetItemID(3), ID_INDICATOR_SCRL);
  EXPECT_EQ(status->GetPaneStyle(0) & (SBPS_STRETCH | SBPS_NOBORDERS), SBPS_STRETCH | SBPS_NOBORDERS);
  EXPECT_EQ(Host()->statusBar()->geometry().bottom(), Host()->rect().bottom());
}

TEST_F(MainFrameCreateTest, IndicatorPanesAreAsWideAsTheirTextsInTheBarsFont) {
  ASSERT_TRUE(CreateFrame());
  const QFontMetrics metrics(Host()->statusBar()->font());
  const char16_t* texts[] = {u"CAP", u"NUM", u"SCRL"};
  for (int pane = 1; pane <= 3; ++pane) {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    StatusBar()->GetPaneInfo(pane, id, style, width);
    EXPECT_EQ(width, metrics.horizontalAdvance(QString::fromUtf16(texts[pane - 1]))) << pane;
  }
}

TEST_F(MainFrameCreateTest, CaptionIsTheDocumentTitleThenTheWindowTitle) {
  ASSERT_TRUE(CreateFrame());
  EXPECT_EQ(m_pFrame->GetWindowText(), CString(u"제목 없음 - Quorvane"));
  EXPECT_EQ(Host()->windowTitle(), QString::fromUtf16(u"제목 없음 - Quorvane"));
  m_doc->SetTitle(u"그림.qv");
  m_pFrame->OnUpdateFrameTitle(TRUE);
  EXPECT_EQ(Host()->windowTitle(), QString::fromUtf16(u"그림.qv - Quorvane"));
}

TEST_F(MainFrameCreateTest, WindowIconHoldsEveryImageOfTheGroup) {
  ASSERT_TRUE(CreateFrame());
  QList<QSize> sizes = Host()->windowIcon().availableSizes();
  for (int side : {16, 24, 32, 48, 256}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
}

// A compositor that honours alpha shows its own background through every
// pixel whose alpha is not 255. Looked at where the window system gets them
// from, the image of the window's backing store (after the first paint,
// which the view draws straight into it, and after a tick's repaint, which
// it copies there), and drawn onto a transparent picture, which shows any
// part of the frame, its view or its toolbar images that covers nothing.
TEST_F(MainFrameCreateTest, EveryPixelOfTheFrameIsOpaque) {
  user::Diagnostics diagnostics;
  struct Restore {
    user::Diagnostics* previous;
    ~Restore() { user::Diagnostics::setActive(previous); }
  } restore{user::Diagnostics::setActive(&diagnostics)};
  ASSERT_TRUE(CreateFrame());
  ASSERT_TRUE(waitFor([&] { return Host()->windowHandle()->isExposed() && diagnostics.framesPresented() > 0; },
                      "the frame's first paint"));
  Settle();
  // The top byte of each pixel as stored (QImage::pixel would make one of
  // Format_RGB32 opaque on the way): how many are not 0xFF, and the first.
  const auto seeThrough = [](const QImage& image, QPoint* first) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(row[x]) != 255 && count++ == 0) *first = QPoint(x, y);
    }
    return count;
  };
  const auto backingStore = [this] {
    QPaintDevice* device = Host()->backingStore() ? Host()->backingStore()->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? *static_cast<QImage*>(device) : QImage();
  };
  const auto rendered = [this] {
    QImage picture(Host()->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    Host()->render(&picture);
    return picture;
  };
  const auto tick = [&] {
    const long presented = diagnostics.framesPresented();
    m_pFrame->GetActiveView()->SendMessage(WM_TIMER, IDT_SPOKES);
    EXPECT_TRUE(waitFor([&] { return diagnostics.framesPresented() > presented; }, "the tick's frame"));
  };
  const struct {
    const char* what;
    std::function<void()> before;
    std::function<QImage()> capture;
  } captures[] = {{"the backing store after the first paint", [] {}, backingStore},
                  {"the backing store after a tick", tick, backingStore},
                  {"drawn onto a transparent picture", [] {}, rendered}};
  for (const auto& c : captures) {
    SCOPED_TRACE(c.what);
    c.before();
    const QImage image = c.capture();
    ASSERT_EQ(image.size(), Host()->size() * Host()->devicePixelRatio());
    QPoint first(-1, -1);
    EXPECT_EQ(seeThrough(image, &first), 0) << "first at " << first.x() << "," << first.y();
  }
}

TEST_F(MainFrameCreateTest, FirstSizeShowsTheWholeSceneWhereTheScreenAllowsAndNeverExceedsIt) {
  ASSERT_TRUE(CreateFrame());
  const QRect avail = Host()->screen()->availableGeometry();
  EXPECT_LE(Host()->frameGeometry().width(), avail.width());
  EXPECT_LE(Host()->frameGeometry().height(), avail.height());
  CRect client;
  m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST)->GetClientRect(client);
  // The scene reaches x = 1202, y = 552: either it fits or the screen is full.
  EXPECT_TRUE(client.Width() >= 1203 || Host()->frameGeometry().width() == avail.width()) << client.Width();
  EXPECT_TRUE(client.Height() >= 553 || Host()->frameGeometry().height() == avail.height()) << client.Height();
}

TEST_F(MainFrameCreateTest, TheViewSitsInTheClientAreaInsideASunkenEdge) {
  ASSERT_TRUE(CreateFrame());
  CWnd* view = m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
  ASSERT_NE(view, nullptr);
  CRect outer;
  CRect client;
  view->GetWindowRect(outer);
  view->GetClientRect(client);
  EXPECT_GT(outer.Width(), client.Width());
  EXPECT_EQ(outer.Width() - client.Width(), outer.Height() - client.Height());
  EXPECT_EQ(QvClientWidget(view->GetSafeHwnd())->parentWidget()->parentWidget(), Host()->centralWidget());
  EXPECT_EQ(QvClientWidget(view->GetSafeHwnd())->parentWidget()->size(), Host()->centralWidget()->size());
}

// One row for each way the frame's creation fails: the resource it damages
// or the window it refuses, and the windows created before it gave up.
struct FailureCase {
  const char* what;
  std::vector<ResourceEdit> edits;
  int refuse;
  std::vector<int> created;
};

std::vector<BYTE> truncated(std::vector<BYTE> data, std::size_t n) {
  data.resize(std::min(data.size(), n));
  return data;
}

class MainFrameFailureTest : public FrameTest, public testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    FrameTest::TearDown();
    RestoreProgramResources();
  }
};

const std::vector<FailureCase>& failureCases() {
  const int pane = static_cast<int>(AFX_IDW_PANE_FIRST);
  const int toolbar = static_cast<int>(AFX_IDW_TOOLBAR);
  static const std::vector<FailureCase> cases = {
      {"view refused (CFrameWnd::OnCreate fails)", {}, pane, {0, pane}},
      {"toolbar window refused (CreateEx fails)", {}, toolbar, {0, pane, toolbar}},
      {"status bar refused (Create fails)", {}, static_cast<int>(AFX_IDW_STATUS_BAR),
       {0, pane, toolbar, static_cast<int>(AFX_IDW_STATUS_BAR)}},
      {"toolbar resource missing", {{241, 128, [](std::vector<BYTE>&) { return false; }}}, -1, {0, pane, toolbar}},
      {"toolbar resource truncated",
       {{241, 128, [](std::vector<BYTE>& d) { d = truncated(d, 11); return true; }}}, -1, {0, pane, toolbar}},
      {"toolbar bitmap missing", {{2, 128, [](std::vector<BYTE>&) { return false; }}}, -1, {0, pane, toolbar}},
      {"toolbar bitmap damaged (header cut)",
       {{2, 128, [](std::vector<BYTE>& d) { d = truncated(d, 30); return true; }}}, -1, {0, pane, toolbar}},
      {"toolbar bitmap too narrow for the buttons",
       {{2, 128, [](std::vector<BYTE>& d) { d[4] = 64; d[5] = 0; return true; }}}, -1, {0, pane, toolbar}},
      {"menu missing", {{4, 128, [](std::vector<BYTE>&) { return false; }}}, -1, {}},
      {"menu truncated", {{4, 128, [](std::vector<BYTE>& d) { d = truncated(d, 40); return true; }}}, -1, {}},
      {"accelerator table without end entry",
       {{9, 128, [](std::vector<BYTE>& d) { d[d.size() - 8] &= 0x7F; return true; }}}, -1, {}},
      {"icon group missing", {{14, 128, [](std::vector<BYTE>&) { return false; }}}, -1, {}},
      {"icon images damaged", {{3, 0, [](std::vector<BYTE>& d) { d = truncated(d, 10); return true; }}}, -1, {}},
  };
  return cases;
}

TEST_P(MainFrameFailureTest, FailsCleanlyWithoutAWindow) {
  const FailureCase& c = failureCases()[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(c.what);
  UseProgramResourcesWith(c.edits);
  CreationWatch watch(c.refuse);
  EXPECT_FALSE(CreateFrame());
  EXPECT_EQ(watch.Created(), c.created);
  EXPECT_EQ(m_pFrame, nullptr);
  Settle();
  // No top-level window of ours is left showing.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<QMainWindow*>(w) && w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(EachStep, MainFrameFailureTest,
                         testing::Range(0, static_cast<int>(failureCases().size())));

class MainFrameResourceTest : public FrameTest {
 protected:
  void TearDown() override {
    FrameTest::TearDown();
    RestoreProgramResources();
  }
};

TEST_F(MainFrameResourceTest, AMissingIndicatorStringLeavesItsPaneBlankAndTheFrameIsMade) {
  UseProgramResourcesWith({WithoutString(ID_INDICATOR_NUM)});
  QvSetLockStateSource([]() -> unsigned { return 7; });
  ASSERT_TRUE(CreateFrame());
  ASSERT_EQ(StatusBar()->GetCount(), 4);
  m_pFrame->OnIdleUpdateCmdUI();
  EXPECT_EQ(Pane(1), CString(u"CAP"));
  EXPECT_EQ(Pane(2), CString(u""));
  EXPECT_EQ(Pane(3), CString(u"SCRL"));
}

TEST_F(MainFrameResourceTest, AnAcceleratorNamingAnUnknownCommandDoesNothing) {
  // The Ctrl+N entry names a command nothing knows.
  UseProgramResourcesWith({{9, 128, [](std::vector<BYTE>& d) {
                              d[4] = 0xE1;  // 4321
                              d[5] = 0x10;
                              return true;
                            }}});
  ASSERT_TRUE(CreateFrame());
  QTest::keyClick(ViewWidget(), Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(ViewWidget(), Qt::Key_O, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(CommandLog(), std::vector<UINT>{ID_FILE_OPEN});
}

TEST_F(MainFrameCreateTest, ClosingTheMainFrameDestroysItAndEndsTheMessageLoop) {
  ASSERT_TRUE(CreateFrame());
  Host()->close();  // the close box
  Settle();
  EXPECT_FALSE(::IsWindow(m_hFrame));
  EXPECT_EQ(TestApp().m_pMainWnd, nullptr);
  // The quit request is waiting: the loop ends at once, not by the guard.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(scaledMs(3000));
  EXPECT_EQ(QvRunMessageLoop(), 0);
}

}  // namespace
