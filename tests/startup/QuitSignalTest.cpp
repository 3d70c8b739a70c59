// SIGTERM, SIGINT and SIGHUP close the program the way Exit does: the main
// window gets WM_CLOSE, an open dialog is ended first, and the settings are
// written on the way out.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <csignal>
#include <functional>

#include "DialogHost.h"
#include "ProcessUntil.h"
#include "TempHome.h"
#include "app/AboutDlg.h"
#include "afxwin.h"

namespace afx_detail {
void closeOnQuitSignal(int signal);
}

namespace {

// The main window notes how it was asked to close.
class MainWnd : public CWnd {
 public:
  int closes = 0;

 protected:
  afx_msg void OnClose() {
    ++closes;
    CWnd::OnClose();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainWnd, CWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

// Writes a setting when the program ends, as the recent-file list does.
class SignalApp : public CWinApp {
 public:
  SignalApp() : CWinApp(u"Quorvane") { SetRegistryKey(u"QuitSignalTest"); }

 protected:
  void LoadRecentFileList(UINT) override {}
  void SaveRecentFileList() override { WriteProfileString(u"Recent File List", u"File1", u"/saved/at/exit"); }
};

class QuitSignal : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QvWatchQuitSignals(&afx_detail::closeOnQuitSignal));
    m_app = std::make_unique<SignalApp>();
    m_app->LoadStdProfileSettings(4);
    m_main = new MainWnd;
    ASSERT_TRUE(m_main->CreateEx(0, AfxRegisterWndClass(0), u"main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100),
                                 nullptr, 0));
    m_main->ShowWindow(SW_SHOW);
    m_app->m_pMainWnd = m_main;
  }
  void TearDown() override {
    QvStopWatchingQuitSignals();
    if (m_app->m_pMainWnd) m_main->DestroyWindow();
    delete m_main;
    m_app.reset();
  }

  // Ends the run as the entry point would, and reads the file back.
  CString settingAfterExit() {
    EXPECT_EQ(m_app->ExitInstance(), 0);
    SignalApp next;
    return next.GetProfileString(u"Recent File List", u"File1", u"(nothing)");
  }

  TempHome m_home;
  std::unique_ptr<SignalApp> m_app;
  MainWnd* m_main = nullptr;
};

TEST_P(QuitSignal, ClosesTheMainWindowAndWritesTheSettings) {
  ASSERT_EQ(raise(GetParam()), 0);
  ASSERT_TRUE(processUntil([&] { return m_app->m_pMainWnd == nullptr; }, 3000)) << "still open";
  EXPECT_EQ(m_main->closes, 1) << "through WM_CLOSE, like Exit";
  EXPECT_EQ(settingAfterExit().ToUtf8(), "/saved/at/exit");
}

TEST_P(QuitSignal, EndsAnOpenDialogFirst) {
  CAboutDlg dlg;
  INT_PTR result = 0;
  QTimer::singleShot(50, [&] { raise(GetParam()); });
  QTimer::singleShot(scaledMs(5000), [&] {
    if (dlg.GetHostDialog()) dlg.GetHostDialog()->done(-2);  // keeps a failing run short
  });
  result = dlg.DoModal();
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_TRUE(processUntil([&] { return m_app->m_pMainWnd == nullptr; }, 3000)) << "still open";
  EXPECT_EQ(m_main->closes, 1);
  EXPECT_EQ(settingAfterExit().ToUtf8(), "/saved/at/exit");
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "Term" : info.param == SIGINT ? "Int" : "Hup");
                         });

}  // namespace
