// Opening and saving files: any readable file gives the same empty
// document, saving never empties the file the document came from, and
// every bad input is reported by name with the document left as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>

#include "AfxFileTesting.h"
#include "DocFixture.h"
#include "NativePath.h"

namespace {

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// What this process has read so far through read(2) and its kin, in bytes;
// -1 when the kernel does not say.
long long bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

std::string lastBoxText(const Prompts& p) {
  return p.boxes.empty() ? std::string() : utf8(CString(p.boxes.back().text.c_str()));
}

TEST_F(DocTest, AnyReadableFileOpensAsTheSameEmptyDocument) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  std::string arbitrary;
  for (int i = 0; i < 4096; ++i) arbitrary += static_cast<char>((i * 131 + 7) & 0xFF);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty", ""}, {"notes.txt", "첫 줄\nsecond line\n"}, {"blob.bin", arbitrary}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    writeBytes(path, c.bytes);
    prompts.dialogAnswers = {path};
    command(ID_FILE_OPEN);
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_FALSE(prompts.dialogs[0].save);
    EXPECT_EQ(utf8(CString(prompts.dialogs[0].title.c_str())), "열기");
    EXPECT_EQ(utf8(CString(prompts.dialogs[0].filter.c_str())), "모든 파일 (*)");
    // After the first file, the dialog starts in the folder of the open one.
    EXPECT_EQ(utf8(CString(prompts.dialogs[0].directory.c_str())), &c == &cases[0] ? "" : dir.path());
    EXPECT_TRUE(prompts.dialogs[0].proposedName.empty());
    prompts.dialogs.clear();

    EXPECT_EQ(tmpl()->GetOnlyDocument(), doc);
    EXPECT_EQ(utf8(doc->GetTitle()), c.name);
    EXPECT_EQ(utf8(doc->GetPathName()), path);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(utf8(caption()), std::string(c.name) + " - Quorvane");
    EXPECT_EQ(utf8((*app->m_pRecentFileList)[0]), path);
    EXPECT_EQ(readBytes(path), c.bytes);
  }
  EXPECT_TRUE(prompts.boxes.empty()) << lastBoxText(prompts);
}

TEST_F(DocTest, SaveAsOfUntitledWritesZeroBytesAndRetitles) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const std::string target = dir.file("새 문서");
  prompts.dialogAnswers = {target};
  command(ID_FILE_SAVE_AS);
  ASSERT_EQ(prompts.dialogs.size(), 1u);
  const QvFileDialogRequest& r = prompts.dialogs[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(utf8(CString(r.title.c_str())), "다른 이름으로 저장");
  EXPECT_EQ(utf8(CString(r.proposedName.c_str())), "제목 없음");
  EXPECT_EQ(utf8(CString(r.filter.c_str())), "모든 파일 (*)");

  const struct stat st = statOf(target);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  EXPECT_EQ(utf8(doc->GetTitle()), "새 문서");
  EXPECT_EQ(utf8(doc->GetPathName()), target);
  EXPECT_EQ(utf8(caption()), "새 문서 - Quorvane");
  EXPECT_EQ(utf8((*app->m_pRecentFileList)[0]), target);
  EXPECT_TRUE(prompts.boxes.empty()) << lastBoxText(prompts);
}

TEST_F(DocTest, SaveOfUntitledBehavesAsSaveAs) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const std::string target = dir.file("saved");
  prompts.dialogAnswers = {target};
  command(ID_FILE_SAVE);
  ASSERT_EQ(prompts.dialogs.size(), 1u);
  EXPECT_TRUE(prompts.dialogs[0].save);
  EXPECT_EQ(statOf(target).st_size, 0);
  EXPECT_EQ(utf8(doc->GetPathName()), target);
}

