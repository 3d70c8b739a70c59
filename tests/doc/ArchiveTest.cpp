// Files through archives with a document that does hold data: what is
// stored is read back, a failed save leaves the old file whole, a failed
// load leaves no document claiming the file.
#include "DocFixture.h"

namespace {

// Holds text; refuses to load a file that starts with "BAD" and, when
// asked, fails half-way through storing.
class CTextDoc : public CDocument {
 public:
  std::string text;
  bool failWhileStoring = false;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.Write(text.data(), static_cast<UINT>(text.size() / 2));
      if (failWhileStoring) AfxThrowFileException(CFileException::hardIO, EIO, nullptr);
      ar.Write(text.data() + text.size() / 2, static_cast<UINT>(text.size() - text.size() / 2));
    } else {
      text.clear();
      char buf[7];
      while (UINT n = ar.Read(buf, sizeof buf)) text.append(buf, n);
      if (text.rfind("BAD", 0) == 0) AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
    }
  }
};

TEST_F(DocTest, ArchiveStoresAndLoadsThroughRealFiles) {
  const std::string path = dir.file("text");
  CTextDoc out;
  out.text = "안녕하세요, archive";
  ASSERT_TRUE(out.OnSaveDocument(pathOf(path)));
  EXPECT_EQ(readBytes(path), out.text);
  CTextDoc in;
  ASSERT_TRUE(in.OnOpenDocument(pathOf(path)));
  EXPECT_EQ(in.text, out.text);
  EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(DocTest, ChangedDocumentIsWrittenToItsOwnFile) {
  const std::string path = dir.file("text");
  writeBytes(path, "old");
  CTextDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(pathOf(path)));
  doc.SetPathName(pathOf(path), FALSE);
  doc.text = "new";
  doc.SetModifiedFlag(TRUE);
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_EQ(readBytes(path), "new");
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocTest, FailedStoreLeavesTheOldFileWhole) {
  const std::string path = dir.file("text");
  writeBytes(path, "the old content");
  CTextDoc doc;
  doc.text = "half of this never lands";
  doc.failWhileStoring = true;
  EXPECT_FALSE(doc.OnSaveDocument(pathOf(path)));
  EXPECT_EQ(readBytes(path), "the old content");
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(utf8(CString(prompts.boxes[0].text.c_str())), path + " 파일을 읽거나 쓰는 중에 장치 오류가 생겼습니다.");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1);  // no temporary file left
}

TEST_F(DocTest, FailedLoadLeavesAnUntitledDocument) {
  const std::string good = dir.file("good");
  const std::string bad = dir.file("bad");
  writeBytes(good, "fine");
  writeBytes(bad, "BAD data");
  auto* t = new CSingleDocTemplate(128, RUNTIME_CLASS(CQuorvaneDoc), RUNTIME_CLASS(CFrameWnd),
                                   RUNTIME_CLASS(CQuorvaneView));
  app->AddDocTemplate(t);
  CTextDoc doc;
  t->AddDocument(&doc);
  ASSERT_TRUE(doc.OnOpenDocument(pathOf(good)));
  doc.SetPathName(pathOf(good), FALSE);
  EXPECT_FALSE(doc.OnOpenDocument(pathOf(bad)));
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(utf8(CString(prompts.boxes[0].text.c_str())), bad + " 파일의 형식이 올바르지 않습니다.");
  // Its content is gone, so it must not claim "good" any more: a Save
  // would write the half-read content over it.
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
  EXPECT_EQ(utf8(doc.GetTitle()), "제목 없음");
  EXPECT_EQ(readBytes(good), "fine");
  t->RemoveDocument(&doc);
}

TEST_F(DocTest, ArchiveRefusesTheWrongDirection) {
  const std::string path = dir.file("f");
  writeBytes(path, "x");
  CFile file;
  ASSERT_TRUE(file.Open(pathOf(path), CFile::modeRead));
  EXPECT_EQ(file.GetLength(), 1u);
  CArchive loading(&file, CArchive::load);
  int cause = -1;
  try {
    loading.Write("y", 1);
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::readOnly);
  CArchive storing(&file, CArchive::store);
  cause = -1;
  char c;
  try {
    storing.Read(&c, 1);
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::writeOnly);
  EXPECT_EQ(readBytes(path), "x");
}

}  // namespace
