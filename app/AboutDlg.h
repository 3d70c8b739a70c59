// The About box: dialog template IDD_ABOUTBOX with the program's icon, name
// and notice.
#pragma once

#include "afxwin.h"
#include "res/resource.h"

class CAboutDlg : public CDialogEx {
 public:
  CAboutDlg();
  ~CAboutDlg() override;

  enum { IDD = IDD_ABOUTBOX };

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  DECLARE_MESSAGE_MAP()
};
