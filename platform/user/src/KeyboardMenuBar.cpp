#include "KeyboardMenuBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyleOptionMenuItem>

namespace user {

namespace {

bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
      return true;
    default:
      return false;
  }
}

}  // namespace

KeyboardMenuBar::KeyboardMenuBar(QWidget* parent) : QMenuBar(parent) {
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (now == this && old && old != this && old->window() == window()) m_before = old;
  });
}

bool KeyboardMenuBar::inKeyboardMode() const {
  return hasFocus() && activeAction() && !QApplication::activePopupWidget();
}

void KeyboardMenuBar::toggleKeyboardMode() {
  if (inKeyboardMode()) {
    leaveKeyboardMode();
    return;
  }
  if (QApplication::activePopupWidget() || actions().isEmpty()) return;
  // Qt enters its keyboard mode when Alt is released with nothing typed
  // since it was pressed; it has no other way in that leaves the pop-up
  // closed. The window hears Alt go down, then the bar hears it come up.
  // Qt reports a modifier key's own event with that modifier flipped; the
  // bar wants Alt's press to say Alt is held.
  const bool flipped = QKeyEvent(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier).modifiers() == Qt::AltModifier;
  QKeyEvent down(QEvent::ShortcutOverride, Qt::Key_Alt, flipped ? Qt::NoModifier : Qt::AltModifier);
  QCoreApplication::sendEvent(window(), &down);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, flipped ? Qt::AltModifier : Qt::NoModifier);
  QCoreApplication::sendEvent(this, &up);
}

void KeyboardMenuBar::leaveKeyboardMode() {
  QPointer<QWidget> before = m_before;
  if (before && before->isVisible() && before->isEnabled()) {
    // The bar leaves its keyboard mode as it loses the focus.
    before->setFocus(Qt::MenuBarFocusReason);
    return;
  }
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QMenuBar::keyPressEvent(&escape);
}

void KeyboardMenuBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F10 && !(event->modifiers() & ~Qt::KeypadModifier) && inKeyboardMode()) {
    leaveKeyboardMode();
    return;
  }
  QMenuBar::keyPressEvent(event);
  if (event->isAccepted() || isModifierKey(event->key()) || !inKeyboardMode()) return;
  // Neither a title's access key nor a way between titles: the key was
  // meant for the window, and the bar lets go of the keyboard.
  leaveKeyboardMode();
  QWidget* target = QApplication::focusWidget();
  if (!target || target == this) return;
  QKeyEvent again(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                  event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                  event->count());
  QCoreApplication::sendEvent(target, &again);
  event->setAccepted(again.isAccepted());
}

void KeyboardMenuBar::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenuBar::initStyleOption(option, action);
  // Styles such as Fusion highlight only a title that is pressed or open;
  // one selected from the keyboard is drawn as one that is open.
  if ((option->state & QStyle::State_Selected) && hasFocus()) option->state |= QStyle::State_Sunken;
}

}  // namespace user
