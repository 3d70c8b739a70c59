// The document: it carries no data, so every file it opens gives the same
// empty document and every file it saves is empty.
#pragma once

#include "afxwin.h"

class CQuorvaneDoc : public CDocument {
 protected:
  CQuorvaneDoc();
  DECLARE_DYNCREATE(CQuorvaneDoc)

 public:
  ~CQuorvaneDoc() override;

  BOOL OnNewDocument() override;
  void Serialize(CArchive& ar) override;

 protected:
  DECLARE_MESSAGE_MAP()
};
