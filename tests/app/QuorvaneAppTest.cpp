// The program's one application object, CQuorvaneApp, run as the entry point
// runs it: with a file on its command line and a settings folder of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvaneApp.h"
#include "dialoghooks.h"

namespace {

std::string g_folder;  // scratch: the file to open and the settings
std::string g_file;    // named on the command line

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(QuorvaneApp, StartsAsTheProgramAndAnswersAbout) {
  EXPECT_EQ(CString(theApp.m_pszAppID).ToUtf8(), "Quorvane.AppID.NoVersion");

  std::vector<std::u16string> boxes;
  const QvMessageBoxHook previous = QvSetMessageBoxHook([&](const QvMessageBoxRequest& r) {
    boxes.push_back(r.text);
    return IDOK;
  });
  AfxSettleAppName(&theApp, "quorvane");
  ASSERT_TRUE(theApp.InitInstance());
  EXPECT_TRUE(boxes.empty());

  // The command line was read: the file named on it is the document.
  auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsWindowVisible());
  ASSERT_NE(frame->GetActiveDocument(), nullptr);
  EXPECT_EQ(frame->GetActiveDocument()->GetPathName().ToUtf8(), g_file);

  // Settings under the key's folder; the opened file is the first entry of
  // a list of four.
  const std::string key = "로컬 응용 프로그램 마법사에서 생성된 응용 프로그램";
  EXPECT_EQ(CString(theApp.m_pszRegistryKey).ToUtf8(), key);
  EXPECT_NE(readAll(g_folder + "/config/" + key + "/Quorvane.ini").find("File1=" + g_file), std::string::npos);
  ASSERT_NE(theApp.m_pRecentFileList, nullptr);
  EXPECT_EQ(theApp.m_pRecentFileList->GetSize(), 4);

  // About, from the frame as the menu and the button send it: the About box
  // opens modally; it is closed from inside its own loop.
  QString shown;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    shown = box->windowTitle();
    box->close();
  });
  frame->SendMessage(WM_COMMAND, ID_APP_ABOUT);
  EXPECT_EQ(shown.toStdString(), "Quorvane 정보");

  QvSetMessageBoxHook(previous);
  frame->DestroyWindow();
  theApp.m_pMainWnd = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  char folder[] = "/tmp/quorvane-app-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  g_folder = folder;
  g_file = g_folder + "/named on the command line.txt";
  std::ofstream(g_file) << "some bytes";
  setenv("HOME", g_folder.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_folder + "/config").c_str(), 1);
  // The program's own command line: one file to open.
  std::vector<char*> args{argv[0], g_file.data(), nullptr};
  int count = 2;
  if (!QvInitializeHost(count, args.data())) return 1;
  const int result = RUN_ALL_TESTS();
  QvShutdownHost();
  std::system(("rm -rf '" + g_folder + "'").c_str());
  return result;
}
