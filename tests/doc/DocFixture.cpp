/*
 * Implements the document fixture declared in the header. A private settings folder is set up when
 * the process starts, and a test application object exists before any test, so every DocTest
 * shares one application. Each test then gets its own prompt hooks, scratch folder and recent-file
 * list. Prompts installs recording hooks in its constructor and puts the previous hooks back in
 * its destructor, so interception lasts exactly as long as the fixture. SetUp gives the shared
 * application a fresh list; TearDown removes the window, templates, list and saved list, and any
 * commit fault, so the next test starts from nothing.
 */
#include "DocFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AfxFileTesting.h"
#include "NativePath.h"

namespace {
// The settings (the recent-file list) go to a folder of this process's
// own: never the user's, and not shared with copies of the suite that run
// beside it, whose changes a write would otherwise merge in.
struct PrivateSettings {
  // Empty when mkdtemp fails; XDG_CONFIG_HOME is then left as it was and the destructor removes
  // nothing.
  std::string dir;
  PrivateSettings() {
    char folder[] = "/tmp/qvdoc-config-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    if (::mkdtemp(folder)) {
      dir = folder;
      ::setenv("XDG_CONFIG_HOME", folder, 1);
    }
  }
  ~PrivateSettings() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
} g_settings;

// Binds New and Open to the platform's handlers, as the program's own
// application class does.
class TestApp : public CWinApp {
  // Only the message map: the global g_app below is the application object SetUp expects AfxGetApp
  // to return.
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()
TestApp g_app;
}  // namespace

Prompts::Prompts() {
  // Every box is recorded before it is answered; with no answer queued it gets IDCANCEL, so a
  // prompt no test expected still shows up in boxes.
  m_oldBox = QvSetMessageBoxHook([this](const QvMessageBoxRequest& r) {
    boxes.push_back(r);
    if (boxAnswers.empty()) return IDCANCEL;
    const int a = boxAnswers.front();
    boxAnswers.pop_front();
    return a;
  });
  // With an empty queue the dialog is cancelled and afterDialog does not run; otherwise one answer
  // is consumed and afterDialog runs even when that answer is a cancel.
  m_oldDialog = QvSetFileDialogHook([this](const QvFileDialogRequest& r) -> std::optional<std::u16string> {
    dialogs.push_back(r);
    if (dialogAnswers.empty()) return std::nullopt;
    std::optional<std::string> a = dialogAnswers.front();
    dialogAnswers.pop_front();
    // Runs before the path is handed back, so a file deleted here is already gone when the caller
    // tries to open it.
    if (afterDialog) afterDialog();
    if (!a) return std::nullopt;
    return pathOf(*a).str();
  });
}

Prompts::~Prompts() {
  QvSetMessageBoxHook(std::move(m_oldBox));
  QvSetFileDialogHook(std::move(m_oldDialog));
}

ScratchDir::ScratchDir() {
  // mkdtemp fills in tmpl's own buffer; on failure m_path stays empty, which SetUp treats as a
  // failed test.
  std::string tmpl = (std::filesystem::temp_directory_path() / "qvdoc-XXXXXX").string();
  m_path = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

ScratchDir::~ScratchDir() {
  if (m_path.empty()) return;
  std::error_code ec;
  // Gives the owner full access to every entry and to the folder itself, so remove_all can delete
  // what a test made unreadable or unwritable; symlinks are skipped so chmod never reaches their
  // targets.
  for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (!it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
  ::chmod(m_path.c_str(), 0700);
  std::filesystem::remove_all(m_path, ec);
}

Unprivileged::Unprivileged(const ScratchDir& dir) {
  // Not root: nothing changes and m_switched stays false, so the destructor does nothing either.
  if (::geteuid() != 0) return;
  ::chmod(dir.path().c_str(), 0777);
  // The group goes first: once the effective user is 65534, setegid would no longer be permitted.
  // The destructor restores them in the opposite order for the same reason.
  m_switched = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
  EXPECT_TRUE(m_switched);
}

Unprivileged::~Unprivileged() {
  if (!m_switched) return;
  EXPECT_EQ(::seteuid(0), 0);
  EXPECT_EQ(::setegid(0), 0);
}

CString pathOf(const std::string& bytes) { return afx_detail::pathFromNative(bytes); }
std::string utf8(const CString& s) { return s.ToUtf8(); }

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void DocTest::SetUp() {
  app = AfxGetApp();
  ASSERT_NE(app, nullptr);
  ASSERT_FALSE(dir.path().empty());
  // A four-entry list under the section "Recent File List", with entries File1 to File4, whose
  // commands start at ID_FILE_MRU_FILE1.
  app->m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, u"Recent File List", u"File%d", 4);
}

void DocTest::TearDown() {
  if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
  app->m_pMainWnd = nullptr;
  // Deletes the templates and their documents; the window is destroyed first so no frame outlives
  // the manager.
  app->m_pDocManager.reset();
  app->m_pRecentFileList.reset();
  // A null entry clears the whole section, so the next test's list does not start with this test's
  // files.
  app->WriteProfileString(u"Recent File List", nullptr, nullptr);
  AfxSetFileCommitFaultForTesting(0);
}

CQuorvaneDoc* DocTest::startNew() {
  m_tmpl = new CSingleDocTemplate(128, RUNTIME_CLASS(CQuorvaneDoc), RUNTIME_CLASS(CFrameWnd),
                                  RUNTIME_CLASS(CQuorvaneView));
  app->AddDocTemplate(m_tmpl);
  // OnFileNew makes the document, frame and view through the one template; the cast gives null if
  // the document is of another class.
  app->OnFileNew();
  return dynamic_cast<CQuorvaneDoc*>(m_tmpl->GetOnlyDocument());
}

CFrameWnd* DocTest::frame() const { return dynamic_cast<CFrameWnd*>(app->m_pMainWnd); }

CQuorvaneView* DocTest::view() const {
  CFrameWnd* f = frame();
  // Null when there is no main frame or its active view is not a CQuorvaneView.
  return f ? dynamic_cast<CQuorvaneView*>(f->GetActiveView()) : nullptr;
}

CString DocTest::caption() const {
  CFrameWnd* f = frame();
  return f ? f->GetWindowText() : CString();
}

void DocTest::command(UINT id) {
  ASSERT_NE(frame(), nullptr);
  // SendMessage returns only after the command is handled, so its effects can be checked right
  // after.
  frame()->SendMessage(WM_COMMAND, id, 0);
}
