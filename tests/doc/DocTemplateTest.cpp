// The single-document template: its strings, the one document, frame and
// view it makes and reuses, and what happens when the frame cannot be made.
#include <array>

#include "DocFixture.h"

namespace {

TEST_F(DocTest, DocStringFieldsComeFromResource128) {
  CSingleDocTemplate t(128, RUNTIME_CLASS(CQuorvaneDoc), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CQuorvaneView));
  // Each field comes with its expected text; the empty ones must also return FALSE.
  const std::array<std::pair<CDocTemplate::DocStringIndex, const char16_t*>, 7> fields{{
      {CDocTemplate::windowTitle, u"Quorvane"},
      {CDocTemplate::docName, u""},
      {CDocTemplate::fileNewName, u"Quorvane"},
      {CDocTemplate::filterName, u""},
      {CDocTemplate::filterExt, u""},
      {CDocTemplate::regFileTypeId, u"Quorvane.Document"},
      {CDocTemplate::regFileTypeName, u"Quorvane.Document"},
  }};
  for (const auto& [index, expected] : fields) {
    // Starts as "stale" so that an empty expected text proves the field's text replaced it.
    CString text(u"stale");
    const BOOL found = t.GetDocString(text, index);
    EXPECT_EQ(utf8(text), utf8(CString(expected))) << "field " << index;
    // A non-empty expected text means the field was found.
    EXPECT_EQ(found, *expected ? TRUE : FALSE) << "field " << index;
  }
}

TEST_F(DocTest, NewDocumentIsUntitledWithoutPath) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(utf8(doc->GetTitle()), "제목 없음");
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  EXPECT_FALSE(doc->IsModified());
  ASSERT_NE(frame(), nullptr);
  EXPECT_EQ(utf8(caption()), "제목 없음 - Quorvane");
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->GetDocument(), doc);
  EXPECT_EQ(frame()->GetActiveDocument(), doc);
  EXPECT_TRUE(prompts.boxes.empty());
  EXPECT_EQ(app->m_pRecentFileList->GetCount(), 0);
}

TEST_F(DocTest, TemplateReusesItsOneDocumentFrameAndView) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  CFrameWnd* const firstFrame = frame();
  CQuorvaneView* const firstView = view();
  const HWND frameWnd = firstFrame->GetSafeHwnd();
  // Values a new view would not have, so a recreated view would show here.
  firstView->m_nSpokeAngle = 48;
  firstView->m_nStripeShift = 25;

  const std::string file = dir.file("a.bin");
  writeBytes(file, "abc");
  // The one queued answer serves the Open command; both New commands must not ask for a file.
  prompts.dialogAnswers = {file};
  command(ID_FILE_NEW);
  command(ID_FILE_OPEN);
  command(ID_FILE_NEW);
  // Opening a path through the application hands back the same single document rather than a new
  // one.
  EXPECT_EQ(app->OpenDocumentFile(pathOf(file)), doc);

  EXPECT_EQ(tmpl()->GetOnlyDocument(), doc);
  EXPECT_EQ(frame(), firstFrame);
  EXPECT_EQ(frame()->GetSafeHwnd(), frameWnd);
  EXPECT_EQ(view(), firstView);
  // Reuse does not attach a second view to the document.
  EXPECT_EQ(doc->GetViews().size(), 1u);
  // The picture is the view's: opening and New leave it alone.
  EXPECT_EQ(firstView->m_nSpokeAngle, 48);
  EXPECT_EQ(firstView->m_nStripeShift, 25);
  EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(DocTest, NewAndClosingNeverAskToSave) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  for (int i = 0; i < 3; ++i) command(ID_FILE_NEW);
  // Unmodified, so SaveModified returns TRUE without a box, and the frame may close.
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_TRUE(doc->CanCloseFrame(frame()));
  EXPECT_TRUE(prompts.boxes.empty());
  // A modified document does ask; this one never is.
  doc->SetModifiedFlag(TRUE);
  // A cancelled answer makes SaveModified return FALSE; the box names the document by its title.
  prompts.boxAnswers = {IDCANCEL};
  EXPECT_FALSE(doc->SaveModified());
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_NE(utf8(CString(prompts.boxes[0].text.c_str())).find("제목 없음"), std::string::npos);
  // Cleared again so that the close below has nothing to ask about.
  doc->SetModifiedFlag(FALSE);
  prompts.boxes.clear();

  // Closing: the Close command, then the frame goes with its document.
  const HWND frameWnd = frame()->GetSafeHwnd();
  command(ID_FILE_CLOSE);
  EXPECT_TRUE(prompts.boxes.empty());
  // The frame is destroyed, the template holds no document, and the application no main window.
  EXPECT_FALSE(IsWindow(frameWnd));
  EXPECT_EQ(tmpl()->GetOnlyDocument(), nullptr);
  EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(DocTest, ExitClosesTheMainWindow) {
  ASSERT_NE(startNew(), nullptr);
  const HWND frameWnd = frame()->GetSafeHwnd();
  // Routed through the application's command handling, which reports the command as handled.
  EXPECT_TRUE(app->OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(IsWindow(frameWnd));
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  EXPECT_TRUE(prompts.boxes.empty());
}

// A frame whose window cannot be created.
class CBrokenFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CBrokenFrame)
 public:
  // Refusing creation makes the template's attempt to make a frame fail.
  BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(CBrokenFrame, CFrameWnd)

