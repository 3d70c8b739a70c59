// The command line: parsing into CCommandLineInfo, and carrying it out.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "AfxApp.h"
#include "AfxRes.h"
#include "NativePath.h"
#include "resources.h"
#include "restemplates.h"
#include "systemerror.h"
#include "winuser.h"

namespace {

// Printing without a print dialog; the frame's map would bind it.
constexpr UINT kIdFilePrintDirect = 57606;

// Bytes of a name that are not UTF-8 show as \xNN.
CString quoted(const CString& s) { return CString(u"'") + afx_detail::displayPath(s) + u"'"; }

bool is(const TCHAR* a, std::u16string_view b) { return a && std::u16string_view(a) == b; }

void report(const CString& text) { std::fprintf(stderr, "quorvane: %s\n", text.ToUtf8().c_str()); }

}  // namespace

// ---- CCommandLineInfo -------------------------------------------------------------

void CCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag)
    ParseParamFlag(pszParam);
  else
    ParseParamNotFlag(pszParam);
  ParseLast(bLast);
}

CString CCommandLineInfo::SwitchAsTyped(const TCHAR* pszParam) const {
  if (!m_strAsTyped.IsEmpty()) return m_strAsTyped;
  const CString n(pszParam);
  return (n.GetLength() == 1 ? CString(u"-") : CString(u"--")) + n;
}

void CCommandLineInfo::SetError(const CString& reason) {
  if (m_strError.IsEmpty()) m_strError = reason;
}

void CCommandLineInfo::ParseParamFlag(const TCHAR* pszParam) {
  auto command = m_nShellCommand;
  int expected = 1;
  if (is(pszParam, u"p") || is(pszParam, u"print")) {
    command = FilePrint;
  } else if (is(pszParam, u"pt") || is(pszParam, u"print-to")) {
    command = FilePrintTo;
    expected = 4;  // the file, the printer, and optionally its driver and port
  } else if (is(pszParam, u"dde")) {
    command = FileDDE;
  } else if (is(pszParam, u"register") || is(pszParam, u"regserver")) {
    command = AppRegister;
  } else if (is(pszParam, u"unregister") || is(pszParam, u"unregserver")) {
    command = AppUnregister;
  } else {
    SetError(CString(u"unknown option ") + quoted(SwitchAsTyped(pszParam)) + u" (see --help)");
    return;
  }
  if (m_nShellCommand != FileNew && m_nShellCommand != command) {
    SetError(CString(u"option ") + quoted(SwitchAsTyped(pszParam)) + u" cannot be combined with another one");
    return;
  }
  m_nShellCommand = command;
  m_nParamsExpected = expected;
}

void CCommandLineInfo::ParseParamNotFlag(const TCHAR* pszParam) {
  const CString param(pszParam);
  if (param.IsEmpty()) {
    SetError(u"an empty argument names no file");
    return;
  }
  switch (m_nParamsSeen) {
    case 0: m_strFileName = param; break;
    case 1: m_strPrinterName = param; break;
    case 2: m_strDriverName = param; break;
    case 3: m_strPortName = param; break;
    default: break;
  }
  if (m_nParamsSeen >= m_nParamsExpected) {
    if (m_nParamsExpected == 1)
      SetError(CString(u"more than one file name: ") + quoted(m_strFileName) + u" and " + quoted(param));
    else
      SetError(CString(u"too many arguments, starting at ") + quoted(param));
  }
  ++m_nParamsSeen;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
  if (!bLast) return;
  if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
  if ((m_nShellCommand == FilePrint || m_nShellCommand == FilePrintTo) && m_strFileName.IsEmpty())
    SetError(u"printing needs the name of a file");
  else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
    SetError(u"--print-to needs a file name and a printer");
  if ((m_nShellCommand == FileDDE || m_nShellCommand == AppRegister || m_nShellCommand == AppUnregister) &&
      !m_strFileName.IsEmpty())
    SetError(CString(u"the option takes no file name, but got ") + quoted(m_strFileName));
}

// ---- parsing ---------------------------------------------------------------------

