#include "view/QuorvaneView.h"

#include <cmath>

#include "draw/CustomDC.h"

IMPLEMENT_DYNCREATE(CQuorvaneView, CView)

BEGIN_MESSAGE_MAP(CQuorvaneView, CView)
  ON_WM_TIMER()
  ON_WM_CHAR()
END_MESSAGE_MAP()

CQuorvaneView::CQuorvaneView() {
  m_nSpokeAngle = 0;
  m_nStripeShift = 0;
}

CQuorvaneView::~CQuorvaneView() = default;

BOOL CQuorvaneView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

void CQuorvaneView::OnDraw(CDC* pDC) {
  if (GetDocument() == nullptr) return;

  // Everything below lands off-screen and reaches pDC in one block
  // transfer when dc goes out of scope.
  CCustomDC dc(pDC);

  {
    CString strCaption(_T("화면 깜빡임 답안2 : CCustomDC활용"));
    dc.TextOut(10, 10, strCaption, strCaption.GetLength());
  }

  CPen penOutline;
  penOutline.CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  CBrush brushGreen;
  brushGreen.CreateSolidBrush(RGB(0, 255, 0));
  CBrush brushYellow;
  brushYellow.CreateSolidBrush(RGB(255, 255, 0));

  const double dRadian = (static_cast<double>(m_nSpokeAngle) * 3.141592) / 180.0;

  // Upper band, its marker square and its stripes.
  CPen* pOldPen = dc.SelectObject(&penOutline);
  dc.Rectangle(500, 150, 1200, 250);
  dc.SelectObject(pOldPen);

  CBrush* pOldBrush = dc.SelectObject(&brushGreen);
  dc.Rectangle(850, 120, 870, 140);
  dc.SelectObject(pOldBrush);

  for (int k = 0; k < 14; ++k) {
    dc.MoveTo(500 + 50 * k + m_nStripeShift, 150);
    dc.LineTo(500 + 50 * k + m_nStripeShift, 250);
  }

  // Lower band, its marker square and its stripes.
  pOldPen = dc.SelectObject(&penOutline);
  dc.Rectangle(500, 450, 1200, 550);
  dc.SelectObject(pOldPen);

  pOldBrush = dc.SelectObject(&brushYellow);
  dc.Rectangle(850, 420, 870, 440);
  dc.SelectObject(pOldBrush);

  for (int k = 0; k < 14; ++k) {
    dc.MoveTo(500 + 50 * k + m_nStripeShift, 450);
    dc.LineTo(500 + 50 * k + m_nStripeShift, 550);
  }

  // The cross.
  pOldPen = dc.SelectObject(&penOutline);
  dc.MoveTo(200, 150);
  dc.LineTo(300, 250);
  dc.MoveTo(300, 150);
  dc.LineTo(200, 250);
  dc.SelectObject(pOldPen);

  // The spokes: the sine moves x and the cosine y, each truncated toward
  // zero, so both ends are symmetric about the corner.
  const double dCos = cos(dRadian);
  const double dSin = sin(dRadian);
  const int nDx = static_cast<int>(20.0 * dSin);
  const int nDy = static_cast<int>(20.0 * dCos);
  const int nDxBack = static_cast<int>(-20.0 * dSin);
  const int nDyBack = static_cast<int>(-20.0 * dCos);

  const POINT ptCentres[4] = {{200, 150}, {300, 150}, {200, 250}, {300, 250}};
  for (const POINT& pt : ptCentres) {
    dc.MoveTo(pt.x + nDxBack, pt.y + nDyBack);
    dc.LineTo(pt.x + nDx, pt.y + nDy);
  }
}

void CQuorvaneView::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == IDT_STRIPES) {
    m_nStripeShift = (m_nStripeShift == 25) ? 0 : 25;
  } else if (nIDEvent == IDT_SPOKES) {
    m_nSpokeAngle = (m_nSpokeAngle + 24) % 360;
  }

  Invalidate(FALSE);
  CView::OnTimer(nIDEvent);
}

void CQuorvaneView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == 'g') {
    SetTimer(IDT_STRIPES, 150, nullptr);
    SetTimer(IDT_SPOKES, 10, nullptr);
  }

  CView::OnChar(nChar, nRepCnt, nFlags);
}
