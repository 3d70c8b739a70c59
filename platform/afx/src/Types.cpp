/*
 * NormalizeRect orders each pair of edges; IntersectRect and UnionRect combine two rectangles and
 * return whether the result is non-empty.
 */
#include <algorithm>
#include <utility>

#include "AfxTypes.h"

void CRect::NormalizeRect() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

BOOL CRect::IntersectRect(const RECT& a, const RECT& b) {
  // {0,0,10,10} and {5,5,20,20} overlap in {5,5,10,10}; disjoint inputs are set empty and give
  // FALSE.
  SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
  if (IsRectEmpty()) {
    SetRectEmpty();
    return FALSE;
  }
  return TRUE;
}

BOOL CRect::UnionRect(const RECT& a, const RECT& b) {
  const CRect ra(a);
  const CRect rb(b);
  // An empty input adds nothing, so the other is copied unchanged.
  if (ra.IsRectEmpty()) {
    *this = rb;
  } else if (rb.IsRectEmpty()) {
    *this = ra;
  } else {
    SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom));
  }
  return IsRectEmpty() ? FALSE : TRUE;
}
