// The command line: what each argument list asks for, and what start-up
// does with it (a new document, an opened file, or a clean failure with one
// line of explanation and a non-zero status).
#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "NativePath.h"
#include "afxwin.h"
#include "resources.h"

// The program's resource image and its size, as linked into the tests; the application-name test
// registers it again after unregistering it, so the string table is back for whatever runs next.
extern "C" const unsigned char qv_resource_image[];
extern "C" const std::size_t qv_resource_image_size;

namespace {

using Cmd = decltype(CCommandLineInfo{}.m_nShellCommand);

// One argument list and what parsing must make of it; command and fileName are checked only when
// error is null, so the error rows fill them with FileNew and "" without that being tested.
struct ParseCase {
  const char* name;
  std::vector<std::string> args;  // without the program
  Cmd command;
  const char* fileName;
  const char* error;  // a part of the reason, or null when the line is usable
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class CommandLineParse : public testing::TestWithParam<ParseCase> {};

// The table leaves out the program, so "quorvane" is put first, where the parser expects the
// program's own name, and only the arguments after it are judged.
TEST_P(CommandLineParse, FillsTheRequestOrGivesTheReason) {
  const ParseCase& c = GetParam();
  std::vector<std::string> args{"quorvane"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  CCommandLineInfo info;
  AfxParseCommandLine(info, args);
  if (c.error) {
    // The reason is matched as a substring, so a case names only the telling part; it must also be
    // a single line and under 200 characters, which VeryLongList tests with 20000 names.
    EXPECT_NE(info.m_strError.ToUtf8().find(c.error), std::string::npos) << info.m_strError.ToUtf8();
    EXPECT_EQ(info.m_strError.ToUtf8().find('\n'), std::string::npos) << "one line";
    EXPECT_LT(info.m_strError.GetLength(), 200) << "short, whatever the arguments";
  } else {
    EXPECT_TRUE(info.m_strError.IsEmpty()) << info.m_strError.ToUtf8();
    EXPECT_EQ(info.m_nShellCommand, c.command);
    // nativePath turns the stored name back into bytes, so the non-UTF-8 rows compare byte for
    // byte with what was typed.
    EXPECT_EQ(afx_detail::nativePath(info.m_strFileName), c.fileName);
  }
}

// 20000 distinct names; the expected reason quotes only /tmp/file0 and /tmp/file1, so the message
// names the first two and stays short however many follow.
std::vector<std::string> manyFiles() {
  std::vector<std::string> v;
  for (int i = 0; i < 20000; ++i) v.push_back("/tmp/file" + std::to_string(i));
  return v;
}

// Only a leading '-' makes a switch: "/p" and a lone "-" are names, and after "--" even "-p" is a
// file name, while "--" alone still means a new document.
const ParseCase kParseCases[] = {
    {"Nothing", {}, CCommandLineInfo::FileNew, "", nullptr},
    {"AbsolutePath", {"/home/user/a.txt"}, CCommandLineInfo::FileOpen, "/home/user/a.txt", nullptr},
    {"RelativePath", {"a b.txt"}, CCommandLineInfo::FileOpen, "a b.txt", nullptr},
    {"KoreanName", {"/tmp/그림.qv"}, CCommandLineInfo::FileOpen, "/tmp/그림.qv", nullptr},
    {"SlashIsNeverASwitch", {"/p"}, CCommandLineInfo::FileOpen, "/p", nullptr},
    {"LoneDashIsAName", {"-"}, CCommandLineInfo::FileOpen, "-", nullptr},
    {"DeviceFile", {"/dev/zero"}, CCommandLineInfo::FileOpen, "/dev/zero", nullptr},
    {"DoubleDashEndsSwitches", {"--", "-p"}, CCommandLineInfo::FileOpen, "-p", nullptr},
    {"DoubleDashAlone", {"--"}, CCommandLineInfo::FileNew, "", nullptr},
    {"Print", {"-p", "/tmp/a"}, CCommandLineInfo::FilePrint, "/tmp/a", nullptr},
    {"PrintLong", {"--print", "/tmp/a"}, CCommandLineInfo::FilePrint, "/tmp/a", nullptr},
    {"PrintTo", {"--print-to", "/tmp/a", "printer"}, CCommandLineInfo::FilePrintTo, "/tmp/a", nullptr},
    {"PrintToShort", {"-pt", "/tmp/a", "printer", "driver", "port"}, CCommandLineInfo::FilePrintTo, "/tmp/a",
     nullptr},
    {"Register", {"--register"}, CCommandLineInfo::AppRegister, "", nullptr},
    {"RegServer", {"-regserver"}, CCommandLineInfo::AppRegister, "", nullptr},
    {"Unregister", {"--unregister"}, CCommandLineInfo::AppUnregister, "", nullptr},
    {"Dde", {"--dde"}, CCommandLineInfo::FileDDE, "", nullptr},
    {"UnknownSwitch", {"-x"}, CCommandLineInfo::FileNew, "", "unknown option '-x'"},
    {"UnknownLongSwitch", {"--frobnicate", "/tmp/a"}, CCommandLineInfo::FileNew, "", "unknown option '--frobnicate'"},
    {"SwitchIsNamedAsTyped", {"-dash.txt"}, CCommandLineInfo::FileNew, "", "unknown option '-dash.txt'"},
    {"TwoNames", {"/tmp/a", "/tmp/b"}, CCommandLineInfo::FileNew, "", "more than one file name: '/tmp/a' and '/tmp/b'"},
    {"EmptyArgument", {""}, CCommandLineInfo::FileNew, "", "empty argument"},
    {"EmptyAfterName", {"/tmp/a", ""}, CCommandLineInfo::FileNew, "", "empty argument"},
    // Names whose bytes are not UTF-8 (EUC-KR "한글", stray, overlong and
    // cut-off sequences) name their files all the same, byte for byte.
    {"EucKrName", {"/tmp/\xc7\xd1\xb1\xdb.txt"}, CCommandLineInfo::FileOpen, "/tmp/\xc7\xd1\xb1\xdb.txt", nullptr},
    {"InvalidUtf8", {"/tmp/\xff\xfe.txt"}, CCommandLineInfo::FileOpen, "/tmp/\xff\xfe.txt", nullptr},
    {"OverlongUtf8", {"/tmp/\xc0\xaf"}, CCommandLineInfo::FileOpen, "/tmp/\xc0\xaf", nullptr},
    {"TruncatedUtf8", {"\xea\xb7"}, CCommandLineInfo::FileOpen, "\xea\xb7", nullptr},
    {"NotUtf8ShownEscaped", {"/tmp/a\xff", "/tmp/b"}, CCommandLineInfo::FileNew, "", "'/tmp/a\\xff' and '/tmp/b'"},
    {"NotUtf8Switch", {"-\xff"}, CCommandLineInfo::FileNew, "", "unknown option '-\\xff'"},
    {"VeryLongList", manyFiles(), CCommandLineInfo::FileNew, "", "more than one file name: '/tmp/file0' and '/tmp/file1'"},
    {"PrintWithoutFile", {"-p"}, CCommandLineInfo::FileNew, "", "needs the name of a file"},
    {"PrintToWithoutPrinter", {"--print-to", "/tmp/a"}, CCommandLineInfo::FileNew, "", "needs a file name and a printer"},
    {"RegisterWithFile", {"--register", "/tmp/a"}, CCommandLineInfo::FileNew, "", "takes no file name"},
    {"Conflicting", {"--register", "--dde"}, CCommandLineInfo::FileNew, "", "cannot be combined"},
};

// Each instance is named after its case, so a failure reads as
// Arguments/CommandLineParse.TwoNames/... rather than a bare index.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineParse, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// --help and --version answer before start-up, on stdout.
TEST(CommandLineInfoSwitches, HelpAndVersionWriteToStdoutAndExitZero) {
  // code -1 means the arguments were not an info request and start-up goes on, with nothing
  // printed (output ""); "--" before --help and "/tmp/--version" are file names, while Qt's
  // "-platform offscreen" and a file name before the switch do not stop --help or --version from
  // answering.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* output;
  } cases[] = {
      {{"quorvane", "--help"}, 0, "Usage: quorvane [OPTION] [FILE]"},
      {{"quorvane", "-h"}, 0, "--version"},
      {{"quorvane", "--version"}, 0, "Quorvane 1.0.0.1\n"},
      {{"quorvane", "-platform", "offscreen", "--version"}, 0, "1.0.0.1"},
      {{"quorvane", "/tmp/a", "--help"}, 0, "Usage:"},
      {{"quorvane", "--", "--help"}, -1, ""},
      {{"quorvane", "/tmp/--version"}, -1, ""},
      {{"quorvane"}, -1, ""},
  };
  // Stdout is captured around each call on its own, so the output of one case is never judged
  // against another's.
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    const int code = AfxHandleInfoSwitches(c.args);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, c.code) << c.args.back();
    // An empty expected output is the sign for silence: then the capture must be exactly empty,
    // not merely lacking some text.
    if (*c.output)
      EXPECT_NE(out.find(c.output), std::string::npos) << out;
    else
      EXPECT_EQ(out, "");
  }
}

