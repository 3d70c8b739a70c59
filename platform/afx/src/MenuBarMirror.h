// The host's menu bar as a mirror of a frame's menu: a QMenu for every
// pop-up, rebuilt from the menu whenever the menu has changed since it was
// last shown. Item states are asked for just before a pop-up opens.
#pragma once

#include <QPointer>
#include <QString>
#include <vector>

#include "AfxString.h"

class CFrameWnd;
class CMenu;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace afx_detail {

class MenuBarMirror {
 public:
  MenuBarMirror(CFrameWnd* frame, CMenu* menu, QMenuBar* bar);
  ~MenuBarMirror();
  MenuBarMirror(const MenuBarMirror&) = delete;
  MenuBarMirror& operator=(const MenuBarMirror&) = delete;

  // Rebuilds the bar's titles from the menu (after the menu bar's own
  // entries were changed).
  void rebuildBar();
  // Brings one pop-up's QMenu up to date with its CMenu.
  void sync(QMenu* qmenu, CMenu* menu);

 private:
  struct Popup {
    QPointer<QMenu> qmenu;
    CMenu* menu;
    unsigned long revision;
  };
  void fill(QMenu* qmenu, CMenu* menu);
  QMenu* makePopup(QWidget* parent, CMenu* menu, int index, const QString& title);

  CFrameWnd* m_frame;
  CMenu* m_menu;
  QPointer<QMenuBar> m_bar;
  std::vector<Popup> m_popups;
  unsigned long m_barRevision = 0;
};

// The text of a menu item as Qt shows it: "&" marks the access key as the
// resource has it, and the part after a tab is shown as shortcut text.
QString menuText(const CString& text);
// The same without access key and shortcut text: "도구 모음(&T)" -> "도구 모음",
// the name a bar that the item shows and hides goes by.
QString plainMenuText(QString text);

}  // namespace afx_detail
