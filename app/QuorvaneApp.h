// The application object: start-up, and the About, New and Open commands.
#pragma once

#include "afxwin.h"

class CQuorvaneApp : public CWinApp {
 public:
  CQuorvaneApp();
  ~CQuorvaneApp() override;

  BOOL InitInstance() override;

  afx_msg void OnAbout();

  DECLARE_MESSAGE_MAP()
};

extern CQuorvaneApp theApp;
