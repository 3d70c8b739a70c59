// Toolbars: buttons and separators from a toolbar resource, images from the
// bitmap of the same number, shown in a dock widget that docks on any side
// of the frame or floats.
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

#include "AfxFrameWnd.h"
#include "MenuBarMirror.h"
#include "StandardCommandNames.h"
#include "ToolBarImage.h"
#include "ToolBarWidgets.h"
#include "qvwidgets.h"
#include "resimages.h"
#include "restemplates.h"

namespace {

// Enables and checks one toolbar button.
class CToolCmdUI : public CCmdUI {
 public:
  explicit CToolCmdUI(QToolButton* button) : m_button(button) {}
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    if (m_button && m_button->isEnabled() != static_cast<bool>(on)) m_button->setEnabled(on);
  }
  void SetCheck(int check) override {
    if (!m_button) return;
    if (!m_button->isCheckable()) m_button->setCheckable(true);
    if (m_button->isChecked() != (check != 0)) m_button->setChecked(check != 0);
  }
  void SetText(LPCTSTR) override {}

 private:
  QToolButton* m_button;
};

// Hovering a button shows its prompt in the frame's message bar.
class HoverWatcher : public QObject {
 public:
  HoverWatcher(CToolBar* bar, int index, QObject* parent) : QObject(parent), m_bar(bar), m_index(index) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter) m_bar->OnButtonHover(m_index, TRUE);
    if (event->type() == QEvent::Leave) m_bar->OnButtonHover(m_index, FALSE);
    return QObject::eventFilter(watched, event);
  }

 private:
  CToolBar* m_bar;
  int m_index;
};

// A button's image with the button face around the picture left out: the
// strip's light grey was mapped to the face colour, and the style draws the
// face itself, hovered, pressed or greyed, so the image brings no box of its
// own.
QImage withoutFace(const QImage& cell) {
  QImage out = cell.convertToFormat(QImage::Format_ARGB32);
  const QRgb face = qRgb(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                         GetBValue(GetSysColor(COLOR_BTNFACE)));
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] | 0xff000000) == face) row[x] = 0;
  }
  return out;
}

}  // namespace

struct CToolBar::Parts {
  QPointer<afx_detail::ToolDock> dock;
  std::vector<UINT> ids;                       // 0 for a separator
  std::vector<QPointer<QToolButton>> buttons;  // null for a separator
  bool flat = false;
};

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

CToolBar::CToolBar() : m_parts(std::make_unique<Parts>()) {}
CToolBar::~CToolBar() = default;

