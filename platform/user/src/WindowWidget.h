// The Qt widget that hosts one window: it turns Qt's events into the
// window's messages; its presenter puts the window's surface on the screen.
#pragma once

#include <QWidget>
#include <memory>

#include "Presenter.h"
#include "winuser.h"

namespace user {

class WindowWidget : public QWidget {
 public:
  WindowWidget(HWND handle, QWidget* parent);
  ~WindowWidget() override;

  HWND handle() const { return m_handle; }
  void detach() { m_handle = nullptr; }

  Presenter& presenter() { return *m_presenter; }

 protected:
  QPaintEngine* paintEngine() const override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  HWND m_handle;
  std::unique_ptr<Presenter> m_presenter;
};

}  // namespace user
