// The view: shows the animated scene and drives it from two timers.
#pragma once

#include "afxwin.h"

constexpr UINT_PTR IDT_STRIPES = 100;  // flips the stripes every 150 ms
constexpr UINT_PTR IDT_SPOKES = 200;   // turns the spokes every 10 ms

class CQuorvaneView : public CView {
 protected:
  CQuorvaneView();
  DECLARE_DYNCREATE(CQuorvaneView)

 public:
  ~CQuorvaneView() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDraw(CDC* pDC) override;

  // Animation state, advanced only by the timers.
  int m_nSpokeAngle;   // degrees: 0, 24, ..., 336
  int m_nStripeShift;  // pixels: 0 or 25

 protected:
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};