TEST_F(DocTest, SavingLeavesTheOpenedFileUntouched) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const std::string path = dir.file("keep.bin");
  const std::string bytes = std::string("\x00\x01\xfe\xff precious", 13);
  writeBytes(path, bytes);
  ::chmod(path.c_str(), 0640);
  ASSERT_EQ(::symlink("keep.bin", dir.file("alias").c_str()), 0);
  const struct stat before = statOf(path);
  ASSERT_NE(app->OpenDocumentFile(pathOf(path)), nullptr);

  command(ID_FILE_SAVE);                  // Save
  prompts.dialogAnswers = {path};         // Save As onto the same file
  command(ID_FILE_SAVE_AS);
  prompts.dialogAnswers = {dir.file("alias")};  // and onto another name for it
  command(ID_FILE_SAVE_AS);

  EXPECT_EQ(readBytes(path), bytes);
  const struct stat after = statOf(path);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // Nothing was replaced, so nothing was asked.
  EXPECT_TRUE(prompts.boxes.empty()) << lastBoxText(prompts);
  EXPECT_FALSE(doc->IsModified());
}

// Save on the unchanged document, after another program has been at its
// file: nothing is emptied without the user's word, "no" writes nothing.
TEST_F(DocTest, SaveNeverEmptiesAFileChangedSinceItWasOpened) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const std::string path = dir.file("rep.txt");
  const std::string other = dir.file("other.txt");
  const struct {
    const char* what;
    std::function<void()> change;  // what the other program does
    bool asks;
    std::string kept;  // the bytes at the path after "no"
  } cases[] = {
      {"unchanged", [] {}, false, "mine"},
      {"replaced by rename",
       [&] {
         writeBytes(dir.file("new"), "theirs");
         ASSERT_EQ(::rename(dir.file("new").c_str(), path.c_str()), 0);
       },
       true, "theirs"},
      {"rewritten in place", [&] { writeBytes(path, "theirs, longer"); }, true, "theirs, longer"},
      {"rewritten in place, same size, time set back",
       [&] {
         const struct stat st = statOf(path);
         writeBytes(path, "MINE");
         const struct timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       },
       true, "MINE"},
      {"truncated", [&] { ASSERT_EQ(::truncate(path.c_str(), 0), 0); }, true, ""},
      {"deleted", [&] { ASSERT_EQ(::unlink(path.c_str()), 0); }, false, ""},
      {"made a link to another file",
       [&] {
         ASSERT_EQ(::unlink(path.c_str()), 0);
         ASSERT_EQ(::symlink("other.txt", path.c_str()), 0);
       },
       true, "other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    writeBytes(path, "mine");
    writeBytes(other, "other");
    ASSERT_EQ(app->OpenDocumentFile(pathOf(path)), doc);
    c.change();
    const bool existed = std::filesystem::exists(path);
    struct stat before {};
    if (existed) before = statOf(path);

    prompts.boxes.clear();
    prompts.boxAnswers = {IDNO};
    command(ID_FILE_SAVE);
    if (!c.asks) {
      EXPECT_TRUE(prompts.boxes.empty()) << lastBoxText(prompts);
      prompts.boxAnswers.clear();
      // Unchanged: not written at all; gone: created empty, as a new save.
      EXPECT_EQ(readBytes(path), c.kept);
      if (existed) {
        EXPECT_EQ(statOf(path).st_mtim.tv_nsec, before.st_mtim.tv_nsec);
      }
      continue;
    }
    EXPECT_EQ(prompts.boxes.size(), 1u);
    if (prompts.boxes.empty()) continue;
    EXPECT_EQ(lastBoxText(prompts), path +
                                        " 파일은 이 문서를 열거나 저장한 뒤에 다른 프로그램이 바꾸었습니다.\n"
                                        "그 파일을 빈 문서로 바꾸시겠습니까?");
    EXPECT_EQ(prompts.boxes[0].type & 0x0F, MB_YESNO);
    EXPECT_TRUE(prompts.boxes[0].type & MB_DEFBUTTON2) << "no is the default";
    EXPECT_EQ(readBytes(path), c.kept);
    const struct stat afterNo = statOf(path);
    EXPECT_EQ(afterNo.st_ino, before.st_ino);
    EXPECT_EQ(afterNo.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(readBytes(other), "other");

    // Yes: replaced by the empty document, which then holds that file.
    prompts.boxes.clear();
    prompts.boxAnswers = {IDYES};
    command(ID_FILE_SAVE);
    EXPECT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(readBytes(path), "");
    prompts.boxes.clear();
    command(ID_FILE_SAVE);
    EXPECT_TRUE(prompts.boxes.empty()) << lastBoxText(prompts);
    EXPECT_EQ(utf8(doc->GetPathName()), path);
  }
}

TEST_F(DocTest, SaveAsOntoAnotherFileAsksAndKeepsItsPermissions) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const std::string other = dir.file("other.txt");
  writeBytes(other, "other content");
  ::chmod(other.c_str(), 0640);

  // No: the dialog comes back in that folder with the refused name, to
  // choose another; cancelled there, the file and the document stay as
  // they were.
  prompts.dialogAnswers = {other, std::nullopt};
  prompts.boxAnswers = {IDNO};
  command(ID_FILE_SAVE_AS);
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(lastBoxText(prompts), other + " 파일이 이미 있습니다.\n기존 파일을 바꾸시겠습니까?");
  EXPECT_EQ(prompts.boxes[0].type & 0x0F, MB_YESNO);
  ASSERT_EQ(prompts.dialogs.size(), 2u);
  EXPECT_TRUE(prompts.dialogs[1].save);
  EXPECT_EQ(prompts.dialogs[1].proposedName, u"other.txt");
  EXPECT_EQ(prompts.dialogs[1].directory, pathOf(dir.path()).str());
  EXPECT_EQ(readBytes(other), "other content");
  EXPECT_EQ(utf8(doc->GetTitle()), "제목 없음");

  // No, then another name: saved there, the other file untouched.
  const std::string fresh = dir.file("fresh.txt");
  prompts.boxes.clear();
  prompts.dialogAnswers = {other, fresh};
  prompts.boxAnswers = {IDNO};
  command(ID_FILE_SAVE_AS);
  EXPECT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(readBytes(fresh), "");
  EXPECT_EQ(readBytes(other), "other content");
  EXPECT_EQ(utf8(doc->GetTitle()), "fresh.txt");

  // Yes: replaced by the empty document, permissions kept.
  prompts.dialogAnswers = {other};
  prompts.boxAnswers = {IDYES};
  command(ID_FILE_SAVE_AS);
  EXPECT_EQ(readBytes(other), "");
  EXPECT_EQ(statOf(other).st_mode & 0777, 0640u);
  EXPECT_EQ(utf8(doc->GetTitle()), "other.txt");
}

