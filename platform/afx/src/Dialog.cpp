// Modal dialogs on Qt's QDialog.
#include <QPointer>

#include "AfxApp.h"
#include "AfxDialog.h"
#include "DialogHost.h"
#include "hostwidget.h"
#include "restemplates.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
  if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName.GetString();
  } else {
    m_lpszTemplateName = lpszTemplateName;
  }
}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
  if (!m_lpszTemplateName || m_pHost) return -1;
  auto dialogTemplate = ResLoadDialog(nullptr, m_lpszTemplateName);
  if (!dialogTemplate || !QvHostIsInitialized()) return -1;

  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  QWidget* parentWidget = parent ? QvTopLevelWidget(parent->GetSafeHwnd()) : nullptr;

  // A new window every time; the parent's window may go while the dialog
  // runs (the program is closed under it), taking the dialog along.
  QPointer<afx_detail::DialogHost> host = new afx_detail::DialogHost(*dialogTemplate, *this, parentWidget);
  m_pHost = host;
  m_nModalResult = -1;
  afx_detail::ModalScope scope;
  OnInitDialog();
  // EndDialog may already have been called from OnInitDialog.
  if (host && m_nModalResult == -1) {
    host->setWindowModality(Qt::ApplicationModal);
    // exec runs a nested event loop: timers and repaints go on behind.
    QvExecModal(*host);
  }
  m_pHost = nullptr;
  delete host.data();
  return m_nModalResult;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (m_pHost) m_pHost->done(nResult);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
END_MESSAGE_MAP()

CDialogEx::CDialogEx(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}
CDialogEx::CDialogEx(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog(lpszTemplateName, pParentWnd) {}
CDialogEx::~CDialogEx() = default;
