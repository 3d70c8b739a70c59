// Runtime classes, dynamic creation, message maps that chain to the base
// class's map, commands and command-update queries, and window timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProcessUntil.h"
#include "afxwin.h"

namespace {

constexpr UINT ID_BASE_ONLY = 1001;
constexpr UINT ID_OVERRIDDEN = 1002;
constexpr UINT ID_DERIVED_ONLY = 1003;
constexpr UINT ID_UNHANDLED = 1004;
constexpr UINT ID_GREYED = 1005;

class CBaseWnd : public CWnd {
  DECLARE_DYNCREATE(CBaseWnd)
 public:
  std::vector<std::string> calls;

 protected:
  afx_msg void OnChar(UINT ch, UINT, UINT) {
    calls.push_back("base char " + std::to_string(ch));
    CWnd::OnChar(ch, 1, 0);
  }
  afx_msg void OnTimer(UINT_PTR id) { calls.push_back("base timer " + std::to_string(id)); }
  afx_msg void OnBaseOnly() { calls.push_back("base only"); }
  afx_msg void OnOverriddenInBase() { calls.push_back("base overridden"); }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CBaseWnd, CWnd)

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
  ON_WM_CHAR()
  ON_WM_TIMER()
  ON_COMMAND(ID_BASE_ONLY, &CBaseWnd::OnBaseOnly)
  ON_COMMAND(ID_OVERRIDDEN, &CBaseWnd::OnOverriddenInBase)
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
  DECLARE_DYNCREATE(CDerivedWnd)
 protected:
  afx_msg void OnTimer(UINT_PTR id) {
    calls.push_back("derived timer " + std::to_string(id));
    CBaseWnd::OnTimer(id);
  }
  afx_msg void OnOverridden() { calls.push_back("derived overridden"); }
  afx_msg void OnDerivedOnly() { calls.push_back("derived only"); }
  afx_msg void OnUpdateDerivedOnly(CCmdUI* ui) { ui->SetCheck(1); }
  afx_msg void OnUpdateGreyed(CCmdUI* ui) { ui->Enable(FALSE); }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CDerivedWnd, CBaseWnd)

BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
  ON_WM_TIMER()
  ON_COMMAND(ID_OVERRIDDEN, &CDerivedWnd::OnOverridden)
  ON_COMMAND(ID_DERIVED_ONLY, &CDerivedWnd::OnDerivedOnly)
  ON_UPDATE_COMMAND_UI(ID_DERIVED_ONLY, &CDerivedWnd::OnUpdateDerivedOnly)
  ON_UPDATE_COMMAND_UI(ID_GREYED, &CDerivedWnd::OnUpdateGreyed)
END_MESSAGE_MAP()

// A command-update object that records what the handlers asked of it.
class CRecordingCmdUI : public CCmdUI {
 public:
  int enabled = -1;  // -1: never set
  int checked = -1;
  void Enable(BOOL on) override {
    enabled = on ? 1 : 0;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int check) override { checked = check; }
};

TEST(RuntimeClass, DynamicCreationMakesTheDerivedClassAndKnowsItsBases) {
  CObject* object = RUNTIME_CLASS(CDerivedWnd)->CreateObject();
  ASSERT_NE(object, nullptr);
  EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, "CDerivedWnd");
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CBaseWnd)));
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
  EXPECT_FALSE(object->IsKindOf(RUNTIME_CLASS(CView)));
  EXPECT_TRUE(RUNTIME_CLASS(CDerivedWnd)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
  delete object;
  // A class that is only dynamic, not creatable, gives nothing.
  EXPECT_EQ(RUNTIME_CLASS(CCmdTarget)->CreateObject(), nullptr);
}

class MessageMapTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_wnd.CreateEx(0, AfxRegisterWndClass(0), _T("map"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 80),
                               nullptr, 0));
  }
  void TearDown() override {
    if (::IsWindow(m_wnd.m_hWnd)) m_wnd.DestroyWindow();
    QvProcessEvents(0);
  }
  void command(UINT id) { m_wnd.SendMessage(WM_COMMAND, id, 0); }

  class COpenDerived : public CDerivedWnd {
   public:
    using CDerivedWnd::calls;
  } m_wnd;
};

TEST_F(MessageMapTest, MessagesFindTheMostDerivedHandlerAndChainToTheBase) {
  m_wnd.SendMessage(WM_CHAR, 'x', 1);    // only the base handles characters
  m_wnd.SendMessage(WM_TIMER, 7, 0);     // both do; the derived one calls on
  command(ID_BASE_ONLY);
  command(ID_OVERRIDDEN);
  command(ID_DERIVED_ONLY);
  command(ID_UNHANDLED);
  EXPECT_EQ(m_wnd.calls, (std::vector<std::string>{"base char 120", "derived timer 7", "base timer 7", "base only",
                                                    "derived overridden", "derived only"}));
}

TEST_F(MessageMapTest, CommandUpdatesFollowTheHandlersAndTheDisableRule) {
  struct Case {
    UINT id;
    BOOL disableIfNoHandler;
    int enabled;
    int checked;
  };
  const Case cases[] = {
      {ID_DERIVED_ONLY, TRUE, -1, 1}, // an update handler takes over: it only checks
      {ID_BASE_ONLY, TRUE, 1, -1},    // a command handler in the base map enables
      {ID_UNHANDLED, TRUE, 0, -1},    // no handler at all: greyed
      {ID_UNHANDLED, FALSE, -1, -1},  // ...unless the caller leaves it alone
      {ID_GREYED, TRUE, 0, -1},       // the update handler's word wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CRecordingCmdUI ui;
    ui.m_nID = c.id;
    ui.DoUpdate(&m_wnd, c.disableIfNoHandler);
    EXPECT_EQ(ui.enabled, c.enabled);
    EXPECT_EQ(ui.checked, c.checked);
  }
  EXPECT_TRUE(m_wnd.calls.empty()) << "an update query runs no command";
}

// A timer still running where it should not shows in the ticks: it falls
// due before a timer started after it with a longer period.
TEST_F(MessageMapTest, SettingARunningTimerReplacesIt) {
  const auto ticksOf = [&](UINT_PTR id) {
    return std::count(m_wnd.calls.begin(), m_wnd.calls.end(), "derived timer " + std::to_string(id));
  };
  EXPECT_EQ(m_wnd.SetTimer(5, 10, nullptr), 5u);
  EXPECT_EQ(m_wnd.SetTimer(5, 100, nullptr), 5u);
  ASSERT_TRUE(processPast(20));
  EXPECT_EQ(ticksOf(5), 0) << "the replaced 10 ms timer still ticks";
  EXPECT_EQ(::QvTimerCount(m_wnd.m_hWnd), 1);
  UINT period = 0;
  ASSERT_TRUE(::QvGetTimerPeriod(m_wnd.m_hWnd, 5, &period));
  EXPECT_EQ(period, 100u);

  // Ticks arrive as WM_TIMER with the identifier, through both maps, until
  // the timer is killed.
  ASSERT_TRUE(waitFor([&] { return ticksOf(5) >= 3; }, "three ticks of the 100 ms timer"));
  ASSERT_EQ(m_wnd.calls.size() % 2, 0u);
  for (std::size_t i = 0; i < m_wnd.calls.size(); i += 2) {
    EXPECT_EQ(m_wnd.calls[i], "derived timer 5");
    EXPECT_EQ(m_wnd.calls[i + 1], "base timer 5");
  }
  EXPECT_TRUE(m_wnd.KillTimer(5));
  EXPECT_FALSE(m_wnd.KillTimer(5));
  const std::size_t seen = m_wnd.calls.size();
  ASSERT_TRUE(processPast(150));
  EXPECT_EQ(m_wnd.calls.size(), seen) << "the killed timer still ticks";
}

}  // namespace