void AfxParseCommandLine(CCommandLineInfo& rCmdInfo, const std::vector<std::string>& args) {
  // "--" is no argument of its own: the last real one gets bLast.
  std::size_t last = 0;
  bool switches = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (switches && args[i] == "--") {
      switches = false;
      continue;
    }
    last = i;
  }
  switches = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (switches && a == "--") {
      switches = false;
      continue;
    }
    const BOOL bLast = i == last ? TRUE : FALSE;
    // Any bytes name a file: those that are not UTF-8 travel as escapes
    // that give the same bytes back.
    // A lone "-" and anything starting with "/" are parameters.
    if (switches && a.size() > 1 && a[0] == '-') {
      const std::size_t dashes = a.size() > 2 && a[1] == '-' ? 2 : 1;
      const CString name = afx_detail::pathFromNative(a.substr(dashes));
      rCmdInfo.m_strAsTyped = afx_detail::pathFromNative(a);
      rCmdInfo.ParseParam(name, TRUE, bLast);
      rCmdInfo.m_strAsTyped.Empty();
    } else {
      const CString param = afx_detail::pathFromNative(a);
      rCmdInfo.ParseParam(param, FALSE, bLast);
    }
  }
}

// ---- usage errors before Qt has seen the arguments ---------------------------------

namespace {

// Qt's own options (QGuiApplication, QApplication and the X11 platform
// plugin): Qt takes them out of the arguments, with their values, before
// the program parses the rest. Each may come with one dash or two.
constexpr std::string_view kToolkitOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowtitle",
    "title",    "qwindowicon",        "icon",          "session", "style",          "stylesheet", "display",
    "name",     "visual"};
constexpr std::string_view kToolkitFlags[] = {"reverse", "widgetcount", "testability", "sync", "nograb", "dograb"};

template <std::size_t N>
bool among(std::string_view name, const std::string_view (&names)[N]) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

}  // namespace

CString AfxCommandLineError(const std::vector<std::string>& args) {
  std::vector<std::string> kept;
  if (!args.empty()) kept.push_back(args[0]);
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      kept.insert(kept.end(), args.begin() + std::ptrdiff_t(i), args.end());
      break;
    }
    if (a.size() > 1 && a[0] == '-') {
      const std::string_view name = std::string_view(a).substr(a[1] == '-' ? 2 : 1);
      const std::size_t equals = name.find('=');
      const std::string_view base = name.substr(0, equals);
      if (equals == std::string_view::npos && among(base, kToolkitFlags)) continue;
      if (among(base, kToolkitOptionsWithValue) || base == "qmljsdebugger") {
        if (equals == std::string_view::npos) ++i;  // its value is the next argument
        continue;
      }
    }
    kept.push_back(a);
  }
  CCommandLineInfo info;
  AfxParseCommandLine(info, kept);
  return info.m_strError;
}

// ---- --help and --version ---------------------------------------------------------

namespace {

std::string versionText() {
  std::string name = "Quorvane";
  if (auto title = ResLoadString(nullptr, AFX_IDS_APP_TITLE)) name = CString(title->c_str()).ToUtf8();
  auto info = ResLoadVersionInfo(nullptr, MAKEINTRESOURCE(1));
  if (!info) return name + " (no version information)\n";
  const ResFixedFileInfo& f = info->fixed;
  char buf[64];
  std::snprintf(buf, sizeof buf, " %u.%u.%u.%u\n", static_cast<unsigned>(f.fileVersionMS >> 16),
                static_cast<unsigned>(f.fileVersionMS & 0xFFFF), static_cast<unsigned>(f.fileVersionLS >> 16),
                static_cast<unsigned>(f.fileVersionLS & 0xFFFF));
  return name + buf;
}

constexpr const char* kHelpText =
    "Usage: quorvane [OPTION] [FILE]\n"
    "Shows the animated drawing; with FILE, opens that file as the document.\n"
    "Type g in the window to start the animation.\n"
    "\n"
    "  -h, --help                 show this help and exit\n"
    "      --version              show the version and exit\n"
    "  -p, --print FILE           print FILE (this program has no printing)\n"
    "      --print-to FILE PRINTER [DRIVER [PORT]]\n"
    "                             print FILE on PRINTER (no printing either)\n"
    "      --register             register with the desktop (done by installing)\n"
    "      --unregister           remove that registration\n"
    "      --dde                  wait for desktop requests (not supported)\n"
    "  --                         what follows is a file name, even if it starts with -\n"
    "\n"
    "Options of the window system, such as -platform or -display, are passed to Qt.\n";

constexpr const char* kHelpTextKorean =
    "사용법: quorvane [옵션] [파일]\n"
    "움직이는 선 그림을 보여 줍니다. 파일을 지정하면 그 파일을 문서로 엽니다.\n"
    "창에서 g를 입력하면 애니메이션이 시작됩니다.\n"
    "\n"
    "  -h, --help                 이 도움말을 보여 주고 끝냅니다\n"
    "      --version              버전을 보여 주고 끝냅니다\n"
    "  -p, --print 파일           파일을 인쇄합니다 (이 프로그램에는 인쇄 기능이 없습니다)\n"
    "      --print-to 파일 프린터 [드라이버 [포트]]\n"
    "                             파일을 프린터로 인쇄합니다 (역시 인쇄 기능이 없습니다)\n"
    "      --register             바탕 화면에 등록합니다 (설치할 때 이미 등록됩니다)\n"
    "      --unregister           그 등록을 없앱니다\n"
    "      --dde                  바탕 화면의 요청을 기다립니다 (지원하지 않습니다)\n"
    "  --                         뒤따르는 인수는 -로 시작해도 파일 이름입니다\n"
    "\n"
    "-platform, -display 같은 창 시스템 옵션은 Qt에 넘겨집니다.\n";

// The language of messages, as the C library picks it: LC_ALL, then
// LC_MESSAGES, then LANG, the first one set. Korean text is written in
// UTF-8, so a locale that names another character set (ko_KR.EUC-KR) gets
// the English text.
bool messagesInKorean() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string v(value);
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (v.compare(0, 2, "ko") != 0 || (v.size() > 2 && v[2] != '_' && v[2] != '.' && v[2] != '@')) return false;
    const std::size_t dot = v.find('.');
    if (dot == std::string::npos) return true;
    const std::string codeset = v.substr(dot + 1, v.find('@', dot) - dot - 1);
    return codeset == "utf-8" || codeset == "utf8";
  }
  return false;
}

}  // namespace

