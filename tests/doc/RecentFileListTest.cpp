// The recent-file list: order, limit, one entry per file, the stored form,
// the File menu's entries, and opening from it.
#include <cstdlib>

#include "DocFixture.h"
#include "platformstrings.h"

namespace {

// Copies the list's entries, newest first, as UTF-8 strings so that a whole list can be compared
// in one expectation.
std::vector<std::string> entries(const CRecentFileList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(utf8(list[i]));
  return out;
}

TEST(RecentFileList, MostRecentFirstWithinTheLimitOnePerFile) {
  CRecentFileList list(ID_FILE_MRU_FILE1, u"Recent File List", u"File%d", 4);
  EXPECT_EQ(list.GetSize(), 4);
  // Five paths into a list that holds four: each one goes in at the front, so the first, "/d/a",
  // is the one that falls off the end.
  for (const char16_t* p : {u"/d/a", u"/d/b", u"/d/c", u"/d/d", u"/d/e"}) list.Add(p);
  EXPECT_EQ(entries(list), (std::vector<std::string>{"/d/e", "/d/d", "/d/c", "/d/b"}));
  list.Add(u"/d/c");  // already there: moves up, nothing falls off
  EXPECT_EQ(entries(list), (std::vector<std::string>{"/d/c", "/d/e", "/d/d", "/d/b"}));
  list.Add(u"/d/C");  // another file on Linux
  EXPECT_EQ(entries(list), (std::vector<std::string>{"/d/C", "/d/c", "/d/e", "/d/d"}));
  list.Add(u"/d/x/../e");  // the same file, written otherwise
  EXPECT_EQ(entries(list), (std::vector<std::string>{"/d/e", "/d/C", "/d/c", "/d/d"}));
  // Removing index 1 takes out "/d/C" and closes the gap, leaving three entries.
  list.Remove(1);
  EXPECT_EQ(entries(list), (std::vector<std::string>{"/d/e", "/d/c", "/d/d"}));
  // An index past the count changes nothing, and reading such an index gives an empty string.
  list.Remove(7);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_TRUE(list[3].IsEmpty());
}

TEST(RecentFileList, LimitIsBetweenOneAndSixteen) {
  const struct {
    int asked, held;
  } cases[] = {{0, 1}, {1, 1}, {4, 4}, {16, 16}, {40, 16}};
  for (const auto& c : cases) {
    CRecentFileList list(ID_FILE_MRU_FILE1, u"s", u"File%d", c.asked);
    // Thirty adds overfill every limit, so the count equals the limit and the last one added,
    // "/f29", is first.
    for (int i = 0; i < 30; ++i) list.Add(CString::FromUtf8("/f" + std::to_string(i)));
    EXPECT_EQ(list.GetSize(), c.held) << c.asked;
    EXPECT_EQ(list.GetCount(), c.held) << c.asked;
    EXPECT_EQ(utf8(list[0]), "/f29") << c.asked;
  }
}

TEST_F(DocTest, ListIsStoredAndReadUnderFileN) {
  CRecentFileList list(ID_FILE_MRU_FILE1, u"Recent File List", u"File%d", 4);
  list.Add(u"/x/one");
  list.Add(u"/x/two");
  list.WriteList();
  // WriteList stores the newest entry under File1 and the next under File2.
  EXPECT_EQ(utf8(app->GetProfileString(u"Recent File List", u"File1")), "/x/two");
  EXPECT_EQ(utf8(app->GetProfileString(u"Recent File List", u"File2")), "/x/one");
  EXPECT_TRUE(app->GetProfileString(u"Recent File List", u"File3").IsEmpty());

  // Stored entries that are missing, repeated or past the limit are skipped.
  app->WriteProfileString(u"Recent File List", u"File1", u"/s/a");
  // A null value removes the File2 key, which leaves a gap in the stored numbering.
  app->WriteProfileString(u"Recent File List", u"File2", nullptr);
  // File3 repeats File1's path, and File5 lies past the limit of 4; neither is read back, while
  // File4 after the gap still is.
  app->WriteProfileString(u"Recent File List", u"File3", u"/s/a");
  app->WriteProfileString(u"Recent File List", u"File4", u"/s/b");
  app->WriteProfileString(u"Recent File List", u"File5", u"/s/c");
  CRecentFileList read(ID_FILE_MRU_FILE1, u"Recent File List", u"File%d", 4);
  read.ReadList();
  EXPECT_EQ(entries(read), (std::vector<std::string>{"/s/a", "/s/b"}));
  // Shrinking the list removes the stale keys.
  read.Remove(0);
  // With one entry left, WriteList writes File1 and clears the keys above it up to the limit, so
  // File2 and File4 read back empty.
  read.WriteList();
  EXPECT_EQ(utf8(app->GetProfileString(u"Recent File List", u"File1")), "/s/b");
  EXPECT_TRUE(app->GetProfileString(u"Recent File List", u"File2").IsEmpty());
  EXPECT_TRUE(app->GetProfileString(u"Recent File List", u"File4").IsEmpty());
}

TEST(RecentFileList, DisplayNamesFitAndShowThemselves) {
  // HOME may be unset, so an empty string stands for "no home", and the "~" case below is then
  // skipped.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"/srv/a.txt", "/srv/a.txt"},
      {"/srv/R&D/notes", "/srv/R&&D/notes"},
      {"/one/two/three/four/five/six/seven/eight/file.bin", "/one/…/seven/eight/file.bin"},
      {"/a/" + std::string(60, 'n'), std::string(14, 'n') + "…" + std::string(15, 'n')},
      {"/verylongfoldername-verylongfoldername/x/name", "/…/x/name"},
      {std::string("/srv/bad\xff"), "/srv/bad\\xff"},
      // A tab would start the menu's shortcut column.
      {"/srv/a\tb\nc\x1b", "/srv/a\\tb\\nc\\x1b"},
  };
  // The last argument caps a display name at 30 characters; the long-name case traces as 14 n's,
  // one ellipsis and 15 n's, exactly 30.
  CRecentFileList list(ID_FILE_MRU_FILE1, u"s", u"File%d", 16, 30);
  for (const auto& c : cases) {
    list.Add(pathOf(c.path));
    CString shown;
    ASSERT_TRUE(list.GetDisplayName(shown, 0));
    EXPECT_EQ(utf8(shown), c.shown) << c.path;
    // A doubled '&' adds one character beyond the cap, which is why a path with '&' may reach 31.
    EXPECT_LE(shown.GetLength(), 30 + (c.path.find('&') != std::string::npos)) << c.path;
  }
  // A home of "/" is skipped because every absolute path would then fall under it.
  if (!home.empty() && home != "/") {
    list.Add(pathOf(home + "/doc"));
    CString shown;
    list.GetDisplayName(shown, 0);
    EXPECT_EQ(utf8(shown), "~/doc");
  }
  // The string starts out non-empty to show that a failed lookup empties it.
  CString none(u"x");
  EXPECT_FALSE(list.GetDisplayName(none, 99));
  EXPECT_TRUE(none.IsEmpty());
}

