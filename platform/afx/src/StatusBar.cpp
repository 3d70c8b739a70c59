// Status bars: a stretching message pane and fixed panes for indicators, in
// the frame's QStatusBar.
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>

#include "AfxFrameWnd.h"
#include "MenuBarMirror.h"
#include "StatusPane.h"
#include "qvwidgets.h"
#include "resources.h"

namespace {

constexpr int kPanePadding = 6;  // beside the text, inside the pane's border

QString toQString(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()); }

}  // namespace

struct CStatusBar::Parts {
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    CString text;  // the indicator's string; shown while the pane is enabled
    QPointer<QLabel> label;
  };
  QPointer<QStatusBar> bar;
  std::vector<Pane> panes;
};

namespace {

// Shows or blanks an indicator pane.
class CStatusCmdUI : public CCmdUI {
 public:
  explicit CStatusCmdUI(CStatusBar* bar) : m_bar(bar) {}
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    UINT style = m_bar->GetPaneStyle(static_cast<int>(m_nIndex));
    const UINT wanted = on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
    if (wanted != style) m_bar->SetPaneStyle(static_cast<int>(m_nIndex), wanted);
  }
  void SetCheck(int check) override {
    UINT style = m_bar->GetPaneStyle(static_cast<int>(m_nIndex));
    const UINT wanted = check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT);
    if (wanted != style) m_bar->SetPaneStyle(static_cast<int>(m_nIndex), wanted);
  }
  void SetText(LPCTSTR text) override { m_bar->SetPaneText(static_cast<int>(m_nIndex), text); }

 private:
  CStatusBar* m_bar;
};

}  // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CStatusBar::CStatusBar() : m_parts(std::make_unique<Parts>()) {}
CStatusBar::~CStatusBar() = default;

QWidget* CStatusBar::BarWidget() const { return m_parts->bar.data(); }

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (m_hWnd || !pParentWnd) return FALSE;
  QMainWindow* host = QvFrameHost(pParentWnd->GetSafeHwnd());
  if (!host) return FALSE;
  auto* bar = new QStatusBar(host);
  // Its name for assistive technologies: the View menu's item for it.
  if (auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd)) {
    CString text;
    if (frame->GetMenu()->GetMenuString(nID, text, MF_BYCOMMAND) > 0)
      bar->setAccessibleName(afx_detail::plainMenuText(afx_detail::menuText(text)));
  }
  m_parts->bar = bar;
  if (!CreateBarWindow(pParentWnd, dwStyle, nID)) {
    delete bar;
    m_parts->bar = nullptr;
    return FALSE;
  }
  // The main window keeps its status bar along the bottom edge.
  host->setStatusBar(bar);
  if (!(GetStyle() & WS_VISIBLE)) bar->hide();
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  QStatusBar* bar = m_parts->bar;
  if (!bar || nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
  for (auto& pane : m_parts->panes) delete pane.label.data();
  m_parts->panes.clear();
  BOOL result = TRUE;
  const QFontMetrics metrics(bar->font());
  for (int i = 0; i < nIDCount; ++i) {
    Parts::Pane pane;
    pane.id = lpIDArray[i];
    QLabel* label = pane.id == ID_SEPARATOR && i == 0 ? new QLabel(bar) : new afx_detail::StatusPane(bar);
    pane.label = label;
    if (pane.id == ID_SEPARATOR) {
      // The first separator is the message pane: it stretches, without
      // border; any other separator is an empty pane.
      pane.style = i == 0 ? (SBPS_NOBORDERS | SBPS_STRETCH) : SBPS_NORMAL;
    } else {
      if (!pane.text.LoadString(pane.id)) result = FALSE;  // the pane stays, blank
      pane.style = SBPS_DISABLED;  // blank until the first update says otherwise
      pane.width = metrics.horizontalAdvance(toQString(pane.text));
      // Read as what it shows; what it stands for as its description.
      label->setAccessibleDescription(toQString(pane.text));
    }
    if (pane.style & SBPS_STRETCH) {
      label->setFrameStyle(QFrame::NoFrame);
      label->setMinimumWidth(1);
      bar->addWidget(label, 1);
    } else {
      const QMargins margins = label->contentsMargins();
      label->setFixedWidth(pane.width + margins.left() + margins.right() + kPanePadding);
      bar->addPermanentWidget(label);
    }
    m_parts->panes.push_back(pane);
  }
  return result;
}

int CStatusBar::GetCount() const { return static_cast<int>(m_parts->panes.size()); }

UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_parts->panes[static_cast<std::size_t>(nIndex)].id : 0;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_parts->panes[static_cast<std::size_t>(i)].id == nIDFind) return i;
  return -1;
}

CString CStatusBar::GetPaneText(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return CString();
  const auto& pane = m_parts->panes[static_cast<std::size_t>(nIndex)];
  if (!pane.label) return CString();
  const QString text = pane.label->text();
  return CString(reinterpret_cast<LPCTSTR>(text.utf16()), static_cast<int>(text.size()));
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  auto& pane = m_parts->panes[static_cast<std::size_t>(nIndex)];
  if (!pane.label) return FALSE;
  const QString text = lpszNewText ? QString::fromUtf16(lpszNewText) : QString();
  if (pane.label->text() != text) pane.label->setText(text);
  return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  nID = GetItemID(nIndex);
  nStyle = GetPaneStyle(nIndex);
  cxWidth = nIndex >= 0 && nIndex < GetCount() ? m_parts->panes[static_cast<std::size_t>(nIndex)].width : 0;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_parts->panes[static_cast<std::size_t>(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  auto& pane = m_parts->panes[static_cast<std::size_t>(nIndex)];
  pane.style = nStyle;
  // An indicator shows its text exactly while it is enabled.
  if (pane.id != ID_SEPARATOR) SetPaneText(nIndex, (nStyle & SBPS_DISABLED) ? u"" : pane.text.GetString());
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
  if (!pTarget) return;
  CStatusCmdUI state(this);
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (int i = 0; i < GetCount(); ++i) {
    state.m_nID = GetItemID(i);
    if (state.m_nID == ID_SEPARATOR) continue;  // the message pane is the frame's
    state.m_nIndex = static_cast<UINT>(i);
    state.DoUpdate(pTarget, FALSE);
  }
}
