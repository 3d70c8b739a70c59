#include "WindowWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPaintEvent>

#include "Keyboard.h"
#include "WindowRecord.h"

namespace user {

WindowWidget::WindowWidget(HWND handle, QWidget* parent)
    : QWidget(parent), m_handle(handle), m_presenter(std::make_unique<Presenter>(*this)) {
  // Every pixel comes from the window's surface: Qt must not clear first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  m_presenter->setChildWindow(parent != nullptr);
  if (Presenter::wantsNativeWindow(parent)) {
    // A window of its own inside the parent's, which stays as it is; Qt
    // paints nothing of it (paintEngine is null): the presenter does.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
  }
}

QPaintEngine* WindowWidget::paintEngine() const {
  return m_presenter->paintsOnScreen() ? nullptr : QWidget::paintEngine();
}

WindowWidget::~WindowWidget() = default;

void WindowWidget::paintEvent(QPaintEvent* event) { m_presenter->paintEvent(*event); }

void WindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  WindowRecord* rec = findWindow(m_handle);
  if (!rec) return;
  ensureSurface(*rec);
  const QSize size = deviceClientSize(this);
  m_presenter->resized(size);
  dispatchFromHost(m_handle, WM_SIZE, 0,
                   static_cast<LPARAM>(MAKELONG(static_cast<WORD>(size.width()), static_cast<WORD>(size.height()))));
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
  HWND handle = m_handle;
  if (!findWindow(handle)) return;
  const int vk = virtualKeyFromQt(*event);
  const LPARAM flags = 1 | (event->isAutoRepeat() ? (1L << 30) : 0);
  // With Alt held the keys and their characters are the system's: the
  // window sees WM_SYSKEYDOWN and WM_SYSCHAR, never WM_CHAR, and Qt goes on
  // to offer the key to the widgets around this one (a frame's menu bar
  // takes Alt+letter as its mnemonic).
  const bool alt = event->modifiers().testFlag(Qt::AltModifier);
  if (alt) event->ignore();
  if (vk) {
    // F10 is a system key too: its default processing selects the menu bar.
    const bool system = alt || vk == VK_F10;
    MSG key{handle, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), flags, 0, {0, 0}};
    if (filterInput(key)) return;  // an accelerator took it: no characters follow
    dispatchFromHost(handle, key.message, key.wParam, key.lParam);
  }
  const UINT charMessage = alt ? WM_SYSCHAR : WM_CHAR;
  const QString text = event->text();
  for (QChar c : text) {
    if (!findWindow(handle)) return;
    MSG ch{handle, charMessage, static_cast<WPARAM>(c.unicode()), flags | (alt ? (1L << 29) : 0), 0, {0, 0}};
    if (filterInput(ch)) continue;
    dispatchFromHost(handle, ch.message, ch.wParam, ch.lParam);
  }
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
  const int vk = virtualKeyFromQt(*event);
  if (!vk || !findWindow(m_handle)) return;
  const bool system = event->modifiers().testFlag(Qt::AltModifier) || vk == VK_F10;
  MSG key{m_handle, system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(1) | (3L << 30), 0, {0, 0}};
  if (filterInput(key)) return;
  dispatchFromHost(m_handle, key.message, key.wParam, key.lParam);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // The window decides: WM_CLOSE's default processing destroys it.
  event->ignore();
  if (findWindow(m_handle)) dispatchFromHost(m_handle, WM_CLOSE, 0, 0);
}

void WindowWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (findWindow(m_handle)) dispatchFromHost(m_handle, WM_SETFOCUS, 0, 0);
}

void WindowWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (findWindow(m_handle)) dispatchFromHost(m_handle, WM_KILLFOCUS, 0, 0);
}

}  // namespace user