// The File pop-up of menu 128 and the position of the place-holder.
struct FileMenu {
  CMenu bar;
  CMenu* file = nullptr;
  UINT placeHolder = 0;
  // Loads menu resource 128, takes its first pop-up, and keeps the last position whose command is
  // the first recent-file entry; if none is found, placeHolder stays 0, which the menu test
  // rejects.
  FileMenu() {
    EXPECT_TRUE(bar.LoadMenu(128));
    file = bar.GetSubMenu(0);
    for (UINT i = 0; file && i < file->GetMenuItemCount(); ++i)
      if (file->GetMenuItemID(static_cast<int>(i)) == ID_FILE_MRU_FILE1) placeHolder = i;
  }
  // Each item becomes its command id, a space and its text, so both the id and the label show up
  // in a comparison.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (UINT i = 0; i < file->GetMenuItemCount(); ++i) {
      CString t;
      file->GetMenuString(i, t, MF_BYPOSITION);
      out.push_back(std::to_string(file->GetMenuItemID(static_cast<int>(i))) + " " + utf8(t));
    }
    return out;
  }
  // Routes the update as the frame does before the pop-up opens.
  CCmdUI update(CRecentFileList& list) const {
    CCmdUI ui;
    ui.m_nID = ID_FILE_MRU_FILE1;
    ui.m_pMenu = file;
    ui.m_nIndex = placeHolder;
    // UpdateMenu inserts items after the place-holder, so it is told where the pop-up currently
    // ends.
    ui.m_nIndexMax = file->GetMenuItemCount();
    list.UpdateMenu(&ui);
    return ui;
  }
};