// Sets the locale variables for one scope and puts the old values back.
class LocaleEnv {
 public:
  // A null value unsets the variable rather than setting it empty; the three variables are set in
  // this order and each is saved first.
  LocaleEnv(const char* all, const char* messages, const char* lang) {
    set("LC_ALL", all);
    set("LC_MESSAGES", messages);
    set("LANG", lang);
  }
  // Each name is saved once, so the order of restoring does not matter; a variable that was unset
  // before is unset again rather than left empty.
  ~LocaleEnv() {
    for (auto& [name, value] : saved_)
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
  }

 private:
  // The old value is read before the change; std::optional keeps an unset variable apart from one
  // set to "", which the locale cases treat differently.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Names are string literals held by pointer; old values are copied into std::string because the
  // pointer getenv returns need not stay valid once setenv changes that variable.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Before Qt has taken its own options out: they are no usage error, and
// whatever else is wrong is found as start-up would find it.
TEST(CommandLineError, LeavesQtsOptionsAsideAndFindsTheRest) {
  // null means no reason at all; Qt's options are skipped together with their values ("-display
  // :9"), but "-reverse=1" is not one of them, and after "--" "-display" and ":9" count as two
  // file names.
  struct Case {
    std::vector<std::string> args;
    const char* error;  // a part of the reason, or null
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-display", ":9", "/tmp/a"}, nullptr},
      {{"--display", ":9", "-platform", "xcb", "-name", "q", "-geometry", "10x10", "/tmp/a"}, nullptr},
      {{"-style=fusion", "-reverse", "-sync", "/tmp/a"}, nullptr},
      {{"-platform", "xcb", "--bogus"}, "unknown option '--bogus'"},
      {{"-display", ":9", "a", "b"}, "more than one file name: 'a' and 'b'"},
      {{"-reverse=1"}, "unknown option"},
      {{"", "-display", ":9"}, "empty argument"},
      {{"--", "-display", ":9"}, "more than one file name: '-display' and ':9'"},
      {{"-p"}, "needs the name of a file"},
  };
  // The program's name is prepended as in start-up; c.args.front() labels a failure, which tells
  // the cases apart well enough.
  for (const Case& c : cases) {
    std::vector<std::string> args{"quorvane"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string error = AfxCommandLineError(args).ToUtf8();
    if (c.error)
      EXPECT_NE(error.find(c.error), std::string::npos) << c.args.front() << ": " << error;
    else
      EXPECT_EQ(error, "") << c.args.front();
  }
}

// A program's application object, as start-up sees it: New may make the
// main window or fail to, Open may find the file or not.
class ShellApp : public CWinApp {
 public:
  ShellApp() : CWinApp(u"Quorvane") {}
  // The frame member is destroyed only after this body runs, so it is destroyed here and
  // m_pMainWnd is cleared, leaving the base class no pointer to a destroyed window.
  ~ShellApp() override {
    if (m_frame.GetSafeHwnd()) m_frame.DestroyWindow();
    m_pMainWnd = nullptr;
  }

  // Switches set by each case before start-up: whether File New makes the main window, and whether
  // opening a file finds it.
  bool newMakesWindow = true;
  bool openSucceeds = true;
  // Counts File New commands and records every open request, so a case can check which path
  // start-up took.
  int newCalls = 0;
  std::vector<std::string> opened;

  // Records the request, marking one not meant for the recent list (the print cases), then fails
  // with null and no window, or makes the window and hands back the member document.
  CDocument* OpenDocumentFile(LPCTSTR name, BOOL addToMRU) override {
    opened.push_back(afx_detail::nativePath(CString(name)) + (addToMRU ? "" : " (not for the recent list)"));
    if (!openSucceeds) return nullptr;
    makeMainWindow();
    return &m_document;
  }

  // Reached through the message map for ID_FILE_NEW; NewWithoutWindowFails expects one call and a
  // FALSE result, so success depends on a main window being set rather than on the command
  // running.
  afx_msg void OnNew() {
    ++newCalls;
    if (newMakesWindow) makeMainWindow();
  }

 private:
  // The frame is created at most once, so a second request reuses it; m_pMainWnd is what the test
  // reads as "a main window exists".
  void makeMainWindow() {
    if (!m_frame.GetSafeHwnd())
      m_frame.CreateEx(0, AfxRegisterWndClass(0), u"main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 80), nullptr, 0);
    m_pMainWnd = &m_frame;
  }

  CWnd m_frame;
  CDocument m_document;

  DECLARE_MESSAGE_MAP()
};

// Routes ID_FILE_NEW to OnNew, the only command this application handles itself.
BEGIN_MESSAGE_MAP(ShellApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW, &ShellApp::OnNew)
END_MESSAGE_MAP()

struct ShellCase {
  const char* name;
  std::vector<std::string> args;
  bool newMakesWindow;
  bool openSucceeds;
  // What ProcessShellCommand must return, and whether a main window must exist afterwards.
  BOOL result;
  bool mainWindow;
  std::vector<std::string> opened;  // what OpenDocumentFile was asked for, and how
  // How many times File New ran.
  int newCalls;
  const char* message;  // a part of the one stderr line, or "" for silence
  int exitCode;         // what the program's status would be
};

void PrintTo(const ShellCase& c, std::ostream* os) { *os << c.name; }

class CommandLineShell : public testing::TestWithParam<ShellCase> {};

// Parses as start-up does, then carries the request out with stderr captured, and checks the
// outcome, the calls made, the single message line and the exit status.
TEST_P(CommandLineShell, StartsOrFailsCleanly) {
  const ShellCase& c = GetParam();
  ShellApp app;
  app.newMakesWindow = c.newMakesWindow;
  app.openSucceeds = c.openSucceeds;
  std::vector<std::string> args{"quorvane"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  CCommandLineInfo info;
  AfxParseCommandLine(info, args);

  testing::internal::CaptureStderr();
  const BOOL result = app.ProcessShellCommand(info);
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(result, c.result);
  EXPECT_EQ(app.m_pMainWnd != nullptr, c.mainWindow);
  EXPECT_EQ(app.opened, c.opened);
  EXPECT_EQ(app.newCalls, c.newCalls);
  if (*c.message) {
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // A message is exactly one line, starting with "quorvane: ", the program's prefix.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("quorvane: ", 0), 0u) << err;
  } else {
    EXPECT_EQ(err, "");
  }
  // Usage errors set status 2; the other failures in the table (OpenFails, the print and register
  // requests) leave it at 0.
  EXPECT_EQ(app.m_nExitCode, c.exitCode);
}

// The print rows open the file without adding it to the recent list and keep the window, yet still
// end start-up with FALSE; a name that is not UTF-8 opens like any other.
const ShellCase kShellCases[] = {
    {"NewDocument", {}, true, true, TRUE, true, {}, 1, "", 0},
    {"NewWithoutWindowFails", {}, false, true, FALSE, false, {}, 1, "", 0},
    {"OpenFile", {"/tmp/a.qv"}, true, true, TRUE, true, {"/tmp/a.qv"}, 0, "", 0},
    {"OpenFails", {"/tmp/missing"}, true, false, FALSE, false, {"/tmp/missing"}, 0, "", 0},
    {"PrintEndsStartUp", {"-p", "/tmp/a.qv"}, true, true, FALSE, true, {"/tmp/a.qv (not for the recent list)"}, 0,
     "no print command", 0},
    {"PrintToEndsStartUp", {"--print-to", "/tmp/a.qv", "lp"}, true, true, FALSE, true,
     {"/tmp/a.qv (not for the recent list)"}, 0,
     "no print command", 0},
    {"RegisterEndsStartUp", {"--register"}, true, true, FALSE, false, {}, 0, "nothing to register", 0},
    {"UnregisterEndsStartUp", {"--unregister"}, true, true, FALSE, false, {}, 0, "nothing to register", 0},
    {"DdeEndsStartUp", {"--dde"}, true, true, FALSE, false, {}, 0, "takes no requests", 0},
    {"UsageError", {"/tmp/a", "/tmp/b"}, true, true, FALSE, false, {}, 0, "more than one file name", 2},
    {"UnknownSwitch", {"--bogus"}, true, true, FALSE, false, {}, 0, "unknown option '--bogus'", 2},
    {"NotUtf8Name", {"/tmp/\xc7\xd1\xff"}, true, true, TRUE, true, {"/tmp/\xc7\xd1\xff"}, 0, "", 0},
};

INSTANTIATE_TEST_SUITE_P(Requests, CommandLineShell, testing::ValuesIn(kShellCases),
                         [](const testing::TestParamInfo<ShellCase>& info) { return std::string(info.param.name); });

// The locale variables of each case, and whether messages are then Korean:
// where the messages' locale is Korean in UTF-8.
struct LocaleCase {
  // Unset (null) or set values of LC_ALL, LC_MESSAGES and LANG, and whether messages must come out
  // Korean.
  const char* all;
  const char* messages;
  const char* lang;
  bool korean;
};
// LC_ALL wins over LC_MESSAGES ("en_US" or "C" gives English), empty values count as unset so LANG
// decides, and only Korean in UTF-8 counts: EUC-KR and "kok_IN" give English.
const LocaleCase kLocaleCases[] = {
    {nullptr, nullptr, "ko_KR.UTF-8", true},
    {nullptr, nullptr, "ko_KR.utf8", true},
    {nullptr, nullptr, "ko", true},
    {nullptr, "ko_KR.UTF-8", "en_US.UTF-8", true},
    {"en_US.UTF-8", "ko_KR.UTF-8", "ko_KR.UTF-8", false},
    {"C", nullptr, "ko_KR.UTF-8", false},
    {"", "", "ko_KR.UTF-8", true},
    {nullptr, nullptr, "ko_KR.EUC-KR", false},
    {nullptr, nullptr, "kok_IN.UTF-8", false},
    {nullptr, nullptr, "en_US.UTF-8", false},
    {nullptr, nullptr, nullptr, false},
};

// "-" marks an unset variable, e.g. "- ko_KR.UTF-8 en_US.UTF-8".
std::string describe(const LocaleCase& c) {
  return std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") + " " + (c.lang ? c.lang : "-");
}

// Only precomposed Hangul syllables, U+AC00 to U+D7A3, count; the bytes are read as UTF-8.
bool hasHangul(const std::string& s) {
  for (QChar c : QString::fromStdString(s))
    if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
  return false;
}

// --help, the usage errors and start-up's own messages speak one language:
// Korean where the messages' locale is Korean, English otherwise.
TEST(CommandLineInfoSwitches, HelpAndErrorsFollowTheLocaleOfMessages) {
  // The trace names the variables of a failing row; LocaleEnv puts the environment back at the end
  // of each pass.
  for (const LocaleCase& c : kLocaleCases) {
    SCOPED_TRACE(describe(c));
    LocaleEnv env(c.all, c.messages, c.lang);
    testing::internal::CaptureStdout();
    EXPECT_EQ(AfxHandleInfoSwitches({"quorvane", "--help"}), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string first = out.substr(0, out.find('\n'));
    EXPECT_EQ(first, c.korean ? "사용법: quorvane [옵션] [파일]" : "Usage: quorvane [OPTION] [FILE]");
    EXPECT_EQ(hasHangul(out), c.korean);

    // Argument lists that must each give some reason, from unknown switches to missing or surplus
    // arguments, so every kind of message is checked in both languages.
    const std::vector<std::vector<std::string>> wrong = {
        {"quorvane", "--bogus"}, {"quorvane", "a", "b"}, {"quorvane", ""}, {"quorvane", "-p"},
        {"quorvane", "--print-to", "a"}, {"quorvane", "--dde", "a"}, {"quorvane", "-p", "--dde"},
        {"quorvane", "--pt", "a", "b", "c", "d", "e"}};
    for (const auto& args : wrong) {
      const std::string error = AfxCommandLineError(args).ToUtf8();
      ASSERT_FALSE(error.empty()) << args.back();
      EXPECT_EQ(hasHangul(error), c.korean) << error;
    }
    // Whatever the language, the switch is quoted as typed.
    EXPECT_NE(AfxCommandLineError({"quorvane", "--bogus"}).ToUtf8().find("'--bogus'"), std::string::npos);

    // What start-up says about a request it cannot carry out.
    for (const char* request : {"-p", "--register", "--dde"}) {
      ShellApp app;
      CCommandLineInfo info;
      AfxParseCommandLine(info, {"quorvane", request, "/tmp/a.qv"});
      if (std::string(request) != "-p") info.m_strFileName.Empty(), info.m_strError.Empty();
      testing::internal::CaptureStderr();
      app.ProcessShellCommand(info);
      const std::string err = testing::internal::GetCapturedStderr();
      ASSERT_FALSE(err.empty()) << request;
      EXPECT_EQ(hasHangul(err), c.korean) << err;
    }
  }
}

// The switches of each manual page's option entries, as its roff gives
// them: an entry's first line names them in bold, and its paragraph follows.
std::set<std::string> manualSwitches(const std::string& roff) {
  // An entry's first line starts with bold "-" and the next line opens ".RS"; each bold run
  // starting with '-' is taken, so "\fB-p\fR, \fB--print\fR" gives -p and --print.
  std::set<std::string> names;
  std::istringstream in(roff);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  static const std::regex bold(R"(\\fB(-[^\\]*)\\fR)");
  // i + 1 < size keeps the look at the following line in range, and an empty page gives an empty
  // set.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("\\fB-", 0) != 0 || lines[i + 1].rfind(".RS", 0) != 0) continue;
    for (std::sregex_iterator m(lines[i].begin(), lines[i].end(), bold), end; m != end; ++m) names.insert((*m)[1]);
  }
  return names;
}

// The switches --help names in its first column.
std::set<std::string> helpSwitches(const std::string& help) {
  // Only lines indented two or six spaces before a '-' are entries; the column ends at the first
  // double space after the indent (the whole line if there is none), so "  -p, --print FILE
  // Print" gives -p and --print but not FILE.
  std::set<std::string> names;
  std::istringstream in(help);
  static const std::regex name(R"((^|[ ,])(--?[A-Za-z][A-Za-z-]*|--)(?=[ ,]|$))");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  -", 0) != 0 && line.rfind("      -", 0) != 0) continue;
    const std::string column = line.substr(0, line.find("  ", line.find_first_not_of(' ')));
    for (std::sregex_iterator m(column.begin(), column.end(), name), end; m != end; ++m) names.insert((*m)[2]);
  }
  return names;
}

// A file that cannot be opened gives an empty string, which the manual test asserts against.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// --help and the manual page list the same switches, in each language; and
// the page's emphasis closes where it should: no underscore of scdoc's
// markup is left beside Hangul (a word's particle follows emphasis closely).
TEST(ManualPage, ListsTheSwitchesOfHelpWithoutStrayMarkup) {
  // Each language is read from its own page, with --help run under the same LANG.
  for (const char* lang : {"C.UTF-8", "ko_KR.UTF-8"}) {
    SCOPED_TRACE(lang);
    LocaleEnv env(nullptr, nullptr, lang);
    const bool korean = std::string(lang) == "ko_KR.UTF-8";
    const std::string roff = readFile(std::string(QV_MAN_BUILD_DIR) + (korean ? "/ko/man1/quorvane.1" : "/man1/quorvane.1"));
    ASSERT_FALSE(roff.empty());
    testing::internal::CaptureStdout();
    AfxHandleInfoSwitches({"quorvane", "--help"});
    const std::set<std::string> help = helpSwitches(testing::internal::GetCapturedStdout());
    const std::set<std::string> manual = manualSwitches(roff);
    // Demands three known switches first, so help text that parses to nothing cannot pass by
    // equalling an equally empty manual set.
    EXPECT_TRUE(help.count("--pt") && help.count("--print-to") && help.count("--"));
    EXPECT_EQ(help, manual);
    const QString text = QString::fromStdString(roff);
    // Each adjacent pair of UTF-16 units is checked; an underscore with Hangul on either side
    // fails, showing up to 30 characters before it.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
      const bool hangulBefore = text[i].unicode() >= 0xAC00 && text[i].unicode() <= 0xD7A3;
      const bool hangulAfter = text[i + 1].unicode() >= 0xAC00 && text[i + 1].unicode() <= 0xD7A3;
      if ((text[i + 1] == QLatin1Char('_') && hangulBefore) || (text[i] == QLatin1Char('_') && hangulAfter))
        ADD_FAILURE() << "markup left in: " << text.mid(std::max<qsizetype>(0, i - 30), 60).toStdString();
    }
  }
}

// AfxSettleAppName takes the title from the string table, and the executable name from the last
// part of the path.
TEST(ApplicationName, FromTheStringTableElseFromTheExecutable) {
  {
    CWinApp app;
    AfxSettleAppName(&app, "/usr/local/bin/quorvane-test");
    EXPECT_EQ(app.m_strAppName.ToUtf8(), "Quorvane");
    EXPECT_EQ(CString(app.m_pszAppName).ToUtf8(), "Quorvane");
    EXPECT_EQ(CString(app.m_pszExeName).ToUtf8(), "quorvane-test");
  }
  {
    // A name given to the constructor is kept over the string table.
    CWinApp app(u"Given");
    AfxSettleAppName(&app, "/usr/bin/x");
    EXPECT_EQ(CString(app.m_pszAppName).ToUtf8(), "Given") << "a name given to the constructor stays";
  }
  // Without the program's string table the executable names the program.
  ASSERT_TRUE(ResUnregisterImage(ResProgramModule()));
  {
    CWinApp app;
    AfxSettleAppName(&app, "/opt/q/bin/renamed");
    EXPECT_EQ(CString(app.m_pszAppName).ToUtf8(), "renamed");
  }
  // Registers the program's image again at Program rank, so the string lookup below works as it
  // did before.
  ASSERT_NE(ResRegisterImage(qv_resource_image, qv_resource_image_size, ResImageRank::Program), nullptr);
  CString title;
  EXPECT_TRUE(title.LoadString(AFX_IDS_APP_TITLE));
}

}  // namespace
