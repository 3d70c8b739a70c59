/*
 * Mirrors a CMenu tree into a Qt menu bar. rebuildBar turns top-level pop-ups into QMenus and
 * plain top-level items into bar actions. makePopup builds each QMenu and fills it at once through
 * sync, which recurses into nested pop-ups, so the whole tree exists after a rebuild. m_popups
 * records each QMenu with its CMenu's Revision at the last fill. Before a pop-up opens, the
 * frame's OnInitMenuPopup runs, so command updates can change the CMenu; sync then refills only if
 * the revision moved. Choosing an item posts WM_COMMAND with its ID to the frame's window.
 */
#include "MenuBarMirror.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyleOptionMenuItem>

#include "AfxFrameWnd.h"
#include "MenuItemAccessible.h"

namespace afx_detail {

namespace {

// The pop-ups' style: greyed items can be highlighted, with the keyboard and
// the mouse, so that their prompts show; choosing one still does nothing.
class PopupStyle : public QProxyStyle {
 public:
  // Returning 1 lets a disabled item become the active one under keyboard or mouse, so hovering it
  // still reports its command to the frame.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == QStyle::SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
  // Some styles (Fusion) draw only enabled items highlighted: a greyed one
  // gets a paler highlight under its grey text.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    // The pale fill is painted first and the base style draws the item over it, so the grey text
    // stays on top of the highlight.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuItem && item && (item->state & State_Selected) && !(item->state & State_Enabled) &&
        item->menuItemType != QStyleOptionMenuItem::Separator) {
      QColor pale = item->palette.color(QPalette::Active, QPalette::Highlight);
      pale.setAlphaF(0.3);
      painter->fillRect(item->rect, pale);
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// A new action of the menu bar or a pop-up, told apart for assistive
// technologies before it is added.
QAction* addAction(QWidget* to, const QString& text, HWND frame) {
  // The frame property is set before the widget takes the action, so the accessibility factory
  // already finds it at that point.
  auto* action = new QAction(text, to);
  exposeMenuAction(action, frame);
  to->addAction(action);
  return action;
}

QStyle* popupStyle() {
  // One style object serves all pop-ups. It is parented to the application so it is destroyed with
  // it, and the QPointer lets a new one be made if it is gone.
  static QPointer<PopupStyle> style;
  if (!style) {
    style = new PopupStyle;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

// Copies the UTF-16 code units unchanged, keeping "&" and the tab for Qt to interpret.
QString menuText(const CString& text) {
  return QString::fromUtf16(text.GetString(), text.GetLength());
}

// Example: "Save &As...\tCtrl+S" is cut at the tab, then loses "&", giving "Save As...". A "(&T)"
// group is removed whole before single ampersands.
QString plainMenuText(QString text) {
  const int tab = text.indexOf(QLatin1Char('\t'));
  if (tab >= 0) text.truncate(tab);
  static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)"));
  text.remove(accessKey);
  text.remove(QLatin1Char('&'));
  return text.trimmed();
}

MenuBarMirror::MenuBarMirror(CFrameWnd* frame, CMenu* menu, QMenuBar* bar) : m_frame(frame), m_menu(menu), m_bar(bar) {
  rebuildBar();
}

MenuBarMirror::~MenuBarMirror() = default;

void MenuBarMirror::rebuildBar() {
  if (!m_bar) return;
  // clear() drops the bar's actions, but the QMenus made as the bar's children must be deleted
  // separately. m_popups is emptied so sync no longer matches the old menus.
  m_bar->clear();
  for (QMenu* old : m_bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  m_popups.clear();
  for (UINT i = 0; i < m_menu->GetMenuItemCount(); ++i) {
    CString text;
    m_menu->GetMenuString(i, text, MF_BYPOSITION);
    if (CMenu* sub = m_menu->GetSubMenu(static_cast<int>(i))) {
      m_bar->addMenu(makePopup(m_bar, sub, static_cast<int>(i), menuText(text)));
      continue;
    }
    const UINT id = m_menu->GetMenuItemID(static_cast<int>(i));
    // Top-level separators have ID 0 and are skipped, since the bar has no separator of its own
    // here.
    if (id == 0) continue;
    const HWND frame = m_frame->GetSafeHwnd();
    QAction* action = addAction(m_bar, menuText(text), frame);
    // The handle and ID are copied into the lambda, so posting the command does not touch the
    // CMenu.
    QObject::connect(action, &QAction::triggered, action, [frame, id] { ::PostMessageW(frame, WM_COMMAND, id, 0); });
  }
  m_barRevision = m_menu->Revision();
}

QMenu* MenuBarMirror::makePopup(QWidget* parent, CMenu* menu, int index, const QString& title) {
  auto* qmenu = new QMenu(title, parent);
  qmenu->setStyle(popupStyle());
  qmenu->setAccessibleName(plainMenuText(title));
  exposeMenuAction(qmenu->menuAction(), m_frame->GetSafeHwnd());
  // The revision is stored one higher than current, so the first sync always fills. Example:
  // Revision 5 is stored as 6; sync reads 5, fills the menu and stores 5.
  m_popups.push_back(Popup{qmenu, menu, menu->Revision() + 1});
  CFrameWnd* frame = m_frame;
  // OnInitMenuPopup runs before sync so update handlers can change the CMenu first. index is the
  // pop-up's position in its parent menu.
  QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [this, frame, qmenu, menu, index] {
    frame->OnInitMenuPopup(menu, static_cast<UINT>(index), FALSE);
    sync(qmenu, menu);
  });
  QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [frame] { frame->OnMenuSelect(0, 0xFFFF, nullptr); });
  QObject::connect(qmenu, &QMenu::hovered, qmenu, [frame](QAction* action) {
    // A pop-up title reports MF_POPUP with ID 0. A plain item reports the command ID held in its
    // action data, which fill sets.
    if (action->menu())
      frame->OnMenuSelect(0, MF_POPUP, nullptr);
    else
      frame->OnMenuSelect(action->data().toUInt(), 0, nullptr);
  });
  // Filled now, so the desktop's accessibility tools see the items before
  // the pop-up first opens.
  sync(qmenu, menu);
  return qmenu;
}

// Only QMenus recorded since the last rebuild are updated; an unknown one is left as it is. An
// unchanged revision keeps the existing actions.
void MenuBarMirror::sync(QMenu* qmenu, CMenu* menu) {
  for (Popup& p : m_popups) {
    if (p.qmenu != qmenu) continue;
    const unsigned long revision = menu->Revision();
    if (p.revision == revision) return;
    p.revision = revision;
    fill(qmenu, menu);
    return;
  }
}

void MenuBarMirror::fill(QMenu* qmenu, CMenu* menu) {
  qmenu->clear();
  // Child QMenus outlive clear() as children, so they are deleted here. makePopup then makes new
  // ones, each filled at once.
  for (QMenu* old : qmenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  const HWND frame = m_frame->GetSafeHwnd();
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
    const UINT state = menu->GetMenuState(i, MF_BYPOSITION);
    CString text;
    menu->GetMenuString(i, text, MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      qmenu->addSeparator();
      continue;
    }
    if (CMenu* sub = menu->GetSubMenu(static_cast<int>(i))) {
      QMenu* child = makePopup(qmenu, sub, static_cast<int>(i), menuText(text));
      qmenu->addMenu(child);
      // The pop-up title's enabled state follows the entry's grayed and disabled bits.
      child->menuAction()->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
      continue;
    }
    const UINT id = menu->GetMenuItemID(static_cast<int>(i));
    QAction* action = addAction(qmenu, menuText(text), frame);
    // The command ID in the data is what hover reporting and the accessibility object read.
    action->setData(id);
    action->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
    // Only a checked item shows a check box, as the resource's menus do.
    if (state & MF_CHECKED) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    QObject::connect(action, &QAction::triggered, action, [frame, id] { ::PostMessageW(frame, WM_COMMAND, id, 0); });
  }
}

}  // namespace afx_detail
