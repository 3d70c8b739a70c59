// Message boxes with the application's name as their caption, and the
// platform's strings with a name put in.
#pragma once

#include "AfxString.h"

// type: MB_* buttons and icon. Returns the button pressed (IDOK, ...).
int AfxMessageBox(LPCTSTR text, UINT type = 0, UINT helpId = 0);
int AfxMessageBox(UINT idPrompt, UINT type = 0, UINT helpId = UINT(-1));
// String nIDS with "%1" replaced by `text`.
void AfxFormatString1(CString& result, UINT nIDS, LPCTSTR text);
// The same with a given pattern.
CString AfxFormatText1(const CString& pattern, LPCTSTR text);
