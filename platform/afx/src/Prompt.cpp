// Message boxes in the application's name, and formatted platform strings.
#include "AfxApp.h"
#include "AfxPrompt.h"
#include "platformstrings.h"
#include "winuser.h"

// Each "%1" becomes the text (a null text counts as empty); any other '%' stays as written, so
// "Open %1%2" with "a" gives "Opena%2".
CString AfxFormatText1(const CString& pattern, LPCTSTR text) {
  const std::u16string& p = pattern.str();
  const std::u16string value = text ? std::u16string(text) : std::u16string();
  std::u16string out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == u'%' && i + 1 < p.size() && p[i + 1] == u'1') {
      out += value;
      ++i;
    } else {
      out += p[i];
    }
  }
  return CString(out.c_str(), static_cast<int>(out.size()));
}

void AfxFormatString1(CString& result, UINT nIDS, LPCTSTR text) {
  CString pattern;
  // When the string cannot be loaded, the result is emptied rather than left holding its old
  // value.
  if (!pattern.LoadString(nIDS)) {
    result.Empty();
    return;
  }
  result = AfxFormatText1(pattern, text);
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
  CWinApp* app = AfxGetApp();
  CWnd* owner = AfxGetMainWnd();
  const CString caption = app ? app->m_strAppName : CString();
  // The caption is the application's name, or empty without an application; without a main window
  // the box has no owner.
  return ::MessageBoxW(owner ? owner->GetSafeHwnd() : nullptr, text, caption, type);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT) {
  CString text;
  // A prompt that cannot be loaded shows the internal-failure message instead; the help context
  // argument is ignored.
  if (!text.LoadString(idPrompt)) text.LoadString(AFX_IDP_INTERNAL_FAILURE);
  return AfxMessageBox(text, type);
}
