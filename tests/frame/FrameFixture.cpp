/*
 * Implements what the frame tests share: the application's and document's handlers append to one
 * command log, Settle drains pending work, a CBT hook records and can refuse window creation, and
 * FrameTest builds the main frame over a test document and finds its Qt widgets. The resource
 * helpers copy the program's resources once, unregister the original, and then rebuild and
 * register a fresh image from that copy on every call, so edits from one test never pile onto
 * another's. SetUp and TearDown reset the log, the application object and the lock-state source,
 * because these outlive each test.
 */
#include "FrameFixture.h"

#include <QCoreApplication>
#include <QEvent>

#include "ResImageBuilder.h"
#include "app/MainFrame.h"
#include "resources.h"
#include "view/QuorvaneView.h"

// A function-local static, so the log exists before any handler first runs; it lasts for the whole
// run, and SetUp clears it.
std::vector<UINT>& CommandLog() {
  static std::vector<UINT> log;
  return log;
}

IMPLEMENT_DYNCREATE(CTestDocument, CDocument)

BEGIN_MESSAGE_MAP(CTestDocument, CDocument)
  ON_COMMAND(ID_FILE_SAVE, &CTestDocument::OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, &CTestDocument::OnFileSaveAs)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CTestDocument::OnUpdateFileSave)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CFrameTestApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW, &CFrameTestApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, &CFrameTestApp::OnFileOpen)
  ON_COMMAND(ID_APP_ABOUT, &CFrameTestApp::OnAppAbout)
  ON_COMMAND(ID_APP_EXIT, &CFrameTestApp::OnAppExit)
  ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CFrameTestApp::OnOpenRecentFile)
  ON_COMMAND_RANGE(CFrameTestApp::kSharedFirst, CFrameTestApp::kSharedLast, &CFrameTestApp::OnShared)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CFrameTestApp::OnUpdateRecentFileMenu)
  ON_UPDATE_COMMAND_UI(CFrameTestApp::kVanishingCommand, &CFrameTestApp::OnUpdateVanishing)
END_MESSAGE_MAP()

void CFrameTestApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  // Counted before the menu check, so updates for clients other than a menu are counted too.
  ++m_recentUpdates;
  if (!pCmdUI->m_pMenu) return;
  if (m_recentFiles.empty()) {
    pCmdUI->Enable(FALSE);
    return;
  }
  // The place-holder (or the entries of an earlier update) give way to one
  // item per file; the walk goes on after the last of them.
  CMenu* menu = pCmdUI->m_pMenu;
  // Removes the run of recent-file items that starts at the current position; the first item
  // outside that range stops it, so items after the list stay.
  while (pCmdUI->m_nIndex < menu->GetMenuItemCount()) {
    const UINT id = menu->GetMenuItemID(static_cast<int>(pCmdUI->m_nIndex));
    if (id < ID_FILE_MRU_FILE1 || id > ID_FILE_MRU_FILE16) break;
    menu->DeleteMenu(pCmdUI->m_nIndex, MF_BYPOSITION);
  }
  for (std::size_t i = 0; i < m_recentFiles.size(); ++i) {
    // The mnemonic is a digit counted from 1: the second file, i = 1, gets "&2 " before its name.
    CString text = CString(u"&") + CString(static_cast<TCHAR>(u'1' + i)) + u" " + m_recentFiles[i];
    menu->InsertMenu(pCmdUI->m_nIndex + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
                     ID_FILE_MRU_FILE1 + static_cast<UINT>(i), text);
  }
  // Leaves m_nIndex on the last inserted item, one short of the next item. For example, three
  // files inserted at position 4 leave it at 6, so the walk resumes at 7.
  pCmdUI->m_nIndex += static_cast<UINT>(m_recentFiles.size()) - 1;
  // The item count changed, so the menu walk's bound is read again.
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
  // In MFC this tells the caller the item was handled, so the item is not greyed for lacking a
  // handler.
  pCmdUI->m_bEnableChanged = TRUE;
}

namespace {
// The single CWinApp object that AfxGetApp returns.
CFrameTestApp theTestApp;
}

CFrameTestApp& TestApp() { return theTestApp; }

void Settle() {
  // Three rounds, because idle updates and deletions can post further work that a single pass
  // would leave waiting.
  for (int i = 0; i < 3; ++i) {
    QvProcessEvents(0);
    // Objects passed to deleteLater are deleted here, rather than waiting for an event loop to do
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // What the message loop does once the queue is empty.
    if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
  }
}

// ---- CreationWatch ------------------------------------------------------------------

