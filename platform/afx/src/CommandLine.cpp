// The command line: parsing into CCommandLineInfo, and carrying it out.
#include <cstdio>
#include <string_view>

#include "AfxApp.h"
#include "AfxRes.h"
#include "NativePath.h"
#include "resources.h"
#include "restemplates.h"
#include "winuser.h"

namespace {

// Printing without a print dialog; the frame's map would bind it.
constexpr UINT kIdFilePrintDirect = 57606;

// Bytes of a name that are not UTF-8 show as \xNN.
CString quoted(const CString& s) { return CString(u"'") + afx_detail::displayPath(s) + u"'"; }

CString switchName(const TCHAR* name) {
  const CString n(name);
  return (n.GetLength() == 1 ? CString(u"-") : CString(u"--")) + n;
}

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
    SetError(CString(u"unknown option ") + quoted(switchName(pszParam)) + u" (see --help)");
    return;
  }
  if (m_nShellCommand != FileNew && m_nShellCommand != command) {
    SetError(CString(u"option ") + quoted(switchName(pszParam)) + u" cannot be combined with another one");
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
      rCmdInfo.ParseParam(name, TRUE, bLast);
    } else {
      const CString param = afx_detail::pathFromNative(a);
      rCmdInfo.ParseParam(param, FALSE, bLast);
    }
  }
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

}  // namespace

int AfxHandleInfoSwitches(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    std::string text;
    if (a == "--help" || a == "-h")
      text = kHelpText;
    else if (a == "--version")
      text = versionText();
    else
      continue;
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    if (!written) {
      std::perror("quorvane: cannot write to standard output");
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
      // Printing opens the document, prints it and ends start-up.
      if (OpenDocumentFile(rCmdInfo.m_strFileName) && m_pMainWnd) {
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
