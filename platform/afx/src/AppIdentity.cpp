// The application's identity on the desktop.
#include <QGuiApplication>

#include "AfxApp.h"

void CWinApp::SetAppID(LPCTSTR lpszAppID) {
  m_strAppID = lpszAppID ? lpszAppID : u"";
  m_pszAppID = m_strAppID.IsEmpty() ? nullptr : m_strAppID.GetString();
  if (QCoreApplication::instance()) applyDesktopIdentity();
}

BOOL CWinApp::EnableTaskbarInteraction(BOOL bEnable) {
  // Linux taskbars show no per-document thumbnails or tabs, so there is
  // nothing to switch; the flag is only remembered.
  if (m_pMainWnd) return FALSE;
  m_bTaskbarInteractionEnabled = bEnable ? TRUE : FALSE;
  return TRUE;
}

void CWinApp::applyDesktopIdentity() {
  if (!QCoreApplication::instance()) return;
  // Qt 6.4: the desktop-file name becomes the Wayland app id (and the name
  // desktops look the .desktop entry up by); the X11 WM_CLASS comes from the
  // application name, which the entry also names in StartupWMClass. The
  // entry is named after the identifier in lower case: desktop and AppStream
  // ids want their leading parts lower case.
  if (!m_strAppName.IsEmpty()) QCoreApplication::setApplicationName(QString::fromUtf16(m_strAppName.GetString()));
  if (!m_strAppID.IsEmpty())
    QGuiApplication::setDesktopFileName(QString::fromUtf16(m_strAppID.GetString()).toLower());
}