int AfxHandleInfoSwitches(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    std::string text;
    if (a == "--help" || a == "-h")
      text = messagesInKorean() ? kHelpTextKorean : kHelpText;
    else if (a == "--version")
      text = versionText();
    else
      continue;
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    if (!written) {
      const int error = errno;
      std::fprintf(stderr, "quorvane: cannot write to standard output: %s\n", QvSystemErrorText(error).c_str());
      return 1;
    }
    return 0;
  }
  return -1;
}

// ---- CWinApp ---------------------------------------------------------------------

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  std::vector<std::string> args;
  const int n = QvRawArgumentCount();
  for (int i = 0; i < n; ++i) args.emplace_back(QvRawArgument(i));
  AfxParseCommandLine(rCmdInfo, args);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  m_nStartupShellCommand = rCmdInfo.m_nShellCommand;
  if (!rCmdInfo.m_strError.IsEmpty()) {
    report(rCmdInfo.m_strError);
    m_nExitCode = 2;  // a usage error, as command-line tools report it
    return FALSE;
  }
  BOOL result = TRUE;
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // The application's map may bind New to a handler of its own.
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
      if (!m_pMainWnd) result = FALSE;
      break;
    case CCommandLineInfo::FileOpen:
      // OpenDocumentFile reports a file it cannot open itself.
      if (!OpenDocumentFile(rCmdInfo.m_strFileName)) result = FALSE;
      break;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      // Printing opens the document, prints it and ends start-up; a file
      // only printed is not one the recent-file list should offer.
      if (OpenDocumentFile(rCmdInfo.m_strFileName, FALSE) && m_pMainWnd) {
        AFX_CMDHANDLERINFO info;
        if (m_pMainWnd->OnCmdMsg(kIdFilePrintDirect, CN_COMMAND, nullptr, &info))
          m_pMainWnd->SendMessage(WM_COMMAND, kIdFilePrintDirect);
        else
          report(u"cannot print: this program has no print command");
      }
      result = FALSE;
      break;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
      // The desktop entry and icons come with the installation; there is no
      // per-user registration to add or remove.
      report(u"nothing to register: the desktop entry is installed with the program");
      result = FALSE;
      break;
    case CCommandLineInfo::FileDDE:
      // Success without a main window would leave start-up nothing to show:
      // this program never answers desktop requests, so it ends here.
      report(u"--dde: this program takes no requests from the desktop");
      result = FALSE;
      break;
    case CCommandLineInfo::FileNothing:
      if (!m_pMainWnd) {
        report(u"nothing to do: the command line asks for no document");
        result = FALSE;
      }
      break;
  }
  return result;
}
