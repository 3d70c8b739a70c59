// The application object.
#pragma once

#include <memory>

#include "afxwin.h"

class CQuorvaneApp : public CWinApp {
 public:
  CQuorvaneApp();
  ~CQuorvaneApp() override;

  BOOL InitInstance() override;

  afx_msg void OnAbout();

 private:
  // Until the document template exists, the frame shows its view over a
  // plain document.
  std::unique_ptr<CDocument> m_pDocument;

  DECLARE_MESSAGE_MAP()
};

extern CQuorvaneApp theApp;
