// The class library's string loading from the embedded string tables.
#include <gtest/gtest.h>

#include "afxwin.h"

namespace {

TEST(CStringLoad, TakesTheStringFromTheChainOrLeavesTheTextAlone) {
  struct Case {
    UINT id;
    BOOL found;
    const char16_t* text;
  };
  const Case cases[] = {
      {61443, TRUE, u"제목 없음"},                    // one of the platform's own strings
      {61700, TRUE, u"빈 문서를 만들지 못했습니다."},  // another block of them
      {59137, TRUE, u"CAP"},                          // the program's own table
      {4321, FALSE, u"before"},                       // no such string
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CString text(u"before");
    EXPECT_EQ(text.LoadString(c.id), c.found);
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
