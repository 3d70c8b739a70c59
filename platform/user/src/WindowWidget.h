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

  HWND m_handle;
};

}  // namespace user