TEST_F(DocTest, SavingThroughASymbolicLinkReplacesItsTarget) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const std::string target = dir.file("real");
  const std::string link = dir.file("link");
  writeBytes(target, "old");
  ::chmod(target.c_str(), 0604);
  ASSERT_EQ(::symlink("real", link.c_str()), 0);
  prompts.dialogAnswers = {link};
  prompts.boxAnswers = {IDYES};
  command(ID_FILE_SAVE_AS);
  EXPECT_TRUE(S_ISLNK(statOf(link).st_mode));
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), "real");
  EXPECT_EQ(readBytes(target), "");
  EXPECT_EQ(statOf(target).st_mode & 0777, 0604u);
  EXPECT_EQ(utf8(doc->GetPathName()), link);
}

TEST_F(DocTest, UnusualNamesOpenAndKeepTheirBytes) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const struct {
    std::string name;   // bytes on disk
    std::string title;  // as shown
  } cases[] = {
      {"with  spaces .txt", "with  spaces .txt"},
      {"한글 이름.문서", "한글 이름.문서"},
      {std::string("bad\xff\xfe-utf8"), "bad\\xff\\xfe-utf8"},
      {"amp&ersand", "amp&ersand"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string path = dir.file(c.name);
    writeBytes(path, "x");
    ASSERT_EQ(app->OpenDocumentFile(pathOf(path)), doc);
    EXPECT_EQ(utf8(doc->GetTitle()), c.title);
    EXPECT_EQ(afx_detail::nativePath(doc->GetPathName()), path);
    // Saving it back touches nothing, whatever the name.
    command(ID_FILE_SAVE);
    EXPECT_EQ(readBytes(path), "x");
  }
  EXPECT_TRUE(prompts.boxes.empty()) << lastBoxText(prompts);
}