QWidget* CToolBar::BarWidget() const { return m_parts->dock.data(); }

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect, UINT nID) {
  if (m_hWnd || !pParentWnd) return FALSE;
  QMainWindow* host = QvFrameHost(pParentWnd->GetSafeHwnd());
  if (!host) return FALSE;
  // The bar's name, for its floating caption and assistive technologies:
  // the text of the View menu's item that shows and hides it.
  QString title;
  if (auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd)) {
    CString text;
    if (frame->GetMenu()->GetMenuString(nID, text, MF_BYCOMMAND) > 0) title = afx_detail::plainMenuText(afx_detail::menuText(text));
  }
  auto* dock = new afx_detail::ToolDock(title, host);
  dock->setAccessibleName(title);
  dock->setFeatures(dock->features() & ~(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable));
  if (!(dwStyle & CBRS_GRIPPER)) dock->setTitleBarWidget(new QWidget(dock));
  dock->hide();
  // The floating caption's close box, and the window system closing the
  // floating window, hide the bar as the View menu does, so that the menu's
  // check mark follows.
  dock->setCloseHandler([this] {
    if (CFrameWnd* frame = GetDockingFrame())
      frame->ShowControlBar(this, FALSE, FALSE);
    else
      ShowWindow(SW_HIDE);
  });
  m_parts->dock = dock;
  m_parts->flat = (dwCtrlStyle & TBSTYLE_FLAT) != 0;
  // Until it is docked, the bar sits on the side its style names.
  DWORD align = dwStyle & CBRS_ALIGN_ANY;
  Qt::DockWidgetArea area = Qt::TopDockWidgetArea;
  if (align & CBRS_ALIGN_BOTTOM) area = Qt::BottomDockWidgetArea;
  if (align & CBRS_ALIGN_LEFT) area = Qt::LeftDockWidgetArea;
  if (align & CBRS_ALIGN_RIGHT) area = Qt::RightDockWidgetArea;
  host->addDockWidget(area, dock);
  dock->follow(area);
  if (!CreateBarWindow(pParentWnd, dwStyle, nID)) {
    delete dock;
    return FALSE;
  }
  return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  auto* dock = m_parts->dock.data();
  if (!dock) return FALSE;
  // Empty first: a failed load leaves no buttons.
  QLayout* flow = dock->flow();
  while (QLayoutItem* item = flow->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  m_parts->ids.clear();
  m_parts->buttons.clear();

  const LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(nIDResource));
  auto layout = ResLoadToolBar(nullptr, name);
  if (!layout || layout->version != 1 || layout->width == 0 || layout->height == 0) return FALSE;
  HBITMAP strip = ResLoadSysColorBitmap(nullptr, name);
  if (!strip) return FALSE;
  const QImage image = QvBitmapImage(strip);
  DeleteObject(strip);
  const std::vector<int> cells = layout->ImageCells();
  int buttons = 0;
  for (int cell : cells) buttons += cell >= 0 ? 1 : 0;
  // Every button needs its whole cell in the strip.
  if (image.isNull() || image.width() < buttons * layout->width || image.height() < layout->height) return FALSE;

  const QSize imageSize(layout->width, layout->height);
  for (std::size_t i = 0; i < layout->items.size(); ++i) {
    const UINT id = layout->items[i];
    m_parts->ids.push_back(id);
    if (id == ID_SEPARATOR) {
      m_parts->buttons.emplace_back();
      flow->addWidget(new afx_detail::BarSeparator(dock->buttonArea()));
      continue;
    }
    auto* button = new QToolButton(dock->buttonArea());
    const QImage cell = image.copy(cells[i] * layout->width, 0, layout->width, layout->height);
    button->setIcon(QIcon(new afx_detail::ToolBarImageEngine(withoutFace(cell))));
    button->setIconSize(afx_detail::toolBarIconSize(imageSize, dock->devicePixelRatioF()));
    // A button is its image plus 7 pixels each way.
    button->setFixedSize(imageSize + QSize(7, 7));
    button->setAutoRaise(m_parts->flat);
    button->setFocusPolicy(Qt::NoFocus);
    const ResCommandPrompt texts = ResLoadCommandPrompt(nullptr, id);
    const QString tip = texts.tooltip ? QString::fromStdU16String(ResTooltipDisplayText(*texts.tooltip)) : QString();
    if (m_dwStyle & CBRS_TOOLTIPS) button->setToolTip(tip);
    // Called by its tooltip, else its prompt, else the library's own name
    // for the command: assistive technologies have no button without a name.
    QString name = tip.isEmpty() ? QString::fromStdU16String(texts.prompt) : tip;
    if (name.isEmpty()) name = afx_detail::standardCommandName(id);
    button->setAccessibleName(name);
    button->setAccessibleDescription(QString::fromStdU16String(texts.prompt));
    const int index = static_cast<int>(i);
    QObject::connect(button, &QToolButton::clicked, button, [this, index] { OnButtonClicked(index); });
    button->installEventFilter(new HoverWatcher(this, index, button));
    m_parts->buttons.emplace_back(button);
    flow->addWidget(button);
  }
  dock->follow(Qt::NoDockWidgetArea);
  return TRUE;
}

int CToolBar::GetCount() const { return static_cast<int>(m_parts->ids.size()); }

UINT CToolBar::GetItemID(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  return m_parts->ids[static_cast<std::size_t>(nIndex)];
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_parts->ids[static_cast<std::size_t>(i)] == nIDFind) return i;
  return -1;
}

BOOL CToolBar::IsButtonEnabled(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  QToolButton* button = m_parts->buttons[static_cast<std::size_t>(nIndex)];
  return button && button->isEnabled() ? TRUE : FALSE;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  if (!pTarget) return;
  for (int i = 0; i < GetCount(); ++i) {
    QToolButton* button = m_parts->buttons[static_cast<std::size_t>(i)];
    if (!button) continue;
    CToolCmdUI state(button);
    state.m_nID = m_parts->ids[static_cast<std::size_t>(i)];
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    state.m_pOther = this;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

void CToolBar::OnButtonClicked(int nIndex) {
  const UINT id = GetItemID(nIndex);
  CWnd* owner = GetParent();
  if (!id || !owner) return;
  owner->PostMessage(WM_COMMAND, id, reinterpret_cast<LPARAM>(m_hWnd));
}

void CToolBar::OnButtonHover(int nIndex, BOOL bEnter) {
  CFrameWnd* frame = GetDockingFrame();
  if (!frame || !(m_dwStyle & CBRS_FLYBY)) return;
  if (bEnter)
    frame->SetMessageText(GetItemID(nIndex));
  else
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}
