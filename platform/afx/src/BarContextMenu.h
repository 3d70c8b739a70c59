// The menu that a right-click on a frame's menu bar, one of its control
// bars or the dock areas around them pops up: the frame's menu items that
// show and hide its bars ("도구 모음", "상태 표시줄"), checked while their bar
// is visible, each giving its command as the View menu does. A right-click
// elsewhere (in the view) pops up nothing of the frame's.
#pragma once

#include <QObject>

class CFrameWnd;
class QContextMenuEvent;
class QMainWindow;
class QWidget;

namespace afx_detail {

class BarContextMenu : public QObject {
 public:
  // Watches the frame's main window (once per frame) and `bar`, which is
  // its own window while it floats.
  static void watch(CFrameWnd* frame, QWidget* bar);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  BarContextMenu(CFrameWnd* frame, QMainWindow* host);
  // Whether a right-click at `pos` of the main window is on its bars.
  bool onBars(QPoint pos) const;
  void popUp(const QContextMenuEvent& event);

  CFrameWnd* m_frame;
  QMainWindow* m_host;
};

}  // namespace afx_detail