// Names whose bytes are not UTF-8, as older archives leave them on Korean
// systems (EUC-KR, CP949) or as any program may: saved under exactly those
// bytes, through links, kept in the recent-file list across runs and
// opened from it again; shown with the bytes escaped.
TEST_F(DocTest, NamesThatAreNotUtf8SaveListAndOpenByTheirBytes) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const struct {
    std::string name;
    std::string title;
  } cases[] = {
      // "한글" in EUC-KR; its middle two bytes happen to be UTF-8 for "ѱ",
      // which is not shown: the run of bytes is not UTF-8 as a whole.
      {"\xc7\xd1\xb1\xdb.txt", "\\xc7\\xd1\\xb1\\xdb.txt"},
      {"mixed-한글-\xb0\xa1", "mixed-한글-\\xb0\\xa1"},
      {"\x80", "\\x80"},
      {"\xc0\xaf-overlong", "\\xc0\\xaf-overlong"},
      {"cut-\xea\xb7", "cut-\\xea\\xb7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string path = dir.file(c.name);
    command(ID_FILE_NEW);
    prompts.dialogAnswers = {path};
    command(ID_FILE_SAVE_AS);
    EXPECT_TRUE(prompts.boxes.empty()) << lastBoxText(prompts);
    EXPECT_EQ(statOf(path).st_size, 0);
    EXPECT_EQ(afx_detail::nativePath(doc->GetPathName()), path);
    EXPECT_EQ(utf8(doc->GetTitle()), c.title);
    EXPECT_EQ(utf8(caption()), c.title + " - Quorvane");

    // Changed by another program, then replaced at the user's word: the
    // same name, the file's mode kept.
    writeBytes(path, "theirs");
    ::chmod(path.c_str(), 0640);
    prompts.boxAnswers = {IDYES};
    command(ID_FILE_SAVE);
    EXPECT_EQ(prompts.boxes.size(), 1u);
    prompts.boxes.clear();
    EXPECT_EQ(readBytes(path), "");
    EXPECT_EQ(statOf(path).st_mode & 0777, 0640u);

    // Stored in settings and read back by the next run's list, it opens.
    CRecentFileList next(ID_FILE_MRU_FILE1, u"Recent File List", u"File%d", 4);
    next.ReadList();
    EXPECT_EQ(afx_detail::nativePath(next[0]), path);
    CString shown;
    next.GetDisplayName(shown, 0);
    EXPECT_NE(utf8(shown).find(c.title), std::string::npos) << utf8(shown);
    command(ID_FILE_NEW);
    command(ID_FILE_MRU_FILE1);
    EXPECT_TRUE(prompts.boxes.empty()) << lastBoxText(prompts);
    EXPECT_EQ(afx_detail::nativePath(doc->GetPathName()), path);
  }

  // Through a link with such a name, to a file with another.
  const std::string target = dir.file("\xb8\xf1\xc7\xa5");
  const std::string link = dir.file("link-\xff");
  writeBytes(target, "old");
  ::chmod(target.c_str(), 0604);
  ASSERT_EQ(::symlink("\xb8\xf1\xc7\xa5", link.c_str()), 0);
  prompts.dialogAnswers = {link};
  prompts.boxAnswers = {IDYES};
  command(ID_FILE_SAVE_AS);
  EXPECT_TRUE(S_ISLNK(statOf(link).st_mode));
  EXPECT_EQ(readBytes(target), "");
  EXPECT_EQ(statOf(target).st_mode & 0777, 0604u);

  // A write that fails leaves neither the file nor a temporary one.
  prompts.boxes.clear();
  AfxSetFileCommitFaultForTesting(ENOSPC);
  prompts.dialogAnswers = {dir.file("full-\xff")};
  command(ID_FILE_SAVE_AS);
  AfxSetFileCommitFaultForTesting(0);
  EXPECT_EQ(prompts.boxes.size(), 1u);

  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  std::set<std::string> expected{"\xb8\xf1\xc7\xa5", "link-\xff"};
  for (const auto& c : cases) expected.insert(c.name);
  EXPECT_EQ(names, expected);
}

