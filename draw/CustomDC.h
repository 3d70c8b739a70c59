// CCustomDC: a drawing context that stands in for another one, the target,
// for one paint. Off-screen (the normal case) it collects all drawing in a
// memory bitmap covering exactly the target's clip box and copies it to the
// target in one block transfer when it goes out of scope, so the window
// never shows a cleared or half-drawn frame. On a printing target it draws
// straight through to the target instead.
#pragma once

#include "afxwin.h"

class CCustomDC : public CDC {
 public:
  explicit CCustomDC(CDC* pDC) {
    ASSERT(pDC != nullptr);
    m_pTargetDC = pDC;
    m_pPrevBitmap = nullptr;
    m_bOffscreen = pDC->IsPrinting() ? FALSE : TRUE;

    pDC->GetClipBox(&m_rcArea);

    if (m_bOffscreen) {
      CreateCompatibleDC(pDC);
      // One bitmap pixel per device pixel of the clip box, whatever the
      // mapping mode.
      pDC->LPtoDP(&m_rcArea);
      m_bmpOffscreen.CreateCompatibleBitmap(pDC, m_rcArea.Width(), m_rcArea.Height());
      m_pPrevBitmap = SelectObject(&m_bmpOffscreen);

      // Same scale as the target; the window origin at the area's top-left
      // corner puts that corner on bitmap pixel (0, 0), so drawing code
      // uses the target's logical coordinates unchanged.
      SetMapMode(pDC->GetMapMode());
      SetWindowExt(pDC->GetWindowExt());
      SetViewportExt(pDC->GetViewportExt());
      pDC->DPtoLP(&m_rcArea);
      SetWindowOrg(m_rcArea.left, m_rcArea.top);
    } else {
      // Printing: borrow the target's handles; they are never ours to free.
      m_bPrinting = pDC->m_bPrinting;
      m_hDC = pDC->m_hDC;
      m_hAttribDC = pDC->m_hAttribDC;
    }

    // Clearing happens off-screen too, and leaves the target's background
    // colour set for opaque text.
    FillSolidRect(m_rcArea, pDC->GetBkColor());
  }

  ~CCustomDC() override {
    if (m_bOffscreen) {
      m_pTargetDC->BitBlt(m_rcArea.left, m_rcArea.top, m_rcArea.Width(), m_rcArea.Height(), this, m_rcArea.left,
                          m_rcArea.top, SRCCOPY);
      // Deselect the bitmap before it is deleted, and the context after it.
      SelectObject(m_pPrevBitmap);
    } else {
      m_hAttribDC = nullptr;
      m_hDC = nullptr;
    }
  }

  CCustomDC(const CCustomDC&) = delete;
  CCustomDC& operator=(const CCustomDC&) = delete;

 private:
  CBitmap m_bmpOffscreen;
  CBitmap* m_pPrevBitmap;
  CDC* m_pTargetDC;
  CRect m_rcArea;
  BOOL m_bOffscreen;
};