TEST(RecentFileList, MenuShowsNumberedEntriesOrTheGreyedPlaceHolder) {
  FileMenu menu;
  ASSERT_NE(menu.file, nullptr);
  ASSERT_GT(menu.placeHolder, 0u);
  const std::vector<std::string> original = menu.texts();
  const UINT count = menu.file->GetMenuItemCount();
  CRecentFileList list(ID_FILE_MRU_FILE1, u"s", u"File%d", 4);

  // With an empty list, the place-holder keeps its own text and id and is only greyed.
  CCmdUI ui = menu.update(list);  // empty: the place-holder stays, greyed
  EXPECT_EQ(menu.texts(), original);
  EXPECT_EQ(menu.texts()[menu.placeHolder], "57616 최근에 사용한 파일");
  EXPECT_TRUE(menu.file->GetMenuState(menu.placeHolder, MF_BYPOSITION) & MF_GRAYED);

  list.Add(u"/srv/one");
  list.Add(u"/srv/two");
  ui = menu.update(list);
  std::vector<std::string> expected = original;
  // The first entry takes over the place-holder's item and id; the second is inserted right after
  // it with the next id, and each label starts with a mnemonic number.
  expected[menu.placeHolder] = "57616 &1 /srv/two";
  expected.insert(expected.begin() + menu.placeHolder + 1, "57617 &2 /srv/one");
  EXPECT_EQ(menu.texts(), expected);
  EXPECT_FALSE(menu.file->GetMenuState(menu.placeHolder, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(ui.m_nIndex, menu.placeHolder + 1);  // the update goes on after the last entry
  // Two entries occupy one extra item, so the pop-up's count grows by one.
  EXPECT_EQ(ui.m_nIndexMax, count + 1);

  // Shown again: replaced, not added to.
  for (int i = 0; i < 3; ++i) menu.update(list);
  EXPECT_EQ(menu.texts(), expected);

  list.Remove(0);
  list.Remove(0);
  menu.update(list);
  // After both removals, the inserted item is gone and the place-holder's text and grey state are
  // back.
  EXPECT_EQ(menu.texts(), original);
  EXPECT_TRUE(menu.file->GetMenuState(menu.placeHolder, MF_BYPOSITION) & MF_GRAYED);
}

TEST(RecentFileList, TenthEntryAndBeyondAreNumberedToo) {
  FileMenu menu;
  CRecentFileList list(ID_FILE_MRU_FILE1, u"s", u"File%d", 12);
  // Added from 12 down to 1, so "/f1" ends up newest and first.
  for (int i = 12; i >= 1; --i) list.Add(CString::FromUtf8("/f" + std::to_string(i)));
  menu.update(list);
  const std::vector<std::string> t = menu.texts();
  EXPECT_EQ(t[menu.placeHolder], "57616 &1 /f1");
  EXPECT_EQ(t[menu.placeHolder + 8], "57624 &9 /f9");
  // The tenth label puts its mnemonic on the 0, and the twelfth gets none at all.
  EXPECT_EQ(t[menu.placeHolder + 9], "57625 1&0 /f10");
  EXPECT_EQ(t[menu.placeHolder + 11], "57627 12 /f12");
}

TEST_F(DocTest, OpenedAndSavedFilesEnterTheListAndOpenFromIt) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const std::string a = dir.file("a");
  const std::string b = dir.file("b");
  writeBytes(a, "a");
  prompts.dialogAnswers = {a};
  command(ID_FILE_OPEN);
  prompts.dialogAnswers = {b};
  command(ID_FILE_SAVE_AS);
  // Save As adds its target in front of the file that was opened before it.
  EXPECT_EQ(entries(*app->m_pRecentFileList), (std::vector<std::string>{b, a}));
  EXPECT_EQ(utf8(app->GetProfileString(u"Recent File List", u"File1")), b);

  // The command of the second entry is the first entry's id plus its position.
  command(ID_FILE_MRU_FILE1 + 1);  // the second entry: a
  EXPECT_EQ(utf8(doc->GetPathName()), a);
  EXPECT_EQ(utf8(caption()), "a - Quorvane");
  // Opening from the list moves that entry to the front.
  EXPECT_EQ(entries(*app->m_pRecentFileList), (std::vector<std::string>{a, b}));
  EXPECT_TRUE(prompts.boxes.empty());

  // The update handler is the application's, on the first entry's command.
  FileMenu menu;
  CCmdUI ui;
  ui.m_nID = ID_FILE_MRU_FILE1;
  ui.m_pMenu = menu.file;
  ui.m_nIndex = menu.placeHolder;
  ui.m_nIndexMax = menu.file->GetMenuItemCount();
  // The update is routed through the frame, as a pop-up opening would do, instead of calling
  // UpdateMenu directly.
  EXPECT_TRUE(ui.DoUpdate(frame(), TRUE));
  CString text;
  // With two entries listed, the second one sits one position below the place-holder.
  menu.file->GetMenuString(menu.placeHolder + 1, text, MF_BYPOSITION);
  EXPECT_EQ(menu.file->GetMenuItemID(static_cast<int>(menu.placeHolder + 1)), ID_FILE_MRU_FILE1 + 1);
  EXPECT_NE(utf8(text).find("&2 "), std::string::npos);
}

TEST_F(DocTest, EntryWhoseFileIsGoneIsReportedAndLeavesTheList) {
  CQuorvaneDoc* doc = startNew();
  ASSERT_NE(doc, nullptr);
  const std::string kept = dir.file("kept");
  const std::string gone = dir.file("gone");
  writeBytes(kept, "k");
  writeBytes(gone, "g");
  // Opened in this order, "gone" is second in the list once "kept" has been opened.
  ASSERT_NE(app->OpenDocumentFile(pathOf(gone)), nullptr);
  ASSERT_NE(app->OpenDocumentFile(pathOf(kept)), nullptr);
  std::filesystem::remove(gone);

  command(ID_FILE_MRU_FILE1 + 1);
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(utf8(CString(prompts.boxes[0].text.c_str())), gone + " 파일이 없습니다.");
  EXPECT_EQ(entries(*app->m_pRecentFileList), (std::vector<std::string>{kept}));
  // The failed entry is also dropped from the stored settings, not only from the list in memory.
  EXPECT_EQ(utf8(app->GetProfileString(u"Recent File List", u"File2")), "");
  EXPECT_EQ(utf8(doc->GetPathName()), kept);
  // An entry past the end does nothing.
  command(ID_FILE_MRU_FILE1 + 3);
  // No second box: the count stays at the one from the missing file.
  EXPECT_EQ(prompts.boxes.size(), 1u);
}

// A file named on the command line enters the list when it is opened, not
// when it is only printed.
TEST_F(DocTest, AFileOnlyPrintedFromTheCommandLineStaysOutOfTheList) {
  ASSERT_NE(startNew(), nullptr);
  const std::string path = dir.file("printed");
  writeBytes(path, "p");
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> listed;
  } cases[] = {
      {{"quorvane", "-p", path}, {}},
      {{"quorvane", "--print-to", path, "lp"}, {}},
      {{"quorvane", path}, {path}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    // Each case can add at most the one path, so removing index 0 empties the list; on an empty
    // list this does nothing.
    app->m_pRecentFileList->Remove(0);
    // A null key clears the whole stored section, so File1 reflects only the current case.
    app->WriteProfileString(u"Recent File List", nullptr, nullptr);
    CCommandLineInfo info;
    AfxParseCommandLine(info, c.args);
    // Whatever the print path writes to stderr is captured and dropped, keeping it out of the test
    // output.
    testing::internal::CaptureStderr();
    app->ProcessShellCommand(info);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(entries(*app->m_pRecentFileList), c.listed);
    EXPECT_EQ(utf8(app->GetProfileString(u"Recent File List", u"File1")), c.listed.empty() ? "" : path);
  }
}

}  // namespace