namespace {
std::vector<int> g_created;
int g_refuse = -1;
HHOOK g_hook = nullptr;

// For a child window, lpcs->hMenu carries its control id; a top-level window is noted as 0. The
// refused window is noted before a nonzero return makes its creation fail.
LRESULT creationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
    const bool child = (static_cast<DWORD>(cbt->lpcs->style) & WS_CHILD) != 0;
    const int id = child ? static_cast<int>(reinterpret_cast<std::uintptr_t>(cbt->lpcs->hMenu)) : 0;
    g_created.push_back(id);
    if (id == g_refuse) return 1;
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}
}  // namespace

// The id list and the refused id are globals, so one watch can be active at a time.
CreationWatch::CreationWatch(int refuseId) {
  g_created.clear();
  g_refuse = refuseId;
  g_hook = SetWindowsHookExW(WH_CBT, &creationHook, nullptr, 0);
}

CreationWatch::~CreationWatch() {
  UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
  // Reset so that windows created after the watch ends are not refused.
  g_refuse = -1;
}

const std::vector<int>& CreationWatch::Created() const { return g_created; }

// ---- FrameTest ---------------------------------------------------------------------

void FrameTest::SetUp() {
  CommandLog().clear();
  QvSetLockStateSource(nullptr);
  TestApp().m_recentFiles.clear();
  TestApp().m_recentUpdates = 0;
  m_doc = std::make_unique<CTestDocument>();
  CString untitled;
  // Gives the document the same untitled name the program uses, which the caption tests expect.
  untitled.LoadString(AFX_IDS_UNTITLED);
  m_doc->SetTitle(untitled);
}

void FrameTest::TearDown() {
  // A test may have destroyed the frame already, so only a live window is destroyed.
  if (m_hFrame && ::IsWindow(m_hFrame)) ::DestroyWindow(m_hFrame);
  // Cleared so the next test does not see a frame that is gone.
  TestApp().m_pMainWnd = nullptr;
  Settle();
  QvSetLockStateSource(nullptr);
}

bool FrameTest::CreateFrame(const CRuntimeClass* frameClass, const CRuntimeClass* viewClass) {
  auto* frame = static_cast<CFrameWnd*>((frameClass ? frameClass : RUNTIME_CLASS(CMainFrame))->CreateObject());
  if (!frame) return false;
  CCreateContext context;
  context.m_pCurrentDoc = m_doc.get();
  context.m_pNewViewClass = viewClass ? viewClass : RUNTIME_CLASS(CQuorvaneView);
  if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return false;
  // Set only after LoadFrame succeeds, so a failed creation leaves m_pFrame null.
  m_pFrame = frame;
  m_hFrame = frame->GetSafeHwnd();
  TestApp().m_pMainWnd = frame;
  frame->InitialUpdateFrame(m_doc.get(), TRUE);
  Settle();
  return true;
}

std::vector<QToolButton*> FrameTest::Buttons() const {
  std::vector<QToolButton*> out;
  CToolBar* bar = ToolBar();
  for (QToolButton* b : ToolDock()->widget()->findChildren<QToolButton*>()) out.push_back(b);
  // In the bar's order: left to right as laid out in one row.
  std::sort(out.begin(), out.end(), [](QToolButton* a, QToolButton* b) {
    return a->geometry().y() != b->geometry().y() ? a->geometry().y() < b->geometry().y()
                                                  : a->geometry().x() < b->geometry().x();
  });
  (void)bar;
  return out;
}

QToolButton* FrameTest::Button(UINT id) const {
  CToolBar* bar = ToolBar();
  const int index = bar->CommandToIndex(id);
  if (index < 0) return nullptr;
  // The n-th button is the n-th entry that is not a separator.
  int n = 0;
  // Counts the entries before `index` that are not separators. With the layout New, Open, Save,
  // separator, Cut, Copy, Paste, separator, Print, Print has index 8 and n = 6, which is the
  // seventh button.
  for (int i = 0; i < index; ++i) n += bar->GetItemID(i) != ID_SEPARATOR ? 1 : 0;
  auto buttons = Buttons();
  return n < static_cast<int>(buttons.size()) ? buttons[static_cast<std::size_t>(n)] : nullptr;
}

CStatusBar* FrameTest::StatusBar() const { return dynamic_cast<CStatusBar*>(m_pFrame->GetControlBar(AFX_IDW_STATUS_BAR)); }
CToolBar* FrameTest::ToolBar() const { return dynamic_cast<CToolBar*>(m_pFrame->GetControlBar(AFX_IDW_TOOLBAR)); }
CString FrameTest::Pane(int index) const { return StatusBar()->GetPaneText(index); }

QMenu* FrameTest::OpenPopup(int index, bool keepOpen) const {
  QList<QAction*> titles = Host()->menuBar()->actions();
  if (index < 0 || index >= titles.size()) return nullptr;
  QMenu* menu = titles[index]->menu();
  // Showing the popup runs its update handlers; it is hidden again unless keepOpen is set.
  menu->popup(QPoint(10, 10));
  Settle();
  if (!keepOpen) {
    menu->hide();
    Settle();
  }
  return menu;
}

