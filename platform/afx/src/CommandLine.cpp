// The command line: parsing into CCommandLineInfo, and carrying it out.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "AfxApp.h"
#include "AfxRes.h"
#include "CommandLineOptions.h"
#include "NativePath.h"
#include "messagelanguage.h"
#include "resources.h"
#include "restemplates.h"
#include "systemerror.h"
#include "winuser.h"

namespace {

// Printing without a print dialog; the frame's map would bind it.
constexpr UINT kIdFilePrintDirect = 57606;

// Bytes of a name that are not UTF-8 show as \xNN.
CString quoted(const CString& s) { return CString(u"'") + afx_detail::displayPath(s) + u"'"; }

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
  using afx_detail::SwitchCommand;
  auto command = m_nShellCommand;
  int expected = 1;
  const afx_detail::CommandLineSwitch* known = afx_detail::findCommandLineSwitch(CString(pszParam).ToUtf8());
  switch (known ? known->command : SwitchCommand::Help) {
    case SwitchCommand::Print: command = FilePrint; break;
    case SwitchCommand::PrintTo:
      command = FilePrintTo;
      expected = 4;  // the file, the printer, and optionally its driver and port
      break;
    case SwitchCommand::Dde: command = FileDDE; break;
    case SwitchCommand::Register: command = AppRegister; break;
    case SwitchCommand::Unregister: command = AppUnregister; break;
    // --help and --version are answered before start-up; here, as "--" is
    // a separator, they are no request.
    case SwitchCommand::Help:
    case SwitchCommand::Version:
    case SwitchCommand::EndOfSwitches:
      SetError(QvMessage(CString(u"unknown option ") + quoted(SwitchAsTyped(pszParam)) + u" (see --help)",
                         CString(u"알 수 없는 옵션입니다: ") + quoted(SwitchAsTyped(pszParam)) + u" (--help 참고)"));
      return;
  }
  if (m_nShellCommand != FileNew && m_nShellCommand != command) {
    SetError(QvMessage(CString(u"option ") + quoted(SwitchAsTyped(pszParam)) + u" cannot be combined with another one",
                       CString(u"옵션 ") + quoted(SwitchAsTyped(pszParam)) + u"은(는) 다른 옵션과 함께 쓸 수 없습니다"));
    return;
  }
  m_nShellCommand = command;
  m_nParamsExpected = expected;
}

void CCommandLineInfo::ParseParamNotFlag(const TCHAR* pszParam) {
  const CString param(pszParam);
  if (param.IsEmpty()) {
    SetError(QvMessage<CString>(u"an empty argument names no file", u"빈 인수는 파일을 가리키지 않습니다"));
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
      SetError(QvMessage(CString(u"more than one file name: ") + quoted(m_strFileName) + u" and " + quoted(param),
                         CString(u"파일 이름이 둘 이상입니다: ") + quoted(m_strFileName) + u", " + quoted(param)));
    else
      SetError(QvMessage(CString(u"too many arguments, starting at ") + quoted(param),
                         CString(u"인수가 너무 많습니다: ") + quoted(param) + u"부터"));
  }
  ++m_nParamsSeen;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
  if (!bLast) return;
  if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
  if ((m_nShellCommand == FilePrint || m_nShellCommand == FilePrintTo) && m_strFileName.IsEmpty())
    SetError(QvMessage<CString>(u"printing needs the name of a file", u"인쇄하려면 파일 이름이 필요합니다"));
  else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
    SetError(QvMessage<CString>(u"--print-to needs a file name and a printer",
                                u"--print-to에는 파일 이름과 프린터가 필요합니다"));
  if ((m_nShellCommand == FileDDE || m_nShellCommand == AppRegister || m_nShellCommand == AppUnregister) &&
      !m_strFileName.IsEmpty())
    SetError(QvMessage(CString(u"the option takes no file name, but got ") + quoted(m_strFileName),
                       CString(u"이 옵션은 파일 이름을 받지 않습니다: ") + quoted(m_strFileName)));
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
  if (!info) return name + QvMessage<std::string>(" (no version information)\n", " (버전 정보 없음)\n");
  const ResFixedFileInfo& f = info->fixed;
  char buf[64];
  std::snprintf(buf, sizeof buf, " %u.%u.%u.%u\n", static_cast<unsigned>(f.fileVersionMS >> 16),
                static_cast<unsigned>(f.fileVersionMS & 0xFFFF), static_cast<unsigned>(f.fileVersionLS >> 16),
                static_cast<unsigned>(f.fileVersionLS & 0xFFFF));
  return name + buf;
}

std::string helpText() {
  const bool korean = QvMessagesInKorean();
  std::string text = korean ? "사용법: quorvane [옵션] [파일]\n"
                              "움직이는 선 그림을 보여 줍니다. 파일을 지정하면 그 파일을 문서로 엽니다.\n"
                              "창에서 g를 입력하면 애니메이션이 시작됩니다.\n\n"
                            : "Usage: quorvane [OPTION] [FILE]\n"
                              "Shows the animated drawing; with FILE, opens that file as the document.\n"
                              "Type g in the window to start the animation.\n\n";
  text += afx_detail::helpOptionLines(korean);
  text += korean ? "\n-platform, -display 같은 창 시스템 옵션은 Qt에 넘겨집니다.\n"
                 : "\nOptions of the window system, such as -platform or -display, are passed to Qt.\n";
  return text;
}

}  // namespace

int AfxHandleInfoSwitches(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    std::string text;
    if (a == "--help" || a == "-h")
      text = helpText();
    else if (a == "--version")
      text = versionText();
    else
      continue;
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    if (!written) {
      const int error = errno;
      std::fprintf(stderr, "quorvane: %s: %s\n", QvMessage("cannot write to standard output", "표준 출력에 쓸 수 없습니다"),
                   QvSystemErrorText(error).c_str());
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
          report(QvMessage<CString>(u"cannot print: this program has no print command",
                                    u"인쇄할 수 없습니다: 이 프로그램에는 인쇄 명령이 없습니다"));
      }
      result = FALSE;
      break;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
      // The desktop entry and icons come with the installation; there is no
      // per-user registration to add or remove.
      report(QvMessage<CString>(u"nothing to register: the desktop entry is installed with the program",
                                u"등록할 것이 없습니다: 바탕 화면 항목은 프로그램과 함께 설치됩니다"));
      result = FALSE;
      break;
    case CCommandLineInfo::FileDDE:
      // Success without a main window would leave start-up nothing to show:
      // this program never answers desktop requests, so it ends here.
      report(QvMessage<CString>(u"--dde: this program takes no requests from the desktop",
                                u"--dde: 이 프로그램은 바탕 화면의 요청을 받지 않습니다"));
      result = FALSE;
      break;
    case CCommandLineInfo::FileNothing:
      if (!m_pMainWnd) {
        report(QvMessage<CString>(u"nothing to do: the command line asks for no document",
                                  u"할 일이 없습니다: 명령줄이 문서를 요청하지 않습니다"));
        result = FALSE;
      }
      break;
  }
  return result;
}
