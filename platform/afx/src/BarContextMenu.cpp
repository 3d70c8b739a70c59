#include "BarContextMenu.h"

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "AfxFrameWnd.h"
#include "MenuBarMirror.h"
#include "qvwidgets.h"

namespace afx_detail {

namespace {

const char* const kName = "afx_bar_context_menu";

// The items of `menu` and its pop-ups whose command shows and hides one of
// the frame's control bars, in menu order.
void collectBarItems(CFrameWnd* frame, CMenu* menu, std::vector<std::pair<UINT, CString>>& out) {
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
    if (CMenu* sub = menu->GetSubMenu(static_cast<int>(i))) {
      collectBarItems(frame, sub, out);
      continue;
    }
    const UINT id = menu->GetMenuItemID(static_cast<int>(i));
    if (id == 0 || id == kMenuNotFound || !frame->GetControlBar(id)) continue;
    CString text;
    menu->GetMenuString(i, text, MF_BYPOSITION);
    out.emplace_back(id, text);
  }
}

}  // namespace

BarContextMenu::BarContextMenu(CFrameWnd* frame, QMainWindow* host) : QObject(host), m_frame(frame), m_host(host) {
  setObjectName(QLatin1String(kName));
  host->installEventFilter(this);
}

void BarContextMenu::watch(CFrameWnd* frame, QWidget* bar) {
  QMainWindow* host = frame ? QvFrameHost(frame->GetSafeHwnd()) : nullptr;
  if (!host) return;
  auto* menu = dynamic_cast<BarContextMenu*>(host->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
  if (!menu) menu = new BarContextMenu(frame, host);
  if (bar && bar != host) bar->installEventFilter(menu);
}

bool BarContextMenu::onBars(QPoint pos) const {
  for (QWidget* w = m_host->childAt(pos); w && w != m_host; w = w->parentWidget()) {
    if (w == m_host->centralWidget()) return false;
    if (w == m_host->menuWidget() || qobject_cast<QDockWidget*>(w) || qobject_cast<QStatusBar*>(w)) return true;
  }
  // The frame's own area around the view: its dock areas and their edges.
  return m_host->childAt(pos) == nullptr && !m_host->centralWidget()->geometry().contains(pos);
}

void BarContextMenu::popUp(const QContextMenuEvent& event) {
  std::vector<std::pair<UINT, CString>> items;
  collectBarItems(m_frame, m_frame->GetMenu(), items);
  if (items.empty()) return;
  auto* menu = new QMenu(m_host);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const HWND frame = m_frame->GetSafeHwnd();
  for (const auto& [id, text] : items) {
    QAction* action = menu->addAction(menuText(text));
    action->setData(id);
    action->setCheckable(true);
    CControlBar* bar = m_frame->GetControlBar(id);
    action->setChecked(bar && (bar->GetStyle() & WS_VISIBLE));
    const UINT command = id;
    QObject::connect(action, &QAction::triggered, action, [frame, command] {
      ::PostMessageW(frame, WM_COMMAND, command, 0);
    });
  }
  menu->popup(event.globalPos());
}

bool BarContextMenu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ContextMenu) return false;
  auto* context = static_cast<QContextMenuEvent*>(event);
  // A floating bar is a window of its own: the click is on it.
  const bool onBar = watched != m_host || onBars(context->pos());
  if (onBar) popUp(*context);
  // The main window's own menu of its dock widgets never shows.
  context->accept();
  return true;
}

}  // namespace afx_detail
