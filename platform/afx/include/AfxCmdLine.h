// What the command line asks the program to do at start-up.
//
// Arguments follow the Linux conventions: a switch begins with "-" (one or
// two dashes, "-p" and "--print" alike), "--" ends the switches, and an
// argument that begins with "/" is always a path. Recognised switches:
//   -p, --print FILE                 print the file
//   --pt, --print-to FILE PRINTER [DRIVER [PORT]]
//   --dde                            wait for shell requests
//   --register, --regserver          register with the desktop
//   --unregister, --unregserver      remove that registration
// --help and --version are answered by the entry point before start-up.
#pragma once

#include <string>
#include <vector>

#include "AfxString.h"

class CCommandLineInfo {
 public:
  enum {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing = -1
  } m_nShellCommand = FileNew;

  CCommandLineInfo() = default;
  virtual ~CCommandLineInfo() = default;

  // One argument: a switch without its dashes (bFlag TRUE) or a parameter.
  // bLast is TRUE for the last argument. Anything that cannot be carried
  // out (an unknown switch, a second file name, an empty argument) leaves
  // its reason in m_strError; the first reason wins.
  virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast);

  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  // Empty when the command line is usable; else a one-line reason.
  CString m_strError;

 protected:
  void ParseParamFlag(const TCHAR* pszParam);
  void ParseParamNotFlag(const TCHAR* pszParam);
  void ParseLast(BOOL bLast);
  void SetError(const CString& reason);
  // A switch as it was typed ("-dash.txt", "--print"), for the messages;
  // empty when ParseParam is called by other code.
  CString SwitchAsTyped(const TCHAR* pszParam) const;
  CString m_strAsTyped;
  friend void AfxParseCommandLine(CCommandLineInfo& rCmdInfo, const std::vector<std::string>& args);
  // How many parameters the current switch still takes (print-to takes a
  // printer, a driver and a port after the file).
  int m_nParamsExpected = 1;
  int m_nParamsSeen = 0;
};

// Parses the arguments (args[0] is the program) into rCmdInfo the way
// CWinApp::ParseCommandLine does. Arguments are bytes: one that is not valid
// UTF-8 cannot name a file the program could open, so it is refused with a
// reason in m_strError.
void AfxParseCommandLine(CCommandLineInfo& rCmdInfo, const std::vector<std::string>& args);

// What is wrong with the command line (args[0] is the program), as start-up
// would report it, before Qt has taken its own options out: those are left
// aside here. Empty when nothing is wrong. For start-up without a display,
// where a usage error is reported before the missing display.
CString AfxCommandLineError(const std::vector<std::string>& args);

// Answers --help and --version (before "--"): writes the text to stdout and
// returns the exit status (0, or 1 when stdout could not take it); -1 when
// neither is asked for. The help is in Korean when the locale is Korean.
int AfxHandleInfoSwitches(const std::vector<std::string>& args);
