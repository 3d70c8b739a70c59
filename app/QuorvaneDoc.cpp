#include "app/QuorvaneDoc.h"

IMPLEMENT_DYNCREATE(CQuorvaneDoc, CDocument)

BEGIN_MESSAGE_MAP(CQuorvaneDoc, CDocument)
END_MESSAGE_MAP()

CQuorvaneDoc::CQuorvaneDoc() = default;

CQuorvaneDoc::~CQuorvaneDoc() = default;

BOOL CQuorvaneDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  // The document has no fields to reset.
  return TRUE;
}

void CQuorvaneDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Nothing to store.
  } else {
    // Nothing to load.
  }
}