// Counts the documents alive, to see that a discarded one is gone.
class CCountedDoc : public CQuorvaneDoc {
  DECLARE_DYNCREATE(CCountedDoc)
 public:
  // The count is shared by all instances and never reset, so each test must leave every document
  // it makes deleted.
  CCountedDoc() { ++alive; }
  ~CCountedDoc() override { --alive; }
  static int alive;
};
int CCountedDoc::alive = 0;
IMPLEMENT_DYNCREATE(CCountedDoc, CQuorvaneDoc)

TEST_F(DocTest, FailedFrameCreationReportsAndDiscardsTheDocument) {
  auto* t = new CSingleDocTemplate(128, RUNTIME_CLASS(CCountedDoc), RUNTIME_CLASS(CBrokenFrame),
                                   RUNTIME_CLASS(CQuorvaneView));
  app->AddDocTemplate(t);
  // A null path asks for a new document; with no frame the result is null, one box with the
  // platform's message, and no document kept.
  EXPECT_EQ(t->OpenDocumentFile(nullptr), nullptr);
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(utf8(CString(prompts.boxes[0].text.c_str())), "빈 문서를 만들지 못했습니다.");
  EXPECT_EQ(t->GetOnlyDocument(), nullptr);
  EXPECT_EQ(CCountedDoc::alive, 0);
  EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(DocTest, TheManagerDeletesItsTemplatesAndTheirDocument) {
  auto* t = new CSingleDocTemplate(128, RUNTIME_CLASS(CCountedDoc), RUNTIME_CLASS(CFrameWnd),
                                   RUNTIME_CLASS(CQuorvaneView));
  app->AddDocTemplate(t);
  ASSERT_NE(t->OpenDocumentFile(nullptr), nullptr);
  EXPECT_EQ(CCountedDoc::alive, 1);
  // The window outlives the document here: its view lets go of it.
  app->m_pDocManager.reset();
  EXPECT_EQ(CCountedDoc::alive, 0);
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->GetDocument(), nullptr);
  // Destroying the main frame also clears the application's main-window pointer.
  frame()->DestroyWindow();
  EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(DocTest, DocumentClassIsDynamicAndNeverStored) {
  const CRuntimeClass* c = RUNTIME_CLASS(CQuorvaneDoc);
  // 0xFFFF is the schema a dynamically creatable class without serialization support gets, which
  // the test name calls never stored.
  EXPECT_EQ(c->m_wSchema, 0xFFFFu);
  EXPECT_TRUE(c->IsDerivedFrom(RUNTIME_CLASS(CDocument)));
  // CreateObject builds one through the class's dynamic-creation entry; the unique_ptr deletes it.
  std::unique_ptr<CObject> made(c->CreateObject());
  EXPECT_NE(dynamic_cast<CQuorvaneDoc*>(made.get()), nullptr);
}

}  // namespace