// Every name the system takes (up to 255 bytes, in any bytes) is saved
// new and saved over, with the old file's mode, and nothing else is left
// in the folder.
TEST_F(DocTest, EveryNameTheSystemTakesSavesNewAndOver) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  std::string hangul, euckr;
  for (int i = 0; i < 85; ++i) hangul += "한";  // 255 bytes
  for (int i = 0; i < 127; ++i) euckr += "\xc7\xd1";
  const std::string names[] = {
      std::string(248, 'a'), std::string(249, 'b'), std::string(254, 'c'), std::string(255, 'd'),
      hangul, euckr, euckr + "\xb1",  // 254 and 255 bytes that are not UTF-8
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(std::to_string(name.size()) + " bytes, " + name.substr(0, 6));
    const std::string path = dir.file(name);
    command(ID_FILE_NEW);
    prompts.boxes.clear();
    prompts.dialogAnswers = {path};
    command(ID_FILE_SAVE_AS);
    EXPECT_TRUE(prompts.boxes.empty()) << lastBoxText(prompts);
    EXPECT_EQ(readBytes(path), "");
    EXPECT_EQ(afx_detail::nativePath(doc->GetPathName()), path);

    // Another program's content, replaced at the user's word.
    writeBytes(path, "theirs");
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    prompts.boxes.clear();
    prompts.boxAnswers = {IDYES};
    command(ID_FILE_SAVE);
    ASSERT_EQ(prompts.boxes.size(), 1u) << lastBoxText(prompts);  // the question alone, no error
    EXPECT_EQ(readBytes(path), "");
    EXPECT_EQ(statOf(path).st_mode & 07777, 0604u);

    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.insert(e.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{name});
    command(ID_FILE_NEW);
    std::filesystem::remove(path);
  }
}

// A name shows the same in the title, the recent-file list and the message
// boxes: control characters, line and paragraph separators and direction
// overrides as escapes, a run of bytes that is not UTF-8 as \xNN throughout.
TEST_F(DocTest, NamesShowTheSameWayEverywhere) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"line\nbreak.txt", "line\\nbreak.txt"},
      {"tab\there\r", "tab\\there\\r"},
      {"esc\x1b\x7f", "esc\\x1b\\x7f"},
      {"\xc7\xd1\xb1\xdb.txt", "\\xc7\\xd1\\xb1\\xdb.txt"},
      {"mixed-한글-\xb0\xa1", "mixed-한글-\\xb0\\xa1"},
      {"para\u2029graph\u2028", "para\\u2029graph\\u2028"},
      {"gnp.\u202etxt", "gnp.\\u202etxt"},
      {"next\u0085line", "next\\u0085line"},
      {"한글 이름.txt", "한글 이름.txt"},
  };
  const std::string folder = utf8(afx_detail::displayPath(pathOf(dir.path())));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string path = dir.file(c.name);
    writeBytes(path, "mine");
    ASSERT_EQ(app->OpenDocumentFile(pathOf(path)), doc);
    EXPECT_EQ(utf8(doc->GetTitle()), c.shown);
    EXPECT_EQ(utf8(caption()), c.shown + " - Quorvane");
    CString listed;
    ASSERT_TRUE(app->m_pRecentFileList->GetDisplayName(listed, 0));
    EXPECT_NE(utf8(listed).find(c.shown), std::string::npos) << utf8(listed);

    // Changed behind the document's back, Save asks about it by name.
    writeBytes(path, "theirs");
    prompts.boxes.clear();
    prompts.boxAnswers = {IDNO};
    command(ID_FILE_SAVE);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(lastBoxText(prompts), folder + "/" + c.shown +
                                        " 파일은 이 문서를 열거나 저장한 뒤에 다른 프로그램이 바꾸었습니다.\n"
                                        "그 파일을 빈 문서로 바꾸시겠습니까?");
    // Gone, it is reported by the same name.
    std::filesystem::remove(path);
    prompts.boxes.clear();
    EXPECT_EQ(app->OpenDocumentFile(pathOf(path)), nullptr);
    EXPECT_EQ(lastBoxText(prompts), folder + "/" + c.shown + " 파일이 없습니다.");
  }
}

