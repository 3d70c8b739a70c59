// Dialog boxes built from dialog templates.
#pragma once

#include <memory>

#include "AfxWnd.h"

class CDialog;

// What DoDataExchange is handed: the direction of the exchange.
class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  BOOL m_bSaveAndValidate;  // TRUE: controls to variables; FALSE: the other way
  CWnd* m_pDlgWnd;
};

namespace afx_detail {
class DialogHost;
}

// A modal dialog on a template: DoModal builds a new window from the
// template each time, runs it over the parent (the main window when none is
// given) and returns the value EndDialog was called with. IDOK and IDCANCEL
// (the default button or Enter, and Escape or the close box) end it through
// OnOK and OnCancel. Timers and repaints of other windows go on meanwhile.
class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // The result of EndDialog; -1 when the template is missing or damaged.
  virtual INT_PTR DoModal();
  // Called once the controls exist, before the dialog shows.
  virtual BOOL OnInitDialog();
  void EndDialog(int nResult);
  // Exchanges data between controls and member variables.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  afx_msg virtual void OnOK();
  afx_msg virtual void OnCancel();

  // The running dialog's Qt window (null when none is open), for the
  // platform's own tests and tools.
  afx_detail::DialogHost* GetHostDialog() const { return m_pHost; }

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);

  LPCTSTR m_lpszTemplateName = nullptr;  // a MAKEINTRESOURCE number or a name
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  CString m_strTemplateName;
  afx_detail::DialogHost* m_pHost = nullptr;
  int m_nModalResult = -1;
};

// The same dialog; the extended class adds its own background and colours
// on the platform, which the Qt style supplies here.
class CDialogEx : public CDialog {
  DECLARE_DYNAMIC(CDialogEx)
 public:
  CDialogEx() = default;
  explicit CDialogEx(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialogEx(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialogEx() override;

 protected:
  DECLARE_MESSAGE_MAP()
};