QAction* FrameTest::MenuAction(int popupIndex, UINT id) const {
  QMenu* menu = OpenPopup(popupIndex);
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->data().toUInt() == id) return a;
  return nullptr;
}

QWidget* FrameTest::ViewWidget() const {
  CWnd* view = m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
  // Finds the view by its pane id and maps it to the Qt widget that draws its client area.
  return view ? QvClientWidget(view->GetSafeHwnd()) : nullptr;
}

// ---- resource variants --------------------------------------------------------------

namespace {

struct Record {
  ResEntryInfo info;
  std::vector<BYTE> data;
};

std::vector<Record>& pristine() {
  static std::vector<Record> records;
  return records;
}

HMODULE& current() {
  static HMODULE module = nullptr;
  return module;
}

std::vector<BYTE>& currentBytes() {
  static std::vector<BYTE> bytes;
  return bytes;
}

void capturePristine() {
  // Copies the resources only once; later calls reuse the copy.
  if (!pristine().empty()) return;
  HMODULE original = ResProgramModule();
  for (const ResEntryInfo& e : ResEnumerate(original)) {
    if (e.typeId == 0 && e.nameId == 0 && e.typeName.empty()) continue;  // the leading empty record
    // An empty text means a numeric id, passed in the integer-resource form.
    const LPCWSTR type = e.typeName.empty() ? MAKEINTRESOURCEW(e.typeId) : e.typeName.c_str();
    const LPCWSTR name = e.nameText.empty() ? MAKEINTRESOURCEW(e.nameId) : e.nameText.c_str();
    // Looks up the exact language, so each language variant is copied as its own record.
    HRSRC found = ResFindExactLanguage(original, type, name, e.language);
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(original, found)));
    const DWORD size = SizeofResource(original, found);
    pristine().push_back(Record{e, std::vector<BYTE>(bytes, bytes + size)});
  }
  // After this, the program's resources come only from the images that registerImage builds.
  ResUnregisterImage(original);
}

void registerImage(const std::vector<ResourceEdit>& edits) {
  ResImageBuilder builder;
  for (const Record& r : pristine()) {
    std::vector<BYTE> data = r.data;
    bool keep = true;
    for (const ResourceEdit& edit : edits)
      if (r.info.typeName.empty() && r.info.typeId == edit.type && (edit.name == 0 || r.info.nameId == edit.name))
        keep = keep && edit.edit(data);
    if (!keep) continue;
    if (r.info.typeName.empty() && r.info.nameText.empty())
      builder.Add(r.info.typeId, r.info.nameId, r.info.language, data);
    else
      builder.AddNamed(r.info.typeName, r.info.nameText, r.info.language, data);
  }
  // Any earlier edited image is unregistered before its bytes are replaced.
  if (current()) ResUnregisterImage(current());
  currentBytes() = builder.Bytes();
  current() = ResRegisterImage(currentBytes().data(), currentBytes().size(), ResImageRank::Program);
  ASSERT_NE(current(), nullptr);
}

}  // namespace

void UseProgramResourcesWith(const std::vector<ResourceEdit>& edits) {
  capturePristine();
  registerImage(edits);
}

void RestoreProgramResources() {
  capturePristine();
  registerImage({});
}

// Each string-table block holds 16 strings and block ids start at 1, so string 100 is in block
// 100/16 + 1 = 7.
WORD StringBlockOf(UINT id) { return static_cast<WORD>(id / 16 + 1); }

ResourceEdit WithoutString(UINT id) {
  return ResourceEdit{6, StringBlockOf(id), [id](std::vector<BYTE>& data) {
                        // Sixteen counted strings; rewrite the block with string id%16 empty.
                        std::vector<BYTE> out;
                        std::size_t at = 0;
                        for (UINT i = 0; i < 16 && at + 2 <= data.size(); ++i) {
                          // Each entry is a 16-bit little-endian length n followed by n UTF-16
                          // units, 2 + 2n bytes in all; a 3-unit string spans 8 bytes.
                          const std::size_t n = data[at] | (data[at + 1] << 8);
                          if (i == id % 16) {
                            // The chosen entry becomes length 0 and the entries after it are
                            // copied unchanged, so the block shrinks by 2n bytes.
                            out.push_back(0);
                            out.push_back(0);
                          } else {
                            out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                                       data.begin() + static_cast<std::ptrdiff_t>(at + 2 + 2 * n));
                          }
                          at += 2 + 2 * n;
                        }
                        data = out;
                        return true;
                      }};
}