TEST_F(DocTest, HugeSparseFileOpensAtOnce) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const std::string path = dir.file("huge");
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 64LL << 30), 0);  // 64 GiB, no blocks
  ::close(fd);
  // Opening reads what the document holds, not the file's 64 GiB: counted
  // in bytes, which a busy machine does not change as it would a time.
  const long long before = bytesRead();
  ASSERT_GE(before, 0);
  EXPECT_EQ(app->OpenDocumentFile(pathOf(path)), doc);
  EXPECT_LT(bytesRead() - before, 1 << 20);
  EXPECT_EQ(utf8(doc->GetTitle()), "huge");
  command(ID_FILE_SAVE);
  EXPECT_EQ(statOf(path).st_size, 64LL << 30);
}

// Opening what cannot be a document: reported by name, nothing changed.
TEST_F(DocTest, BadFilesToOpenAreReportedAndChangeNothing) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const std::string good = dir.file("good");
  writeBytes(good, "g");
  ASSERT_EQ(app->OpenDocumentFile(pathOf(good)), doc);

  const std::string locked = dir.file("locked");
  writeBytes(locked, "secret");
  ::chmod(locked.c_str(), 0000);
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.file("folder");
  std::filesystem::create_directory(folder);
  const std::string vanishing = dir.file("vanishing");
  const std::string longName = dir.file(std::string(300, 'n'));

  const struct {
    const char* what;
    std::string path;
    std::string reason;  // the message after the name
    // Chosen in the open dialog and then changed behind its back, or null
    // for a name handed to OpenDocumentFile.
    std::function<void()> afterDialog;
  } cases[] = {
      {"missing", dir.file("missing"), " 파일이 없습니다.", nullptr},
      {"folder", folder, "은(는) 일반 파일이 아니어서 문서로 열 수 없습니다.", nullptr},
      {"no read permission", locked, " 파일에 접근할 권한이 없습니다.", nullptr},
      {"named pipe", fifo, "은(는) 일반 파일이 아니어서 문서로 열 수 없습니다.", nullptr},
      {"device", "/dev/zero", "은(는) 일반 파일이 아니어서 문서로 열 수 없습니다.", nullptr},
      {"terminal", "/dev/tty", "은(는) 일반 파일이 아니어서 문서로 열 수 없습니다.", nullptr},
      {"deleted after the dialog", vanishing, " 파일이 없습니다.",
       [&] { std::filesystem::remove(vanishing); }},
      {"made a pipe after the dialog", vanishing, "은(는) 일반 파일이 아니어서 문서로 열 수 없습니다.",
       [&] {
         std::filesystem::remove(vanishing);
         ::mkfifo(vanishing.c_str(), 0600);
       }},
      {"name too long", longName, " 파일의 이름이 너무 깁니다.", nullptr},
      {"below a file", good + "/inside", "의 경로가 올바르지 않습니다.", nullptr},
      {"a file asked for as a folder", good + "/", "의 경로가 올바르지 않습니다.", nullptr},
  };
  Unprivileged guard(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.path == "/dev/tty" && !std::filesystem::exists("/dev/tty")) continue;
    prompts.boxes.clear();
    if (c.afterDialog) {
      std::filesystem::remove(vanishing);
      writeBytes(vanishing, "v");
      prompts.dialogAnswers = {c.path};
      prompts.afterDialog = c.afterDialog;
      command(ID_FILE_OPEN);
      prompts.afterDialog = nullptr;
    } else {
      EXPECT_EQ(app->OpenDocumentFile(pathOf(c.path)), nullptr);
    }
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(lastBoxText(prompts), c.path + c.reason);
    EXPECT_EQ(tmpl()->GetOnlyDocument(), doc);
    EXPECT_EQ(utf8(doc->GetPathName()), good);
    EXPECT_EQ(utf8(doc->GetTitle()), "good");
    EXPECT_EQ(utf8(caption()), "good - Quorvane");
    EXPECT_EQ(app->m_pRecentFileList->GetCount(), 1);
    EXPECT_EQ(view()->GetDocument(), doc);
  }
}

