// The Qt widget that hosts one window: it turns Qt's events into the
// window's messages and presents the window's surface.
#pragma once

#include <QWidget>

#include "winuser.h"

namespace user {

struct BackingRows;

class WindowWidget : public QWidget {
 public:
  WindowWidget(HWND handle, QWidget* parent);

  HWND handle() const { return m_handle; }
  void detach() { m_handle = nullptr; }

  // The window's own invalidations: the pending area is painted soon, on
  // the window's surface, and then only what that changed is presented.
  void paintSoon();
  // Paints the pending area now; `present` then presents the changes at
  // once instead of with Qt's next update.
  void paintPending(bool presentNow);
  // Asks Qt to present the parts of the surface that drawing changed since
  // they were last presented.
  void presentChanges(bool now);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void paintIntoBackingStore(const BackingRows& rows);
  // Copies the region (logical) of the surface to where Qt presents from.
  void presentSurface(const QRegion& region);

  HWND m_handle;
};

}  // namespace user
