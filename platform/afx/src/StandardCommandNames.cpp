/*
 * Looks up a fixed table by command id and returns that entry's text as UTF-16; an id not in the
 * table gives an empty text.
 */
#include "StandardCommandNames.h"

#include "AfxRes.h"

namespace afx_detail {

QString standardCommandName(UINT id) {
  struct Name {
    UINT id;
    const char16_t* text;
  };
  static constexpr Name kNames[] = {
      {ID_FILE_NEW, u"새로 만들기"},   {ID_FILE_OPEN, u"열기"},   {ID_FILE_CLOSE, u"닫기"},
      {ID_FILE_SAVE, u"저장"},         {ID_FILE_SAVE_AS, u"다른 이름으로 저장"},
      {ID_FILE_PRINT, u"인쇄"},        {ID_EDIT_UNDO, u"실행 취소"}, {ID_EDIT_CUT, u"잘라내기"},
      {ID_EDIT_COPY, u"복사"},         {ID_EDIT_PASTE, u"붙여넣기"}, {ID_APP_ABOUT, u"정보"},
      {ID_APP_EXIT, u"끝내기"},        {ID_VIEW_TOOLBAR, u"도구 모음"}, {ID_VIEW_STATUS_BAR, u"상태 표시줄"},
  };
  // A linear scan over the table; if an id were listed twice, the first entry would win.
  for (const Name& n : kNames)
    if (n.id == id) return QString::fromUtf16(n.text);
  return QString();
}

}  // namespace afx_detail