// Saving where it cannot be done: reported by name, the old file intact,
// the document keeps its name.
TEST_F(DocTest, BadSaveTargetsAreReportedAndLoseNothing) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const std::string roFolder = dir.file("readonly");
  std::filesystem::create_directory(roFolder);
  writeBytes(roFolder + "/existing", "kept");
  ::chmod((roFolder + "/existing").c_str(), 0666);  // only the folder forbids
  ::chmod(roFolder.c_str(), 0555);
  const std::string folder = dir.file("folder");
  std::filesystem::create_directory(folder);
  const std::string plain = dir.file("plain");
  writeBytes(plain, "plain");
  const std::string roFile = dir.file("readonly-file");
  writeBytes(roFile, "mine");
  ::chmod(roFile.c_str(), 0444);
  const std::string full = dir.file("fills-the-disk");
  writeBytes(full, "before");
  ::chmod(full.c_str(), 0666);
  // The saver's own file: one of another user's is not replaced at all.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(full.c_str(), 65534, 65534), 0);
  }

  const struct {
    const char* what;
    std::string path;
    std::string reason;
    LONG fault;
  } cases[] = {
      {"folder without write permission", roFolder + "/new", " 파일에 접근할 권한이 없습니다.", 0},
      {"replace in that folder", roFolder + "/existing", " 파일에 접근할 권한이 없습니다.", 0},
      {"target is a folder", folder, "은(는) 폴더입니다. 폴더 이름으로는 문서를 저장할 수 없습니다.", 0},
      {"read-only file", roFile, " 파일에 접근할 권한이 없습니다.", 0},
      {"name too long", dir.file(std::string(300, 'n')), " 파일의 이름이 너무 깁니다.", 0},
      {"folder is a file", plain + "/x", "의 경로가 올바르지 않습니다.", 0},
      {"missing folder", dir.file("nowhere/x"), "의 경로가 올바르지 않습니다.", 0},
      {"disk full", full, "", ENOSPC},
  };
  Unprivileged guard(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.boxes.clear();
    std::error_code ec;
    const bool existed = std::filesystem::is_regular_file(c.path, ec);
    const std::string before = existed ? readBytes(c.path) : std::string();
    AfxSetFileCommitFaultForTesting(c.fault);
    prompts.dialogAnswers = {c.path};
    prompts.boxAnswers = {IDYES};  // to a replace question, if one comes
    command(ID_FILE_SAVE_AS);
    AfxSetFileCommitFaultForTesting(0);
    ASSERT_FALSE(prompts.boxes.empty());
    const std::string msg = lastBoxText(prompts);
    const std::string shown = utf8(afx_detail::displayPath(pathOf(c.path)));
    if (c.fault == ENOSPC)
      EXPECT_EQ(msg, "디스크 공간이 모자라 " + shown + " 파일을 저장할 수 없습니다.");
    else
      EXPECT_EQ(msg, shown + c.reason);
    if (existed) {
      EXPECT_EQ(readBytes(c.path), before);
    }
    EXPECT_EQ(utf8(doc->GetTitle()), "제목 없음");
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_EQ(app->m_pRecentFileList->GetCount(), 0);
  }
  // No temporary file was left behind anywhere.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  EXPECT_FALSE(std::filesystem::exists(roFolder + "/new"));
}

TEST_F(DocTest, CancelledDialogsChangeNothing) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  prompts.dialogAnswers = {std::nullopt};
  command(ID_FILE_OPEN);
  prompts.dialogAnswers = {std::nullopt};
  command(ID_FILE_SAVE_AS);
  EXPECT_EQ(prompts.dialogs.size(), 2u);
  EXPECT_TRUE(prompts.boxes.empty());
  EXPECT_EQ(utf8(doc->GetTitle()), "제목 없음");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
